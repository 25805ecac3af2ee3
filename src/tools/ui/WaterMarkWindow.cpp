/*
 * Edits the watermark of one record, meaning added text, an added image and picture effects, while
 * a preview player shows the source with those settings drawn on it. The constructor loads the
 * record into TWaterMarkModel, builds the three pages and the preview group, and wires each
 * control through Connect. A change goes first to the model, then ShowModel writes the model back
 * into every control with Updating_ set, then Publish hands the values to Preview_, which the
 * player's hook uses on the decoding thread. The first showing starts the preview. OK stops the
 * player, reads the drawn positions from Preview_ and stores the model's result in Result_.
 */
#include "tools/ui/WaterMarkWindow.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPixmap>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/Paths.h"
#include "tools/CropModel.h"
#include "tools/ui/DialogParts.h"
#include "player/PlayTime.h"
#include "player/PreviewPlayer.h"
#include "player/ui/PlayerPanel.h"

namespace zanto::tools {

namespace {

QString Str(const std::string& text) { return QString::fromStdString(text); }

// Read-only: ShowModel writes the numbers of the bar beside it.
QLineEdit* ValueBox(QWidget* parent, int width = 40) {
  auto* box = new QLineEdit(parent);
  box->setReadOnly(true);
  box->setFixedWidth(width);
  return box;
}

QSlider* Bar(QWidget* parent, int minimum, int maximum) {
  auto* bar = new QSlider(Qt::Horizontal, parent);
  bar->setRange(minimum, maximum);
  return bar;
}

QSpinBox* NumberBox(QWidget* parent, int minimum, int maximum) {
  auto* box = new QSpinBox(parent);
  box->setRange(minimum, maximum);
  // Only the arrow buttons change it; typing is not accepted.
  if (auto* edit = box->findChild<QLineEdit*>()) edit->setReadOnly(true);
  return box;
}

// The label before a bar names the bar, and the box that shows the bar's value too.
QLabel* BarLabel(const QString& caption, QWidget* bar, QWidget* valueBox, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setBuddy(bar);
  valueBox->setAccessibleName(caption);
  return label;
}

// A label that names the control beside it.
QLabel* BuddyLabel(const QString& caption, QWidget* control, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setBuddy(control);
  return label;
}

// Builds the colour from the channel helpers, so the swatches and the text box use the same RGB as
// the stored value.
QColor ToQColor(TColorValue color) { return QColor(ColorRed(color), ColorGreen(color), ColorBlue(color)); }

// A combo box item's text, or empty when nothing is selected.
std::string Selected(const QComboBox* box) {
  // Index -1 gives an empty string rather than whatever the box's edit text holds.
  return box->currentIndex() < 0 ? std::string() : box->currentText().toStdString();
}

}  // namespace

// The entries are separated by ";;" so btnBrowsClick can split them into four filters; the last
// one accepts all four extensions at once.
QString WaterMarkPictureFilter() {
  return "Bitmap files (*.bmp);;PNG files (*.png);;JPEG files (*.jpg *.jpeg);;"
         "Picture files (*.bmp *.png *.jpg *.jpeg)";
}

// The dialog may shrink but can grow no larger than kWidth by kHeight.
TfrmWaterMark::TfrmWaterMark(const TWaterMarkRecord& record, QWidget* parent)
    : QDialog(parent), Player_(std::make_unique<player::TPreviewPlayer>()) {
  setWindowTitle("Watermark");
  setMaximumSize(kWidth, kHeight);
  resize(kWidth, kHeight);

  pgcPages = new QTabWidget(this);
  pgcPages->addTab(MakeTextPage(), "Add Text");
  pgcPages->addTab(MakeImagePage(), "Add Image");
  pgcPages->addTab(MakeEffectPage(), "Effect");
  // Index 1 is "Add Image", the page shown first.
  pgcPages->setCurrentIndex(1);

  btnOk = new QPushButton("&Ok", this);
  btnOk->setDefault(true);
  btnCancel = new QPushButton("&Cancel", this);

  auto* main = new QVBoxLayout(this);
  auto* body = new QHBoxLayout();
  body->addWidget(pgcPages, 1);
  body->addWidget(MakePreviewGroup());
  main->addLayout(body, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  main->addLayout(buttons);

  // The model is loaded only after every control exists, because ShowModel writes to all of them.
  // Connect runs after that first ShowModel, and Publish gives the preview values before any frame
  // arrives.
  Model_.Load(record);
  // Result_ holds the record as given until OK replaces it, so Cancel or a close returns it
  // unchanged.
  Result_ = record;
  ShowModel();
  setWindowTitle(Str(WaterMarkCaption(record.SourceFile)));
  Connect();
  Publish();

  Player_->SetOnFileOpen([this](player::TCustomPlayer*, int64_t durationUs, int, int, int& screenWidth,
                                int& screenHeight) { PlayerFileOpened(durationUs, screenWidth, screenHeight); });
  Player_->SetOnPosition([this](player::TCustomPlayer*, int64_t ptsUs) { PlayerPosition(ptsUs); });
  Player_->SetOnState([this](player::TCustomPlayer*, player::TPlayState state) { PlayerState(state); });
  // The decoding thread draws with the values published last; it never waits for this thread.
  Player_->SetOnHook([this](player::TCustomPlayer*, platform::TBitmap24& frame, int64_t) { Preview_.Render(frame); });
}

// All the callbacks are detached before any stop, because each lambda captures this.
TfrmWaterMark::~TfrmWaterMark() {
  Player_->SetHook(false);
  Player_->SetOnFileOpen(nullptr);
  Player_->SetOnPosition(nullptr);
  Player_->SetOnState(nullptr);
  Player_->SetOnHook(nullptr);
  // Waiting runs the event loop, so only a player that still plays is waited for.
  if (Player_->Playing()) Player_->Stop(true);
}

QWidget* TfrmWaterMark::MakeTextPage() {
  auto* page = new QWidget();
  auto* grid = new QGridLayout(page);
  // The size list stays empty here; the first ShowModel fills it.
  suiFontCmb = new QComboBox(page);
  suiFontCmb->addItems(QFontDatabase::families());
  suiFontSizeCmb = new QComboBox(page);
  suiColorBoxcmb = new QComboBox(page);
  for (const TNamedColor& color : StandardColors()) {
    QPixmap swatch(12, 12);
    swatch.fill(ToQColor(color.Color));
    // The colour value is stored as the item's data, which ShowModel finds with findData and the
    // change handler reads back with toUInt.
    suiColorBoxcmb->addItem(QIcon(swatch), Str(color.Name), static_cast<uint>(color.Color));
  }
  suiChkBold = new QCheckBox("Bold", page);
  suiChkItalic = new QCheckBox("Italic", page);
  suiChkUnderline = new QCheckBox("Underline", page);
  suiChkStrikeOut = new QCheckBox("StrikeOut", page);
  edtFont = new QPlainTextEdit(page);
  edtFont->setFixedHeight(86);
  edtFont->setAccessibleName("Text");
  trcTextHoriz = Bar(page, 0, 100);
  trcTextVert = Bar(page, 0, 100);
  edtTextHoriz = ValueBox(page);
  edtTextVert = ValueBox(page);
  btnClearText = new QPushButton("Clear Text", page);

  grid->addWidget(BuddyLabel("Font:", suiFontCmb, page), 0, 0);
  grid->addWidget(suiFontCmb, 0, 1, 1, 3);
  grid->addWidget(BuddyLabel("Font Size:", suiFontSizeCmb, page), 1, 0);
  grid->addWidget(suiFontSizeCmb, 1, 1);
  grid->addWidget(BuddyLabel("Font Color:", suiColorBoxcmb, page), 1, 2);
  grid->addWidget(suiColorBoxcmb, 1, 3);
  grid->addWidget(new QLabel("Font Style:", page), 2, 0);
  auto* styles = new QHBoxLayout();
  for (QCheckBox* box : {suiChkBold, suiChkItalic, suiChkUnderline, suiChkStrikeOut}) styles->addWidget(box);
  grid->addLayout(styles, 2, 1, 1, 3);
  grid->addWidget(edtFont, 3, 0, 1, 4);
  grid->addWidget(BarLabel("Horizontal Position:", trcTextHoriz, edtTextHoriz, page), 4, 0);
  grid->addWidget(trcTextHoriz, 4, 1, 1, 2);
  auto* horiz = new QHBoxLayout();
  horiz->addWidget(edtTextHoriz);
  horiz->addWidget(new QLabel("%", page));
  grid->addLayout(horiz, 4, 3);
  grid->addWidget(BarLabel("Vertical Position:", trcTextVert, edtTextVert, page), 5, 0);
  grid->addWidget(trcTextVert, 5, 1, 1, 2);
  auto* vert = new QHBoxLayout();
  vert->addWidget(edtTextVert);
  vert->addWidget(new QLabel("%", page));
  grid->addLayout(vert, 5, 3);
  grid->addWidget(btnClearText, 6, 3);
  return page;
}

QWidget* TfrmWaterMark::MakeImagePage() {
  auto* page = new QWidget();
  auto* grid = new QGridLayout(page);
  edtAddImage = new QLineEdit(page);
  edtAddImage->setReadOnly(true);
  btnBrows = new QPushButton("&Brows", page);
  trcImageHoriz = Bar(page, 0, 100);
  trcImageVert = Bar(page, 0, 100);
  // Transparency runs from 0 to 255 and gets no "%" label, while the two position bars are
  // percentages from 0 to 100.
  trcImageAlpha = Bar(page, 0, 255);
  edtImageHoriz = ValueBox(page);
  edtImageVert = ValueBox(page);
  edtImageAlpha = ValueBox(page);
  rbTransparent1 = new QRadioButton("Transparent style 1", page);
  rbTransparent2 = new QRadioButton("Transparent style 2", page);
  btnClearImage = new QPushButton("Clear Image", page);

  grid->addWidget(BuddyLabel("Image:", edtAddImage, page), 0, 0);
  grid->addWidget(edtAddImage, 0, 1, 1, 2);
  grid->addWidget(btnBrows, 0, 3);
  int row = 1;
  // Each entry is a caption, a bar, its value box and whether a "%" label follows the box.
  for (auto [caption, bar, box, percent] :
       {std::tuple{"Horizontal Position:", trcImageHoriz, edtImageHoriz, true},
        std::tuple{"Vertical Position:", trcImageVert, edtImageVert, true},
        std::tuple{"Transparency:", trcImageAlpha, edtImageAlpha, false}}) {
    grid->addWidget(BarLabel(caption, bar, box, page), row, 0);
    grid->addWidget(bar, row, 1, 1, 2);
    auto* value = new QHBoxLayout();
    value->addWidget(box);
    if (percent) value->addWidget(new QLabel("%", page));
    grid->addLayout(value, row, 3);
    ++row;
  }
  grid->addWidget(rbTransparent1, row, 1);
  grid->addWidget(rbTransparent2, row, 2);
  grid->addWidget(btnClearImage, row + 1, 3);
  grid->setRowStretch(row + 2, 1);
  return page;
}

QWidget* TfrmWaterMark::MakeEffectPage() {
  auto* page = new QWidget();
  auto* grid = new QGridLayout(page);
  // The bars and the number boxes use the same model limits, so each can show any value the other
  // allows.
  trcBrightness = Bar(page, TWaterMarkModel::kBrightnessMin, TWaterMarkModel::kBrightnessMax);
  trcContrast = Bar(page, TWaterMarkModel::kContrastMin, TWaterMarkModel::kContrastMax);
  trcSaturation = Bar(page, TWaterMarkModel::kSaturationMin, TWaterMarkModel::kSaturationMax);
  trcExposure = Bar(page, TWaterMarkModel::kExposureMin, TWaterMarkModel::kExposureMax);
  spedtBrightness = NumberBox(page, TWaterMarkModel::kBrightnessMin, TWaterMarkModel::kBrightnessMax);
  spedtContrast = NumberBox(page, TWaterMarkModel::kContrastMin, TWaterMarkModel::kContrastMax);
  spedtSaturation = NumberBox(page, TWaterMarkModel::kSaturationMin, TWaterMarkModel::kSaturationMax);
  spedtExposure = NumberBox(page, TWaterMarkModel::kExposureMin, TWaterMarkModel::kExposureMax);
  // The bars' design positions; opening the dialog moves them to the record's values.
  trcBrightness->setValue(256);
  trcSaturation->setValue(256);
  chkProcessText = new QCheckBox("Process  Added Text", page);
  chkProcessImage = new QCheckBox("Process  Added Image", page);
  btnReset = new QPushButton("Reset", page);
  int row = 0;
  for (auto [caption, bar, box] : {std::tuple{"Brightness:", trcBrightness, spedtBrightness},
                                   std::tuple{"Contrast:", trcContrast, spedtContrast},
                                   std::tuple{"Saturation:", trcSaturation, spedtSaturation},
                                   std::tuple{"Exposure:", trcExposure, spedtExposure}}) {
    grid->addWidget(BarLabel(caption, bar, box, page), row, 0);
    grid->addWidget(bar, row, 1);
    grid->addWidget(box, row, 2);
    ++row;
  }
  grid->addWidget(chkProcessText, row, 1);
  grid->addWidget(chkProcessImage, row + 1, 1);
  grid->addWidget(btnReset, row + 2, 2);
  grid->setRowStretch(row + 3, 1);
  return page;
}

// The panel has a fixed size because PlayerFileOpened reports that size to the player as the
// screen size.
QWidget* TfrmWaterMark::MakePreviewGroup() {
  grpPreview = new QGroupBox("Source Preview", this);
  auto* layout = new QVBoxLayout(grpPreview);
  pnlPreview = new player::TPlayerPanel(grpPreview);
  pnlPreview->setFixedSize(364, 236);
  lblPTS = new QLabel("Play Time", grpPreview);
  lblLength = new QLabel("Length", grpPreview);
  MakePlayButtons(grpPreview, 0, 0, btnPlay, btnPause);
  trcPosition = new TPreviewBar(grpPreview);
  trcPosition->setObjectName("trcPosition");
  trcPosition->setAccessibleName("Position");
  // The position bar stays disabled until a file opens, so no seek can happen before a duration is
  // known.
  trcPosition->setEnabled(false);
  layout->addWidget(pnlPreview);
  auto* times = new QHBoxLayout();
  times->addWidget(lblPTS);
  times->addStretch();
  times->addWidget(lblLength);
  layout->addLayout(times);
  auto* controls = new QHBoxLayout();
  controls->addWidget(btnPlay);
  controls->addWidget(btnPause);
  controls->addWidget(trcPosition, 1);
  layout->addLayout(controls);
  layout->addStretch();
  return grpPreview;
}

// Connects every control once, from the constructor.
void TfrmWaterMark::Connect() {
  // Every change goes to the model, which applies the control rules; then the controls show the
  // model again and the hook gets the new values.
  auto changed = [this](auto apply) {
    return [this, apply](auto&&... args) {
      if (Updating_) return;
      apply(args...);
      ShowModel();
      Publish();
    };
  };
  connect(suiFontCmb, &QComboBox::currentIndexChanged, this,
          changed([this](int) { Model_.ChooseFontFace(Selected(suiFontCmb)); }));
  connect(suiFontSizeCmb, &QComboBox::currentIndexChanged, this,
          changed([this](int) { Model_.ChooseFontSize(Selected(suiFontSizeCmb)); }));
  connect(suiColorBoxcmb, &QComboBox::currentIndexChanged, this, changed([this](int index) {
            // Index -1 comes from ShowModel clearing the selection and must not change the colour.
            if (index >= 0) Model_.ChooseColor(suiColorBoxcmb->itemData(index).toUInt());
          }));
  // The check boxes use clicked, which only the user's click emits; ShowModel's setChecked calls
  // do not reach the model this way.
  connect(suiChkBold, &QCheckBox::clicked, this, changed([this](bool on) { Model_.ClickStyle(fsBold, on); }));
  connect(suiChkItalic, &QCheckBox::clicked, this, changed([this](bool on) { Model_.ClickStyle(fsItalic, on); }));
  connect(suiChkUnderline, &QCheckBox::clicked, this,
          changed([this](bool on) { Model_.ClickStyle(fsUnderline, on); }));
  connect(suiChkStrikeOut, &QCheckBox::clicked, this,
          changed([this](bool on) { Model_.ClickStyle(fsStrikeOut, on); }));
  // textChanged fires on every keystroke, so the model follows the text as it is typed.
  connect(edtFont, &QPlainTextEdit::textChanged, this,
          changed([this] { Model_.SetText(edtFont->toPlainText().toStdString()); }));
  connect(trcTextHoriz, &QSlider::valueChanged, this, changed([this](int v) { Model_.TextHorz = v; }));
  connect(trcTextVert, &QSlider::valueChanged, this, changed([this](int v) { Model_.TextVert = v; }));
  connect(trcImageHoriz, &QSlider::valueChanged, this, changed([this](int v) { Model_.ImageHorz = v; }));
  connect(trcImageVert, &QSlider::valueChanged, this, changed([this](int v) { Model_.ImageVert = v; }));
  connect(trcImageAlpha, &QSlider::valueChanged, this, changed([this](int v) { Model_.ImageAlpha = v; }));
  // rbTransparent1 toggles whenever either radio button is picked, so this single connection,
  // which reads its checked state, covers both styles.
  connect(rbTransparent1, &QRadioButton::toggled, this,
          changed([this](bool) { Model_.ImageStyle = rbTransparent1->isChecked() ? 1 : 2; }));
  // A bar and its number box mirror each other: either one sets the model, which shows in both.
  connect(trcBrightness, &QSlider::valueChanged, this, changed([this](int v) { Model_.SetBrightness(v); }));
  connect(spedtBrightness, &QSpinBox::valueChanged, this, changed([this](int v) { Model_.SetBrightness(v); }));
  connect(trcContrast, &QSlider::valueChanged, this, changed([this](int v) { Model_.SetContrast(v); }));
  connect(spedtContrast, &QSpinBox::valueChanged, this, changed([this](int v) { Model_.SetContrast(v); }));
  connect(trcSaturation, &QSlider::valueChanged, this, changed([this](int v) { Model_.SetSaturation(v); }));
  connect(spedtSaturation, &QSpinBox::valueChanged, this, changed([this](int v) { Model_.SetSaturation(v); }));
  connect(trcExposure, &QSlider::valueChanged, this, changed([this](int v) { Model_.SetExposure(v); }));
  connect(spedtExposure, &QSpinBox::valueChanged, this, changed([this](int v) { Model_.SetExposure(v); }));
  // toggled also fires on ShowModel's setChecked, but Updating_ stops that from reaching the
  // model.
  connect(chkProcessText, &QCheckBox::toggled, this, changed([this](bool on) { Model_.ProcessText = on; }));
  connect(chkProcessImage, &QCheckBox::toggled, this, changed([this](bool on) { Model_.ProcessImage = on; }));

  connect(btnClearText, &QPushButton::clicked, this, [this] { btnClearTextClick(); });
  connect(btnClearImage, &QPushButton::clicked, this, [this] { btnClearImageClick(); });
  connect(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
  connect(btnBrows, &QPushButton::clicked, this, [this] { btnBrowsClick(); });
  connect(btnPlay, &QToolButton::clicked, this, [this] { btnPlayClick(); });
  connect(btnPause, &QToolButton::clicked, this, [this] { btnPauseClick(); });
  trcPosition->OnReleased = [this] { PositionReleased(); };
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

// Writes the whole model into the controls. Updating_ stays true until the end, so none of the
// signals these writes emit change the model again.
void TfrmWaterMark::ShowModel() {
  Updating_ = true;
  const TWaterMarkModel& m = Model_;
  if (suiFontSizeCmb->count() == 0)
    for (const std::string& item : FontSizeItems()) suiFontSizeCmb->addItem(Str(item));
  // findText gives -1 for a face not in the list, and the next step handles that.
  suiFontCmb->setCurrentIndex(m.FontListFace.empty() ? -1 : suiFontCmb->findText(Str(m.FontListFace)));
  if (!m.FontListFace.empty() && suiFontCmb->currentIndex() < 0) {
    // A face the system does not have stays visible as it was stored.
    suiFontCmb->addItem(Str(m.FontListFace));
    suiFontCmb->setCurrentIndex(suiFontCmb->count() - 1);
  }
  suiFontSizeCmb->setCurrentIndex(m.SizeListText.empty() ? -1 : suiFontSizeCmb->findText(Str(m.SizeListText)));
  int colorIndex = -1;
  // An empty ListColor leaves no colour selected. A colour not in the standard list is added once
  // as "Custom"; later calls find it again through findData.
  if (m.ListColor) {
    colorIndex = suiColorBoxcmb->findData(static_cast<uint>(*m.ListColor));
    if (colorIndex < 0) {
      QPixmap swatch(12, 12);
      swatch.fill(ToQColor(*m.ListColor));
      suiColorBoxcmb->addItem(QIcon(swatch), "Custom", static_cast<uint>(*m.ListColor));
      colorIndex = suiColorBoxcmb->count() - 1;
    }
  }
  suiColorBoxcmb->setCurrentIndex(colorIndex);
  suiChkBold->setChecked(m.Bold);
  suiChkItalic->setChecked(m.Italic);
  suiChkUnderline->setChecked(m.Underline);
  suiChkStrikeOut->setChecked(m.StrikeOut);
  // The text is set only when it differs, so typing is not interrupted by a rewrite that would
  // move the cursor.
  if (edtFont->toPlainText().toStdString() != m.Text) edtFont->setPlainText(Str(m.Text));
  ShowTextBoxFont();
  trcTextHoriz->setValue(m.TextHorz);
  trcTextVert->setValue(m.TextVert);
  edtTextHoriz->setText(QString::number(m.TextHorz));
  edtTextVert->setText(QString::number(m.TextVert));
  // Whether each bar is enabled comes from the model's rules.
  trcTextHoriz->setEnabled(m.TextBarsEnabled());
  trcTextVert->setEnabled(m.TextBarsEnabled());

  edtAddImage->setText(Str(m.ImageFile));
  trcImageHoriz->setValue(m.ImageHorz);
  trcImageVert->setValue(m.ImageVert);
  trcImageAlpha->setValue(m.ImageAlpha);
  edtImageHoriz->setText(QString::number(m.ImageHorz));
  edtImageVert->setText(QString::number(m.ImageVert));
  edtImageAlpha->setText(QString::number(m.ImageAlpha));
  for (QSlider* bar : {trcImageHoriz, trcImageVert, trcImageAlpha}) bar->setEnabled(m.ImageBarsEnabled());
  rbTransparent1->setChecked(m.ImageStyle == 1);
  // Any ImageStyle other than 1 shows as style 2.
  rbTransparent2->setChecked(m.ImageStyle != 1);

  trcBrightness->setValue(m.Brightness);
  spedtBrightness->setValue(m.Brightness);
  trcContrast->setValue(m.Contrast);
  spedtContrast->setValue(m.Contrast);
  trcSaturation->setValue(m.Saturation);
  spedtSaturation->setValue(m.Saturation);
  trcExposure->setValue(m.Exposure);
  spedtExposure->setValue(m.Exposure);
  chkProcessText->setChecked(m.ProcessText);
  chkProcessImage->setChecked(m.ProcessImage);
  Updating_ = false;
}

// Shows the text in the model's font, style and colour. A size of 0 or less becomes 1 point,
// because QFont needs a positive point size.
void TfrmWaterMark::ShowTextBoxFont() {
  const TWatermarkFont& f = Model_.TextBoxFont;
  QFont font(Str(f.Name));
  font.setPointSize(std::max(f.Size, 1));
  font.setBold(f.Bold);
  font.setItalic(f.Italic);
  font.setUnderline(f.Underline);
  font.setStrikeOut(f.StrikeOut);
  edtFont->setFont(font);
  QPalette palette = edtFont->palette();
  const QColor ink = ToQColor(f.Color);
  palette.setColor(QPalette::Text, ink);
  // White or yellow letters on the box's white would be invisible: a light ink gets a dark box.
  palette.setColor(QPalette::Base, ink.lightness() > 200 ? QColor(0x40, 0x40, 0x40)
                                                         : this->palette().color(QPalette::Base));
  edtFont->setPalette(palette);
}

// Preview_ keeps the last values published; the hook draws each frame with those.
void TfrmWaterMark::Publish() { Preview_.Publish(Model_.PreviewValues()); }

void TfrmWaterMark::btnClearTextClick() {
  Model_.ClearText();
  ShowModel();
  Publish();
}

void TfrmWaterMark::btnClearImageClick() {
  // The hook takes the values as one copy per frame, so it never sees the path half cleared.
  Model_.ClearImage();
  ShowModel();
  Publish();
}

void TfrmWaterMark::btnResetClick() {
  Model_.Reset();
  ShowModel();
  Publish();
}

// Takes the path as it is, with no check; the model's rules for the image bars apply through
// ShowModel.
void TfrmWaterMark::SetImageFile(const QString& path) {
  Model_.ImageFile = path.toStdString();
  ShowModel();
  Publish();
}

void TfrmWaterMark::btnBrowsClick() {
  QFileDialog dialog(this, "Open");
  // Qt's own dialog: its filters match extensions in any letter case (LOGO.PNG).
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Only an existing file can be chosen. Cancelling, or a dialog with nothing selected, leaves the
  // image as it was.
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(WaterMarkPictureFilter().split(";;"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SetImageFile(dialog.selectedFiles().front());
}

// Started_ makes only the first showing centre the dialog and start the preview; showing it again
// after a hide opens nothing.
void TfrmWaterMark::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (Started_) return;
  Started_ = true;
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
  // Started while the dialog shows, before it takes the keyboard: opening waits for the player
  // with the event loop running, and nothing of the dialog should be worked meanwhile.
  StartPreview();
}

void TfrmWaterMark::StartPreview() {
  // The libraries are loaded only while none are loaded yet.
  if (!player::TPreviewPlayer::LibrariesLoaded() &&
      !Player_->LoadLibraries(platform::ProgramFolder() + "LibAV"))
    return;  // no preview; the dialog still works
  // If the open fails, the play buttons and the position bar keep the state they were built with.
  if (!Player_->Open(Model_.SourceFile(), pnlPreview, false)) return;
  btnPlay->setEnabled(false);
  btnPause->setEnabled(true);
  // The frames' size before the first one is drawn: the upright picture in stored pixels.
  media::TMediaProbe& probe = Player_->Probe();
  media::TVideoStreamInfo video;
  if (probe.VideoStreamCount() > 0 && probe.GetVideoStreamInfo(probe.FirstVideoStream(), video)) {
    const TCropSource upright = CropSourceOf(video.Width, video.Height, video.SampleAspectNum,
                                             video.SampleAspectDen, video.Rotation);
    // The size is set only while Preview_ still has the default, empty one, so a size already
    // known is not overwritten.
    if (Preview_.FrameSize() == TFramePoint{}) Preview_.SetFrameSize({upright.Width, upright.Height});
  }
}

// The hook is switched on only here, once the file is open, so no frame is drawn before the player
// reports a duration.
void TfrmWaterMark::PlayerFileOpened(int64_t durationUs, int& screenWidth, int& screenHeight) {
  screenWidth = pnlPreview->width();
  screenHeight = pnlPreview->height();
  Player_->SetHook(true);
  DurationUs_ = durationUs;
  lblLength->setText(Str("Duration:    " + player::FormatPlayTime(durationUs)));
  lblPTS->setText("0.0");
  // Like the trim dialog, the bar counts one step per pixel of its own width.
  trcPosition->setRange(0, trcPosition->width());
  trcPosition->setSingleStep(1);
  trcPosition->setTickPosition(QSlider::NoTicks);
  trcPosition->SetSelection(0, 0);
  trcPosition->SetThumbVisible(durationUs > 0);
  trcPosition->setEnabled(true);
  trcPosition->setValue(0);
}

void TfrmWaterMark::PlayerPosition(int64_t ptsUs) {
  lblPTS->setText(Str("Time:    " + player::FormatPlayTime(ptsUs)));
}

// Only the end of playback is handled: the file rewinds to zero and pauses so Play can run it
// again, and the position bar stays disabled until then.
void TfrmWaterMark::PlayerState(player::TPlayState state) {
  if (state != player::psEnd) return;
  trcPosition->setValue(0);
  Player_->Seek(player::sfAny, false, 0);
  Player_->Pause();
  btnPlay->setEnabled(true);
  btnPause->setEnabled(false);
  trcPosition->setEnabled(false);
}

void TfrmWaterMark::btnPlayClick() {
  Player_->Resume();
  btnPlay->setEnabled(false);
  btnPause->setEnabled(true);
  trcPosition->setEnabled(true);
}

void TfrmWaterMark::btnPauseClick() {
  Player_->Pause();
  btnPause->setEnabled(false);
  btnPlay->setEnabled(true);
}

// SeekTargetUs maps the released bar value into the duration saved in PlayerFileOpened.
void TfrmWaterMark::PositionReleased() {
  Player_->Seek(0, false, SeekTargetUs(trcPosition->value(), trcPosition->maximum(), DurationUs_));
}

// The hook goes off first, so no further frame is drawn through Preview_. Only a player that is
// still playing is stopped, with or without waiting as asked.
void TfrmWaterMark::StopPlayer(bool wait) {
  Player_->SetHook(false);
  if (wait && Player_->Playing()) Player_->Stop(true);
  else if (Player_->Playing()) Player_->Stop(false);
}

void TfrmWaterMark::btnOkClick() {
  // Read once the player has stopped: the positions on the frames the preview drew, at the
  // percentages the bars show now (the bars may have moved while the playback was paused).
  StopPlayer(true);
  // With no text, the position Preview_ reported is kept; otherwise it is worked out from the
  // bars' current percentages.
  const TFramePoint text = Model_.Text.empty()
                               ? Preview_.TextPosition()
                               : Preview_.PositionOf(Model_.TextHorz, Model_.TextVert,
                                                     Preview_.TextPosition());
  const TFramePoint image =
      Preview_.PositionOf(Model_.ImageHorz, Model_.ImageVert, Preview_.ImagePosition());
  // Result_ is filled before accept(), so the caller sees it as soon as exec() returns.
  Result_ = Model_.Result(text, image);
  accept();
}

void TfrmWaterMark::btnCancelClick() {
  // Result_ is not touched, so it still holds the record from the constructor.
  StopPlayer(true);
  reject();
}

// accept(), reject(), Escape and the close button all end here. After OK or Cancel the player has
// already stopped, so this only does work when the dialog is closed some other way, and then it
// does not wait.
void TfrmWaterMark::done(int result) {
  StopPlayer(false);
  QDialog::done(result);
}

}  // namespace zanto::tools
