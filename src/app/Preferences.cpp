#include "app/Preferences.h"

#include <algorithm>

#include "app/OutputFolder.h"
#include "platform/Shell.h"

namespace zanto::app {

void TPreferenceModel::Load(const TSettings& settings) {
  // The stored folder may be the Windows-style default; the box shows the folder it stands for.
  // (The dialog's default "c:\videoconverter" and the snapshot default "C:\videoconverter" map
  // to the same folder, so the settings' one accessor serves both.)
  Folder_ = OutputFolderPath(settings.SnapOutPutDir());
  if (settings.SnapFullSize()) FullSize_ = true;
  if (settings.SnapSmallSize()) SmallSize_ = true;
  if (settings.SnapBmp()) Bmp_ = true;
  if (settings.SnapJpg()) Jpg_ = true;
  // The quality controls follow the stored key, not the JPG box kept from the last close.
  QualityEnabled_ = settings.SnapJpg();
  // Bar and number box cannot show a value outside their range; they clamp it.
  Quality_ = std::clamp(settings.JpgCmp(), kMinJpgQuality, kMaxJpgQuality);
  ChoosePriority(settings.Priority());
  Simultaneous_ = settings.Simultaneous();
  KeepSourceDate_ = settings.KeepSourceDate();
}

void TPreferenceModel::FullSizeClick(bool checked) { FullSize_ = checked || !SmallSize_; }
void TPreferenceModel::SmallSizeClick(bool checked) { SmallSize_ = checked || !FullSize_; }
void TPreferenceModel::BmpClick(bool checked) { Bmp_ = checked || !Jpg_; }

void TPreferenceModel::JpgClick(bool checked) {
  Jpg_ = checked || !Bmp_;
  QualityEnabled_ = Jpg_;
}

bool TPreferenceModel::ChangeQuality(int quality) {
  if (quality < kMinJpgQuality || quality > kMaxJpgQuality) return false;
  Quality_ = quality;
  return true;
}

void TPreferenceModel::ChoosePriority(int index) {
  Priority_ = std::clamp(index, kNoPriority, kPriorityCount - 1);
}

void TPreferenceModel::ChooseSimultaneous(int count) {
  Simultaneous_ = std::clamp(count, 1, TSettings::MaxSimultaneous());
}

void TPreferenceModel::Default() {
  Folder_ = OutputFolderPath(kDefaultOutputDir);
  Bmp_ = true;
  Jpg_ = false;
  FullSize_ = true;
  SmallSize_ = false;
  // JPG is now unchecked, and its quality has nothing to apply to.
  QualityEnabled_ = false;
  Priority_ = kNormalPriority;
  Simultaneous_ = 1;
  KeepSourceDate_ = false;
  Quality_ = kDefaultPreferenceQuality;
}

void TPreferenceModel::Ok(TSettings& settings) const {
  // An empty box stores the default in its Windows spelling, as the output folder's fallback
  // does; every reader maps it to the folder it stands for here.
  settings.SetSnapOutPutDir(Folder_.empty() ? std::string(kDefaultOutputDir) : Folder_);
  settings.SetSnapBmp(Bmp_);
  settings.SetSnapJpg(Jpg_);
  settings.SetSnapFullSize(FullSize_);
  settings.SetSnapSmallSize(SmallSize_);
  settings.SetJpgCmp(Quality_);
  settings.SetPriority(Priority_);
  settings.SetSimultaneous(Simultaneous_);
  settings.SetKeepSourceDate(KeepSourceDate_);
}

bool TPreferenceModel::AcceptBrowsedFolder(TSettings& settings, const std::string& selectedDir) {
  if (selectedDir.empty() || selectedDir == Folder_) return false;
  settings.SetSnapOutPutDir(selectedDir);
  Folder_ = selectedDir;
  return true;
}

bool TPreferenceModel::OpenFolder(const TSettings& settings) const {
  if (Folder_.size() <= 2) return false;
  return platform::TShell::OpenOrShow(OutputFolderPath(settings.SnapOutPutDir()));
}

}  // namespace zanto::app
