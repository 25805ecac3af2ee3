#pragma once
// The parameter panel of the main window without its widgets: loading the current format's
// lists and the user's stored choice, the change actions that write every change at once into
// the format's section of the settings file, leaving Frame Size, and the Default button. The
// window forwards its combo events here and copies Controls back into its widgets.
#include <string>

#include "formats/Catalogue.h"
#include "formats/ParameterChecks.h"
#include "formats/ParameterControls.h"

namespace zanto::formats {

class TParameterPanel {
 public:
  // The panel addresses the section of the catalogue's current format; messages are titled
  // with appTitle.
  TParameterPanel(TFormatStore& store, const TFormatCatalogue& catalogue, std::string appTitle);

  // Refills every control for the current format and restores the stored choice; writes nothing.
  void LoadFormatIntoPanel();
  // The Default button: selects the preset's default positions and stores every control.
  void RestorePresetDefaults();

  // Change actions. The window first applies the user's change to the control (Type or Pick).
  void cmbVideoSizeSelect();
  void cmbVideoBitRateChange();
  void cmbFrameRateChange();
  void cmbVideoEncoderChange();
  void cmbZoomChange();
  void cmbSamplerateChange();
  void cmbAudioEncoderChange();
  void cmbAudioBitRateChange();
  void cmbChannelChange();
  void cmbVolumeChange();
  // Leaving Frame Size (also run by the batch start and the Default button): checks, corrects
  // and stores the field. False when the field was rejected.
  bool cmbVideoSizeExit();

  TParameterControls Controls;

 private:
  int Code() const;
  // Writes the i key (position) and the para key (text) of a control.
  void StoreEntry(const TComboModel& combo, const std::string& key);
  void StoreIfValid(TComboModel& combo, bool valid, const std::string& key, const char* message);

  TFormatStore& Store_;
  const TFormatCatalogue& Catalogue_;
  std::string AppTitle_;
};

}  // namespace zanto::formats
