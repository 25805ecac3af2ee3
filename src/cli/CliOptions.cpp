/*
 * Turns the converter's command-line words into a TCliOptions, checking each value as it is read
 * and throwing std::invalid_argument with a message for the user at the first bad one. Trim times
 * go through ParseTimeUs, which shares the file's two strict number readers with the other
 * options. UsageText and VersionLine give the texts printed for --help and --version.
 */
#include "cli/CliOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace zanto::cli {
namespace {

// Only a whole string holding a non-negative decimal passes: from_chars takes no leading space or
// plus sign, and "1.5x" fails because ptr stops short of the end.
std::optional<double> ParseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// Same whole-string rule for integers; an empty string or a value beyond int's range gives
// nullopt, while a minus sign is accepted and left to callers to reject.
std::optional<int> ParseInt(const std::string& text) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// Reads S, M:S or H:M:S, with a fraction only in the last part, into whole microseconds. Example:
// "1:02:03.5" splits into 1, 02 and 03.5; the loop gives (1*60+2)*60+3.5 = 3723.5 s, returned as
// 3723500000. A lone "90" is 90 s, but "1:90" fails.
std::optional<int64_t> ParseTimeUs(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ':')) parts.push_back(part);
  // getline yields no empty piece after a trailing colon, so "1:" would otherwise read as "1";
  // parts.empty() is tested first so text.back() is never reached for an empty string.
  if (parts.empty() || parts.size() > 3 || text.back() == ':') return std::nullopt;
  double seconds = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::optional<double> v;
    if (last) {
      v = ParseNumber(parts[i]);
    } else if (const auto whole = ParseInt(parts[i])) {
      v = *whole;
    }
    if (!v || *v < 0) return std::nullopt;
    // Only middle parts are capped below 60; the first part may be any size, so "120:00" is two
    // hours.
    if (!last && i > 0 && *v >= 60) return std::nullopt;
    if (last && parts.size() > 1 && *v >= 60) return std::nullopt;
    seconds = seconds * 60 + *v;
  }
  // Rounding to the nearest microsecond keeps small binary errors in the product from dropping a
  // value one microsecond short.
  return static_cast<int64_t>(std::llround(seconds * 1e6));
}

// Options and files may be mixed in any order, and a repeated option replaces its earlier value.
TCliOptions ParseCommandLine(const std::vector<std::string>& args) {
  TCliOptions o;
  // Takes the next word as the option's value by advancing the caller's index, so the loop never
  // reads it as a file or option; a value starting with '-' is taken as is, and an option as the
  // last word throws.
  const auto value = [&](size_t& i, const std::string& name) -> std::string {
    if (i + 1 >= args.size()) throw std::invalid_argument("Option " + name + " needs a value");
    return args[++i];
  };
  bool filesOnly = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" and any word not starting with '-' are files, and after "--" every word is, so
    // files named like options can still be given.
    if (filesOnly || a.empty() || a[0] != '-' || a == "-") {
      o.Files.push_back(a);
    } else if (a == "--") {
      filesOnly = true;
    } else if (a == "--help" || a == "-h") {
      o.Help = true;
    } else if (a == "--list-formats") {
      o.ListFormats = true;
    } else if (a == "--json") {
      o.Json = true;
    } else if (a == "--print-options") {
      o.PrintOptions = true;
    } else if (a == "--keep-partial") {
      o.KeepPartial = true;
    } else if (a == "--version") {
      o.Version = true;
    } else if (a == "--format") {
      const std::string v = value(i, a);
      const auto code = ParseInt(v);
      // Code 0 is allowed; whether a format has this code is not checked here.
      if (!code || *code < 0) throw std::invalid_argument("Bad format code '" + v + "'");
      o.FormatCode = code;
    } else if (a == "--jobs" || a == "-j") {
      const std::string v = value(i, a);
      const auto jobs = ParseInt(v);
      if (!jobs || *jobs < 1) throw std::invalid_argument("Bad number of jobs '" + v + "'");
      o.Jobs = jobs;
    } else if (a == "--output-dir") {
      o.OutputDir = value(i, a);
    } else if (a == "--settings") {
      o.SettingsFile = value(i, a);
    } else if (a == "--trim-start" || a == "--trim-end") {
      const std::string v = value(i, a);
      const auto t = ParseTimeUs(v);
      if (!t) throw std::invalid_argument("Bad time '" + v + "' for " + a);
      (a == "--trim-start" ? o.TrimStartUs : o.TrimEndUs) = t;
    } else if (a == "--crop") {
      const std::string v = value(i, a);
      std::vector<int> n;
      std::stringstream in(v);
      std::string part;
      while (std::getline(in, part, ':')) {
        const auto x = ParseInt(part);
        // An empty piece, as in "1::2:3", fails ParseInt and throws.
        if (!x || *x < 0) throw std::invalid_argument("Bad crop '" + v + "': use T:B:L:R");
        n.push_back(*x);
      }
      // A trailing colon leaves three pieces and is rejected here.
      if (n.size() != 4) throw std::invalid_argument("Bad crop '" + v + "': use T:B:L:R");
      o.HasCrop = true;
      // The picture is cut in whole chroma pairs.
      o.CropTop = n[0] & ~1;
      o.CropBottom = n[1] & ~1;
      o.CropLeft = n[2] & ~1;
      o.CropRight = n[3] & ~1;
    } else if (a == "--zoom") {
      const std::string v = value(i, a);
      if (v != "full" && v != "lbox" && v != "pan")
        throw std::invalid_argument("Bad zoom '" + v + "': use full, lbox or pan");
      o.Zoom = v;
    } else if (a == "--audio-track") {
      const std::string v = value(i, a);
      const auto number = ParseInt(v);
      // A language is one to eight letters of either case, such as "jpn"; mixed text such as "en1"
      // passes neither this nor the number test.
      const bool language = !v.empty() && v.size() <= 8 &&
                            std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isalpha(c); });
      if (v != "all" && !(number && *number >= 1) && !language)
        throw std::invalid_argument("Bad audio track '" + v + "': use a number from 1, a language such as jpn, or all");
      o.AudioTrack = v;
    } else if (a == "--subtitles") {
      const std::string v = value(i, a);
      // rfind at position 0 is a prefix test; the rest must be a whole number of at least 1, so
      // "burn:" and "burn:0" throw.
      const auto track = v.rfind("burn:", 0) == 0 ? ParseInt(v.substr(5)) : std::nullopt;
      if (v != "keep" && v != "none" && v != "burn" && !(track && *track >= 1))
        throw std::invalid_argument("Bad subtitles '" + v + "': use keep, none, burn or burn:N");
      o.Subtitles = v;
    } else {
      throw std::invalid_argument("Unknown option " + a + " (see --help)");
    }
  }
  // Checked after the loop so the two trim options may come in either order; equal times are
  // rejected too.
  if (o.TrimStartUs && o.TrimEndUs && *o.TrimEndUs <= *o.TrimStartUs)
    throw std::invalid_argument("--trim-end must be after --trim-start");
  // Help, version and the catalogue listing are the only requests that need no input file.
  if (!o.Help && !o.Version && !o.ListFormats && o.Files.empty())
    throw std::invalid_argument("No input file given (see --help)");
  return o;
}

std::string UsageText() {
  return R"USAGE(Usage: zanto-convert [options] FILE...
Converts each FILE into the current output format of the settings file.

Options:
  --format CODE        convert to the format with this catalogue code (see --list-formats)
                       instead of the settings' current format
  --output-dir DIR     write the converted files into DIR (created when missing) instead of
                       the settings' output folder
  --trim-start TIME    start each conversion at TIME (seconds, or HH:MM:SS[.mmm])
  --trim-end TIME      end each conversion at TIME
  --crop T:B:L:R       cut T, B, L and R source pixels at the top, bottom, left and right
                       (rounded down to even numbers)
  --zoom full|lbox|pan fit the picture by stretching (full), with black bars (lbox) or by
                       cutting the sides (pan), instead of the format's own choice
  --audio-track TRACK  keep this sound track: a number from 1, the first in a language as
                       the file names it (eng, jpn), or all (where the format holds several);
                       by default the track the source marks as its default, else the first
  --subtitles keep|none|burn[:N]
                       keep the source's subtitles where the format holds them (the
                       default; a subtitle file beside the source, such as NAME.srt or
                       NAME.en.srt, when it has none), leave them out, or draw the default
                       text subtitles (or track N, the file beside the source counted
                       after the source's own tracks) into the picture
  --settings FILE      use FILE as the settings file
  -j, --jobs N         convert N files at the same time (at most one per processor core)
                       instead of the settings' count of simultaneous conversions
  --json               print one JSON object a line on standard output instead of the
                       progress line and the summary: one for each progress report and one
                       for each file's end, with the members event ("progress" or "end"),
                       file, output, percent, fps, timeLeft (seconds), size (bytes),
                       result ("converting", "converted", "failed" or "stopped") and
                       message (why a file failed or stopped, or that its source ends
                       early); numbers not yet known are null
  --keep-partial       when Ctrl-C stops a file, keep the part converted so far as
                       NAME_(new)_(incomplete).EXT instead of removing it
  --print-options      print each file's conversion options (its input's, then its
                       output's, one name=value a line) and convert nothing
  --list-formats       print the catalogue: each format's code, a tab and its caption
  --version            print the program's version
  -h, --help           show this text

Output files are named after their sources with "_(new)" (or "_(new_N)") and the format's
extension; an existing file is never overwritten. Ctrl-C stops the batch and removes the
part of the file being converted (see --keep-partial). A file whose source ends before the
length it declares converts as far as it goes and is reported so.

Exit status: 0 when every file converted, 1 when a file failed, 2 for a bad command line,
130 when interrupted.
)USAGE";
}

// ZANTO_VERSION comes from outside this file and must expand to text that can be appended to a
// std::string.
std::string VersionLine() { return std::string("zanto-convert ") + ZANTO_VERSION + "\n"; }

}  // namespace zanto::cli
