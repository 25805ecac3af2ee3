#pragma once
// The main window's preview group: a small panel that plays the list's selected file, its
// time labels, the position bar, the play/pause/stop/snapshot buttons, mute and volume. The
// state and its button table live in TPreviewState; this widget shows them and drives the
// player. The file list is reached only through callbacks the main window sets.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/PreviewState.h"
#include "app/Settings.h"
#include "player/PreviewPlayer.h"

namespace zanto::player {
class TPlayerPanel;
}

namespace zanto::app {

// What the preview needs from the file list.
struct TPreviewList {
  std::function<int()> RowCount;
  std::function<int()> SelectedRow;             // -1 when no row is selected
  std::function<std::string(int)> RowFile;      // the row's source file
  std::function<void(int)> SelectRow;           // selects the row and gives it the focus mark
  std::function<void()> RunAdd;                 // the Add command (the file dialog)
};

// A bar that jumps to the clicked place (and drags from there) instead of paging towards it,
// so a click at half its width means half.
class TJumpSlider : public QSlider {
 public:
  explicit TJumpSlider(QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class TPreviewGroup : public QWidget {
 public:
  static constexpr int kPanelWidth = 243;
  static constexpr int kPanelHeight = 171;

  TPreviewGroup(TSettings& settings, QWidget* parent = nullptr);
  ~TPreviewGroup() override;

  void SetList(TPreviewList list) { List_ = std::move(list); }

  // Controls, named as the program knows them.
  player::TPlayerPanel* pan1;
  QLabel* lblTime;
  QLabel* lblPTS;
  TJumpSlider* trcPreview;
  QToolButton* imgbtnPlay;
  QToolButton* imgbtnPAuse;
  QToolButton* imgbtnStop;
  QToolButton* imgbtnSnap;
  QCheckBox* ckMute;
  QLabel* lblVolume;
  TJumpSlider* trcVolume;
  QLabel* imgPreview;      // hidden: the working surface of the small snapshot
  QPlainTextEdit* mmoLog;  // hidden: library and file messages

  // Play: resumes when paused; otherwise opens the selected row (row 0 when none is selected)
  // from the start; on an empty list runs Add and plays once files were added.
  void Play();
  void Pause();
  // Stop with waiting: back to idle. Nothing when already idle.
  void Stop();
  // Before a conversion, an editing dialog or a list change: only one playback runs in the
  // process, so whatever plays here ends (waiting for the player's threads).
  void StopPreview();
  // A double click on a row: that row plays (a paused preview resumes).
  void PlayRow(int row);
  // Called by the Add command after it added files: plays when Play asked for the Add.
  void FilesAdded();
  // The main window's show step (also after a theme change): idle buttons, volume and mute
  // from the settings. A picture that plays keeps playing.
  void ShowStep();
  // The main window's exit: the player stops without waiting.
  void ExitShare();
  // Saves the picture on screen (full and small) and opens the snapshot folder.
  void Snapshot();

  const TPreviewState& State() const { return State_; }
  player::TPreviewPlayer& Player() { return *Player_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  // Loads the player's libraries unless they are loaded; a failure goes to the log.
  bool EnsureLibraries();
  void OpenRow(int row);
  void ShowMode(TPreviewMode mode);
  void ResetTimes();
  void Log(const std::string& text);

  // Player events (main thread).
  void FileOpened(int64_t durationUs, int frameWidth, int frameHeight, int& screenWidth,
                  int& screenHeight);
  void PositionChanged(int64_t ptsUs);
  void StateChanged(player::TPlayState state);

  TSettings& Settings_;
  TPreviewList List_;
  TPreviewState State_;
  std::unique_ptr<player::TPreviewPlayer> Player_;
  bool Opening_ = false;  // a Play is inside the player's Open (which keeps events flowing)
};

}  // namespace zanto::app
