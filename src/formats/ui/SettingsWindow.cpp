#include "formats/ui/SettingsWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "formats/ui/FormatChooser.h"
#include "formats/ui/ParameterGroups.h"

namespace zanto::formats {
namespace {

constexpr int kDialogWidth = 475;
constexpr int kDialogHeight = 370;
constexpr int kFormatBoxWidth = 331;
constexpr TParameterGroupsLayout kGroupsLayout{425, 116, 118, 105};

}  // namespace

TfrmSettings::TfrmSettings(TFormatStore& store, TFormatCatalogue& mainCatalogue,
                           const std::string& appTitle, QWidget* parent)
    : QDialog(parent), Model(store, appTitle), MainCatalogue_(mainCatalogue) {
  setWindowTitle("Settings");
  setObjectName("frmSettings");
  setFixedSize(kDialogWidth, kDialogHeight);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 14, 24, 12);
  layout->setSpacing(8);
  auto* formatRow = new QHBoxLayout;
  auto* formatLabel = new QLabel("Output Format:", this);
  formatRow->addWidget(formatLabel);
  Chooser = new TFormatChooser(Model.Catalogue, TListPlacement::Downward, this);
  // The box lies inside the chooser, out of its label's reach as a buddy.
  Chooser->edt1->setAccessibleName(formatLabel->text());
  Chooser->edt1->setFixedWidth(kFormatBoxWidth);
  formatRow->addWidget(Chooser);
  formatRow->addStretch();
  layout->addLayout(formatRow);

  Groups = new TParameterGroups(Model.Controls, appTitle, kGroupsLayout, this);
  layout->addWidget(Groups->grpbxVideo);
  layout->addWidget(Groups->grpbxAudio);
  layout->addStretch();

  auto* buttons = new QHBoxLayout;
  btnDefault = new QPushButton("&Default", this);
  btnOk = new QPushButton("&Ok", this);
  btnCancel = new QPushButton("&Cancel", this);
  buttons->addWidget(btnDefault);
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  for (auto* b : {btnDefault, btnOk, btnCancel}) b->setAutoDefault(false);

  // The dialog's list selects the dialog's own format; a pick stays the dialog's until Ok.
  Chooser->OnOpening = [this](bool) { Model.OpenList(); };
  Chooser->OnChoose = [this](int position) {
    Model.PickFormat(position);
    Groups->ShowControls();
  };
  Groups->OnEvent = [this](TParameter which, TParameterEvent event) {
    if (event != TParameterEvent::Left) return;
    bool accepted = true;
    switch (which) {
      case prVideoSize: accepted = Model.LeaveFrameSize(); break;
      case prVideoBitRate: accepted = Model.LeaveVideoBitRate(); break;
      case prAudioBitRate: accepted = Model.LeaveAudioBitRate(); break;
      case prSampleRate: accepted = Model.LeaveSampleRate(); break;
      default: break;
    }
    // After a message or a correction the field keeps the focus.
    if (!accepted) Groups->Combo(which)->setFocus();
  };
  connect(btnDefault, &QPushButton::clicked, this, [this] { btnDefaultClick(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmSettings::~TfrmSettings() {
  // The chooser and the groups forward to Model, which goes before the dialog's children do.
  delete Chooser;
  delete Groups;
}

void TfrmSettings::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfrmSettings::FormShow() {
  // Every opening starts from the files: cancelled edits do not survive.
  Model.Show();
  Chooser->CatalogueBuilt();
  Groups->ShowControls();
  MainBoxChanged = false;
}

void TfrmSettings::btnDefaultClick() {
  Model.RestorePresetDefaults();
  Groups->ShowControls();
}

void TfrmSettings::btnOkClick() {
  MainBoxChanged = Model.Ok(MainCatalogue_);
  accept();
}

}  // namespace zanto::formats
