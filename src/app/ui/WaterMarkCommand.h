#pragma once
// The main window's commands on the selected row that open the effects and watermark dialog and
// the file information window, and the copy between a row's record and the dialog's values.
#include <QPointer>
#include <QWidget>

#include "app/FileList.h"
#include "tools/WaterMarkModel.h"

namespace zanto::app {

class TPreviewGroup;
class TfrmFileInfo;

// The dialog's part of a record, and back (only the watermark, effect and percent fields are
// written; the crop values are the dialog's to read).
tools::TWaterMarkRecord WaterMarkRecordOf(const TlvFilesRecord& record);
void StoreWaterMarkRecord(const tools::TWaterMarkRecord& values, TlvFilesRecord& record);

// Stops the main preview (one playback at a time), makes the dialog anew for the row and shows
// it modally; OK writes the row's record. Returns True when OK was chosen. A row out of range
// opens nothing.
bool RunWaterMarkDialog(QWidget* parent, TFileList& list, int row, TPreviewGroup* preview);

// The file information window, made at its first use and shown again for later ones. The main
// window owns one.
class TFileInfoCommand {
 public:
  explicit TFileInfoCommand(QWidget* parent) : Parent_(parent) {}
  ~TFileInfoCommand();
  TFileInfoCommand(const TFileInfoCommand&) = delete;
  TFileInfoCommand& operator=(const TFileInfoCommand&) = delete;

  // Shows the window modally for the list's selected row (empty labels without one).
  void Run(const TFileList& list);
  // The window, once made.
  TfrmFileInfo* Window() const;

 private:
  QWidget* Parent_;
  // The parent widget owns the window too; the pointer notices when it went with its parent.
  QPointer<TfrmFileInfo> Window_;
};

}  // namespace zanto::app
