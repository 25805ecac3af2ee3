/*
 * Builds the file information dialog and fills it from probes of its own engine, CCAVC. ShowFile
 * centres the window on its owner, loads the media libraries, adds the file as the engine's only
 * task and probes it. ReadFileInfoFacts turns those probes into texts, and Fill writes every
 * label, box and stream row from them. An empty name or libraries that fail to load reach Fill
 * with empty facts. done clears the engine's tasks before the dialog closes.
 */
#include "app/ui/FileInfoWindow.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "engine/Options.h"
#include "platform/Paths.h"

namespace zanto::app {

namespace {

QLineEdit* ReadOnlyBox(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setReadOnly(true);
  // The boxes only show facts; the tool-tip colour sets them apart from boxes one can edit.
  QPalette palette = box->palette();
  // The colours come from the box's palette at the moment it is made.
  palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
  palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
  box->setPalette(palette);
  return box;
}

void SetText(QLineEdit* box, const std::string& text) { box->setText(QString::fromStdString(text)); }

// A list one can walk row by row (a screen reader reads each track) but not edit.
QTreeWidget* StreamList(QWidget* parent) {
  auto* list = new QTreeWidget(parent);
  // The column count comes from the enum, and the six headings follow its order, so FillStreams'
  // colCount loops line up with them.
  list->setColumnCount(TfrmFileInfo::colCount);
  list->setHeaderLabels({"#", "Kind", "Codec", "Language", "Title", "Details"});
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Columns cannot be dragged, so a column's position always matches its enum value.
  list->header()->setSectionsMovable(false);
  list->setAccessibleName("Streams");
  list->setAccessibleDescription("Every stream of the file: number, kind, codec, language, title and details");
  return list;
}

}  // namespace

TfrmFileInfo::TfrmFileInfo(QWidget* parent) : QDialog(parent) {
  setWindowTitle("File infomation");
  // The size is fixed here and again at each ShowFile.
  setFixedSize(kWidth, kHeight);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout();
  lblFileName = new QLabel(this);
  // A fixed width keeps a long file name from widening the form.
  lblFileName->setFixedWidth(270);
  lblLength = new QLabel(this);
  top->addRow("File Name:", lblFileName);
  top->addRow("Duration:", lblLength);
  layout->addLayout(top);

  grpVideo = new QGroupBox("Video ", this);
  auto* video = new QFormLayout(grpVideo);
  edtVideoFormat = ReadOnlyBox(grpVideo);
  edtResolution = ReadOnlyBox(grpVideo);
  edtVideoBitRate = ReadOnlyBox(grpVideo);
  edtFrameRate = ReadOnlyBox(grpVideo);
  edtTotalFrame = ReadOnlyBox(grpVideo);
  video->addRow("Format:", edtVideoFormat);
  video->addRow("Resloution:", edtResolution);
  video->addRow("Bit Rate:", edtVideoBitRate);
  video->addRow("Frame Rate:", edtFrameRate);
  video->addRow("Total Frame:", edtTotalFrame);
  layout->addWidget(grpVideo);

  grpAudio = new QGroupBox("Audio", this);
  auto* audio = new QFormLayout(grpAudio);
  edtAudioFormat = ReadOnlyBox(grpAudio);
  edtAudioBitRate = ReadOnlyBox(grpAudio);
  edtSampleRate = ReadOnlyBox(grpAudio);
  edtChannel = ReadOnlyBox(grpAudio);
  audio->addRow("Format:", edtAudioFormat);
  audio->addRow("Bit Rate:", edtAudioBitRate);
  audio->addRow("Sample Rate:", edtSampleRate);
  audio->addRow("Channel:", edtChannel);
  layout->addWidget(grpAudio);

  grpStreams = new QGroupBox("Streams", this);
  auto* streams = new QVBoxLayout(grpStreams);
  lvStreams = StreamList(grpStreams);
  streams->addWidget(lvStreams);
  // Stretch 1 gives the stream group whatever height the rows above leave over.
  layout->addWidget(grpStreams, 1);

  btnOk = new QPushButton("&Ok", this);
  btnOk->setDefault(true);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmFileInfo::ShowFile(const std::string& file) {
  setFixedSize(kWidth, kHeight);
  if (parentWidget()) {
    const QRect owner = parentWidget()->window()->geometry();
    // With the 500 by 640 window and an owner centred at (800, 450), the top-left corner goes to
    // (550, 130).
    move(owner.center() - QPoint(kWidth / 2, kHeight / 2));
  }
  // Cleared first so that the early return below leaves no name from the file shown before.
  lblFileName->clear();
  lblLength->clear();
  // The libraries are checked once per process; without them nothing can be probed.
  if (file.empty() || !CCAVC.LoadMediaLibraries(platform::ProgramFolder() + "LibAV")) {
    Fill({});
    return;
  }

  // Earlier tasks are dropped so that the task added next is the engine's only one.
  CCAVC.ClearTasks();
  engine::TInputOptions input;
  input.FileName = file;
  const int task = CCAVC.AddTask(file, &input);
  media::TMediaProbe& fileProbe = CCAVC.MediaProbe();
  fileProbe.LoadFile(file);
  // The task's own input is the one with the task's index (there is only this task).
  media::TMediaProbe* streamProbe = task >= 0 ? &CCAVC.TaskProbe(task, task) : nullptr;
  Fill(ReadFileInfoFacts(file, fileProbe, streamProbe));
}

void TfrmFileInfo::Fill(const TFileInfoFacts& facts) {
  // A file that cannot be read shows empty boxes, never the facts of the file shown before.
  lblFileName->setText(QString::fromStdString(facts.Name));
  lblLength->setText(QString::fromStdString(facts.Length));
  SetText(edtVideoFormat, facts.Format);
  SetText(edtResolution, facts.Resolution);
  SetText(edtVideoBitRate, facts.VideoBitRate);
  SetText(edtFrameRate, facts.FrameRate);
  SetText(edtTotalFrame, facts.TotalFrame);
  SetText(edtAudioFormat, facts.AudioFormat);
  SetText(edtAudioBitRate, facts.AudioBitRate);
  SetText(edtSampleRate, facts.SampleRate);
  SetText(edtChannel, facts.Channels);
  FillStreams(facts.Streams);
}

void TfrmFileInfo::FillStreams(const std::vector<TFileInfoStream>& streams) {
  lvStreams->clear();
  for (const TFileInfoStream& stream : streams) {
    auto* item = new QTreeWidgetItem(lvStreams);
    // A pointer table in enum order; a new column needs a TFileInfoStream field, an entry here and
    // a heading in StreamList.
    const std::string* texts[colCount] = {&stream.Index,    &stream.Kind,  &stream.Codec,
                                          &stream.Language, &stream.Title, &stream.Details};
    for (int column = 0; column < colCount; ++column) {
      const QString text = QString::fromStdString(*texts[column]);
      item->setText(column, text);
      // A long title or detail is cut at the column's edge; the tip shows it whole.
      item->setToolTip(column, text);
    }
  }
  // Every column is fitted to its widest text once all rows are in.
  for (int column = 0; column < colCount; ++column) lvStreams->resizeColumnToContents(column);
}

void TfrmFileInfo::done(int result) {
  // The tasks go before the base class closes the dialog, on OK, Escape or the window's close
  // alike.
  CCAVC.ClearTasks();
  QDialog::done(result);
}

}  // namespace zanto::app
