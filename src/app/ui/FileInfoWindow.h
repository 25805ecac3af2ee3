#pragma once
// The file information window: name, length, container and the first video and audio streams'
// facts of one file. It owns an engine of its own, used only to probe the file.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "app/FileInfo.h"
#include "engine/FFmpegEngine.h"

namespace zanto::app {

class TfrmFileInfo : public QDialog {
 public:
  static constexpr int kWidth = 420;
  static constexpr int kHeight = 460;

  explicit TfrmFileInfo(QWidget* parent = nullptr);

  // Fills the window for file (empty: the list has no row, only the labels are cleared). A file
  // that cannot be read empties every box.
  void ShowFile(const std::string& file);

  QLabel* lblFileName;
  QLabel* lblLength;
  QGroupBox* grpVideo;
  QLineEdit* edtVideoFormat;
  QLineEdit* edtResolution;
  QLineEdit* edtVideoBitRate;
  QLineEdit* edtFrameRate;
  QLineEdit* edtTotalFrame;
  QGroupBox* grpAudio;
  QLineEdit* edtAudioFormat;
  QLineEdit* edtAudioBitRate;
  QLineEdit* edtSampleRate;
  QLineEdit* edtChannel;
  QPushButton* btnOk;

  // The window's own engine; only its probes are used.
  engine::TFFmpegEngine CCAVC;

  // Closing is never refused; the probing task goes with it.
  void done(int result) override;

 private:
  void Fill(const TFileInfoFacts& facts);
};

}  // namespace zanto::app
