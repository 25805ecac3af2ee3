#include "app/ui/PreviewGroup.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <cstdio>

#include "player/PlayTime.h"
#include "app/Snapshots.h"
#include "app/ui/Glyphs.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "platform/qt/BitmapImage.h"
#include "player/ui/PlayerPanel.h"

namespace zanto::app {
namespace {

constexpr const char* kZeroTime = "00:00:00";
QToolButton* PictureButton(QWidget* parent, TGlyph glyph, const char* hint) {
  auto* button = new QToolButton(parent);
  button->setIcon(GlyphIcon(glyph, parent->palette().color(QPalette::ButtonText)));
  button->setIconSize(QSize(kGlyphSize, kGlyphSize));
  button->setToolTip(hint);
  // A screen reader speaks the hint, not just "button".
  button->setAccessibleName(hint);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

TJumpSlider::TJumpSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void TJumpSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && maximum() > minimum()) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QPoint at = event->position().toPoint();
    if (!handle.contains(at)) {
      const QRect groove =
          style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
      const bool across = orientation() == Qt::Horizontal;
      const int handleLength = across ? handle.width() : handle.height();
      const int span = (across ? groove.width() : groove.height()) - handleLength;
      const int offset = (across ? at.x() - groove.x() : at.y() - groove.y()) - handleLength / 2;
      setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), offset, span,
                                               option.upsideDown));
    }
  }
  // The handle now sits under the pointer, so the press also starts a drag from there.
  QSlider::mousePressEvent(event);
}

TPreviewGroup::TPreviewGroup(TSettings& settings, QWidget* parent)
    : QWidget(parent), Settings_(settings), Player_(std::make_unique<player::TPreviewPlayer>()) {
  BuildControls();
  Player_->SetOnFileOpen([this](player::TCustomPlayer*, int64_t durationUs, int frameWidth,
                                int frameHeight, int& screenWidth, int& screenHeight) {
    FileOpened(durationUs, frameWidth, frameHeight, screenWidth, screenHeight);
  });
  Player_->SetOnPosition([this](player::TCustomPlayer*, int64_t ptsUs) { PositionChanged(ptsUs); });
  Player_->SetOnState([this](player::TCustomPlayer*, player::TPlayState s) { StateChanged(s); });
  // Creation: the libraries are loaded now when they can be; Play tries again otherwise.
  EnsureLibraries();
  ShowStep();
}

TPreviewGroup::~TPreviewGroup() {
  // The handlers reach into this widget: they go before the playback is ended.
  Player_->SetOnFileOpen(nullptr);
  Player_->SetOnPosition(nullptr);
  Player_->SetOnState(nullptr);
  // Waiting runs the event loop: only when there is a playback to wait for.
  if (Player_->Playing()) Player_->Stop(true);
}

void TPreviewGroup::BuildControls() {
  pan1 = new player::TPlayerPanel(this);
  pan1->setObjectName("pan1");
  pan1->setFixedSize(kPanelWidth, kPanelHeight);

  lblTime = new QLabel(kZeroTime, this);
  lblTime->setObjectName("lblTime");
  lblPTS = new QLabel(kZeroTime, this);
  lblPTS->setObjectName("lblPTS");
  lblPTS->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  trcPreview = new TJumpSlider(this);
  trcPreview->setObjectName("trcPreview");
  trcPreview->setTickPosition(QSlider::NoTicks);
  trcPreview->setTickInterval(1);
  trcPreview->setFixedWidth(kPanelWidth);
  trcPreview->installEventFilter(this);
  trcPreview->setAccessibleName("Position");

  imgbtnPlay = PictureButton(this, TGlyph::Play, "play");
  imgbtnPlay->setObjectName("imgbtnPlay");
  imgbtnPAuse = PictureButton(this, TGlyph::Pause, "pause");
  imgbtnPAuse->setObjectName("imgbtnPAuse");
  imgbtnStop = PictureButton(this, TGlyph::Stop, "stop");
  imgbtnStop->setObjectName("imgbtnStop");
  imgbtnSnap = PictureButton(this, TGlyph::Snap, "capture image");
  imgbtnSnap->setObjectName("imgbtnSnap");
  connect(imgbtnPlay, &QToolButton::clicked, this, [this] { Play(); });
  connect(imgbtnPAuse, &QToolButton::clicked, this, [this] { Pause(); });
  connect(imgbtnStop, &QToolButton::clicked, this, [this] { Stop(); });
  connect(imgbtnSnap, &QToolButton::clicked, this, [this] { Snapshot(); });

  ckMute = new QCheckBox("Mute", this);
  ckMute->setObjectName("ckMute");
  connect(ckMute, &QCheckBox::clicked, this, [this](bool checked) {
    Player_->SetMute(checked);
    Settings_.SetMute(checked);
  });

  lblVolume = new QLabel("Volume:", this);
  trcVolume = new TJumpSlider(this);
  trcVolume->setObjectName("trcVolume");
  trcVolume->setRange(0, 128);
  trcVolume->setAccessibleName("Volume");
  trcVolume->installEventFilter(this);
  connect(trcVolume, &QSlider::valueChanged, this, [this](int value) { Player_->SetAudioVolume(value); });

  imgPreview = new QLabel(this);
  imgPreview->setObjectName("imgPreview");
  imgPreview->hide();
  mmoLog = new QPlainTextEdit(this);
  mmoLog->setObjectName("mmoLog");
  mmoLog->setReadOnly(true);
  mmoLog->setAccessibleName("Preview log");
  mmoLog->hide();

  auto* times = new QHBoxLayout;
  times->addWidget(lblTime);
  times->addStretch();
  times->addWidget(lblPTS);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(2);
  for (QToolButton* b : {imgbtnPlay, imgbtnPAuse, imgbtnStop, imgbtnSnap}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(ckMute);

  auto* volume = new QHBoxLayout;
  volume->addWidget(lblVolume);
  volume->addWidget(trcVolume, 1);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(3);
  column->addWidget(pan1, 0, Qt::AlignHCenter);
  column->addLayout(times);
  column->addWidget(trcPreview, 0, Qt::AlignHCenter);
  column->addLayout(buttons);
  column->addLayout(volume);
  column->addStretch();
}

bool TPreviewGroup::EnsureLibraries() {
  if (player::TPreviewPlayer::LibrariesLoaded()) return true;
  if (Player_->LoadLibraries(platform::ProgramFolder() + "LibAV")) return true;
  Log(Player_->LastErrorMessage());
  return false;
}

void TPreviewGroup::Log(const std::string& text) { mmoLog->appendPlainText(QString::fromStdString(text)); }

void TPreviewGroup::ShowMode(TPreviewMode mode) {
  State_.SetMode(mode);
  const TPreviewButtons b = State_.Buttons();
  imgbtnPlay->setEnabled(b.Play);
  imgbtnPAuse->setEnabled(b.Pause);
  imgbtnStop->setEnabled(b.Stop);
  imgbtnSnap->setEnabled(b.Snapshot);
}

void TPreviewGroup::ResetTimes() {
  trcPreview->setValue(0);
  trcPreview->setEnabled(false);
  lblTime->setText(kZeroTime);
  lblPTS->setText(kZeroTime);
}

void TPreviewGroup::ShowStep() {
  State_.Show();
  ShowMode(TPreviewMode::Idle);
  trcPreview->setEnabled(false);
  trcVolume->setValue(Settings_.Volume());
  // The player follows the bar even when the value did not change.
  Player_->SetAudioVolume(trcVolume->value());
  // Any other stored value leaves the box as it is.
  if (const int mute = Settings_.Mute(); mute == 1 || mute == 0) ckMute->setChecked(mute == 1);
  Player_->SetMute(ckMute->isChecked());
}

void TPreviewGroup::Play() {
  if (Opening_) return;
  if (State_.Paused()) {
    ShowMode(TPreviewMode::Playing);
    Player_->Resume();
    return;
  }
  if (!EnsureLibraries()) return;
  if (!List_.RowCount || List_.RowCount() <= 0) {
    // Add starts the preview through FilesAdded once it added files.
    State_.SetPlayAfterAdding(true);
    if (List_.RunAdd) List_.RunAdd();
    return;
  }
  int row = List_.SelectedRow ? List_.SelectedRow() : -1;
  if (row < 0) {
    row = 0;
    if (List_.SelectRow) List_.SelectRow(row);
  }
  OpenRow(row);
}

void TPreviewGroup::OpenRow(int row) {
  Opening_ = true;
  // Open keeps the event loop running while the file opens; OnFileOpen fills the labels.
  const bool opened = Player_->Open(List_.RowFile(row), pan1, false);
  Opening_ = false;
  if (!opened) {
    // Nothing plays: the preview stays idle with the reason in the log, ready for another file.
    Log(Player_->LastErrorMessage());
    ShowMode(TPreviewMode::Idle);
    ResetTimes();
    pan1->Clear();
    return;
  }
  trcPreview->setEnabled(true);
  ShowMode(TPreviewMode::Playing);
}

void TPreviewGroup::PlayRow(int row) {
  if (List_.RowCount && row >= 0 && row < List_.RowCount() && List_.SelectedRow &&
      List_.SelectedRow() != row && List_.SelectRow)
    List_.SelectRow(row);
  Play();
}

void TPreviewGroup::FilesAdded() {
  if (!State_.TakePlayAfterAdding()) return;
  // An Add that left the list empty does not open the dialog again.
  if (List_.RowCount && List_.RowCount() > 0) Play();
}

void TPreviewGroup::Pause() {
  if (State_.Mode() != TPreviewMode::Playing) return;
  Player_->Pause();
  ShowMode(TPreviewMode::Paused);
}

void TPreviewGroup::Stop() {
  if (State_.Stopped()) return;
  Player_->Stop(true);
  ShowMode(TPreviewMode::Idle);
  ResetTimes();
  pan1->Clear();
}

void TPreviewGroup::StopPreview() {
  if (!State_.Stopped()) {
    Stop();
    return;
  }
  // Idle buttons over a file that is still open (after the end of the file, or a show step
  // while playing): that playback ends too, so nothing plays beside a conversion or a dialog.
  if (Player_->Playing()) {
    Player_->Stop(true);
    ResetTimes();
    pan1->Clear();
  }
}

void TPreviewGroup::ExitShare() { Player_->Stop(false); }

void TPreviewGroup::Snapshot() {
  const platform::TBitmap24& frame = Player_->CurrentFrame();
  if (frame.Width() <= 0) return;
  platform::TBitmap24 full;
  full.Assign(frame);  // the player's picture lives only until its next call

  // The small picture: the whole frame stretched over a panel-sized surface, aspect ignored.
  QImage surface(pan1->width(), pan1->height(), QImage::Format_BGR888);
  surface.fill(Qt::white);
  {
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(surface.rect(), platform::ImageOf(full));
  }
  imgPreview->resize(surface.size());
  imgPreview->setPixmap(QPixmap::fromImage(surface));
  platform::TBitmap24 small;
  platform::AssignImage(small, surface);

  // The folder as SaveSnapshots reads it (before a failed folder falls back to the default).
  const std::string folder =
      platform::IncludeTrailingSeparator(platform::MapWindowsPath(Settings_.SnapOutPutDir()));
  SaveSnapshots(Settings_, full, small);
  platform::TShell::OpenOrShow(folder);
}

void TPreviewGroup::FileOpened(int64_t durationUs, int frameWidth, int frameHeight,
                               int& screenWidth, int& screenHeight) {
  Log(Player_->Probe().FormatInfoText());
  char line[128];
  std::snprintf(line, sizeof line, "duration: %f, frame size: %dx%d",
                static_cast<double>(durationUs) / 1000000.0, frameWidth, frameHeight);
  Log(line);
  screenWidth = pan1->width();
  screenHeight = pan1->height();
  State_.SetDurationUs(durationUs);
  lblPTS->setText(QString::fromStdString(player::FormatDuration(DurationSeconds(durationUs))));
  // One step per pixel of the bar.
  trcPreview->setRange(0, trcPreview->width());
  trcPreview->setValue(0);
}

void TPreviewGroup::PositionChanged(int64_t ptsUs) {
  // Idle shows "00:00:00": a position that arrives after a stop, after the end, or while a
  // show step left the buttons idle does not change that.
  if (State_.Stopped() || !Player_->Playing()) return;
  lblTime->setText(QString::fromStdString(player::FormatPlayTime(ptsUs)));
}

void TPreviewGroup::StateChanged(player::TPlayState state) {
  if (state != player::psEnd || !Player_->Playing()) return;
  // The end: back to idle with the player paused at the start, ready to play again.
  trcPreview->setValue(0);
  Player_->Seek(player::sfAny, false, 0);
  Player_->Pause();
  ShowMode(TPreviewMode::Idle);
  ResetTimes();
}

bool TPreviewGroup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* bar = qobject_cast<QSlider*>(watched);
    const bool over = bar && bar->rect().contains(mouse->position().toPoint());
    if (over && mouse->button() == Qt::LeftButton && watched->objectName() == "trcPreview")
      Player_->Seek(0, false, SeekTargetUs(bar->value(), bar->maximum(), State_.DurationUs()));
    else if (over && watched == trcVolume)
      Settings_.SetVolume(trcVolume->value());
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace zanto::app
