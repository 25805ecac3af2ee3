/*
 * Runs a crop editor for one source file. It opens the file in its own preview player, paints the
 * pictures the hook copies onto a fixed canvas every 100 ms, and keeps the rectangle tracker and
 * the four spin boxes in step through the crop model. The constructor wires the player's open,
 * position and state handlers and installs the hook suspended. The first show the program asks for
 * opens the file, fills the labels, computes the picture area and starts the timer. Play, pause
 * and end of file change Paused_, Stopped_ and the hook's suspension together. OK turns the
 * model's borders into Result_, and done and the destructor stop playback before the dialog goes.
 */
#include "tools/ui/CropWindow.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QLineEdit>
#include <QPainter>
#include <QShowEvent>
#include <cmath>
#include <cstdio>

#include "platform/FitRect.h"
#include "platform/qt/BitmapImage.h"
#include "player/PlayTime.h"
#include "player/ui/PlayerPanel.h"
#include "tools/EditText.h"
#include "tools/ui/DialogParts.h"

namespace zanto::tools {

namespace {

// The background of the preview, both before any picture arrives and around a fitted picture.
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

// The picture area of the last dialog that computed one: a new dialog starts from it until it
// has computed its own.
TPictureArea LastPictureArea;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The caption sits 3 pixels lower than the 22-pixel spin box so the two line up, and the buddy
// link lets the caption's shortcut focus the spin box.
QSpinBox* MakeSpin(QWidget* parent, const char* name, const QString& caption, int x, int y) {
  QLabel* label = MakeLabel(parent, caption, x, y + 3, 40);
  auto* spin = new QSpinBox(parent);
  label->setBuddy(spin);
  spin->setObjectName(name);
  spin->setGeometry(x + 42, y, 60, 22);
  // No bounds of their own: a step below 0 comes back as 0, and the tracker limits the rest.
  spin->setRange(-1, 1 << 20);
  spin->setSingleStep(1);
  return spin;
}

// Seconds rounded to the nearest, halves to even.
int64_t RoundedSeconds(int64_t us) { return std::llrint(static_cast<double>(us) / 1000000.0); }

// Built from the TRect's corner and its own Width and Height, so the edge convention stays the one
// TRect uses.
QRect QRectOf(const platform::TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

}  // namespace

TfrmCrop::TfrmCrop(const std::string& sourceFile, const TCropValues& crop,
                   const TPreviewEdits& edits, QWidget* parent)
    : QDialog(parent),
      Player_(std::make_unique<player::TPreviewPlayer>()),
      SourceFile_(sourceFile),
      Stored_(crop) {
  setObjectName("frmCrop");
  setWindowTitle("Crop");
  setFixedSize(kWidth, kHeight);
  BuildControls();
  Canvas_ = QImage(kImageWidth, kImageHeight, QImage::Format_RGB32);
  Canvas_.fill(Qt::white);
  // With keepCopy on, the timer has a picture to take. The hook stays suspended until showEvent
  // has opened the file.
  Hook_ = TPreviewHook::Install(*Player_, true);
  Hook_->SetEdits(edits);
  Hook_->SetSuspended(true);
  // These handlers capture this; ReleasePlayer in the destructor clears them before the dialog's
  // members are destroyed.
  Player_->SetOnFileOpen([this](player::TCustomPlayer*, int64_t durationUs, int, int, int&, int&) {
    FileOpened(durationUs);
  });
  Player_->SetOnPosition([this](player::TCustomPlayer*, int64_t ptsUs) { PositionChanged(ptsUs); });
  Player_->SetOnState([this](player::TCustomPlayer*, player::TPlayState s) { StateChanged(s); });
  // Until ShowPicture computes this dialog's own area, the model works on the previous dialog's
  // area with no borders.
  Model_.Show(LastPictureArea, {});
  // The result is ignored here; OpenFile asks again and fails if the libraries still cannot be
  // loaded.
  EnsurePlayerLibraries(*Player_);
}

TfrmCrop::~TfrmCrop() {
  // The timer stops first so that no timer step draws while the player is being released.
  tmrPreview->stop();
  ReleasePlayer(*Player_);
}

void TfrmCrop::BuildControls() {
  MakeLabel(this, "Source File:", 8, 8, 80);
  lblSourceName = MakeLabel(this, "", 90, 8, 290);
  lblSourceName->setObjectName("lblSourceName");

  // The player's own drawing goes to a small panel that the page control covers.
  pnlPlayer = new player::TPlayerPanel(this);
  pnlPlayer->setObjectName("pnlPlayer");
  // The panel lies inside the page control's area (x 392 to 607, y 30 to 320), so once it is
  // lowered it stays out of sight.
  pnlPlayer->setGeometry(400, 60, 33, 41);

  imgPreview = new QLabel(this);
  imgPreview->setObjectName("imgPreview");
  imgPreview->setGeometry(kImageLeft, kImageTop, kImageWidth, kImageHeight);

  RectTracker = new TRectTracker(this);
  RectTracker->setObjectName("RectTracker");
  // Only press and move are forwarded, and each move is corrected by the model at once rather than
  // at release.
  RectTracker->OnMouseDown = [this](TRectTracker*, int, int) { TrackerMouseDown(); };
  RectTracker->OnMouseMove = [this](TRectTracker*, int, int) { TrackerMouseMove(); };

  trcPreview = new TPreviewBar(this);
  trcPreview->setObjectName("trcPreview");
  trcPreview->setGeometry(6, 290, 376, 22);
  trcPreview->setTickInterval(5);
  // FileOpened replaces this range with the bar's width, so one step is one pixel.
  trcPreview->setRange(0, 376);
  trcPreview->OnReleased = [this] { BarChanged(); };
  // Both paths end in BarChanged, which ignores changes while the left button is held. A drag
  // therefore seeks once, on release, while keyboard steps seek at once.
  connect(trcPreview, &QSlider::valueChanged, this, [this] { BarChanged(); });
  trcPreview->setAccessibleName("Position");

  MakePlayButtons(this, 8, 318, sbtnPlay, sbtnPause);
  MakeLabel(this, "Time:", 72, 322, 40);
  lblPlayTime = MakeLabel(this, "", 112, 322, 90);
  lblPlayTime->setObjectName("lblPlayTime");
  MakeLabel(this, "Length:", 210, 322, 50);
  lblLength = MakeLabel(this, "", 260, 322, 130);
  lblLength->setObjectName("lblLength");

  QWidget* page = MakeSinglePage(this, pgcCrop, "pgcCrop", "tabCrop", "Crop");
  grpCropSize = new QGroupBox("Crop Size", page);
  grpCropSize->setObjectName("grpCropSize");
  grpCropSize->setGeometry(8, 8, 195, 150);
  spnUp = MakeSpin(grpCropSize, "spnUp", "Up", 10, 24);
  spnLeft = MakeSpin(grpCropSize, "spnLeft", "Left", 10, 52);
  spnDown = MakeSpin(grpCropSize, "spnDown", "Down", 10, 80);
  spnRight = MakeSpin(grpCropSize, "spnRight", "Right", 10, 108);
  btnReset = MakeButton(grpCropSize, "Reset", "btnReset", 118, 24);
  lblZoom = MakeLabel(page, "Zoom", 10, 170, 40);
  lblZoom->hide();
  cmbZoom = new QComboBox(page);
  cmbZoom->setObjectName("cmbZoom");
  cmbZoom->addItems({"Full screen", "Letterbox"});
  cmbZoom->setGeometry(52, 168, 140, 22);
  lblZoom->setBuddy(cmbZoom);
  // The zoom controls stay hidden, yet the combo's index still goes into the result at OK.
  cmbZoom->hide();
  pnlPlayer->lower();  // under the page control

  MakeDialogButtons(this, btnOk, btnCancel, btnDefault);

  tmrPreview = new QTimer(this);
  // The preview is redrawn at most ten times a second, whatever the file's frame rate.
  tmrPreview->setInterval(100);
  connect(tmrPreview, &QTimer::timeout, this, [this] { tmrPreviewTimer(); });

  connect(spnUp, &QSpinBox::valueChanged, this, [this](int v) { SpinChanged(csUp, v); });
  connect(spnDown, &QSpinBox::valueChanged, this, [this](int v) { SpinChanged(csDown, v); });
  connect(spnLeft, &QSpinBox::valueChanged, this, [this](int v) { SpinChanged(csLeft, v); });
  connect(spnRight, &QSpinBox::valueChanged, this, [this](int v) { SpinChanged(csRight, v); });
  connect(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
  connect(btnDefault, &QPushButton::clicked, this, [this] { btnResetClick(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  // reject goes through done, so Cancel also ends playback.
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(sbtnPlay, &QToolButton::clicked, this, [this] { sbtnPlayClick(); });
  connect(sbtnPause, &QToolButton::clicked, this, [this] { sbtnPauseClick(); });
}

void TfrmCrop::SetPlayButtons(bool play, bool pause) {
  sbtnPlay->setEnabled(play);
  sbtnPause->setEnabled(pause);
}

// Shows an empty preview; it stays like this when the file cannot be opened.
void TfrmCrop::FillPreview() {
  Canvas_.fill(kSkyBlue);
  imgPreview->setPixmap(QPixmap::fromImage(Canvas_));
}

void TfrmCrop::DrawIntoPreview(const platform::TBitmap24& picture) {
  if (picture.Width() <= 0 || picture.Height() <= 0) return;
  // Shown with the source's display shape, as the picture area was computed.
  const int shownWidth = Source_.DisplayWidth > 0 && Source_.Height == picture.Height()
                             ? Source_.DisplayWidth
                             : picture.Width();
  // DisplayWidth is used only when the picture's height matches the source's. For a 720 x 576
  // frame with DisplayWidth 1024, the 1024 x 576 shape is fitted into the 370 x 253 image; a 576 x
  // 720 frame keeps its own width, 576.
  const platform::TRect place =
      platform::FitRect(shownWidth, picture.Height(), {0, 0, kImageWidth, kImageHeight});
  const QImage image = platform::ImageOf(picture);
  // The rest of the image stays sky blue, also where a picture of another shape lay before (the
  // frame shown at opening may not be turned upright yet).
  Canvas_.fill(kSkyBlue);
  {
    // The painter is scoped so it is finished before the canvas is turned into a pixmap.
    QPainter painter(&Canvas_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectOf(place), image);
  }
  imgPreview->setPixmap(QPixmap::fromImage(Canvas_));
}

void TfrmCrop::ShowBorders() {
  // While Updating_ is set, SpinChanged returns at once, so setting the values does not feed them
  // back into the model.
  Updating_ = true;
  const TCropBorders& b = Model_.Borders();
  spnUp->setValue(b.Up);
  spnDown->setValue(b.Down);
  spnLeft->setValue(b.Left);
  spnRight->setValue(b.Right);
  Updating_ = false;
}

bool TfrmCrop::OpenFile() {
  // Fails on an empty path or when the libraries cannot be loaded; otherwise the player draws into
  // the hidden panel.
  if (SourceFile_.empty() || !EnsurePlayerLibraries(*Player_)) return false;
  return Player_->Open(SourceFile_, pnlPlayer, false);
}

void TfrmCrop::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Setup runs once, on the first show the program asks for; shows raised by the window system and
  // any later shows skip it.
  if (event->spontaneous() || Shown_) return;
  Shown_ = true;
  CentreOnParent(this);
  lblSourceName->clear();
  lblPlayTime->clear();
  lblLength->clear();
  // Both flags are cleared only once the file has opened.
  Paused_ = Stopped_ = true;
  const int zoom = ZoomIndexOf(Stored_.ZoomMode);
  // An index past the two items leaves the combo with no selection (-1).
  cmbZoom->setCurrentIndex(zoom < cmbZoom->count() ? zoom : -1);
  FillPreview();
  if (!OpenFile()) {
    SetPlayButtons(false, false);
    RectTracker->hide();
    return;
  }
  Paused_ = Stopped_ = false;
  Hook_->SetSuspended(false);
  SetPlayButtons(false, true);
  // ShowPicture reads the probe's stream information, so it must run before the probe is closed
  // below.
  ShowPicture();
  lblSourceName->setText(Q(SourceNameText(SourceFile_)));
  media::TFileStreamInfo file;
  Player_->Probe().GetFileStreamInfo(file);
  // A negative duration shows as 0. For example, 5,042,000 us gives 5 and 42, which "%d.%.3d"
  // prints as "5.042".
  const int64_t us = std::max<int64_t>(file.Duration, 0);
  char text[64];
  std::snprintf(text, sizeof text, "%d.%.3d", static_cast<int>(us / 1000000),
                static_cast<int>((us / 1000) % 1000));
  lblLength->setText(QString(text) + " Second");
  // The player keeps playing; the dialog needs nothing more from its probe.
  Player_->Probe().CloseFile();
  // Typing is off; the arrows still step.
  for (QSpinBox* spin : {spnUp, spnDown, spnLeft, spnRight})
    if (auto* edit = spin->findChild<QLineEdit*>()) edit->setReadOnly(true);
  // The timer starts only after a successful open, so a failed open leaves the preview sky blue.
  RectTracker->update();
  tmrPreview->start();
}

void TfrmCrop::ShowPicture() {
  media::TMediaProbe& probe = Player_->Probe();
  // Without a video stream there is nothing to crop: the tracker and spin boxes are turned off and
  // the model shows its no-video borders.
  if (probe.VideoStreamCount() < 1) {
    RectTracker->setEnabled(false);
    RectTracker->hide();
    Model_.ShowWithoutVideo();
    ShowBorders();
    for (QSpinBox* spin : {spnUp, spnDown, spnLeft, spnRight}) spin->setEnabled(false);
    return;
  }
  media::TVideoStreamInfo video;
  probe.GetVideoStreamInfo(probe.FirstVideoStream(), video);
  Source_ = CropSourceOf(video.Width, video.Height, video.SampleAspectNum, video.SampleAspectDen,
                         video.Rotation);
  DrawIntoPreview(Player_->CurrentFrame());
  // The area is in dialog coordinates (8,30 to 378,283), the same ones the tracker, a child of the
  // dialog, is placed in.
  const TPictureArea area = PictureAreaOf(
      Source_, {kImageLeft, kImageTop, kImageLeft + kImageWidth, kImageTop + kImageHeight});
  // Kept for the next dialog, which starts from it in its constructor.
  LastPictureArea = area;
  Model_.Show(area, {Stored_.CropTopShown, Stored_.CropBottomShown, Stored_.CropLeftShown,
                     Stored_.CropRightShown});
  ShowBorders();
  RectTracker->SetBounds(Model_.Tracker());
  RectTracker->setEnabled(true);
  RectTracker->show();
  // Puts the tracker above the preview label so its outline draws over the picture and it receives
  // the mouse.
  RectTracker->raise();
  for (QSpinBox* spin : {spnUp, spnDown, spnLeft, spnRight}) spin->setEnabled(true);
}

void TfrmCrop::ShutDownPlayback() {
  // The handlers are cleared before Stop(true) waits, so no position or state callback reaches a
  // dialog that is closing. Clearing the copy last makes later TakeCopy calls return false.
  Stopped_ = true;
  tmrPreview->stop();
  Hook_->SetSuspended(true);
  Player_->SetOnPosition(nullptr);
  Player_->SetOnState(nullptr);
  if (Player_->Playing()) Player_->Stop(true);
  Hook_->ClearCopy();
}

void TfrmCrop::done(int result) {
  // The close query: the playback ends (waiting) before the dialog goes.
  ShutDownPlayback();
  // accept and reject both end here, so every way of closing stops the playback first.
  QDialog::done(result);
}

void TfrmCrop::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Hides raised by the window system leave playback running; other hides stop the timer and ask
  // the player to stop without waiting.
  if (event->spontaneous()) return;
  Stopped_ = true;
  tmrPreview->stop();
  Player_->Stop(false);
}

void TfrmCrop::FileOpened(int64_t durationUs) {
  Duration_ = durationUs;
  // RoundedSeconds sends halves to even, so 2,500,000 us shows as 2 seconds and 3,500,000 us as 4.
  lblLength->setText(Q(player::FormatDuration(RoundedSeconds(durationUs))));
  lblPlayTime->setText("0.0");
  // SettingPosition_ keeps the range and value changes below from seeking through BarChanged.
  SettingPosition_ = true;
  trcPreview->setRange(0, trcPreview->width());
  trcPreview->SetSelection(0, 0);
  // A duration of zero or less hides the thumb.
  trcPreview->SetThumbVisible(durationUs > 0);
  trcPreview->setValue(0);
  SettingPosition_ = false;
}

void TfrmCrop::PositionChanged(int64_t ptsUs) {
  lblPlayTime->setText(Q(player::FormatDuration(RoundedSeconds(ptsUs))));
}

void TfrmCrop::StateChanged(player::TPlayState state) {
  // Only pause and end are handled; other states leave the flags as they are.
  if (state == player::psPause) {
    Paused_ = true;
    Stopped_ = false;
    Hook_->SetSuspended(true);
    SetPlayButtons(true, false);
  } else if (state == player::psEnd) {
    SetPlayButtons(true, false);
    Stopped_ = true;
    Hook_->SetSuspended(true);
    // At the end the player is rewound to 0 and paused, and Play is enabled again.
    Player_->Seek(0, false, 0);
    Player_->Pause();
  }
}

void TfrmCrop::BarChanged() {
  // Changes the dialog makes itself, and changes during a left-button drag, do not seek; the drag
  // seeks once, from OnReleased.
  if (SettingPosition_ || (QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
  const int max = trcPreview->maximum();
  if (max <= 0) return;
  const int position = trcPreview->value();
  // Nothing seeks at position 0 or with a zero duration.
  if (Duration_ * position / max <= 0) return;
  // The bar's share of the duration: with a maximum of 376, position 94 and a 60,000,000 us file,
  // the seek goes to 15,000,000 us.
  Player_->Seek(0, false,
                static_cast<int64_t>(static_cast<double>(position) / max * static_cast<double>(Duration_)));
}

void TfrmCrop::sbtnPlayClick() {
  // Resumes when paused and reopens when stopped; while playing, nothing happens.
  if (Paused_) {
    Player_->Resume();
    Paused_ = Stopped_ = false;
    Hook_->SetSuspended(false);
    SetPlayButtons(false, true);
  } else if (Stopped_) {
    if (OpenFile()) {
      Paused_ = Stopped_ = false;
      Hook_->SetSuspended(false);
      SetPlayButtons(false, true);
    } else {
      SetPlayButtons(false, false);
    }
  }
}

void TfrmCrop::sbtnPauseClick() {
  Paused_ = true;
  Stopped_ = false;
  // The hook is silenced before Pause, so it stops making copies at once.
  Hook_->SetSuspended(true);
  Player_->Pause();
  SetPlayButtons(true, false);
}

void TfrmCrop::tmrPreviewTimer() {
  // Frame_ is reused on every step; nothing is drawn until the hook has a finished picture.
  if (!Hook_->TakeCopy(Frame_)) return;
  DrawIntoPreview(Frame_);
}

void TfrmCrop::TrackerMouseDown() {
  // The tracker is drawn at once, then the model records its bounds at the press.
  RectTracker->repaint();
  Model_.TrackerDown(RectTracker->Bounds());
}

void TfrmCrop::TrackerMouseMove() {
  // The tracker has already moved itself. The model checks the new bounds against those it holds,
  // and the corrected bounds are put back.
  const TTrackerBounds corrected = Model_.TrackerMoved(Model_.Tracker(), RectTracker->Bounds());
  Updating_ = true;
  RectTracker->SetBounds(corrected);
  Updating_ = false;
  ShowBorders();
}

void TfrmCrop::SpinChanged(TCropSide side, int value) {
  // Drops the changes that ShowBorders itself causes.
  if (Updating_) return;
  Model_.SpinChanged(side, value);
  // A refused or negative step shows the value the model kept.
  ShowBorders();
  RectTracker->SetBounds(Model_.Tracker());
}

void TfrmCrop::btnResetClick() {
  // Reset and Default both come here.
  Model_.Reset();
  ShowBorders();
  RectTracker->SetBounds(Model_.Tracker());
}

void TfrmCrop::btnOkClick() {
  // The combo index may be -1 when the stored zoom word had no item, so the stored ZoomMode goes
  // along with it.
  Result_ = CropOkValues(Model_.Borders(), Source_, Model_.Area(), cmbZoom->currentIndex(),
                         Stored_.ZoomMode);
  accept();
}

}  // namespace zanto::tools
