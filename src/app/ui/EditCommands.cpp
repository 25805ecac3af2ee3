/*
 * Copies a file row's record into the trim and crop dialogs' value structs and back, and runs
 * those dialogs on the row EditRow picks. RunTrim and RunCrop follow one order: stop the preview,
 * pick the row, show the dialog modally, and only when the dialog has a result write it into the
 * record and call OnRowChanged with the row. The trim dialog stays in Trim_ and gets each row
 * through SetRow; a crop dialog takes its row in its constructor, so Crop_ is rebuilt for every
 * use.
 */
#include "app/ui/EditCommands.h"

#include "app/ui/PreviewGroup.h"
#include "tools/ui/CropWindow.h"
#include "tools/ui/TrimWindow.h"

namespace zanto::app {

tools::TTrimValues TrimValuesOf(const TlvFilesRecord& record) {
  return {record.TrimStart, record.TrimLength};
}

tools::TCropValues CropValuesOf(const TlvFilesRecord& r) {
  tools::TCropValues v;
  v.ZoomMode = r.ZoomMode;
  v.CropTop = r.CropTop;
  v.CropLeft = r.CropLeft;
  v.CropBottom = r.CropBottom;
  v.CropRight = r.CropRight;
  v.CropTopShown = r.CropTopShown;
  v.CropLeftShown = r.CropLeftShown;
  v.CropBottomShown = r.CropBottomShown;
  v.CropRightShown = r.CropRightShown;
  return v;
}

tools::TPreviewEdits PreviewEditsOf(const TlvFilesRecord& r) {
  tools::TPreviewEdits e;
  e.Render = r.Render;
  e.CropTop = r.CropTop;
  e.CropLeft = r.CropLeft;
  e.CropBottom = r.CropBottom;
  e.CropRight = r.CropRight;
  return e;
}

// Writes back exactly the nine fields CropValuesOf reads, so a record passed through both comes
// out unchanged.
void StoreCropValues(TlvFilesRecord& r, const tools::TCropValues& v) {
  r.ZoomMode = v.ZoomMode;
  r.CropTop = v.CropTop;
  r.CropLeft = v.CropLeft;
  r.CropBottom = v.CropBottom;
  r.CropRight = v.CropRight;
  r.CropTopShown = v.CropTopShown;
  r.CropLeftShown = v.CropLeftShown;
  r.CropBottomShown = v.CropBottomShown;
  r.CropRightShown = v.CropRightShown;
}

int EditRow(TFileList& list) {
  if (list.Count() == 0) return -1;
  // Selecting row 0 here changes the list's selection as a side effect.
  if (list.Selected() < 0) list.Select(0);
  return list.Selected();
}

TEditDialogs::TEditDialogs(QWidget* parent) : Parent_(parent) {}

TEditDialogs::~TEditDialogs() = default;

bool TEditDialogs::RunTrim(TFileList& list, TPreviewGroup* preview) {
  // The preview stops before the row is read or the dialog is shown.
  if (preview) preview->StopPreview();
  const int row = EditRow(list);
  if (row < 0) return false;
  if (!Trim_) Trim_ = std::make_unique<tools::TfrmTrim>(Parent_);
  TFileRow& fileRow = list.Row(row);
  TlvFilesRecord& record = *fileRow.Record;
  Trim_->SetRow(fileRow.Caption, TrimValuesOf(record), PreviewEditsOf(record));
  Trim_->exec();
  const auto& result = Trim_->Result();
  if (!result) return false;
  record.TrimStart = result->Values.TrimStart;
  record.TrimLength = result->Values.TrimLength;
  // The Trimmed Length cell changes only when the dialog supplies a text; otherwise the old text
  // stays even though the trim values changed.
  if (result->TrimmedLengthText) fileRow.SubItems[colTrimmedLength] = *result->TrimmedLengthText;
  if (OnRowChanged) OnRowChanged(row);
  return true;
}

bool TEditDialogs::RunCrop(TFileList& list, TPreviewGroup* preview) {
  if (preview) preview->StopPreview();
  const int row = EditRow(list);
  if (row < 0) return false;
  // Freed before the new dialog is made, so two crop dialogs never exist at once.
  Crop_.reset();  // the dialog of an earlier use goes first
  TFileRow& fileRow = list.Row(row);
  TlvFilesRecord& record = *fileRow.Record;
  Crop_ = std::make_unique<tools::TfrmCrop>(fileRow.Caption, CropValuesOf(record),
                                            PreviewEditsOf(record), Parent_);
  Crop_->exec();
  const auto& result = Crop_->Result();
  if (!result) return false;
  StoreCropValues(record, *result);
  if (OnRowChanged) OnRowChanged(row);
  return true;
}

}  // namespace zanto::app
