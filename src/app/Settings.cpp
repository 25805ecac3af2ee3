/*
 * Maps each settings key to a getter and setter over the settings file's "settings" section. Every
 * call goes to the file. A read applies the key's default and any range rule, and a write goes
 * straight through. Nothing is cached, so two TSettings objects over one file always see each
 * other's writes.
 */
#include "app/Settings.h"

#include <algorithm>
#include <thread>

namespace zanto::app {

std::string TSettings::OutPutDir() const {
  // A missing key gives the default output folder.
  return Ini_.ReadString(kSettingsSection, "OutPutDir", kDefaultOutputDir);
}
void TSettings::SetOutPutDir(const std::string& dir) {
  Ini_.WriteString(kSettingsSection, "OutPutDir", dir);
}
int TSettings::FormatCode() const { return Ini_.ReadInteger(kSettingsSection, "FormatCode", 1); }
std::string TSettings::FormatName() const {
  return Ini_.ReadString(kSettingsSection, "FormatName", "iPod Video MPEG-4");
}
int TSettings::OutPutFormat() const { return Ini_.ReadInteger(kSettingsSection, "OutPutFormat", 0); }
int TSettings::SkinIndex() const { return Ini_.ReadInteger(kSettingsSection, "skinIndex", 0); }
void TSettings::SetSkinIndex(int index) { Ini_.WriteInteger(kSettingsSection, "skinIndex", index); }

int TSettings::Volume() const {
  const int v = Ini_.ReadInteger(kSettingsSection, "volume", 0);
  // A stored value outside 0..128 is treated as damaged and reads as the middle value 64. A
  // missing key reads as 0, which is in range.
  return (v < 0 || v > 128) ? 64 : v;
}
void TSettings::SetVolume(int volume) { Ini_.WriteInteger(kSettingsSection, "volume", volume); }
// Returns the stored integer as it is, so any non-zero value stands for whatever the caller
// decides.
int TSettings::Mute() const { return Ini_.ReadInteger(kSettingsSection, "mute", 0); }
void TSettings::SetMute(bool muted) { Ini_.WriteInteger(kSettingsSection, "mute", muted ? 1 : 0); }
int TSettings::Priority() const { return Ini_.ReadInteger(kSettingsSection, "priority", 1); }
void TSettings::SetPriority(int priority) {
  Ini_.WriteInteger(kSettingsSection, "priority", priority);
}
std::string TSettings::SnapOutPutDir() const {
  return Ini_.ReadString(kSettingsSection, "SnapOutPutDir", kDefaultSnapshotDir);
}
void TSettings::SetSnapOutPutDir(const std::string& dir) {
  Ini_.WriteString(kSettingsSection, "snapOutPutDir", dir);
}
// Only a stored 1 counts as on; 0, 2 or -1 all read as off, while a missing key reads as on.
bool TSettings::SnapFullSize() const { return Ini_.ReadInteger(kSettingsSection, "snapFullSize", 1) == 1; }
bool TSettings::SnapSmallSize() const { return Ini_.ReadInteger(kSettingsSection, "snapSmallSize", 1) == 1; }
bool TSettings::SnapBmp() const { return Ini_.ReadInteger(kSettingsSection, "snapBmp", 1) == 1; }
bool TSettings::SnapJpg() const { return Ini_.ReadInteger(kSettingsSection, "snapJpg", 1) == 1; }
void TSettings::SetSnapFullSize(bool on) { Ini_.WriteInteger(kSettingsSection, "snapFullSize", on ? 1 : 0); }
void TSettings::SetSnapSmallSize(bool on) { Ini_.WriteInteger(kSettingsSection, "snapSmallSize", on ? 1 : 0); }
void TSettings::SetSnapBmp(bool on) { Ini_.WriteInteger(kSettingsSection, "snapBmp", on ? 1 : 0); }
void TSettings::SetSnapJpg(bool on) { Ini_.WriteInteger(kSettingsSection, "snapJpg", on ? 1 : 0); }
int TSettings::JpgCmp() const { return Ini_.ReadInteger(kSettingsSection, "jpgCmp", 30); }
void TSettings::SetJpgCmp(int quality) {
  // Zero or a negative quality is ignored, and the previous stored value stays.
  if (quality > 0) Ini_.WriteInteger(kSettingsSection, "jpgCmp", quality);
}

int TSettings::MaxSimultaneous() {
  // hardware_concurrency may report 0 when the core count is unknown; the max turns that into 1.
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}
int TSettings::Simultaneous() const {
  // The clamp is applied on read as well. A hand-edited value, or one written on a machine with
  // more cores, is pulled into 1..MaxSimultaneous() here.
  return std::clamp(Ini_.ReadInteger(kSettingsSection, "simultaneous", 1), 1, MaxSimultaneous());
}
void TSettings::SetSimultaneous(int count) {
  // Storing the clamped count means the file never holds 0 or more than the core count after a
  // set.
  Ini_.WriteInteger(kSettingsSection, "simultaneous", std::clamp(count, 1, MaxSimultaneous()));
}

// Only a stored 1 turns the option on; a missing key means off.
bool TSettings::KeepSourceDate() const { return Ini_.ReadInteger(kSettingsSection, "sourcedate", 0) == 1; }
void TSettings::SetKeepSourceDate(bool on) { Ini_.WriteInteger(kSettingsSection, "sourcedate", on ? 1 : 0); }

}  // namespace zanto::app
