#pragma once
// The section "settings" of the settings file: each key read with its default and range rule
// on every access, each change written at once. Nothing is kept in memory.
#include <string>

#include "platform/IniFile.h"

namespace zanto::app {

inline constexpr const char* kSettingsSection = "settings";
inline constexpr const char* kDefaultOutputDir = "c:\\videoconverter";
inline constexpr const char* kDefaultSnapshotDir = "C:\\videoconverter";

class TSettings {
 public:
  explicit TSettings(std::string fileName) : Ini_(std::move(fileName)) {}

  const std::string& FileName() const { return Ini_.FileName(); }
  platform::TIniFile& Ini() { return Ini_; }

  std::string OutPutDir() const;             // "c:\videoconverter"
  void SetOutPutDir(const std::string& dir);
  int FormatCode() const;                    // 1
  std::string FormatName() const;            // "iPod Video MPEG-4"
  int OutPutFormat() const;                  // 0
  int SkinIndex() const;                     // 0
  void SetSkinIndex(int index);
  int Volume() const;                        // 0; outside 0..128 reads as 64
  void SetVolume(int volume);
  int Mute() const;                          // raw value, 0 by default (1 = muted)
  void SetMute(bool muted);
  int Priority() const;                      // 1
  void SetPriority(int priority);
  std::string SnapOutPutDir() const;         // "C:\videoconverter"
  void SetSnapOutPutDir(const std::string& dir);
  bool SnapFullSize() const;                 // 1
  void SetSnapFullSize(bool on);             // 1 or 0
  bool SnapSmallSize() const;                // 1
  void SetSnapSmallSize(bool on);
  bool SnapBmp() const;                      // 1
  void SetSnapBmp(bool on);
  bool SnapJpg() const;                      // 1
  void SetSnapJpg(bool on);
  int JpgCmp() const;                        // 30
  void SetJpgCmp(int quality);               // written only when above 0
  // How many files convert at once: 1 by default, kept within 1..MaxSimultaneous().
  int Simultaneous() const;
  void SetSimultaneous(int count);
  // Whether a converted file takes its source's modification time ("sourcedate", 0 by
  // default): a library sorted by date keeps its order.
  bool KeepSourceDate() const;
  void SetKeepSourceDate(bool on);

  // The most files that may convert at once: one per processor core.
  static int MaxSimultaneous();

 private:
  platform::TIniFile Ini_;
};

}  // namespace zanto::app
