/*
 * Shows the progress of a batch conversion, reading it from TBatchDriver and passing the user's
 * choices back to it. ShowProgress copies the batch's progress model into the labels, the bar and
 * the Pause/Resume buttons. A 100 ms timer redraws the picture pane from the batch's last preview,
 * and a 10 s timer picks a random news line that opens its link when clicked. Every close goes
 * through done: it asks whether to stop a running conversion and what to do with the partial file,
 * stops both timers, cancels the batch, and only then closes.
 */
#include "app/ui/ProgressWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "player/PlayTime.h"
#include "app/Snapshots.h"
#include "app/ui/Glyphs.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/qt/BitmapImage.h"

namespace zanto::app {
namespace {

// The colour of the pane wherever no picture covers it.
const QColor kPictureBackground(0xA6, 0xCA, 0xF0);

// "Caption:" and its value label, one row of the grid.
QLabel* AddLabelPair(QGridLayout* grid, QWidget* parent, const char* caption, int row, int column) {
  // The caption label belongs to the parent; only the value label is returned, for later updates.
  grid->addWidget(new QLabel(caption, parent), row, column);
  auto* value = new QLabel(parent);
  grid->addWidget(value, row, column + 1);
  return value;
}

}  // namespace

TPicturePane::TPicturePane(QWidget* parent)
    : QWidget(parent), Canvas_(kWidth, kHeight, QImage::Format_RGB32) {
  setFixedSize(kWidth, kHeight);
  ClearPicture();
}

void TPicturePane::ClearPicture() {
  Canvas_.fill(kPictureBackground);
  update();
}

void TPicturePane::DrawPicture(const platform::TBitmap24& picture) {
  // An empty picture leaves the previous drawing in place.
  if (picture.Empty()) return;
  // The picture is scaled into the rectangle FitRect returns for its size within the pane.
  const TRect place = FitRect(picture.Width(), picture.Height(), {0, 0, kWidth, kHeight});
  // Filling first clears whatever an earlier picture of a different shape left outside the new
  // rectangle.
  Canvas_.fill(kPictureBackground);
  QPainter painter(&Canvas_);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(place.Left, place.Top, place.Width(), place.Height()),
                    platform::ImageOf(picture));
  update();
}

void TPicturePane::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Canvas_);
}

TAdvertText::TAdvertText(QWidget* parent) : QLabel(parent) {
  setCursor(Qt::PointingHandCursor);
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Plain text, so any markup in a news entry is shown literally.
  setTextFormat(Qt::PlainText);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, Qt::blue);
  setPalette(p);
}

void TAdvertText::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // OnClick fires only for a left button released inside the label, so a press dragged off the
  // label does nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
    OnClick();
}

TfrmProgress::TfrmProgress(TBatchDriver& batch, TSettings& settings, const TNewsList& news,
                           const std::string& appTitle, QWidget* parent)
    : QDialog(parent), Batch_(batch), Settings_(settings), News_(news), AppTitle_(appTitle) {
  setWindowTitle("Progress");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 10, 12, 10);
  layout->setSpacing(6);

  lblAdvert = new TAdvertText(this);
  lblAdvert->setFixedHeight(34);
  lblAdvert->OnClick = [this] { AdvertClick(); };
  layout->addWidget(lblAdvert);

  imgPreview = new TPicturePane(this);
  imgPreview->setAccessibleName("Picture being converted");
  layout->addWidget(imgPreview, 0, Qt::AlignHCenter);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(3);
  lblTime = AddLabelPair(grid, this, "Current Time:", 0, 0);
  lblLength = AddLabelPair(grid, this, "Length:", 0, 2);
  lblSize = AddLabelPair(grid, this, "File Size:", 1, 0);
  lblProgress = AddLabelPair(grid, this, "Progress:", 1, 2);
  lblSpeed = AddLabelPair(grid, this, "Speed:", 2, 0);
  lblTimeLeft = AddLabelPair(grid, this, "Time Left:", 2, 2);
  grid->addWidget(new QLabel("File:", this), 3, 0);
  lblOutput = new QLabel(this);
  // elidedText in ShowProgress shortens names to this width.
  lblOutput->setFixedWidth(283);
  grid->addWidget(lblOutput, 3, 1, 1, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  layout->addLayout(grid);

  progbarFile = new QProgressBar(this);
  progbarFile->setRange(0, 100);
  progbarFile->setTextVisible(true);
  progbarFile->setAccessibleName("Progress of the file");
  layout->addWidget(progbarFile);

  ckShutDown = new QCheckBox("Shut down computer after conversion", this);
  ckOpen = new QCheckBox("Open the output folder after conversion", this);
  layout->addWidget(ckShutDown);
  layout->addWidget(ckOpen);
  // toggled, unlike clicked, also reports the checkbox changes made by code.
  connect(ckShutDown, &QCheckBox::toggled, this, [this](bool on) { Batch_.Progress().ShutDownAfter = on; });
  connect(ckOpen, &QCheckBox::toggled, this, [this](bool on) { Batch_.Progress().OpenFolderAfter = on; });

  auto* buttons = new QHBoxLayout;
  btnSnapshot = new QToolButton(this);
  btnSnapshot->setIcon(GlyphIcon(TGlyph::Snap, palette().color(QPalette::ButtonText)));
  btnSnapshot->setIconSize(QSize(kGlyphSize, kGlyphSize));
  btnSnapshot->setAutoRaise(true);
  btnSnapshot->setToolTip("Save snapshot picture");
  btnSnapshot->setAccessibleName("Save snapshot picture");
  btnPause = new QPushButton("Pause", this);
  btnResume = new QPushButton("Resume", this);
  btnCancel = new QPushButton("Cancel", this);
  // With auto-default off, Enter does not press Pause, Resume or Cancel.
  for (QPushButton* b : {btnPause, btnResume, btnCancel}) b->setAutoDefault(false);
  buttons->addWidget(btnSnapshot);
  buttons->addStretch();
  buttons->addWidget(btnPause);
  buttons->addWidget(btnResume);
  buttons->addWidget(btnCancel);
  layout->addStretch();
  layout->addLayout(buttons);

  connect(btnSnapshot, &QToolButton::clicked, this, [this] { btnSnapshotClick(); });
  connect(btnPause, &QPushButton::clicked, this, [this] {
    Batch_.Pause();
    ShowProgress();
    if (OnPauseChanged) OnPauseChanged();
  });
  connect(btnResume, &QPushButton::clicked, this, [this] {
    Batch_.Resume();
    ShowProgress();
    if (OnPauseChanged) OnPauseChanged();
  });
  // Routed through reject, so it reaches done and the stop question.
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });

  Timer1 = new QTimer(this);
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  tmr1 = new QTimer(this);
  tmr1->setInterval(10000);
  connect(tmr1, &QTimer::timeout, this, [this] { PickAdvert(); });
}

void TfrmProgress::showEvent(QShowEvent* event) {
  setFixedSize(450, 490);
  if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
  for (QLabel* label : {lblTime, lblLength, lblSize, lblProgress, lblOutput, lblSpeed, lblTimeLeft})
    label->clear();
  // Open is switched on again at every show, while the shut-down box keeps its last state. Both
  // values are written to the progress model directly, because setChecked(true) on a box that is
  // already checked emits no toggled.
  ckOpen->setChecked(true);
  Batch_.Progress().OpenFolderAfter = true;
  Batch_.Progress().ShutDownAfter = ckShutDown->isChecked();
  btnPause->setEnabled(true);
  btnResume->setEnabled(false);
  imgPreview->ClearPicture();
  Timer1->start();
  progbarFile->setRange(0, 100);
  progbarFile->setValue(0);
  // Called right away, so a line shows before the first 10 s tick.
  PickAdvert();
  tmr1->start();
  QDialog::showEvent(event);
}

void TfrmProgress::ShowProgress() {
  const TProgressModel& p = Batch_.Progress();
  progbarFile->setValue(p.FileBar);
  // Before a task has started (TaskIndex below zero), the labels keep their text; the bar and the
  // buttons are still updated.
  if (p.TaskIndex >= 0) {
    lblTime->setText(QString::fromStdString(p.Labels.Time));
    lblLength->setText(QString::fromStdString(p.Labels.Length));
    lblSize->setText(QString::fromStdString(p.Labels.Size));
    lblProgress->setText(QString::fromStdString(p.Labels.Progress));
    // The label has a fixed width: a name that still does not fit loses its middle, so that
    // the start and the extension stay in view; the whole name is in the tool tip.
    const QString label = QString::fromStdString(p.FileLabel);
    lblOutput->setText(lblOutput->fontMetrics().elidedText(label, Qt::ElideMiddle, lblOutput->width()));
    lblOutput->setToolTip(label);
    // A rate of zero or less shows nothing.
    lblSpeed->setText(p.Fps > 0 ? QString("%1 fps").arg(p.Fps) : QString());
    lblTimeLeft->setText(p.SecondsLeft ? QString::fromStdString(player::FormatDuration(*p.SecondsLeft)) : QString());
  }
  btnPause->setEnabled(p.PauseEnabled);
  btnResume->setEnabled(p.ResumeEnabled);
}

void TfrmProgress::Timer1Timer() {
  const platform::TBitmap24& picture = Batch_.LastPreview();
  // DrawPicture paints into the pane's own canvas, so the pane keeps its picture after the batch's
  // picture changes.
  if (!picture.Empty()) imgPreview->DrawPicture(picture);
}

void TfrmProgress::PickAdvert() {
  if (News_.Entries.empty()) {
    // An index of -1 makes AdvertClick do nothing while no line is shown.
    AdvertIndex_ = -1;
    lblAdvert->clear();
    return;
  }
  // The range is inclusive: with 3 entries, the pick is 0, 1 or 2.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(News_.Entries.size()) - 1);
  AdvertIndex_ = pick(Random_);
  lblAdvert->setText(QString::fromStdString(News_.Entries[static_cast<size_t>(AdvertIndex_)].Info));
}

void TfrmProgress::AdvertClick() {
  // An index outside the list opens nothing.
  if (AdvertIndex_ < 0 || AdvertIndex_ >= static_cast<int>(News_.Entries.size())) return;
  const std::string& url = News_.Entries[static_cast<size_t>(AdvertIndex_)].Url;
  // Only a link containing "http" somewhere in it is opened.
  if (url.find("http") == std::string::npos) return;
  // The query appends the application title and the newest version, separated by a space.
  platform::TShell::OpenOrShow(url + "?" + AppTitle_ + " " + News_.NewestVersion);
}

void TfrmProgress::btnSnapshotClick() {
  platform::TBitmap24 small;
  // The small picture is the pane as it is shown, background included; the full picture is the
  // batch's last preview.
  platform::AssignImage(small, imgPreview->Canvas());
  SaveSnapshots(Settings_, Batch_.LastPreview(), small);
}

std::optional<TPartialFiles> TfrmProgress::AskToStop() {
  platform::TMessageBoxRequest question;
  question.Caption = AppTitle_;
  question.Text =
      "A file is being converted. Stop the conversion?\n\n"
      "The part converted so far can be deleted, or kept under a name that marks it as "
      "incomplete (\"name_(new)_(incomplete)\").";
  question.Flags = platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION;
  question.ButtonTexts = {"Stop and Delete the Part", "Stop and Keep the Part", "Go On"};
  // Yes means delete the part, No means keep it under a marked name, and any other answer, such as
  // "Go On" or closing the box, means no answer at all.
  switch (platform::TMessageBox::Show(question)) {
    case platform::IDYES: return TPartialFiles::Delete;
    case platform::IDNO: return TPartialFiles::KeepMarked;
    default: return std::nullopt;
  }
}

void TfrmProgress::done(int result) {
  // While Closing_ is set, a close coming from inside Batch_.Cancel skips the question and only
  // hides the window.
  if (!Closing_) {
    // The batch's end closes the window too (from inside the wait below): that close only hides.
    if (Asking_) return;  // closed again while the question is open
    // With no conversion running, nothing is asked and the batch is cancelled as keep-marked.
    std::optional<TPartialFiles> partial = TPartialFiles::KeepMarked;
    if (Batch_.Converting()) {
      Asking_ = true;
      partial = AskToStop();
      Asking_ = false;
      // Going on keeps the window, unless the batch ended while the question was open.
      if (!partial && Batch_.Converting()) return;
    }
    // Set before Cancel, which may close this window from inside its wait.
    Closing_ = true;
    Timer1->stop();
    tmr1->stop();
    Batch_.Cancel(partial.value_or(TPartialFiles::KeepMarked));
    Closing_ = false;
  }
  // Reached in both cases: after the cancel, and by a close that arrives while Closing_ is set.
  QDialog::done(result);
}

}  // namespace zanto::app
