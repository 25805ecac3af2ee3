/*
 * Implements the store's reads and writes over its INI files: the preset file holds one section
 * per format, and the user's settings file holds choices, the current format and collapse state.
 * An optional initial settings file can also supply choices for one category. The Store functions
 * turn a display entry into its stored value through lookup tables before writing, and choosing
 * libx264 also copies the preset's H.264 extras. Preset lists are read as raw text and split by
 * SplitValueList.
 */
#include "formats/FormatStore.h"

#include <algorithm>
#include <cctype>

#include "formats/CatalogueTables.h"
#include "formats/ChoiceTables.h"
#include "formats/NumberText.h"
#include "formats/TextCase.h"

namespace zanto::formats {
namespace {

constexpr const char* kSettingsSection = "settings";
constexpr const char* kCollapseSection = "lstformat";

// The H.264 extra values and whether 0 is a valid value for them.
constexpr struct {
  const char* Key;
  bool ZeroAllowed;
} kH264ExtraValues[] = {{"paraMaxBitrate", false}, {"paraBufferSize", false},
                        {"paraLevel", false},      {"paraQscale", false},
                        {"paraGop", false},        {"paraCoder", true}};

// With these three lists, an empty text yields a real list with no entries (NoList false); with
// the others it yields no list.
bool EmptyMeansNoList(TPresetList list) {
  switch (list) {
    case TPresetList::VideoSize:
    case TPresetList::VideoBitRate:
    case TPresetList::FrameRate:
      return false;
    default:
      return true;
  }
}


}  // namespace

std::string FormatSection(int code) { return "formatInfo" + std::to_string(code); }

const char* PresetListKey(TPresetList list) {
  switch (list) {
    case TPresetList::VideoSize: return "VideoSize";
    case TPresetList::VideoBitRate: return "VideoBitRate";
    case TPresetList::FrameRate: return "FrameRate";
    case TPresetList::VideoEncoder: return "VideoEncoder";
    case TPresetList::AudioBitRate: return "AudioBitRate";
    case TPresetList::SampleRate: return "SampleRate";
    case TPresetList::AudioEncoder: return "AudioEncoder";
    case TPresetList::Channel: return "Channel";
    case TPresetList::Volume: return "Volume";
  }
  return "";
}

TValueList SplitValueList(const std::string& text, bool emptyIsNoList) {
  TValueList result;
  // "null" means no list whatever emptyIsNoList says.
  if (text == "null" || (emptyIsNoList && text.empty())) return result;
  result.NoList = false;
  std::string entry;
  // Each comma closes a piece: "a,,b," gives "a", "", "b" and then "" from the trailing push.
  for (char c : text) {
    if (c == ',') {
      result.Entries.push_back(entry);
      entry.clear();
    } else {
      entry += c;
    }
  }
  // Also when empty: a trailing comma gives an empty last entry. An empty text gives none.
  if (!text.empty()) result.Entries.push_back(entry);
  return result;
}

TFormatStore::TFormatStore(std::string settingsFileName, std::string formatFileName)
    : Settings_(std::move(settingsFileName)), Formats_(std::move(formatFileName)) {}

bool TFormatStore::HasPreset(int code) const { return Formats_.SectionExists(FormatSection(code)); }

std::string TFormatStore::PresetValue(int code, const std::string& key,
                                      const std::string& defaultValue) const {
  return Formats_.ReadString(FormatSection(code), key, defaultValue);
}

std::string TFormatStore::Format(int code) const { return PresetValue(code, "Format", "null"); }

std::string TFormatStore::FileExt(int code) const { return PresetValue(code, "FileExt", "mp4"); }

TValueList TFormatStore::PresetList(int code, TPresetList list) const {
  return SplitValueList(PresetValue(code, PresetListKey(list), "null"), EmptyMeansNoList(list));
}

int TFormatStore::PresetDefault(int code, TPresetList list) const {
  // The default position sits under "i" plus the list key, for example "iVideoSize".
  return Formats_.ReadInteger(FormatSection(code), std::string("i") + PresetListKey(list), 0);
}

void TFormatStore::SetInitialChoices(const std::string& initialSettingsFile) {
  // A second call replaces the earlier initial file.
  Initial_.emplace(initialSettingsFile);
}

const platform::TIniFile& TFormatStore::ChoiceFile(int code, const std::string& key) const {
  // The category is the code divided by 100. Every other category, and every read made without an
  // initial file, uses the user's file only.
  if (!Initial_ || code / 100 != kModernCategory) return Settings_;
  const std::string section = FormatSection(code);
  // The user's file wins when it has the key, and it also serves when neither file has it, so the
  // caller's default applies. Because writes always go to Settings_, one write moves that key to
  // the user's file for good.
  return Settings_.ValueExists(section, key) || !Initial_->ValueExists(section, key) ? Settings_
                                                                                    : *Initial_;
}

int TFormatStore::ReadChoiceIndex(int code, const std::string& key, int defaultValue) const {
  return ChoiceFile(code, key).ReadInteger(FormatSection(code), key, defaultValue);
}

std::string TFormatStore::ReadChoice(int code, const std::string& key,
                                     const std::string& defaultValue) const {
  return ChoiceFile(code, key).ReadString(FormatSection(code), key, defaultValue);
}

// Always writes the user's file, never the initial one.
void TFormatStore::WriteChoiceIndex(int code, const std::string& key, int position) {
  Settings_.WriteInteger(FormatSection(code), key, position);
}

void TFormatStore::WriteChoice(int code, const std::string& key, const std::string& value) {
  Settings_.WriteString(FormatSection(code), key, value);
}

bool TFormatStore::StoreVideoEncoder(int code, const std::string& displayName) {
  const auto name = VideoEncoderName(displayName);
  if (!name) return false;
  WriteChoice(code, "paraVideoEncoder", *name);
  // Only the libx264 encoder pulls in the preset's extras; any other encoder leaves earlier stored
  // extras as they are.
  if (*name == "libx264") CopyH264ExtraValues(code);
  return true;
}

bool TFormatStore::StoreAudioEncoder(int code, const std::string& displayName) {
  const auto name = AudioEncoderName(displayName);
  if (!name) return false;
  WriteChoice(code, "paraAudioEncoder", *name);
  return true;
}

bool TFormatStore::StoreChannel(int code, const std::string& displayValue) {
  const auto value = ChannelValue(displayValue);
  if (!value) return false;
  WriteChoice(code, "paraChannel", *value);
  return true;
}

bool TFormatStore::StoreVolume(int code, const std::string& displayValue) {
  const auto value = VolumeValue(displayValue);
  if (!value) return false;
  WriteChoice(code, "paraVolume", *value);
  return true;
}

bool TFormatStore::StoreZoom(int code, int position) {
  const auto zoom = ZoomName(position);
  if (!zoom) return false;
  WriteChoice(code, "paraZoom", *zoom);
  return true;
}

void TFormatStore::CopyH264ExtraValues(int code) {
  const std::string bitExact = PresetValue(code, "paraBitExact", "");
  // Compared case-insensitively but written with its original casing. An empty or other value
  // writes nothing, so an earlier stored choice stays.
  if (Lower(bitExact) == "true") WriteChoice(code, "paraBitExact", bitExact);
  for (const auto& extra : kH264ExtraValues) {
    const std::string value = PresetValue(code, extra.Key, "");
    // Non-numeric or missing preset values are skipped and leave the stored choice unchanged.
    if (!IsWholeNumber(value)) continue;
    const int number = WholeNumberValue(value);
    // paraGop "0" is skipped while paraCoder "0" is written; "-1" is skipped for both.
    if (number > 0 || (extra.ZeroAllowed && number == 0)) WriteChoice(code, extra.Key, value);
  }
}

int TFormatStore::CurrentFormatCode(int defaultValue) const {
  return Settings_.ReadInteger(kSettingsSection, "FormatCode", defaultValue);
}

std::string TFormatStore::CurrentFormatName(const std::string& defaultValue) const {
  return Settings_.ReadString(kSettingsSection, "FormatName", defaultValue);
}

void TFormatStore::SetCurrentFormat(int code, const std::string& name) {
  Settings_.WriteString(kSettingsSection, "FormatName", name);
  // The code is stored as text; CurrentFormatCode reads it back through ReadInteger.
  Settings_.WriteString(kSettingsSection, "FormatCode", std::to_string(code));
}

bool TFormatStore::IsCollapsed(int category) const {
  // A missing key reads as 1, so a category with no stored state starts collapsed, and any nonzero
  // stored value also counts as collapsed.
  return Settings_.ReadInteger(kCollapseSection, std::to_string(category), 1) != 0;
}

void TFormatStore::SetCollapsed(int category, bool collapsed) {
  Settings_.WriteString(kCollapseSection, std::to_string(category), collapsed ? "1" : "0");
}

}  // namespace zanto::formats
