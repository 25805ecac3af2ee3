/*
 * Runs the ffprobe and ffmpeg command-line programs through a shell pipe and turns what they print
 * into test data. RunCommand collects a command's standard output and exit code, and ShellQuote
 * makes each path a single shell word. FFprobe parses ffprobe's JSON into a ProbeResult holding
 * one ProbeStream per stream, with unknown numbers left at -1 or 0. DecodeWithFFmpeg and
 * MaxVolumeDb instead scan ffmpeg's log text line by line.
 */
#include "support/FFprobe.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <sys/wait.h>

namespace zanto::test {
namespace {

// ffprobe writes rates as "num/den", so "30000/1001" gives 29.97; a zero denominator such as "0/0"
// gives 0, and text without exactly one slash is read as a plain number.
double Rate(const QString& text) {
  const auto parts = text.split('/');
  if (parts.size() != 2) return text.toDouble();
  const double den = parts[1].toDouble();
  return den == 0 ? 0 : parts[0].toDouble() / den;
}

// ffprobe's JSON gives many numbers as strings, such as "duration": "1.000000", so both forms are
// accepted; an unreadable string or a missing value yields the fallback.
double Number(const QJsonValue& v, double fallback) {
  if (v.isString()) {
    bool ok = false;
    double d = v.toString().toDouble(&ok);
    return ok ? d : fallback;
  }
  return v.isDouble() ? v.toDouble() : fallback;
}

// Tag values are read as text, so a value that is not a string becomes empty.
std::map<std::string, std::string> Tags(const QJsonObject& obj) {
  std::map<std::string, std::string> tags;
  const QJsonObject t = obj.value("tags").toObject();
  for (auto it = t.begin(); it != t.end(); ++it)
    tags[it.key().toStdString()] = it.value().toString().toStdString();
  return tags;
}

}  // namespace

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // A quote cannot be escaped inside single quotes: close the quoting, add an escaped quote,
    // then reopen, so it's becomes 'it'\''s'.
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

// Passing a null output discards the text. Returns -1 when the pipe cannot open or the shell did
// not exit normally, for example when it was killed by a signal.
int RunCommand(const std::string& command, std::string* output) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buf{};
  size_t n;
  // Read until end of file before pclose, so the exit status covers the whole run.
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
    if (output) output->append(buf.data(), n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives 0 when the size is unknown and treats a missing sample aspect as square pixels; for
// example, 720x576 with 16:15 pixels gives 1.333.
double ProbeStream::DisplayAspect() const {
  if (Width <= 0 || Height <= 0) return 0;
  return (SampleAspect > 0 ? SampleAspect : 1.0) * Width / Height;
}

// When no duration is given, falls back to the stream's DURATION tag, so "00:00:01.020000000"
// becomes 1.02; returns -1 when neither is known.
double ProbeStream::KnownDuration() const {
  if (Duration > 0) return Duration;
  const auto tag = Tags.find("DURATION");
  if (tag == Tags.end()) return -1;
  // "HH:MM:SS.fraction"
  int h = 0, m = 0;
  double sec = 0;
  if (std::sscanf(tag->second.c_str(), "%d:%d:%lf", &h, &m, &sec) != 3) return -1;
  return h * 3600.0 + m * 60.0 + sec;
}

const ProbeStream* ProbeResult::First(const std::string& codecType) const {
  for (const auto& s : Streams)
    if (s.CodecType == codecType) return &s;
  return nullptr;
}

int ProbeResult::Count(const std::string& codecType) const {
  int n = 0;
  for (const auto& s : Streams) n += s.CodecType == codecType;
  return n;
}

ProbeResult FFprobe(const std::string& file) {
  ProbeResult result;
  std::string json;
  const int rc = RunCommand("ffprobe -v error -show_streams -show_format -of json " +
                                ShellQuote(file) + " 2>/dev/null",
                            &json);
  // Ok stays false when ffprobe fails or prints no format object.
  if (rc != 0) return result;
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
  const QJsonObject format = root.value("format").toObject();
  if (format.isEmpty()) return result;
  result.Ok = true;
  result.FormatName = format.value("format_name").toString().toStdString();
  result.Duration = Number(format.value("duration"), -1);
  result.StartTime = Number(format.value("start_time"), 0);
  result.Size = static_cast<int64_t>(Number(format.value("size"), -1));
  result.BitRate = static_cast<int64_t>(Number(format.value("bit_rate"), -1));
  result.Tags = Tags(format);
  for (const auto& v : root.value("streams").toArray()) {
    const QJsonObject s = v.toObject();
    ProbeStream ps;
    ps.Index = s.value("index").toInt(-1);
    ps.CodecType = s.value("codec_type").toString().toStdString();
    ps.CodecName = s.value("codec_name").toString().toStdString();
    ps.CodecTag = s.value("codec_tag_string").toString().toStdString();
    ps.Profile = s.value("profile").toString().toStdString();
    ps.Level = s.value("level").toInt(-1);
    ps.Width = s.value("width").toInt(0);
    ps.Height = s.value("height").toInt(0);
    ps.PixFmt = s.value("pix_fmt").toString().toStdString();
    ps.AvgFrameRate = Rate(s.value("avg_frame_rate").toString());
    ps.RFrameRate = Rate(s.value("r_frame_rate").toString());
    ps.RFrameRateText = s.value("r_frame_rate").toString().toStdString();
    const QString sar = s.value("sample_aspect_ratio").toString();
    // A ratio such as "0:1" leaves SampleAspect at its default.
    if (sar.contains(':')) {
      const auto terms = sar.split(':');
      if (terms[1].toDouble() > 0) ps.SampleAspect = terms[0].toDouble() / terms[1].toDouble();
    }
    ps.AttachedPicture = s.value("disposition").toObject().value("attached_pic").toInt() == 1;
    // When several side data entries carry a rotation, the last one wins.
    for (const auto& side : s.value("side_data_list").toArray())
      if (side.toObject().contains("rotation")) ps.Rotation = side.toObject().value("rotation").toInt();
    ps.TimeBase = s.value("time_base").toString().toStdString();
    ps.SampleRate = static_cast<int>(Number(s.value("sample_rate"), 0));
    ps.Channels = s.value("channels").toInt(0);
    ps.SampleFmt = s.value("sample_fmt").toString().toStdString();
    ps.StartTime = Number(s.value("start_time"), 0);
    ps.Duration = Number(s.value("duration"), -1);
    ps.BitRate = static_cast<int64_t>(Number(s.value("bit_rate"), -1));
    ps.NbFrames = static_cast<int64_t>(Number(s.value("nb_frames"), -1));
    ps.Tags = Tags(s);
    result.Streams.push_back(ps);
  }
  return result;
}

DecodeReport DecodeWithFFmpeg(const std::string& file) {
  std::string log;
  DecodeReport report;
  // With level+info, each log line is prefixed by its level in brackets, so errors are found by
  // the "[error]" and "[fatal]" tags.
  report.ExitCode = RunCommand("ffmpeg -nostdin -hide_banner -nostats -loglevel level+info -i " +
                                   ShellQuote(file) + " -f null - 2>&1",
                               &log);
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (line.find("[error]") != std::string::npos || line.find("[fatal]") != std::string::npos)
      report.Errors.push_back(line);
  return report;
}

double MaxVolumeDb(const std::string& file) {
  std::string log;
  RunCommand("ffmpeg -nostdin -hide_banner -nostats -i " + ShellQuote(file) +
                 " -map 0:a:0 -af volumedetect -f null - 2>&1",
             &log);
  // Gives NaN when no max_volume line appears, as with no audio stream; "-inf" marks digital
  // silence. The 12 skips "max_volume: ", and stod stops before " dB".
  const auto at = log.find("max_volume: ");
  if (at == std::string::npos) return std::nan("");
  const std::string value = log.substr(at + 12);
  return value.rfind("-inf", 0) == 0 ? -std::numeric_limits<double>::infinity() : std::stod(value);
}

}  // namespace zanto::test
