#pragma once
// The effects and watermark dialog: text, picture and colour effects of one file, previewed live
// by a player of its own. The values and their rules live in TWaterMarkModel; this window shows
// them, forwards every control change there and publishes the result to the preview hook.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <cstdint>
#include <memory>

#include "player/PlayerTypes.h"
#include "tools/WaterMarkModel.h"
#include "tools/WaterMarkPreview.h"
#include "tools/ui/PreviewBar.h"

namespace zanto::player {
class TPreviewPlayer;
class TPlayerPanel;
}  // namespace zanto::player

namespace zanto::tools {

// The picture chooser's filter: the documented bitmaps, and PNG and JPEG pictures, which the
// renderer reads with their transparency.
QString WaterMarkPictureFilter();

class TfrmWaterMark : public QDialog {
 public:
  static constexpr int kWidth = 786;
  static constexpr int kHeight = 415;

  explicit TfrmWaterMark(const TWaterMarkRecord& record, QWidget* parent = nullptr);
  ~TfrmWaterMark() override;

  // After OK: the record with the dialog's values.
  const TWaterMarkRecord& Result() const { return Result_; }
  const TWaterMarkModel& Model() const { return Model_; }
  player::TPreviewPlayer& Player() { return *Player_; }
  // The values the preview hook draws the next frame with.
  const TWaterMarkPreview& Preview() const { return Preview_; }

  QTabWidget* pgcPages;
  // "Add Text"
  QComboBox* suiFontCmb;
  QComboBox* suiFontSizeCmb;
  QComboBox* suiColorBoxcmb;
  QCheckBox* suiChkBold;
  QCheckBox* suiChkItalic;
  QCheckBox* suiChkUnderline;
  QCheckBox* suiChkStrikeOut;
  QPlainTextEdit* edtFont;
  QSlider* trcTextHoriz;
  QSlider* trcTextVert;
  QLineEdit* edtTextHoriz;
  QLineEdit* edtTextVert;
  QPushButton* btnClearText;
  // "Add Image"
  QLineEdit* edtAddImage;
  QPushButton* btnBrows;
  QSlider* trcImageHoriz;
  QSlider* trcImageVert;
  QSlider* trcImageAlpha;
  QLineEdit* edtImageHoriz;
  QLineEdit* edtImageVert;
  QLineEdit* edtImageAlpha;
  QRadioButton* rbTransparent1;
  QRadioButton* rbTransparent2;
  QPushButton* btnClearImage;
  // "Effect"
  QSlider* trcBrightness;
  QSlider* trcContrast;
  QSlider* trcSaturation;
  QSlider* trcExposure;
  QSpinBox* spedtBrightness;
  QSpinBox* spedtContrast;
  QSpinBox* spedtSaturation;
  QSpinBox* spedtExposure;
  QCheckBox* chkProcessText;
  QCheckBox* chkProcessImage;
  QPushButton* btnReset;
  // "Source Preview"
  QGroupBox* grpPreview;
  player::TPlayerPanel* pnlPreview;
  QLabel* lblPTS;
  QLabel* lblLength;
  QToolButton* btnPlay;
  QToolButton* btnPause;
  TPreviewBar* trcPosition;
  QPushButton* btnOk;
  QPushButton* btnCancel;

  void btnOkClick();
  void btnCancelClick();
  void btnClearTextClick();
  void btnClearImageClick();
  void btnResetClick();
  void btnBrowsClick();
  void btnPlayClick();
  void btnPauseClick();
  // Sets the picture path as the chooser would.
  void SetImageFile(const QString& path);

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* MakeTextPage();
  QWidget* MakeImagePage();
  QWidget* MakeEffectPage();
  QWidget* MakePreviewGroup();
  void Connect();
  // Shows the model's values in the controls (without feeding the changes back).
  void ShowModel();
  void ShowTextBoxFont();
  // Hands the controls' values to the preview hook.
  void Publish();
  void StartPreview();
  void StopPlayer(bool wait);

  // Player events (on the user-interface thread).
  void PlayerFileOpened(int64_t durationUs, int& screenWidth, int& screenHeight);
  void PlayerPosition(int64_t ptsUs);
  void PlayerState(player::TPlayState state);
  void PositionReleased();

  TWaterMarkModel Model_;
  TWaterMarkPreview Preview_;
  TWaterMarkRecord Result_;
  std::unique_ptr<player::TPreviewPlayer> Player_;
  int64_t DurationUs_ = 0;
  bool Updating_ = false;  // set while ShowModel writes the controls
  bool Started_ = false;
};

}  // namespace zanto::tools
