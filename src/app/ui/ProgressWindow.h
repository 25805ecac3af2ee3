#pragma once
// The progress window: shown modally for the whole of a batch. It shows the running file, its
// times, size and place in the batch, the bar, the speed and the time left, a live picture of
// the converted frames, and offers Pause, Resume, Cancel, a snapshot and the two
// after-conversion choices. Every way of closing it cancels the batch.
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "app/BatchDriver.h"
#include "app/NewsList.h"
#include "app/Settings.h"

namespace zanto::app {

// The live picture: a canvas in the background colour with the last preview picture fitted
// into it. The canvas is what a small snapshot saves.
class TPicturePane : public QWidget {
 public:
  static constexpr int kWidth = 389;
  static constexpr int kHeight = 210;
  explicit TPicturePane(QWidget* parent);
  void ClearPicture();
  // Draws the picture fitted into the pane over the background; an empty one draws nothing.
  void DrawPicture(const platform::TBitmap24& picture);
  const QImage& Canvas() const { return Canvas_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage Canvas_;
};

// The advertised entry: blue text under a hand cursor; a click follows its link.
class TAdvertText : public QLabel {
 public:
  explicit TAdvertText(QWidget* parent);
  std::function<void()> OnClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class TfrmProgress : public QDialog {
 public:
  TfrmProgress(TBatchDriver& batch, TSettings& settings, const TNewsList& news,
               const std::string& appTitle, QWidget* parent);

  TAdvertText* lblAdvert;
  TPicturePane* imgPreview;
  QLabel* lblTime;
  QLabel* lblLength;
  QLabel* lblSize;
  QLabel* lblProgress;
  QLabel* lblOutput;
  QLabel* lblSpeed;
  QLabel* lblTimeLeft;
  QProgressBar* progbarFile;
  QCheckBox* ckShutDown;
  QCheckBox* ckOpen;
  QToolButton* btnSnapshot;
  QPushButton* btnPause;
  QPushButton* btnResume;
  QPushButton* btnCancel;
  QTimer* Timer1;  // draws the live picture
  QTimer* tmr1;    // turns to another advertised entry

  // Labels, bar and buttons from the batch's progress model.
  void ShowProgress();
  void Timer1Timer();
  void PickAdvert();
  void AdvertClick();
  void btnSnapshotClick();
  // The entry shown now; -1 when there is none.
  int AdvertIndex() const { return AdvertIndex_; }

  // The batch paused or resumed from here: the main window keeps its own buttons in step.
  std::function<void()> OnPauseChanged;

  // Closing cancels the batch (waiting for its tasks) whichever way it is asked for. While a
  // file is being converted it asks first: stop and delete the part, stop and keep it under a
  // marked name, or go on.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TBatchDriver& Batch_;
  TSettings& Settings_;
  const TNewsList& News_;
  std::string AppTitle_;
  std::mt19937 Random_{std::random_device{}()};
  int AdvertIndex_ = -1;
  // The stop question: what to do with the part, or nothing to go on converting.
  std::optional<TPartialFiles> AskToStop();

  bool Closing_ = false;
  bool Asking_ = false;
};

}  // namespace zanto::app
