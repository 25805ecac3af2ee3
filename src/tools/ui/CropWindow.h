#pragma once
// The crop dialog: plays one file in its own player into a hidden panel, shows the pictures
// its hook keeps in a preview image, and lays the rectangle tracker over them. The tracker and
// the four spin boxes stay in step through TCropModel; OK hands back the borders in preview and
// in source pixels. A dialog object lives for one showing.
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <optional>
#include <string>

#include "player/PreviewPlayer.h"
#include "tools/CropModel.h"
#include "tools/ui/PreviewBar.h"
#include "tools/ui/PreviewHook.h"
#include "tools/ui/RectTracker.h"

namespace zanto::player {
class TPlayerPanel;
}

namespace zanto::tools {

class TfrmCrop : public QDialog {
 public:
  static constexpr int kWidth = 615, kHeight = 435;
  static constexpr int kImageLeft = 8, kImageTop = 30, kImageWidth = 370, kImageHeight = 253;

  // The row the dialog works on: its file, its crop and zoom word, and the edits its preview
  // draws.
  TfrmCrop(const std::string& sourceFile, const TCropValues& crop, const TPreviewEdits& edits,
           QWidget* parent = nullptr);
  ~TfrmCrop() override;

  // What OK decided; empty after Cancel or a close.
  const std::optional<TCropValues>& Result() const { return Result_; }

  const TCropModel& Model() const { return Model_; }
  const TCropSource& Source() const { return Source_; }
  player::TPreviewPlayer& Player() { return *Player_; }
  TPreviewHook& Hook() { return *Hook_; }
  // The preview image as drawn so far.
  const QImage& PreviewImage() const { return Canvas_; }
  bool Paused() const { return Paused_; }
  bool Stopped() const { return Stopped_; }

  // Controls, named as the program knows them.
  QLabel* imgPreview;
  TRectTracker* RectTracker;
  QLabel* lblSourceName;
  QLabel* lblPlayTime;
  QLabel* lblLength;
  QToolButton* sbtnPlay;
  QToolButton* sbtnPause;
  player::TPlayerPanel* pnlPlayer;
  QTabWidget* pgcCrop;
  QGroupBox* grpCropSize;
  QSpinBox* spnUp;
  QSpinBox* spnLeft;
  QSpinBox* spnDown;
  QSpinBox* spnRight;
  QPushButton* btnReset;
  QLabel* lblZoom;
  QComboBox* cmbZoom;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  QPushButton* btnDefault;
  TPreviewBar* trcPreview;
  QTimer* tmrPreview;

  void btnResetClick();
  void btnOkClick();
  void sbtnPlayClick();
  void sbtnPauseClick();
  // The timer's step: draws the hook's last picture into the preview image.
  void tmrPreviewTimer();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildControls();
  bool OpenFile();
  void ShowPicture();
  void FillPreview();
  void DrawIntoPreview(const platform::TBitmap24& picture);
  void ShowBorders();
  void SetPlayButtons(bool play, bool pause);
  void ShutDownPlayback();

  void FileOpened(int64_t durationUs);
  void PositionChanged(int64_t ptsUs);
  void StateChanged(player::TPlayState state);
  void BarChanged();
  void TrackerMouseDown();
  void TrackerMouseMove();
  void SpinChanged(TCropSide side, int value);

  std::unique_ptr<player::TPreviewPlayer> Player_;
  std::shared_ptr<TPreviewHook> Hook_;
  TCropModel Model_;
  TCropSource Source_;
  std::string SourceFile_;
  TCropValues Stored_;
  std::optional<TCropValues> Result_;
  QImage Canvas_;
  platform::TBitmap24 Frame_;  // the copy the timer draws
  int64_t Duration_ = 0;
  bool Updating_ = false;
  bool SettingPosition_ = false;
  bool Paused_ = true, Stopped_ = true;
  bool Shown_ = false;
};

}  // namespace zanto::tools
