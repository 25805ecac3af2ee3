#pragma once
// The settings dialog without its widgets: its own chooser and copy of the video and audio
// controls over any format of the catalogue. Nothing reaches the settings file before Ok; a pick
// only changes the dialog's own current format, and Cancel drops every change.
#include <string>

#include "formats/Catalogue.h"
#include "formats/ParameterChecks.h"
#include "formats/ParameterControls.h"

namespace zanto::formats {

class TSettingsDialogModel {
 public:
  TSettingsDialogModel(TFormatStore& store, std::string appTitle);

  // Each opening: rebuilds the dialog's catalogue, takes the stored current format and restores
  // its stored choice (a negative position falls back to the stored text).
  void Show();
  // Opening the dialog's list selects the entry of the dialog's current format.
  void OpenList();
  // A format row pressed in the dialog's list: the dialog's format only. Reloads the controls
  // when the box text changed. False for a header.
  bool PickFormat(int position);

  // Leave checks: nothing is written; false when the field was rejected or corrected, so that the
  // window returns the focus to it.
  bool LeaveFrameSize();
  bool LeaveVideoBitRate();
  bool LeaveAudioBitRate();
  bool LeaveSampleRate();

  // "&Default": the preset's default positions in the controls; the lists stay, nothing is
  // written.
  void RestorePresetDefaults();
  // "&Ok": writes the dialog's format section, its collapse state and the program's current
  // format, then makes it the main window's: sets mainCatalogue's current format and rebuilds
  // it. Returns whether the main format box text changed (the panel then reloads).
  bool Ok(TFormatCatalogue& mainCatalogue);
  // "&Cancel" writes nothing; the next Show reloads everything from the files.

  int Code() const;

  TFormatCatalogue Catalogue;
  TParameterControls Controls;

 private:
  void LoadAfterPick();

  TFormatStore& Store_;
  std::string AppTitle_;
};

}  // namespace zanto::formats
