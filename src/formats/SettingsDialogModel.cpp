/*
 * Backs the settings dialog with its own catalogue and controls, so browsing formats changes
 * nothing outside the dialog until Ok. Show rebuilds the catalogue and restores the current
 * format, falling back to stored text for a size or rate typed off the list. A pick reloads the
 * controls by position only. The Leave checks reject or correct values as the user moves on. Ok
 * writes every key, makes the chosen format current and rebuilds the main window's catalogue.
 */
#include "formats/SettingsDialogModel.h"

#include "formats/ChoiceTables.h"
#include "formats/NumberText.h"

namespace zanto::formats {
namespace {

// The dialog's own defaults for a format the user has not set yet.
constexpr const char* kDefaultVideoSize = "320x240";
constexpr const char* kDefaultVideoBitRate = "800";
constexpr const char* kDefaultFrameRate = "25";
constexpr const char* kDefaultSampleRate = "44100";
constexpr const char* kDefaultAudioBitRate = "96";
constexpr const char* kDefaultZoom = "full";

// A stored position, or the stored text when the position is negative (a size or rate the user
// typed that is no entry of the list).
void RestoreByPosition(const TFormatStore& store, int code, TComboModel& combo,
                       const std::string& positionKey, const std::string& textKey,
                       const char* defaultText) {
  // A negative position is what the panel and Ok store for a typed value; a position past the
  // list's end still goes to Select and leaves the field empty.
  const int position = store.ReadChoiceIndex(code, positionKey);
  if (position < 0) combo.SetText(store.ReadChoice(code, textKey, defaultText));
  else combo.Select(position);
}

}  // namespace

// Catalogue belongs to this dialog and is built on the same store; the main window's catalogue is
// touched only in Ok.
TSettingsDialogModel::TSettingsDialogModel(TFormatStore& store, std::string appTitle)
    : Catalogue(store), Store_(store), AppTitle_(std::move(appTitle)) {}

int TSettingsDialogModel::Code() const { return WholeNumberValue(Catalogue.CurrentFormatCode); }

void TSettingsDialogModel::Show() {
  Catalogue.BuildCatalogue();
  Catalogue.LoadCurrentFormat();
  // Read only after the catalogue is built and loaded, since Code() parses Catalogue's
  // CurrentFormatCode.
  const int code = Code();
  auto& c = Controls;
  c.FillFromPreset(Store_, code);
  RestoreByPosition(Store_, code, c.cmbVideoSize, "iVideoSize", "paraVideoSize",
                    kDefaultVideoSize);
  RestoreByPosition(Store_, code, c.cmbVideoBitRate, "iVideoBitRate", "paraVideoBitRate",
                    kDefaultVideoBitRate);
  RestoreByPosition(Store_, code, c.cmbFrameRate, "iFrameRate", "paraFrameRate",
                    kDefaultFrameRate);
  RestoreByPosition(Store_, code, c.cmbSamplerate, "iSampleRate", "paraSampleRate",
                    kDefaultSampleRate);
  RestoreByPosition(Store_, code, c.cmbAudioBitRate, "iAudioBitRate", "paraAudioBitRate",
                    kDefaultAudioBitRate);
  // Frame rate was already restored through RestoreByPosition above, so only these four list
  // controls go by position alone.
  c.cmbVideoEncoder.Select(Store_.ReadChoiceIndex(code, "iVideoEncoder"));
  c.cmbChannel.Select(Store_.ReadChoiceIndex(code, "iChannel"));
  c.cmbVolume.Select(Store_.ReadChoiceIndex(code, "iVolume"));
  c.cmbAudioEncoder.Select(Store_.ReadChoiceIndex(code, "iAudioEncoder"));
  // Zoom is never refilled here and keeps the initial entries that the constructor put in.
  c.SelectZoom(Store_.ReadChoice(code, "paraZoom", kDefaultZoom));
  c.ApplyGroupEnabling();
}

void TSettingsDialogModel::OpenList() {
  // Opens the list on the current format's entry.
  Catalogue.SelectedIndex = Catalogue.FindEntry(Catalogue.CurrentFormatName);
}

bool TSettingsDialogModel::PickFormat(int position) {
  const std::string boxBefore = Catalogue.FormatBoxText;
  if (!Catalogue.PickFormat(position)) return false;
  // A pick that leaves the format box text unchanged keeps the controls as the user edited them.
  if (Catalogue.FormatBoxText != boxBefore) LoadAfterPick();
  return true;
}

void TSettingsDialogModel::LoadAfterPick() {
  const int code = Code();
  auto& c = Controls;
  c.FillFromPreset(Store_, code);
  // After a pick there is no text fallback: a stored -1 selects nothing.
  c.cmbVideoSize.Select(Store_.ReadChoiceIndex(code, "iVideoSize"));
  c.cmbVideoBitRate.Select(Store_.ReadChoiceIndex(code, "iVideoBitRate"));
  c.cmbSamplerate.Select(Store_.ReadChoiceIndex(code, "iSampleRate"));
  c.cmbAudioBitRate.Select(Store_.ReadChoiceIndex(code, "iAudioBitRate"));
  c.SelectStoredPositions(Store_, code);
  c.SelectZoom(Store_.ReadChoice(code, "paraZoom", kDefaultZoom));
  c.ApplyGroupEnabling();
}

bool TSettingsDialogModel::LeaveFrameSize() {
  const auto check = LeaveFrameSizeCheck(Controls.cmbVideoSize, AppTitle_);
  // Corrected also gives false, although the field then holds the even size.
  return check == TFrameSizeCheck::Accepted || check == TFrameSizeCheck::AsSource;
}

bool TSettingsDialogModel::LeaveVideoBitRate() {
  if (IsVideoBitRateValue(Controls.cmbVideoBitRate.Text)) return true;
  // Nothing is stored here; Ok writes whatever the fields hold.
  RejectValue(Controls.cmbVideoBitRate, "Video BitRate is not a valid value!", AppTitle_);
  return false;
}

bool TSettingsDialogModel::LeaveAudioBitRate() {
  if (IsAudioBitRateValue(Controls.cmbAudioBitRate.Text)) return true;
  RejectValue(Controls.cmbAudioBitRate, "Audio BitRate is not a valid value!", AppTitle_);
  return false;
}

bool TSettingsDialogModel::LeaveSampleRate() {
  if (IsSampleRateValue(Controls.cmbSamplerate.Text)) return true;
  RejectValue(Controls.cmbSamplerate, "Audio SampleRate is not a valid value!", AppTitle_);
  return false;
}

void TSettingsDialogModel::RestorePresetDefaults() {
  const int code = Code();
  auto& c = Controls;
  const std::pair<TComboModel*, TPresetList> defaults[] = {
      {&c.cmbVideoSize, TPresetList::VideoSize},
      {&c.cmbFrameRate, TPresetList::FrameRate},
      {&c.cmbVideoBitRate, TPresetList::VideoBitRate},
      {&c.cmbVideoEncoder, TPresetList::VideoEncoder},
      {&c.cmbAudioBitRate, TPresetList::AudioBitRate},
      {&c.cmbChannel, TPresetList::Channel},
      {&c.cmbVolume, TPresetList::Volume},
      {&c.cmbSamplerate, TPresetList::SampleRate},
      {&c.cmbAudioEncoder, TPresetList::AudioEncoder}};
  // Selects only, without refilling, and stores nothing: an in-range default replaces any typed
  // text, and Ok writes the result.
  for (const auto& [combo, list] : defaults) combo->Select(Store_.PresetDefault(code, list));
  c.cmbZoom.Select(0);
}

bool TSettingsDialogModel::Ok(TFormatCatalogue& mainCatalogue) {
  const int code = Code();
  const auto& c = Controls;
  // Ok checks no value itself; it writes the fields as they stand.
  Store_.WriteChoice(code, "Description", Catalogue.CurrentFormatName);
  const std::pair<const char*, const TComboModel*> positions[] = {
      {"iVideoSize", &c.cmbVideoSize},       {"iVideoBitRate", &c.cmbVideoBitRate},
      {"iVideoEncoder", &c.cmbVideoEncoder}, {"iFrameRate", &c.cmbFrameRate},
      {"iSampleRate", &c.cmbSamplerate},     {"iAudioBitRate", &c.cmbAudioBitRate},
      {"iChannel", &c.cmbChannel},           {"iVolume", &c.cmbVolume},
      {"iAudioEncoder", &c.cmbAudioEncoder}};
  // A typed size or rate writes -1 here and its text below, the pair that RestoreByPosition reads
  // back.
  for (const auto& [key, combo] : positions) Store_.WriteChoiceIndex(code, key, combo->ItemIndex);
  Store_.WriteChoice(code, "paraVideoSize", c.cmbVideoSize.Text);
  Store_.WriteChoice(code, "paraVideoBitRate", c.cmbVideoBitRate.Text);
  Store_.WriteChoice(code, "paraFrameRate", c.cmbFrameRate.Text);
  // Unlike the panel, the dialog maps all four zoom positions.
  Store_.StoreZoom(code, c.cmbZoom.ItemIndex);
  // EntryText gives an empty string when nothing is selected, so the table then receives empty
  // text.
  Store_.StoreVideoEncoder(code, c.cmbVideoEncoder.EntryText(c.cmbVideoEncoder.ItemIndex));
  Store_.WriteChoice(code, "paraSampleRate", c.cmbSamplerate.Text);
  Store_.WriteChoice(code, "paraAudioBitRate", c.cmbAudioBitRate.Text);
  Store_.StoreChannel(code, c.cmbChannel.EntryText(c.cmbChannel.ItemIndex));
  Store_.StoreVolume(code, c.cmbVolume.EntryText(c.cmbVolume.ItemIndex));
  Store_.StoreAudioEncoder(code, c.cmbAudioEncoder.EntryText(c.cmbAudioEncoder.ItemIndex));

  // The section is written before the format becomes current and before the main catalogue takes
  // over the name and code.
  Catalogue.SaveCollapseState();
  Store_.SetCurrentFormat(code, Catalogue.CurrentFormatName);
  mainCatalogue.CurrentFormatName = Catalogue.CurrentFormatName;
  mainCatalogue.CurrentFormatCode = Catalogue.CurrentFormatCode;
  const std::string boxBefore = mainCatalogue.FormatBoxText;
  mainCatalogue.BuildCatalogue();
  // True when the rebuild changed the main window's format box text.
  return mainCatalogue.FormatBoxText != boxBefore;
}

}  // namespace zanto::formats
