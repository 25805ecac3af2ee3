// Every kind of source users bring (the fixture matrix) into one format of every family, through
// zanto-convert as a user runs it, judged by the ffmpeg program: no crash, no empty file, an
// output that decodes without errors, the source's duration, picture and sound starting
// together, and the picture's shape kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <sstream>

#include "platform/IniFile.h"
#include "support/FFprobe.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

namespace zanto::test {
namespace {

const std::string kConvert = std::string(ZANTO_BIN_DIR) + "/zanto-convert";

// One format of each family of the catalogue.
struct TFamily {
  int Code;
  const char* Name;
  bool AudioOnly;
  double FrameShape = 0;  // the shape a disc frame is shown at; 0: square pixels
};
const TFamily kFamilies[] = {
    {100, "Mp4Mpeg4", false}, {101, "Mp4H264", false},        {1400, "ThreeGpH263", false},
    {0, "Wmv", false},        {207, "AviXvid", false},        {1900, "Flv", false},
    {1800, "Mov", false},     {2201, "DvdPal", false, 16.0 / 9}, {2401, "VcdPal", false, 4.0 / 3},
    {2500, "Mkv", false},     {300, "Mp3", true},             {302, "M4a", true},
    {304, "Wav", true}};

const char* const kSources[] = {
    "w426.mp4",      "w636.mp4",      "w854.mp4",       "w853.mkv",      "h271.mkv",
    "tiny1x1.mkv",   "tiny2x2.mkv",   "pal_16x15.mp4",  "pal_64x45.mp4", "ntsc_32x27.mp4",
    "rot90.mp4",     "rot270.mp4",    "interlaced.mpg", "vfr.mkv",       "h264_10bit.mkv",
    "hevc_10bit.mp4", "yuv422p.mkv",  "yuv444p.mkv",    "rgb.mov",       "audio51.mp4",
    "mono8k.mkv",    "hires.mkv",     "twoaudio.mkv",   "noaudio.mp4",   "audio_only.m4a",
    "cover.mp3",     "ts10.ts",       "midgop.ts"};

// The zoom of a case: each source meets each zoom, and so does each family, without running
// every combination.
enum class TZoom { Own, Full, Pan };
const char* ZoomOption(TZoom zoom) {
  return zoom == TZoom::Full ? " --zoom full" : zoom == TZoom::Pan ? " --zoom pan" : "";
}

struct TCase {
  std::string Source;
  TFamily Family;
  TZoom Zoom;
  bool Crop;  // a 2-pixel crop on every side: the frame hook runs
};

std::vector<TCase> AllCases() {
  std::vector<TCase> cases;
  const int sources = static_cast<int>(std::size(kSources));
  for (int s = 0; s < sources; ++s) {
    for (int f = 0; f < static_cast<int>(std::size(kFamilies)); ++f) {
      const auto zoom = static_cast<TZoom>((s + f) % 3);
      cases.push_back({kSources[s], kFamilies[f], zoom, (s + f) % 4 == 3});
    }
  }
  return cases;
}

std::string CaseName(const TCase& c) {
  std::string name = c.Source.substr(0, c.Source.find('.')) + "_" + c.Family.Name;
  std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
  return name;
}

// The display aspect of a video stream as it is shown: turned upright when its display matrix
// says so.
double ShownAspect(const ProbeStream& video) {
  const double aspect = video.DisplayAspect();
  return (std::abs(video.Rotation) == 90 || std::abs(video.Rotation) == 270) ? 1.0 / aspect : aspect;
}

// The first moving video stream (a cover picture does not count).
const ProbeStream* MovingVideo(const ProbeResult& probe) {
  for (const auto& s : probe.Streams)
    if (s.CodecType == "video" && !s.AttachedPicture) return &s;
  return nullptr;
}

// When a stream's first decoded frame starts and its last one ends, as the ffmpeg libraries
// decode it (container durations of program and transport streams are mere estimates).
struct TSpan {
  double Start = 0, End = -1;
  int SampleRate = 0;
  double Length() const { return End - Start; }
};

TSpan DecodedSpan(const std::string& file, int streamIndex) {
  std::string frames;
  RunCommand("ffprobe -v error -select_streams " + std::to_string(streamIndex) +
                 " -show_entries frame=best_effort_timestamp_time,pkt_duration_time,nb_samples,sample_rate"
                 " -of compact=p=0:nk=0 " + ShellQuote(file) + " 2>/dev/null",
             &frames);
  TSpan span;
  bool first = true;
  double previous = 0;
  std::istringstream lines(frames);
  for (std::string line; std::getline(lines, line);) {
    double time = -1, duration = 0;
    int samples = 0, rate = 0;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '|');) {
      const auto eq = field.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
      if (value == "N/A") continue;
      if (key == "best_effort_timestamp_time") time = std::stod(value);
      else if (key == "pkt_duration_time") duration = std::stod(value);
      else if (key == "nb_samples") samples = std::stoi(value);
      else if (key == "sample_rate") rate = std::stoi(value);
    }
    if (time < 0) continue;
    if (rate > 0 && samples > 0) duration = static_cast<double>(samples) / rate;
    // A picture of a variable-rate stream lasts until the next: the last one as long as the gap
    // before it, when its own duration says less.
    if (!first && rate == 0) duration = std::max(duration, time - previous);
    if (first) span.Start = time;
    first = false;
    previous = time;
    span.End = std::max(span.End, time + duration);
    span.SampleRate = rate;
  }
  return span;
}

// Audio codecs that write whole frames and, in some containers, cannot say how much of the
// first and last frame is padding: a decoded stream may run up to two frames longer.
double AudioFramingSec(const ProbeStream& audio) {
  const std::map<std::string, int> samplesPerFrame = {
      {"mp3", 1152}, {"mp2", 1152}, {"aac", 1024}, {"wmav2", 2048}, {"ac3", 1536}, {"vorbis", 1024}};
  const auto it = samplesPerFrame.find(audio.CodecName);
  if (it == samplesPerFrame.end() || audio.SampleRate <= 0) return 0;
  return 2.0 * it->second / audio.SampleRate;
}

// What the ffmpeg program says when it decodes the whole file: the error lines, and the area
// that cropdetect finds with picture in it (0 x 0 when it found none).
struct TDecodeReport {
  int ExitCode = -1;
  std::vector<std::string> Errors;
  int CropWidth = 0, CropHeight = 0;
};

TDecodeReport Decode(const std::string& file, bool video) {
  std::string log;
  TDecodeReport report;
  report.ExitCode = RunCommand("ffmpeg -nostdin -hide_banner -nostats -loglevel level+info -i " +
                                   ShellQuote(file) +
                                   (video ? " -vf cropdetect=limit=24:round=2:reset=0" : "") +
                                   " -f null - 2>&1",
                               &log);
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("[error]") != std::string::npos || line.find("[fatal]") != std::string::npos)
      report.Errors.push_back(line);
    const auto crop = line.find(" crop=");
    if (crop != std::string::npos)
      std::sscanf(line.c_str() + crop, " crop=%d:%d", &report.CropWidth, &report.CropHeight);
  }
  return report;
}

std::string FormatZoom(int code) {
  platform::TIniFile settings(DataDir() + "/zantowmvmp4converter.default.ini");
  return settings.ReadString("formatInfo" + std::to_string(code), "paraZoom", "lbox");
}

class SourceMatrix : public testing::TestWithParam<TCase> {};

TEST_P(SourceMatrix, ConvertsAsTheFfmpegProgramDecodes) {
  const TCase& c = GetParam();
  const std::string source = FixtureDir() + "/matrix/" + c.Source;
  const ProbeResult in = FFprobe(source);
  ASSERT_TRUE(in.Ok) << source;
  ASSERT_EQ(RunCommand("ffmpeg -nostdin -v quiet -i " + ShellQuote(source) + " -f null -"), 0)
      << "the ffmpeg program cannot decode " << source;
  const ProbeStream* inVideo = MovingVideo(in);
  const ProbeStream* inAudio = in.First("audio");
  const bool crop = c.Crop && inVideo && inVideo->Width >= 16 && inVideo->Height >= 16;

  TempDir dir;
  std::string log;
  const int rc = RunCommand(ShellQuote(kConvert) + " --settings " + ShellQuote(dir.File("s.ini")) +
                                " --output-dir " + ShellQuote(dir.File("out")) + " --format " +
                                std::to_string(c.Family.Code) + ZoomOption(c.Zoom) +
                                (crop ? " --crop 2:2:2:2" : "") + " " + ShellQuote(source) + " 2>&1",
                            &log);
  const std::vector<std::string> outputs = FileNamesIn(dir.File("out"));
  // Nothing to convert: a sound format of a file without sound ends with a message, no file.
  if (c.Family.AudioOnly && !inAudio) {
    EXPECT_EQ(rc, 1) << log;
    EXPECT_NE(log.find("FAILED"), std::string::npos) << log;
    EXPECT_TRUE(outputs.empty());
    return;
  }
  ASSERT_EQ(rc, 0) << log;
  ASSERT_EQ(outputs.size(), 1u) << log;
  const std::string output = dir.File("out/" + outputs[0]);
  const ProbeResult out = FFprobe(output);
  ASSERT_TRUE(out.Ok) << output;
  ASSERT_GT(out.Size, 0);
  // A song's cover goes along as a picture beside the sound, which is no video.
  const ProbeStream* outVideo = MovingVideo(out);
  const ProbeStream* outAudio = out.First("audio");
  const bool expectVideo = !c.Family.AudioOnly && inVideo;
  EXPECT_EQ(outVideo != nullptr, expectVideo) << log;
  EXPECT_EQ(outAudio != nullptr, inAudio != nullptr) << log;

  const TDecodeReport decoded = Decode(output, outVideo != nullptr);
  EXPECT_EQ(decoded.ExitCode, 0);
  EXPECT_TRUE(decoded.Errors.empty()) << decoded.Errors.front() << " (" << decoded.Errors.size()
                                      << " error lines)";

  TSpan inVideoSpan, inAudioSpan, outVideoSpan, outAudioSpan;
  if (inVideo) inVideoSpan = DecodedSpan(source, inVideo->Index);
  if (inAudio) inAudioSpan = DecodedSpan(source, inAudio->Index);
  if (outVideo) outVideoSpan = DecodedSpan(output, outVideo->Index);
  if (outAudio) outAudioSpan = DecodedSpan(output, outAudio->Index);
  // Times count from the start of the sound (of the picture without sound), as a viewer sees
  // them: a format of constant frame rate may fill a late first picture's gap by showing it
  // from the start, which keeps picture and sound together.
  const double inOrigin = inAudio ? inAudioSpan.Start : inVideoSpan.Start;
  const double outOrigin = outAudio ? outAudioSpan.Start : outVideoSpan.Start;
  const double priming = outAudio ? AudioFramingSec(*outAudio) / 2 : 0.0;  // one audio frame
  if (outVideo && inVideo) {
    // Ends within a frame of the source, at the slower of the two rates.
    const double frame =
        1.0 / std::max(1.0, std::min(outVideo->AvgFrameRate > 0 ? outVideo->AvgFrameRate : 25.0,
                                     inVideo->AvgFrameRate > 0 ? inVideo->AvgFrameRate : 25.0));
    EXPECT_NEAR(outVideoSpan.End - outOrigin, inVideoSpan.End - inOrigin, frame + priming + 0.01)
        << "end of the picture";
    // The shape: letter-boxed pictures show the source's shape inside their bars; stretched and
    // cut ones fill the frame. Frames have square pixels, except disc frames, which are shown
    // at their standard's shape (MPEG-1 can only approximate its pixels' shape, within 0.2 %).
    const double pixel = outVideo->SampleAspect > 0 ? outVideo->SampleAspect : 1.0;
    if (c.Family.FrameShape > 0) {
      EXPECT_NEAR(outVideo->DisplayAspect(), c.Family.FrameShape, 0.005 * c.Family.FrameShape)
          << "frame " << outVideo->Width << "x" << outVideo->Height << " pixels of " << pixel;
    } else {
      EXPECT_NEAR(pixel, 1.0, 1e-6) << "pixels of " << outVideo->SampleAspect;
    }
    const bool letterBox = c.Zoom == TZoom::Own && FormatZoom(c.Family.Code) == "lbox";
    if (letterBox) {
      ASSERT_GT(decoded.CropHeight, 0) << "no picture found in " << output;
      double expected = ShownAspect(*inVideo);
      if (crop) expected *= (1.0 - 4.0 / inVideo->Width) / (1.0 - 4.0 / inVideo->Height);
      const double inner = pixel * decoded.CropWidth / decoded.CropHeight;
      // 1 %, or what the even bars and cropdetect's reading of a blurred edge (a few pixels)
      // make of a small picture.
      const double tolerance =
          std::max(0.01, 4.5 / std::min(decoded.CropWidth, decoded.CropHeight)) * expected;
      EXPECT_NEAR(inner, expected, tolerance)
          << "inner picture " << decoded.CropWidth << "x" << decoded.CropHeight << " of pixels " << pixel;
    }
  }
  if (outAudio && inAudio) {
    EXPECT_NEAR(outAudioSpan.Length(), inAudioSpan.Length(), 0.05 + AudioFramingSec(*outAudio))
        << "audio duration";
  }
  if (outVideo && outAudio && inVideo && inAudio) {
    // Picture and sound start together, or as they did in the source.
    const double outOffset = outVideoSpan.Start - outAudioSpan.Start;
    const double inOffset = inVideoSpan.Start - inAudioSpan.Start;
    EXPECT_LE(std::min(std::abs(outOffset), std::abs(outOffset - inOffset)), 0.05 + priming)
        << "the picture starts " << outOffset << " s after the sound, in the source " << inOffset;
  }
}

void PrintTo(const TCase& c, std::ostream* os) {
  *os << c.Source << " into " << c.Family.Code << ZoomOption(c.Zoom) << (c.Crop ? " --crop 2:2:2:2" : "");
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, SourceMatrix, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<TCase>& info) { return CaseName(info.param); });

}  // namespace
}  // namespace zanto::test
