#pragma once
// A settings file and a format file in a fresh folder, with helpers to write their sections.
#include <string>

#include "formats/FormatStore.h"
#include "support/TempDir.h"

namespace zanto::test {

class TFormatFiles {
 public:
  TFormatFiles()
      : Store(Dir.File("settings.ini"), Dir.File("format.ini")),
        Settings(Store.SettingsFileName()),
        Formats(Store.FormatFileName()) {}

  // A format of code: its container (Format keyword, extension), the chosen video encoder, the
  // AAC encoder, 320x240 and the volume unchanged.
  void WriteFormat(int code, const std::string& format, const std::string& ext, const std::string& videoEncoder) {
    Formats.WriteString(formats::FormatSection(code), "Format", format);
    Formats.WriteString(formats::FormatSection(code), "FileExt", ext);
    Store.WriteChoice(code, "paraVideoEncoder", videoEncoder);
    Store.WriteChoice(code, "paraAudioEncoder", "libfaac");
    Store.WriteChoice(code, "paraVideoSize", "320x240");
    Store.WriteChoice(code, "paraVolume", "256");
  }

  TempDir Dir;
  formats::TFormatStore Store;
  platform::TIniFile Settings;
  platform::TIniFile Formats;
};

}  // namespace zanto::test
