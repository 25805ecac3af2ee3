#pragma once
// The file information window: name, length, container, the first video and audio streams'
// facts and a list of every stream of one file. It owns an engine of its own, used only to probe
// the file.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <string>

#include "app/FileInfo.h"
#include "engine/FFmpegEngine.h"

namespace zanto::app {

class TfrmFileInfo : public QDialog {
 public:
  // Wide and tall enough for the stream list's six columns and a few tracks below the boxes.
  static constexpr int kWidth = 500;
  static constexpr int kHeight = 640;
  // The stream list's columns.
  enum TStreamColumn { colIndex, colKind, colCodec, colLanguage, colTitle, colDetails, colCount };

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
  QGroupBox* grpStreams;
  QTreeWidget* lvStreams;  // one row per stream of the file; read-only
  QPushButton* btnOk;

  // The window's own engine; only its probes are used.
  engine::TFFmpegEngine CCAVC;

  // Closing is never refused; the probing task goes with it.
  void done(int result) override;

 private:
  void Fill(const TFileInfoFacts& facts);
  void FillStreams(const std::vector<TFileInfoStream>& streams);
};

}  // namespace zanto::app
