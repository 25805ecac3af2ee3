/*
 * Copies a file row's watermark, effect and placement values into the effects and watermark dialog
 * and back, and opens that dialog and the file information window for a row. RunWaterMarkDialog
 * copies the record out, runs the dialog modally and writes back only on OK, while
 * TFileInfoCommand keeps one information window between calls.
 */
#include "app/ui/WaterMarkCommand.h"

#include "app/ui/FileInfoWindow.h"
#include "app/ui/PreviewGroup.h"
#include "tools/ui/WaterMarkWindow.h"

namespace zanto::app {

tools::TWaterMarkRecord WaterMarkRecordOf(const TlvFilesRecord& record) {
  tools::TWaterMarkRecord values;
  values.SourceFile = record.SourceFile;
  values.Render = record.Render;
  values.TextHorzPercent = record.TextHorzPercent;
  values.TextVertPercent = record.TextVertPercent;
  values.ImageHorzPercent = record.ImageHorzPercent;
  values.ImageVertPercent = record.ImageVertPercent;
  values.CropTop = record.CropTop;
  values.CropLeft = record.CropLeft;
  values.CropBottom = record.CropBottom;
  values.CropRight = record.CropRight;
  return values;
}

// SourceFile and the four crop edges are left as they were, so nothing the dialog returns can
// change them.
void StoreWaterMarkRecord(const tools::TWaterMarkRecord& values, TlvFilesRecord& record) {
  record.Render = values.Render;
  record.TextHorzPercent = values.TextHorzPercent;
  record.TextVertPercent = values.TextVertPercent;
  record.ImageHorzPercent = values.ImageHorzPercent;
  record.ImageVertPercent = values.ImageVertPercent;
}

bool RunWaterMarkDialog(QWidget* parent, TFileList& list, int row, TPreviewGroup* preview) {
  // The row is checked before the preview is stopped, so a bad row or a row without a record
  // leaves playback running.
  if (row < 0 || row >= list.Count() || !list.Row(row).Record) return false;
  if (preview) preview->StopPreview();
  TlvFilesRecord& record = *list.Row(row).Record;
  tools::TfrmWaterMark dialog(WaterMarkRecordOf(record), parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  StoreWaterMarkRecord(dialog.Result(), record);
  return true;
}

TFileInfoCommand::~TFileInfoCommand() {
  // Null when the parent already took the window with it.
  delete Window_.data();
}

TfrmFileInfo* TFileInfoCommand::Window() const { return Window_.data(); }

void TFileInfoCommand::Run(const TFileList& list) {
  // A window is made only when the pointer is null, which covers both the first call and a window
  // that went with its parent; later calls reuse the same window.
  if (!Window_) Window_ = new TfrmFileInfo(Parent_);
  const int row = list.Selected();
  // A selection outside the list, including -1 for none, shows an empty caption.
  Window_->ShowFile(row >= 0 && row < list.Count() ? list.Row(row).Caption : std::string());
  Window_->exec();
}

}  // namespace zanto::app
