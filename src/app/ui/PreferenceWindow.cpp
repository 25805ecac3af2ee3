/*
 * Builds the Preference dialog's controls once and keeps all of its state in a TPreferenceModel.
 * On every show, the model is loaded from the settings and copied into the controls. Each user
 * action goes to the model first, and the controls are then redrawn from what the model kept.
 * Changes made by showing the model are kept from reaching the model, either by blocking signals
 * or by listening to clicked rather than toggled. The quality bar and the number box mirror each
 * other through the model. Ok hands the settings to the model before accepting, while Cancel only
 * rejects.
 */
#include "app/ui/PreferenceWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/ui/DirectoryWindow.h"

namespace zanto::app {

// Becomes the number box's tool tip; the embedded line breaks keep the lines as written.
const char* const kJpgQualityHint =
    "Use Compression Quality to set the compression quality of the \n"
    "JPEG image when writing out a snapshot jpeg image. Higher compression \n"
    "results in a poorer picture quality, but a smaller file size. \n"
    "\n"
    " The higher the Compression Quality value (up to a maximum of 100), \n"
    "the better the image quality, but the larger the file size. \n"
    "The lower the Compression Quality value (to a minimum of 1),\n"
    " the smaller the resulting file size, but at the expense of picture quality.";

namespace {

// A number box that changes only by its arrows (buttons, keys, wheel): its text cannot be
// typed into, so it never holds a half-typed or out-of-range value.
class TArrowSpinBox : public QSpinBox {
 public:
  explicit TArrowSpinBox(QWidget* parent) : QSpinBox(parent) { lineEdit()->setReadOnly(true); }
};

// The position here is the button's id in PriorityGroup_, so a priority index of 1 selects
// "Normal" and 3 selects "Lowest".
constexpr const char* kPriorityNames[kPriorityCount] = {"Idle", "Normal", "Lower", "Lowest"};

}  // namespace

TfrmPreference::TfrmPreference(TSettings& settings, const std::string& appTitle, QWidget* parent)
    : QDialog(parent), Settings_(settings), AppTitle_(appTitle) {
  setWindowTitle("Preference");
  setFixedSize(kPreferenceWidth, kPreferenceHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->setSpacing(8);

  lblSnapDirectory = new QLabel("Snapshot folder:", this);
  edtSnapDirectory = new QLineEdit(this);
  // Typing is not allowed, so the folder changes only through Brows, and only when the model
  // accepts the chosen folder.
  edtSnapDirectory->setReadOnly(true);
  lblSnapDirectory->setBuddy(edtSnapDirectory);
  btnBrows = new QPushButton("&Brows", this);
  btnOpen = new QPushButton("&Open", this);
  auto* folderRow = new QHBoxLayout();
  folderRow->addWidget(edtSnapDirectory, 1);
  folderRow->addWidget(btnBrows);
  folderRow->addWidget(btnOpen);
  layout->addWidget(lblSnapDirectory);
  layout->addLayout(folderRow);
  layout->addSpacing(4);

  // Sizes and formats side by side, each label above its pair of switches.
  lblSnapSize = new QLabel("Snapshot size:", this);
  ckFullSize = new QCheckBox("Full Size", this);
  ckSmallSize = new QCheckBox("Small Size", this);
  lblSnapFormat = new QLabel("Snapshot format:", this);
  ckBmp = new QCheckBox("BMP", this);
  ckJpg = new QCheckBox("JPG", this);
  auto* switches = new QGridLayout();
  switches->setHorizontalSpacing(16);
  switches->addWidget(lblSnapSize, 0, 0, 1, 2);
  switches->addWidget(ckFullSize, 1, 0);
  switches->addWidget(ckSmallSize, 1, 1);
  switches->addWidget(lblSnapFormat, 0, 3, 1, 2);
  switches->addWidget(ckBmp, 1, 3);
  switches->addWidget(ckJpg, 1, 4);
  // Column 2 holds no widget and acts as a gap of at least 24 pixels between the two pairs; column
  // 5 takes the spare width so the switches stay packed to the left.
  switches->setColumnMinimumWidth(2, 24);
  switches->setColumnStretch(5, 1);
  layout->addLayout(switches);
  layout->addSpacing(4);

  lblCmp = new QLabel("Jpg Compression Quality:", this);
  trcCmp = new QSlider(Qt::Horizontal, this);
  trcCmp->setRange(kMinJpgQuality, kMaxJpgQuality);
  trcCmp->setTickPosition(QSlider::TicksBelow);
  trcCmp->setTickInterval(10);
  spedCmp = new TArrowSpinBox(this);
  // Both controls use the same range, so any value one of them holds is also valid for the other.
  spedCmp->setRange(kMinJpgQuality, kMaxJpgQuality);
  spedCmp->setToolTip(kJpgQualityHint);
  // The label names the number box; the bar beside it sets the same quality.
  lblCmp->setBuddy(spedCmp);
  // The bar has no buddy label of its own, so it borrows the label's text for screen readers.
  trcCmp->setAccessibleName(lblCmp->text());
  lblCmpNote = new QLabel("(The higher the value, the better the image quality.)", this);
  auto* qualityRow = new QHBoxLayout();
  qualityRow->addWidget(trcCmp, 1);
  qualityRow->addWidget(spedCmp);
  layout->addWidget(lblCmp);
  layout->addLayout(qualityRow);
  layout->addWidget(lblCmpNote);
  layout->addSpacing(4);

  rdGrpPriority = new QGroupBox("Work priority", this);
  auto* priorities = new QHBoxLayout(rdGrpPriority);
  for (int i = 0; i < kPriorityCount; ++i) {
    rdPriority[i] = new QRadioButton(kPriorityNames[i], rdGrpPriority);
    // The id equals the index, which is what checkedId gives PriorityIndex and what idClicked
    // passes to rdGrpPriorityClick.
    PriorityGroup_.addButton(rdPriority[i], i);
    priorities->addWidget(rdPriority[i], 1);
  }
  layout->addWidget(rdGrpPriority);
  lblSimultaneous = new QLabel("Simultaneous conversions:", this);
  spedSimultaneous = new QSpinBox(this);
  spedSimultaneous->setRange(1, TSettings::MaxSimultaneous());
  spedSimultaneous->setToolTip("How many files convert at the same time (at most one per processor core).");
  lblSimultaneous->setBuddy(spedSimultaneous);
  auto* simultaneousRow = new QHBoxLayout();
  simultaneousRow->addWidget(lblSimultaneous);
  simultaneousRow->addWidget(spedSimultaneous);
  simultaneousRow->addStretch(1);
  layout->addLayout(simultaneousRow);
  ckSourceDate = new QCheckBox("Give converted files their source's &date", this);
  ckSourceDate->setToolTip("A converted file takes the modification time of the file it was made from.");
  layout->addWidget(ckSourceDate);
  layout->addStretch(1);

  btnDefault = new QPushButton("&Default", this);
  btnOk = new QPushButton("&Ok", this);
  btnCancel = new QPushButton("&Cancel", this);
  btnOk->setDefault(true);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(btnDefault);
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);

  // clicked, not toggled: only the user's clicks run the rules; showing the model does not.
  connect(ckFullSize, &QCheckBox::clicked, this, [this](bool on) { ckFullSizeClick(on); });
  connect(ckSmallSize, &QCheckBox::clicked, this, [this](bool on) { ckSmallSizeClick(on); });
  connect(ckBmp, &QCheckBox::clicked, this, [this](bool on) { ckBmpClick(on); });
  connect(ckJpg, &QCheckBox::clicked, this, [this](bool on) { ckJpgClick(on); });
  // valueChanged fires on every step of a drag; the code that sets these values itself blocks the
  // signal first, so only the user's changes arrive here.
  connect(trcCmp, &QSlider::valueChanged, this, [this](int v) { trcCmpChange(v); });
  connect(spedCmp, &QSpinBox::valueChanged, this, [this](int v) { spedCmpChange(v); });
  connect(spedSimultaneous, &QSpinBox::valueChanged, this,
          [this](int v) { Model_.ChooseSimultaneous(v); });
  // clicked is not emitted by setChecked, so ShowModel can set this box without reaching the
  // model.
  connect(ckSourceDate, &QCheckBox::clicked, this, [this](bool on) { Model_.ChooseKeepSourceDate(on); });
  // idClicked fires only on user clicks, never on ShowPriority's setChecked calls.
  connect(&PriorityGroup_, &QButtonGroup::idClicked, this, [this](int id) { rdGrpPriorityClick(id); });
  connect(btnBrows, &QPushButton::clicked, this, [this] { btnBrowsClick(); });
  connect(btnOpen, &QPushButton::clicked, this, [this] { btnOpenClick(); });
  connect(btnDefault, &QPushButton::clicked, this, [this] { btnDefaultClick(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

void TfrmPreference::showEvent(QShowEvent* event) {
  // Runs before the base handler, so the controls already hold the settings when the window first
  // appears.
  FormShow();
  QDialog::showEvent(event);
}

void TfrmPreference::FormShow() {
  setFixedSize(kPreferenceWidth, kPreferenceHeight);
  if (QWidget* owner = parentWidget()) {
    // Window to window, frames included: both carry the same decoration, so their client
    // areas share a centre too.
    const QRect ownerFrame = owner->window()->frameGeometry();
    // Moves by the difference between the centres: with pos (180,120), an owner centre of
    // (500,400) and an own centre of (200,150), the dialog moves to (480,370).
    move(pos() + ownerFrame.center() - frameGeometry().center());
  }
  // Reloading on each show means changes from an earlier show that was cancelled do not carry
  // over.
  Model_.Load(Settings_);
  ShowModel();
}

void TfrmPreference::ShowModel() {
  edtSnapDirectory->setText(QString::fromStdString(Model_.Folder()));
  // setChecked does not emit clicked, so the at-least-one rules are not run again here.
  ShowSwitches();
  {
    // Both already show the model's quality once set; neither needs to tell the other.
    const QSignalBlocker blockBar(trcCmp);
    const QSignalBlocker blockNumber(spedCmp);
    trcCmp->setValue(Model_.Quality());
    spedCmp->setValue(Model_.Quality());
  }
  // A negative priority leaves every radio button unchecked.
  ShowPriority(Model_.Priority());
  // The blocker lasts to the end of the method and covers only this box's signals.
  const QSignalBlocker blockSimultaneous(spedSimultaneous);
  spedSimultaneous->setValue(Model_.Simultaneous());
  ckSourceDate->setChecked(Model_.KeepSourceDate());
}

void TfrmPreference::ShowPriority(int index) {
  if (index >= 0) {
    // A non-negative index must be below kPriorityCount; the exclusive group unchecks the previous
    // button by itself.
    rdPriority[index]->setChecked(true);
    return;
  }
  // An exclusive group keeps one button checked; choosing none needs it lifted for a moment.
  PriorityGroup_.setExclusive(false);
  for (QRadioButton* button : rdPriority) button->setChecked(false);
  PriorityGroup_.setExclusive(true);
}

// checkedId returns -1 while no button in the group is checked.
int TfrmPreference::PriorityIndex() const { return PriorityGroup_.checkedId(); }

// A click may be turned back by the at-least-one rules; the boxes show what the model kept.
void TfrmPreference::ShowSwitches() {
  ckFullSize->setChecked(Model_.FullSize());
  ckSmallSize->setChecked(Model_.SmallSize());
  ckBmp->setChecked(Model_.Bmp());
  ckJpg->setChecked(Model_.Jpg());
  // The quality controls are enabled or disabled together, as the model decides.
  trcCmp->setEnabled(Model_.QualityEnabled());
  spedCmp->setEnabled(Model_.QualityEnabled());
}

void TfrmPreference::ckFullSizeClick(bool checked) {
  // By the time clicked fires, the box has already flipped; ShowSwitches turns it back if the
  // model refused the change.
  Model_.FullSizeClick(checked);
  ShowSwitches();
}

void TfrmPreference::ckSmallSizeClick(bool checked) {
  Model_.SmallSizeClick(checked);
  ShowSwitches();
}

void TfrmPreference::ckBmpClick(bool checked) {
  Model_.BmpClick(checked);
  ShowSwitches();
}

void TfrmPreference::ckJpgClick(bool checked) {
  Model_.JpgClick(checked);
  ShowSwitches();
}

void TfrmPreference::trcCmpChange(int position) {
  // If the model rejects the value, the partner control is left as it was.
  if (!Model_.ChangeQuality(position)) return;
  // Without the blocker, the box's valueChanged would call spedCmpChange, which would change the
  // model again and set the bar back.
  const QSignalBlocker block(spedCmp);
  spedCmp->setValue(Model_.Quality());
}

void TfrmPreference::spedCmpChange(int value) {
  if (!Model_.ChangeQuality(value)) return;
  const QSignalBlocker block(trcCmp);
  trcCmp->setValue(Model_.Quality());
}

void TfrmPreference::rdGrpPriorityClick(int index) { Model_.ChoosePriority(index); }

void TfrmPreference::btnBrowsClick() {
  // Created on first use with this dialog as its parent, then reused on every later click.
  if (!fmDirectory) fmDirectory = new TfmDirectory(AppTitle_, this);
  // A chooser closed by its title bar leaves no answer behind from an earlier time.
  fmDirectory->SelectedDir.clear();
  fmDirectory->exec();
  // The line edit changes only when the model takes the folder; otherwise the old text stays.
  if (Model_.AcceptBrowsedFolder(Settings_, fmDirectory->SelectedDir)) {
    edtSnapDirectory->setText(QString::fromStdString(Model_.Folder()));
  }
}

void TfrmPreference::btnOpenClick() { Model_.OpenFolder(Settings_); }

void TfrmPreference::btnDefaultClick() {
  // Only the model is reset here; ShowModel then refreshes every control without feeding the
  // values back to the model.
  Model_.Default();
  ShowModel();
}

void TfrmPreference::btnOkClick() {
  // The model is given the settings before the dialog closes with an accepted result.
  Model_.Ok(Settings_);
  accept();
}

// Nothing is handed to the settings; the next show reloads the model from them.
void TfrmPreference::btnCancelClick() { reject(); }

}  // namespace zanto::app
