/*
 * Moves the current format's settings between the store and the panel's controls.
 * LoadFormatIntoPanel fills the lists, restores sizes and rates by stored text and list controls
 * by stored position, and writes nothing. Each change action then writes its control's position
 * and text at once, and the value checks guard the free-text boxes. RestorePresetDefaults selects
 * the preset's positions and replays every change action, so each key gets written.
 */
#include "formats/ParameterPanel.h"

#include <algorithm>

#include "formats/NumberText.h"

namespace zanto::formats {
namespace {

// The panel's own defaults for a format the user has not set yet.
constexpr const char* kDefaultVideoSize = "320x240";
// The settings dialog falls back to 800 instead.
constexpr const char* kDefaultVideoBitRate = "768";
constexpr const char* kDefaultSampleRate = "44100";
constexpr const char* kDefaultAudioBitRate = "96";
constexpr const char* kDefaultZoom = "full";

}  // namespace

// The store and catalogue are held by reference and must outlive the panel.
TParameterPanel::TParameterPanel(TFormatStore& store, const TFormatCatalogue& catalogue,
                                 std::string appTitle)
    : Store_(store), Catalogue_(catalogue), AppTitle_(std::move(appTitle)) {}

// Parsed on every call, so a change of the catalogue's current format is followed without
// reloading the panel.
int TParameterPanel::Code() const { return WholeNumberValue(Catalogue_.CurrentFormatCode); }

void TParameterPanel::LoadFormatIntoPanel() {
  const int code = Code();
  auto& c = Controls;
  c.FillFromPreset(Store_, code);

  const std::string zoom = Store_.ReadChoice(code, "paraZoom", kDefaultZoom);
  // A stored "null" or empty zoom leaves the Zoom entries as they were.
  if (zoom != "null" && !zoom.empty()) {
    c.cmbZoom.Fill(TParameterControls::LoadedZoomEntries());
    c.SelectZoom(zoom);
  } else {
    c.cmbZoom.Enabled = false;
  }

  // Fill emptied these fields, so each gets its stored text or the panel default; SetText selects
  // the entry it matches, if there is one.
  c.cmbVideoSize.SetText(Store_.ReadChoice(code, "paraVideoSize", kDefaultVideoSize));
  c.cmbVideoBitRate.SetText(Store_.ReadChoice(code, "paraVideoBitRate", kDefaultVideoBitRate));
  c.cmbSamplerate.SetText(Store_.ReadChoice(code, "paraSampleRate", kDefaultSampleRate));
  c.cmbAudioBitRate.SetText(Store_.ReadChoice(code, "paraAudioBitRate", kDefaultAudioBitRate));
  // List controls come back by position after the texts, and enabling is worked out last over the
  // filled lists.
  c.SelectStoredPositions(Store_, code);
  c.ApplyGroupEnabling();
}

void TParameterPanel::RestorePresetDefaults() {
  const int code = Code();
  auto& c = Controls;
  const auto presetDefault = [&](TComboModel& combo, TPresetList list) {
    combo.Select(Store_.PresetDefault(code, list));
  };
  // Only the sizes and rates are refilled, which clears any typed text before the preset's
  // positions are selected.
  c.cmbVideoSize.Fill(Store_.PresetList(code, TPresetList::VideoSize));
  c.cmbVideoBitRate.Fill(Store_.PresetList(code, TPresetList::VideoBitRate));
  presetDefault(c.cmbVideoSize, TPresetList::VideoSize);
  presetDefault(c.cmbVideoBitRate, TPresetList::VideoBitRate);
  // Frame rate, encoders, channel and volume keep the entries of the last load.
  presetDefault(c.cmbFrameRate, TPresetList::FrameRate);
  presetDefault(c.cmbVideoEncoder, TPresetList::VideoEncoder);
  // Zoom goes to its first entry, which cmbZoomChange then stores as position 0.
  c.cmbZoom.Select(0);

  c.cmbAudioBitRate.Fill(Store_.PresetList(code, TPresetList::AudioBitRate));
  c.cmbSamplerate.Fill(Store_.PresetList(code, TPresetList::SampleRate));
  presetDefault(c.cmbAudioBitRate, TPresetList::AudioBitRate);
  presetDefault(c.cmbSamplerate, TPresetList::SampleRate);
  presetDefault(c.cmbChannel, TPresetList::Channel);
  presetDefault(c.cmbVolume, TPresetList::Volume);
  presetDefault(c.cmbAudioEncoder, TPresetList::AudioEncoder);

  // Every key of the section is written from the restored controls.
  cmbVideoEncoderChange();
  cmbVideoSizeExit();
  cmbFrameRateChange();
  cmbVideoBitRateChange();
  cmbZoomChange();
  cmbAudioEncoderChange();
  cmbAudioBitRateChange();
  cmbSamplerateChange();
  cmbChannelChange();
  cmbVolumeChange();
}

void TParameterPanel::StoreEntry(const TComboModel& combo, const std::string& key) {
  // A typed value is written with position -1 beside its text; that is the pair the settings
  // dialog's text fallback reads.
  Store_.WriteChoiceIndex(Code(), "i" + key, combo.ItemIndex);
  Store_.WriteChoice(Code(), "para" + key, combo.Text);
}

void TParameterPanel::StoreIfValid(TComboModel& combo, bool valid, const std::string& key,
                                   const char* message) {
  // A rejected text leaves the stored value as it was.
  if (valid) StoreEntry(combo, key);
  else RejectValue(combo, message, AppTitle_);
}

// Stores without the even-size check that cmbVideoSizeExit makes.
void TParameterPanel::cmbVideoSizeSelect() { StoreEntry(Controls.cmbVideoSize, "VideoSize"); }

void TParameterPanel::cmbVideoBitRateChange() {
  auto& combo = Controls.cmbVideoBitRate;
  StoreIfValid(combo, IsVideoBitRateValue(combo.Text), "VideoBitRate",
               "Video BitRate is not a valid value!");
}

void TParameterPanel::cmbSamplerateChange() {
  auto& combo = Controls.cmbSamplerate;
  StoreIfValid(combo, IsSampleRateValue(combo.Text), "SampleRate",
               "Audio SampleRate is not a valid value!");
}

void TParameterPanel::cmbAudioBitRateChange() {
  auto& combo = Controls.cmbAudioBitRate;
  StoreIfValid(combo, IsAudioBitRateValue(combo.Text), "AudioBitRate",
               "Audio BitRate is not a valid value!");
}

void TParameterPanel::cmbFrameRateChange() {
  // A list control: its text is always the selected entry's.
  StoreEntry(Controls.cmbFrameRate, "FrameRate");
}

void TParameterPanel::cmbZoomChange() {
  // The panel's list ends at "Pan and Scan"; "center" is never written from here.
  const int position = Controls.cmbZoom.ItemIndex;
  // Position -1, with nothing selected, writes nothing.
  if (position >= 0 && position <= 2) Store_.StoreZoom(Code(), position);
}

// The encoder, channel and volume entries are stored through their tables; an entry the table
// does not know moves only the position.
void TParameterPanel::cmbVideoEncoderChange() {
  // The position goes in first; the text then goes through the store's table.
  Store_.WriteChoiceIndex(Code(), "iVideoEncoder", Controls.cmbVideoEncoder.ItemIndex);
  Store_.StoreVideoEncoder(Code(), Controls.cmbVideoEncoder.Text);
}

void TParameterPanel::cmbAudioEncoderChange() {
  Store_.WriteChoiceIndex(Code(), "iAudioEncoder", Controls.cmbAudioEncoder.ItemIndex);
  Store_.StoreAudioEncoder(Code(), Controls.cmbAudioEncoder.Text);
}

void TParameterPanel::cmbChannelChange() {
  Store_.WriteChoiceIndex(Code(), "iChannel", Controls.cmbChannel.ItemIndex);
  Store_.StoreChannel(Code(), Controls.cmbChannel.Text);
}

void TParameterPanel::cmbVolumeChange() {
  Store_.WriteChoiceIndex(Code(), "iVolume", Controls.cmbVolume.ItemIndex);
  Store_.StoreVolume(Code(), Controls.cmbVolume.Text);
}

bool TParameterPanel::cmbVideoSizeExit() {
  auto& combo = Controls.cmbVideoSize;
  // A size that is no entry of the list is stored with position 0.
  const auto found = std::find(combo.Items.begin(), combo.Items.end(), combo.Text);
  const int position =
      found == combo.Items.end() ? 0 : static_cast<int>(found - combo.Items.begin());
  const auto check = LeaveFrameSizeCheck(combo, AppTitle_);
  if (check == TFrameSizeCheck::Invalid) return false;
  // "as source" returns true yet writes neither key, so the stored size stays as it was.
  if (check == TFrameSizeCheck::AsSource) return true;
  Store_.WriteChoiceIndex(Code(), "iVideoSize", position);
  Store_.WriteChoice(Code(), "paraVideoSize", combo.Text);
  return true;
}

}  // namespace zanto::formats
