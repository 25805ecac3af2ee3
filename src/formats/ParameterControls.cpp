/*
 * Keeps each combo box's state as a plain record and applies one set of fill, select and enable
 * rules for both windows. Filling empties the selection and the text. Selecting or setting text
 * keeps Text equal to the selected entry's, while typing leaves free text with no entry.
 * ApplyGroupEnabling has to run after the fills, because it sets Enabled on every control of a
 * group whatever Fill set before.
 */
#include "formats/ParameterControls.h"

#include <algorithm>
#include <cctype>

#include "formats/ChoiceTables.h"
#include "formats/TextCase.h"

namespace zanto::formats {
namespace {


void SetGroup(std::initializer_list<TComboModel*> group, bool usable) {
  // Enabled and Grey are always set as opposites.
  for (auto* combo : group) {
    combo->Enabled = usable;
    combo->Grey = !usable;
  }
}

}  // namespace

void TComboModel::Fill(const TValueList& list) {
  Fill(list.Entries);
  // Set after the vector Fill, which leaves Enabled untouched.
  Enabled = !list.NoList;
}

void TComboModel::Fill(std::vector<std::string> items) {
  Items = std::move(items);
  // A refill drops the old selection and text, so callers must select or set text again
  // afterwards.
  ItemIndex = -1;
  Text.clear();
}

void TComboModel::Select(int position) {
  if (position >= 0 && position < static_cast<int>(Items.size())) {
    ItemIndex = position;
    Text = Items[position];
  } else {
    // A stored -1 lands here and clears the field.
    ItemIndex = -1;
    Text.clear();
  }
}

void TComboModel::SetText(const std::string& text) {
  const auto found = std::find_if(Items.begin(), Items.end(),
                                  [&](const std::string& item) { return SameText(item, text); });
  // The first entry that matches without regard to case wins, and the field then shows that
  // entry's spelling: "640X480" becomes "640x480" when the list holds it.
  ItemIndex = found == Items.end() ? -1 : static_cast<int>(found - Items.begin());
  Text = ItemIndex < 0 ? text : *found;
}

void TComboModel::Type(const std::string& text) {
  ItemIndex = -1;
  Text = text;
}

const std::string& TComboModel::EntryText(int position) const {
  // A static empty string, so the returned reference stays valid for any position with no entry,
  // -1 included.
  static const std::string none;
  return position >= 0 && position < static_cast<int>(Items.size()) ? Items[position] : none;
}

const std::vector<std::string>& TParameterControls::InitialZoomEntries() {
  static const std::vector<std::string> entries{"Full screen", "Letterbox", "Pan and Scan"};
  return entries;
}

// Same three positions as the initial list, only spelt differently, so a stored zoom position
// means the same in both.
const std::vector<std::string>& TParameterControls::LoadedZoomEntries() {
  static const std::vector<std::string> entries{"Full Screen", "Letter Box", "Pan and Scan"};
  return entries;
}

TParameterControls::TParameterControls() { cmbZoom.Fill(InitialZoomEntries()); }

void TParameterControls::FillFromPreset(const TFormatStore& store, int code) {
  cmbVideoSize.Fill(store.PresetList(code, TPresetList::VideoSize));
  cmbVideoBitRate.Fill(store.PresetList(code, TPresetList::VideoBitRate));
  cmbFrameRate.Fill(store.PresetList(code, TPresetList::FrameRate));
  cmbVideoEncoder.Fill(store.PresetList(code, TPresetList::VideoEncoder));
  cmbAudioBitRate.Fill(store.PresetList(code, TPresetList::AudioBitRate));
  cmbSamplerate.Fill(store.PresetList(code, TPresetList::SampleRate));
  cmbAudioEncoder.Fill(store.PresetList(code, TPresetList::AudioEncoder));
  cmbChannel.Fill(store.PresetList(code, TPresetList::Channel));
  cmbVolume.Fill(store.PresetList(code, TPresetList::Volume));
}

void TParameterControls::SelectStoredPositions(const TFormatStore& store, int code) {
  // Only the five pure list controls; each caller restores the sizes and rates by text or by its
  // own reads.
  cmbFrameRate.Select(store.ReadChoiceIndex(code, "iFrameRate"));
  cmbVideoEncoder.Select(store.ReadChoiceIndex(code, "iVideoEncoder"));
  cmbChannel.Select(store.ReadChoiceIndex(code, "iChannel"));
  cmbVolume.Select(store.ReadChoiceIndex(code, "iVolume"));
  cmbAudioEncoder.Select(store.ReadChoiceIndex(code, "iAudioEncoder"));
}

void TParameterControls::SelectZoom(const std::string& zoom) {
  // The lists have three entries, so position 3 ("center") selects nothing.
  cmbZoom.Select(ZoomPosition(zoom));
}

void TParameterControls::ApplyGroupEnabling() {
  SetGroup({&cmbVideoSize, &cmbVideoBitRate, &cmbFrameRate, &cmbVideoEncoder, &cmbZoom},
           !cmbVideoEncoder.Items.empty());
  SetGroup({&cmbSamplerate, &cmbChannel, &cmbVolume, &cmbAudioEncoder, &cmbAudioBitRate},
           !cmbAudioEncoder.Items.empty());
}

}  // namespace zanto::formats
