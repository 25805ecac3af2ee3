#pragma once
// The command line of zanto-convert, parsed into plain values.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zanto::cli {

struct TCliOptions {
  std::vector<std::string> Files;
  std::optional<int> FormatCode;
  std::optional<std::string> OutputDir;
  std::optional<int64_t> TrimStartUs;
  std::optional<int64_t> TrimEndUs;
  bool HasCrop = false;
  int CropTop = 0, CropBottom = 0, CropLeft = 0, CropRight = 0;
  std::optional<std::string> Zoom;
  std::optional<std::string> AudioTrack;  // "all", a number from 1 or a language ("jpn")
  std::optional<std::string> Subtitles;   // "keep", "none", "burn" or "burn:N"
  std::optional<std::string> SettingsFile;
  std::optional<int> Jobs;    // files converted at once, instead of the settings' count
  bool ListFormats = false;
  bool Json = false;          // progress and each file's end as JSON lines on standard output
  bool PrintOptions = false;  // each file's conversion options, nothing converted
  bool KeepPartial = false;   // Ctrl-C keeps the part converted, under a marked name
  bool Version = false;
  bool Help = false;
};

// Raises std::invalid_argument with a message for the user on a bad command line.
TCliOptions ParseCommandLine(const std::vector<std::string>& args);

// "12", "12.5", "01:02:03", "1:02:03.250", "02:03" -> microseconds; nullopt when malformed.
std::optional<int64_t> ParseTimeUs(const std::string& text);

std::string UsageText();
// "zanto-convert VERSION" and a line break, with the version of the build (project VERSION).
std::string VersionLine();

}  // namespace zanto::cli
