#pragma once
// The settings dialog (`TfrmSettings`): its own format chooser and copy of the video and audio
// controls over TSettingsDialogModel. Nothing is written before "&Ok".
#include <QDialog>
#include <QPushButton>
#include <string>

#include "formats/SettingsDialogModel.h"

namespace zanto::formats {

class TFormatChooser;
class TParameterGroups;

class TfrmSettings : public QDialog {
  Q_OBJECT
 public:
  // mainCatalogue: the main window's catalogue, which "&Ok" makes follow the dialog's format.
  TfrmSettings(TFormatStore& store, TFormatCatalogue& mainCatalogue, const std::string& appTitle,
               QWidget* parent);
  ~TfrmSettings() override;

  TSettingsDialogModel Model;
  TFormatChooser* Chooser;
  TParameterGroups* Groups;
  QPushButton* btnDefault;
  QPushButton* btnOk;
  QPushButton* btnCancel;

  // Whether the last "&Ok" changed the main format box's text (the panel then reloads).
  bool MainBoxChanged = false;

  void FormShow();
  void btnDefaultClick();
  void btnOkClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TFormatCatalogue& MainCatalogue_;
};

}  // namespace zanto::formats
