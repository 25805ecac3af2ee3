#pragma once
// The main window's "&Trim" and "&Crop" commands: stop the main preview (one playback in the
// process), show the dialog modally on the selected row with the row's values, and on OK write
// the record and the row's "Trimmed Length" cell. The trim dialog is made on first use and
// reused; a crop dialog is made anew for each use, freeing the one before.
#include <QWidget>
#include <functional>
#include <memory>

#include "app/FileList.h"
#include "tools/CropModel.h"
#include "tools/PreviewEdits.h"
#include "tools/TrimModel.h"

namespace zanto::tools {
class TfrmTrim;
class TfrmCrop;
}  // namespace zanto::tools

namespace zanto::app {

class TPreviewGroup;

// Copies between a row's record and the dialogs' own value structs.
tools::TTrimValues TrimValuesOf(const TlvFilesRecord& record);
tools::TCropValues CropValuesOf(const TlvFilesRecord& record);
tools::TPreviewEdits PreviewEditsOf(const TlvFilesRecord& record);
void StoreCropValues(TlvFilesRecord& record, const tools::TCropValues& values);

// The row the editing dialogs work on: the selected one, or the first when none is selected
// (it becomes the selected row); -1 for an empty list.
int EditRow(TFileList& list);

class TEditDialogs {
 public:
  // parent: the main window, which the dialogs centre on.
  explicit TEditDialogs(QWidget* parent);
  ~TEditDialogs();
  TEditDialogs(const TEditDialogs&) = delete;
  TEditDialogs& operator=(const TEditDialogs&) = delete;

  // Called after OK changed a row, so that the list view shows it again.
  std::function<void(int row)> OnRowChanged;

  // Each returns True when OK stored new values. preview may be null (no main preview).
  bool RunTrim(TFileList& list, TPreviewGroup* preview);
  bool RunCrop(TFileList& list, TPreviewGroup* preview);

  // The dialogs as they are now (null before their first use).
  tools::TfrmTrim* TrimDialog() const { return Trim_.get(); }
  tools::TfrmCrop* CropDialog() const { return Crop_.get(); }

 private:
  QWidget* Parent_;
  std::unique_ptr<tools::TfrmTrim> Trim_;
  std::unique_ptr<tools::TfrmCrop> Crop_;
};

}  // namespace zanto::app
