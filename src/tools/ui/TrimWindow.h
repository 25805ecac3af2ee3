#pragma once
// The trim dialog: plays one file in its own player, lets the user take the playing position
// as the start and the end, and hands back what OK stores. The arithmetic is TTrimModel's.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <memory>
#include <optional>
#include <string>

#include "player/PreviewPlayer.h"
#include "tools/TrimModel.h"
#include "tools/ui/PreviewBar.h"
#include "tools/ui/PreviewHook.h"

namespace zanto::player {
class TPlayerPanel;
}

namespace zanto::tools {

class TfrmTrim : public QDialog {
 public:
  static constexpr int kWidth = 615, kHeight = 435;
  static constexpr int kPreviewWidth = 372, kPreviewHeight = 260;

  explicit TfrmTrim(QWidget* parent = nullptr);
  ~TfrmTrim() override;

  // The row the next showing works on: its file, its stored trim and the edits its preview
  // draws. Clears the result of an earlier showing.
  void SetRow(const std::string& sourceFile, const TTrimValues& trim, const TPreviewEdits& edits);
  // What OK decided; empty after Cancel or a close.
  const std::optional<TTrimResult>& Result() const { return Result_; }

  const TTrimModel& Model() const { return Model_; }
  player::TPreviewPlayer& Player() { return *Player_; }
  TPreviewHook& Hook() { return *Hook_; }

  // Controls, named as the program knows them.
  QLabel* lblSourceName;
  player::TPlayerPanel* pnlPreview;
  TPreviewBar* trcPreview;
  QToolButton* sbtnPlay;
  QToolButton* sbtnPause;
  QLabel* lblPlayTime;
  QLabel* lblLength;
  QTabWidget* pgcTrim;
  QLineEdit* edtStartTime;
  QPushButton* btnStartOk;
  QLineEdit* edtEndTime;
  QPushButton* btnEndOk;
  QLineEdit* edtTrimLength;
  QPushButton* btnReset;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  QPushButton* btnDefault;

  // Handlers (the buttons call them; tests may too).
  void btnStartOkClick();
  void btnEndOkClick();
  void btnResetClick();
  void btnOkClick();
  void sbtnPlayClick();
  void sbtnPauseClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildControls();
  void ShowTexts();
  void FileOpened(int64_t durationUs, int& screenWidth, int& screenHeight);
  void PositionChanged(int64_t ptsUs);
  void StateChanged(player::TPlayState state);
  void BarReleased();

  std::unique_ptr<player::TPreviewPlayer> Player_;
  std::shared_ptr<TPreviewHook> Hook_;
  TTrimModel Model_;
  std::string SourceFile_;
  TTrimValues Stored_;
  std::optional<TTrimResult> Result_;
};

}  // namespace zanto::tools
