#pragma once
// What the Preference dialog edits: the snapshot folder, which snapshot sizes and formats are
// saved, the JPEG quality and the conversion priority. The dialog is created once and shown
// many times, so this state lives as long as the dialog and each show refreshes it from the
// settings file; a switch whose key is not 1 keeps the state it had when the dialog last closed.
#include <string>

#include "app/Settings.h"

namespace zanto::app {

inline constexpr int kPreferenceWidth = 480;
inline constexpr int kPreferenceHeight = 390;
inline constexpr int kMinJpgQuality = 1;
inline constexpr int kMaxJpgQuality = 100;
// The quality "&Default" restores (the settings file's own default, 30, is another value).
inline constexpr int kDefaultPreferenceQuality = 20;
// Priority choices in the order of the radio group: 0 idle, 1 normal, 2 lower, 3 lowest.
inline constexpr int kPriorityCount = 4;
inline constexpr int kNormalPriority = 1;
inline constexpr int kNoPriority = -1;

class TPreferenceModel {
 public:
  // The show step: the folder box (as this system names the folder), the switches whose keys
  // are 1, whether the quality controls are enabled, quality and priority.
  void Load(const TSettings& settings);

  const std::string& Folder() const { return Folder_; }
  bool FullSize() const { return FullSize_; }
  bool SmallSize() const { return SmallSize_; }
  bool Bmp() const { return Bmp_; }
  bool Jpg() const { return Jpg_; }
  bool QualityEnabled() const { return QualityEnabled_; }
  int Quality() const { return Quality_; }
  int Priority() const { return Priority_; }
  int Simultaneous() const { return Simultaneous_; }
  bool KeepSourceDate() const { return KeepSourceDate_; }
  void ChooseKeepSourceDate(bool on) { KeepSourceDate_ = on; }

  // A click has just set a switch to `checked`. At least one size and one format stay chosen:
  // unchecking one while its partner is unchecked checks it again. A click on JPG enables the
  // quality controls exactly when JPG ends up checked.
  void FullSizeClick(bool checked);
  void SmallSizeClick(bool checked);
  void BmpClick(bool checked);
  void JpgClick(bool checked);

  // The bar or the number box moved to `quality`: a value in 1..100 becomes the quality both
  // show; another is refused. Returns whether it was taken.
  bool ChangeQuality(int quality);

  // Chooses a radio item; -1 chooses none. Other values are clamped as a radio group does.
  void ChoosePriority(int index);
  // How many files convert at once, kept within 1..TSettings::MaxSimultaneous().
  void ChooseSimultaneous(int count);

  // "&Default": the default folder, BMP and full size only, normal priority, quality 20, one
  // conversion at a time, converted files dated now.
  // Writes nothing.
  void Default();

  // "&Ok": writes the folder (the default folder when the box is empty), the four switches as
  // 1 or 0, the quality when it is above 0, the chosen priority index, the number of
  // simultaneous conversions and whether converted files take their source's date.
  void Ok(TSettings& settings) const;

  // "&Brows" came back with selectedDir: a folder that is not empty and differs from the box
  // is stored at once (closing the dialog with Cancel keeps it) and becomes the box's text.
  // Returns whether it did.
  bool AcceptBrowsedFolder(TSettings& settings, const std::string& selectedDir);

  // "&Open": shows the stored snapshot folder in the file manager when the box's text is
  // longer than 2 characters. Returns False when it did not ask or nothing handled the folder
  // (a message then gives the folder's path).
  bool OpenFolder(const TSettings& settings) const;

 private:
  std::string Folder_;
  // Unchecked as designed, until a show finds their keys at 1.
  bool FullSize_ = false;
  bool SmallSize_ = false;
  bool Bmp_ = false;
  bool Jpg_ = false;
  bool QualityEnabled_ = false;
  int Quality_ = kMinJpgQuality;
  int Priority_ = kNoPriority;
  int Simultaneous_ = 1;
  bool KeepSourceDate_ = false;
};

}  // namespace zanto::app
