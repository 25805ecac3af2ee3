#pragma once
// The Preference dialog: snapshot folder, sizes, formats and JPEG quality, and the conversion
// priority and how many files convert at once. Created once and shown modally many times; its state lives in TPreferenceModel and
// each show refreshes it from the settings.
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <string>

#include "app/Preferences.h"
#include "app/Settings.h"

namespace zanto::app {

class TfmDirectory;

// The number box's hint, one line per line of the original text.
extern const char* const kJpgQualityHint;

class TfrmPreference : public QDialog {
 public:
  TfrmPreference(TSettings& settings, const std::string& appTitle, QWidget* parent = nullptr);

  QLabel* lblSnapDirectory;
  QLineEdit* edtSnapDirectory;
  QPushButton* btnBrows;
  QPushButton* btnOpen;
  QLabel* lblSnapSize;
  QCheckBox* ckFullSize;
  QCheckBox* ckSmallSize;
  QLabel* lblSnapFormat;
  QCheckBox* ckBmp;
  QCheckBox* ckJpg;
  QLabel* lblCmp;
  QSlider* trcCmp;
  QSpinBox* spedCmp;  // steps by its arrows only; its text cannot be typed into
  QLabel* lblCmpNote;
  QGroupBox* rdGrpPriority;
  QRadioButton* rdPriority[kPriorityCount];  // "Idle", "Normal", "Lower", "Lowest"
  QLabel* lblSimultaneous;
  QSpinBox* spedSimultaneous;  // 1 up to the number of processor cores
  QCheckBox* ckSourceDate;     // converted files take their source's modification time
  QPushButton* btnOk;
  QPushButton* btnCancel;
  QPushButton* btnDefault;
  // The folder chooser, created on the first "&Brows".
  TfmDirectory* fmDirectory = nullptr;

  const TPreferenceModel& Model() const { return Model_; }
  // The chosen priority item, -1 when none is.
  int PriorityIndex() const;

  void FormShow();
  void ckFullSizeClick(bool checked);
  void ckSmallSizeClick(bool checked);
  void ckBmpClick(bool checked);
  void ckJpgClick(bool checked);
  void trcCmpChange(int position);
  void spedCmpChange(int value);
  void rdGrpPriorityClick(int index);
  void btnBrowsClick();
  void btnOpenClick();
  void btnDefaultClick();
  void btnOkClick();
  void btnCancelClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Puts the model's state into the controls without running their handlers.
  void ShowModel();
  void ShowSwitches();
  void ShowPriority(int index);

  TSettings& Settings_;
  std::string AppTitle_;
  TPreferenceModel Model_;
  QButtonGroup PriorityGroup_;
};

}  // namespace zanto::app
