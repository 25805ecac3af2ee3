/*
 * Runs the trim dialog for one file: the caller passes a row through SetRow, and each
 * non-spontaneous showing clears the dialog, opens that file in the dialog's own preview player
 * and loads the stored trim into TTrimModel. The player's callbacks (FileOpened, PositionChanged,
 * StateChanged) keep the labels and the position bar current. The Ok buttons pass the player's
 * current position and the bar value to the model, and ShowTexts redraws the three time boxes and
 * the bar's selection from the model after each change. Only OK fills Result_, which SetRow clears
 * again for the next row.
 */
#include "tools/ui/TrimWindow.h"

#include <QHideEvent>
#include <QShowEvent>

#include "player/PlayTime.h"
#include "player/ui/PlayerPanel.h"
#include "tools/EditText.h"
#include "tools/ui/DialogParts.h"

namespace zanto::tools {

namespace {

// The box is read-only, so a time can only enter it through ShowTexts, never by typing.
QLineEdit* MakeTimeBox(QWidget* parent, const char* name, int x, int y) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setReadOnly(true);
  box->setGeometry(x, y, 110, 22);
  return box;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The controls are built before the hook and callbacks are attached, because each callback writes
// to them. The library result is not used here; showEvent checks it again before opening.
TfrmTrim::TfrmTrim(QWidget* parent)
    : QDialog(parent), Player_(std::make_unique<player::TPreviewPlayer>()) {
  setObjectName("frmTrim");
  setWindowTitle("Trim");
  setFixedSize(kWidth, kHeight);
  BuildControls();
  Hook_ = TPreviewHook::Install(*Player_, false);
  Player_->SetOnFileOpen([this](player::TCustomPlayer*, int64_t durationUs, int, int,
                                int& screenWidth, int& screenHeight) {
    FileOpened(durationUs, screenWidth, screenHeight);
  });
  Player_->SetOnPosition([this](player::TCustomPlayer*, int64_t ptsUs) { PositionChanged(ptsUs); });
  Player_->SetOnState([this](player::TCustomPlayer*, player::TPlayState s) { StateChanged(s); });
  EnsurePlayerLibraries(*Player_);
}

TfrmTrim::~TfrmTrim() { ReleasePlayer(*Player_); }

void TfrmTrim::BuildControls() {
  MakeLabel(this, "Source Name:", 8, 8, 96);
  lblSourceName = MakeLabel(this, "", 106, 8, 290);
  lblSourceName->setObjectName("lblSourceName");

  pnlPreview = new player::TPlayerPanel(this);
  pnlPreview->setObjectName("pnlPreview");
  pnlPreview->setGeometry(8, 30, kPreviewWidth, kPreviewHeight);

  trcPreview = new TPreviewBar(this);
  trcPreview->setObjectName("trcPreview");
  trcPreview->setGeometry(8, 296, kPreviewWidth, 22);
  trcPreview->setTickInterval(1);
  // One bar step per pixel of the preview's width. FileOpened later sets the range again from the
  // bar's real width.
  trcPreview->setRange(0, kPreviewWidth);
  trcPreview->OnReleased = [this] { BarReleased(); };
  trcPreview->setAccessibleName("Position");

  MakePlayButtons(this, 8, 324, sbtnPlay, sbtnPause);
  lblPlayTime = MakeLabel(this, "Play Time", 72, 328, 150);
  lblPlayTime->setObjectName("lblPlayTime");
  lblLength = MakeLabel(this, "Length", 228, 328, 160);
  lblLength->setObjectName("lblLength");

  QWidget* page = MakeSinglePage(this, pgcTrim, "pgcTrim", "tabTrim", "Trim");
  QLabel* startLabel = MakeLabel(page, "Set Start Time:", 10, 10, 120);
  MakeLabel(page, "(HH:MM:SS)", 10, 28, 120);
  edtStartTime = MakeTimeBox(page, "edtStartTime", 10, 48);
  startLabel->setBuddy(edtStartTime);
  btnStartOk = MakeButton(page, "&Ok", "btnStartOk", 126, 46, 60);
  QLabel* endLabel = MakeLabel(page, "Set End Time:", 10, 82, 120);
  MakeLabel(page, "(HH:MM:SS)", 10, 100, 120);
  edtEndTime = MakeTimeBox(page, "edtEndTime", 10, 120);
  endLabel->setBuddy(edtEndTime);
  btnEndOk = MakeButton(page, "&Ok", "btnEndOk", 126, 118, 60);
  QLabel* lengthLabel = MakeLabel(page, "Trim Length:", 10, 154, 120);
  MakeLabel(page, "(HH:MM:SS)", 10, 172, 120);
  edtTrimLength = MakeTimeBox(page, "edtTrimLength", 10, 192);
  lengthLabel->setBuddy(edtTrimLength);
  btnReset = MakeButton(page, "&Reset", "btnReset", 10, 226);

  MakeDialogButtons(this, btnOk, btnCancel, btnDefault);

  connect(btnStartOk, &QPushButton::clicked, this, [this] { btnStartOkClick(); });
  connect(btnEndOk, &QPushButton::clicked, this, [this] { btnEndOkClick(); });
  connect(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
  // Default does exactly what Reset does.
  connect(btnDefault, &QPushButton::clicked, this, [this] { btnResetClick(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  // Cancel leaves Result_ untouched, so it stays as empty as SetRow left it.
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(sbtnPlay, &QToolButton::clicked, this, [this] { sbtnPlayClick(); });
  connect(sbtnPause, &QToolButton::clicked, this, [this] { sbtnPauseClick(); });
}

// Nothing on screen changes here; the file and the stored trim are read at the next showEvent,
// while the edits reach the hook at once.
void TfrmTrim::SetRow(const std::string& sourceFile, const TTrimValues& trim,
                      const TPreviewEdits& edits) {
  SourceFile_ = sourceFile;
  Stored_ = trim;
  Hook_->SetEdits(edits);
  Result_.reset();
}

// Redraws every time box and the bar's selection from the model, so it runs after every change the
// model accepts.
void TfrmTrim::ShowTexts() {
  edtStartTime->setText(Q(Model_.StartText()));
  edtEndTime->setText(Q(Model_.EndText()));
  edtTrimLength->setText(Q(Model_.LengthText()));
  trcPreview->SetSelection(Model_.SelStart(), Model_.SelEnd());
}

// A spontaneous show, such as a restore from the window system, returns early, so the open file
// and the model's state survive minimising.
void TfrmTrim::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  CentreOnParent(this);
  QPalette p = edtTrimLength->palette();
  p.setColor(QPalette::Base, palette().color(QPalette::Light));
  p.setColor(QPalette::Text, Qt::black);
  edtTrimLength->setPalette(p);
  // Everything is cleared before the file checks, so a missing file, missing libraries or a failed
  // open leaves a blank dialog with nothing from the last row.
  lblSourceName->clear();
  lblPlayTime->clear();
  lblLength->clear();
  Model_.Clear();
  ShowTexts();
  if (SourceFile_.empty() || !EnsurePlayerLibraries(*Player_)) return;
  Hook_->SetSuspended(false);
  if (!Player_->Open(SourceFile_, pnlPreview, false)) return;
  lblSourceName->setText(Q(SourceNameText(SourceFile_)));
  // Loaded against the bar's maximum: the geometry set in BuildControls makes this 372 whether or
  // not FileOpened has already run.
  Model_.Load(Stored_, trcPreview->maximum());
  // The buttons are set as for playback, and the user can press Pause.
  sbtnPlay->setEnabled(false);
  sbtnPause->setEnabled(true);
  trcPreview->setEnabled(true);
  ShowTexts();
}

void TfrmTrim::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (event->spontaneous()) return;
  // Closing never waits: the playback ends on its own threads.
  Player_->Stop(false);
}

// Called by the player while the file opens; the width and height written here are passed back
// through the callback's references.
void TfrmTrim::FileOpened(int64_t durationUs, int& screenWidth, int& screenHeight) {
  // The picture is drawn to fit the preview panel.
  screenWidth = pnlPreview->width();
  screenHeight = pnlPreview->height();
  Model_.FileOpened(durationUs);
  ShowTexts();
  lblLength->setText(Q("Duration:    " + player::FormatPlayTime(durationUs)));
  lblPlayTime->setText("0.0");
  trcPreview->setRange(0, trcPreview->width());
  // A file with no duration shows no thumb, because no bar position could be mapped to a time.
  trcPreview->SetThumbVisible(durationUs > 0);
  trcPreview->setValue(0);
}

void TfrmTrim::PositionChanged(int64_t ptsUs) {
  lblPlayTime->setText(Q("Time:    " + player::FormatPlayTime(ptsUs)));
}

// Only the end of playback is handled. The player rewinds to zero and pauses instead of closing,
// so Play can start the file again; the hook is suspended and the bar is disabled until Play.
void TfrmTrim::StateChanged(player::TPlayState state) {
  if (state != player::psEnd) return;
  trcPreview->setValue(0);
  Player_->Seek(player::sfAny, false, 0);
  Player_->Pause();
  Hook_->SetSuspended(true);
  sbtnPlay->setEnabled(true);
  sbtnPause->setEnabled(false);
  Model_.EndReached();
  trcPreview->SetSelection(0, 0);
  trcPreview->setEnabled(false);
  lblPlayTime->setText("00:00:00");
  lblLength->setText("00:00:00");
}

// Seeking waits until the thumb is released, not every move of the drag; TrimSeekPosition turns
// the bar value into a time using the bar's maximum and the model's duration.
void TfrmTrim::BarReleased() {
  Player_->Seek(0, false, TrimSeekPosition(trcPreview->value(), trcPreview->maximum(), Model_.Duration()));
}

void TfrmTrim::sbtnPlayClick() {
  Player_->Resume();
  Hook_->SetSuspended(false);
  sbtnPlay->setEnabled(false);
  sbtnPause->setEnabled(true);
  trcPreview->setEnabled(true);
}

void TfrmTrim::sbtnPauseClick() {
  Player_->Pause();
  sbtnPause->setEnabled(false);
  sbtnPlay->setEnabled(true);
}

// The texts are redrawn only when SetStart reports a change.
void TfrmTrim::btnStartOkClick() {
  if (Model_.SetStart(Player_->CurrentPosition(), trcPreview->value())) ShowTexts();
}

void TfrmTrim::btnEndOkClick() {
  if (Model_.SetEnd(Player_->CurrentPosition(), trcPreview->value())) ShowTexts();
}

void TfrmTrim::btnResetClick() {
  Model_.Reset(trcPreview->maximum());
  ShowTexts();
}

// Result_ is set before accept(), so it is already filled when exec() returns to the caller.
void TfrmTrim::btnOkClick() {
  Result_ = Model_.Ok();
  accept();
}

}  // namespace zanto::tools
