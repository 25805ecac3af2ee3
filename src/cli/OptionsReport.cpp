/*
 * Builds the --print-options text for one conversion from the engine's input and output records. A
 * local collector, TLines, appends "  name=value" lines and skips each value that holds its unset
 * marker: empty text, -1 for integers and floats, false for flags, engine::kNoTime for times.
 * OptionsReport fills one collector for the input and one for the output in a fixed order, then
 * joins them under "input:" and "output:" headers that carry the file names.
 */
#include "cli/OptionsReport.h"

#include <cstdio>

#include "engine/OptionText.h"

namespace zanto::cli {
namespace {

class TLines {
 public:
  void Text(const char* name, const std::string& value) {
    if (!value.empty()) Line(name, value);
  }
  // A value of exactly -1 is the unset marker, so it is never printed even when set on purpose.
  void Int(const char* name, int64_t value) {
    if (value != -1) Line(name, std::to_string(value));
  }
  void Float(const char* name, float value) {
    if (value != -1.0f) Line(name, Number(value));
  }
  void Flag(const char* name, bool value) {
    if (value) Line(name, "1");
  }
  void Time(const char* name, int64_t us) {
    // Times are held in microseconds and shown as seconds, e.g. 1500000 becomes "1.5".
    if (us != engine::kNoTime) Line(name, Number(static_cast<double>(us) / 1e6));
  }
  // One "name=value" a line, as the engine reads it.
  void Extra(const std::string& text) {
    // Each name/value pair parsed from the engine's option text becomes its own line, after the
    // named fields that came before the call.
    for (const auto& line : engine::ParseOptionText(text)) Line(line.Name.c_str(), line.Value);
  }
  void Line(const char* name, const std::string& value) { Text_ += std::string("  ") + name + "=" + value + "\n"; }
  // Moves the collected text out, so it is meant to be called once, after all lines are added.
  std::string Take() { return std::move(Text_); }

 private:
  static std::string Number(double value) {
    char buf[32];
    // Six significant digits with trailing zeros dropped: a float 0.7 prints as "0.7", and 1234567
    // prints as "1.23457e+06".
    std::snprintf(buf, sizeof buf, "%.6g", value);
    return buf;
  }
  std::string Text_;
};

}  // namespace

std::string OptionsReport(const engine::TInputOptions& input, const engine::TOutputOptions& output) {
  TLines in;
  in.Text("f", input.FileFormat);
  in.Time("ss", input.StartTime);
  in.Int("programid", input.ProgramID);
  in.Extra(input.ExtOptions);

  TLines out;
  out.Text("f", output.FileFormat);
  out.Int("packetsize", output.PacketSize);
  out.Int("muxrate", output.MuxRate);
  out.Float("muxdelay", output.MuxDelay);
  out.Float("muxpreload", output.MuxPreload);
  out.Text("vcodec", output.VideoCodec);
  out.Text("vpre", output.VideoPreset);
  out.Flag("vn", output.DisableVideo);
  out.Text("r", output.FrameRate);
  out.Text("s", output.FrameSize);
  out.Text("aspect", output.FrameAspectRatio);
  out.Int("croptop", output.CropTop);
  out.Int("cropbottom", output.CropBottom);
  out.Int("cropleft", output.CropLeft);
  out.Int("cropright", output.CropRight);
  out.Int("g", output.GroupOfPictures);
  out.Int("b", output.VideoBitrate);
  out.Int("maxrate", output.VideoMaxRate);
  out.Int("minrate", output.VideoMinRate);
  out.Int("bt", output.VideoBitrateTolerance);
  out.Int("bufsize", output.VideoBufSize);
  out.Int("vsync", output.VideoSync);
  out.Text("vtag", output.VideoTag);
  out.Text("vf", output.VideoFilters);
  out.Text("vlang", output.VideoLanguage);
  out.Text("acodec", output.AudioCodec);
  out.Text("apre", output.AudioPreset);
  out.Flag("an", output.DisableAudio);
  out.Int("vol", output.AudioVolume);
  out.Int("ac", output.AudioChannels);
  out.Int("ar", output.AudioSampleRate);
  out.Int("ab", output.AudioBitrate);
  out.Int("abt", output.AudioBitrateTolerance);
  out.Text("alang", output.AudioLanguage);
  // Audio sync is also left out at 0, on top of the -1 that Int already skips.
  if (output.AudioSync != 0) out.Int("async", output.AudioSync);
  out.Text("atag", output.AudioTag);
  out.Text("scodec", output.SubtitleCodec);
  out.Text("spre", output.SubtitlePreset);
  out.Flag("sn", output.DisableSubtitle);
  out.Text("slang", output.SubtitleLanguage);
  out.Flag("isync", output.InputSync);
  out.Flag("copyts", output.CopyTimestamps);
  out.Time("ss", output.StartTime);
  out.Time("t", output.RecordingTime);
  // Index 0 of both tables is empty, so TargetType must be 1..3 to print anything, and a
  // TargetNorm outside 1..2 adds no prefix; TargetType 3 with TargetNorm 2 gives
  // "target=ntsc-dvd".
  static const char* const kTargetTypes[] = {"", "vcd", "svcd", "dvd"};
  static const char* const kTargetNorms[] = {"", "pal-", "ntsc-"};
  if (output.TargetType > 0 && output.TargetType <= 3)
    out.Line("target", std::string(output.TargetNorm > 0 && output.TargetNorm <= 2 ? kTargetNorms[output.TargetNorm] : "") +
                           kTargetTypes[output.TargetType]);
  out.Flag("join", output.Join);
  out.Text("title", output.Metadata.Title);
  out.Text("author", output.Metadata.Author);
  out.Text("copyright", output.Metadata.Copyright);
  out.Text("comment", output.Metadata.Comment);
  out.Text("album", output.Metadata.Album);
  out.Text("genre", output.Metadata.Genre);
  out.Int("year", output.Metadata.Year);
  out.Int("track", output.Metadata.Track);
  out.Extra(output.ExtOptions);

  // The input block comes first, then the output block, each header followed by its own lines.
  return "input: " + input.FileName + "\n" + in.Take() + "output: " + output.FileName + "\n" + out.Take();
}

}  // namespace zanto::cli
