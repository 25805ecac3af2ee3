// Every row of the catalogue against the sources that are not a video with sound: a video
// without sound, a sound without picture and a song with its cover picture, converted with
// zanto-convert as a user runs it. Each either converts into a file that keeps what the source
// has (a song stays a song) and that the ffmpeg program decodes without errors, or fails with a
// reason in the user's words, never with the engine's own text.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <sstream>

#include "ShippedFormats.h"
#include "formats/TextCase.h"
#include "support/FFprobe.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

namespace zanto::test {
namespace {

const std::string kConvert = std::string(ZANTO_BIN_DIR) + "/zanto-convert";

// The sources, from the source matrix (make_matrix_sources.sh): each about 1 s.
struct TSource {
  const char* File;
  bool Pictures;  // moving pictures: a cover picture does not count
  bool Sound;
};
const TSource kSources[] = {
    {"noaudio.mp4", true, false},
    {"audio_only.m4a", false, true},
    {"cover.mp3", false, true},
};

// What the engine says when a container refuses its streams; a user must never read it.
const char* const kEngineTexts[] = {"Could not write header", "does not contain any stream",
                                    "Output file #", "incorrect codec parameters"};

// How one conversion ended, from zanto-convert's JSON end event.
struct TRun {
  int ExitCode = -1;
  std::string Log;
  std::string Result;   // "converted", "failed", ...
  std::string Message;
  std::vector<std::string> Outputs;  // the files in the output folder
};

TRun Convert(const TempDir& dir, int code, const std::string& source) {
  TRun run;
  std::string out;
  run.ExitCode = RunCommand(ShellQuote(kConvert) + " --json --settings " + ShellQuote(dir.File("s.ini")) +
                                " --output-dir " + ShellQuote(dir.File("out")) + " --format " +
                                std::to_string(code) + " " + ShellQuote(source) + " 2>&1",
                            &out);
  run.Log = out;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const QJsonObject event = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    if (event["event"].toString() != "end") continue;
    run.Result = event["result"].toString().toStdString();
    run.Message = event["message"].toString().toStdString();
  }
  run.Outputs = FileNamesIn(dir.File("out"));
  return run;
}

const ProbeStream* MovingVideo(const ProbeResult& probe) {
  for (const auto& s : probe.Streams)
    if (s.CodecType == "video" && !s.AttachedPicture) return &s;
  return nullptr;
}

// The length ffprobe gives a stream, else the file's.
double LengthOf(const ProbeResult& probe, const ProbeStream& stream) {
  const double known = stream.KnownDuration();
  return known > 0 ? known : probe.Duration;
}

class CatalogueSources : public testing::TestWithParam<TShippedFormat> {};

TEST_P(CatalogueSources, ConvertEachOrSayWhyNot) {
  const TShippedFormat& format = GetParam();
  const formats::TFormatStore store = ShippedStore(ShippedDefaultSettingsFile());
  // What the row holds, from its shipped data.
  const bool soundOnly = store.ReadChoice(format.Code, "paraVideoEncoder", "").find_first_not_of(' ') ==
                         std::string::npos;
  const bool dv = formats::Lower(store.FileExt(format.Code)) == "dv";
  // The PSP's container takes pictures only beside sound: pictures without sound get silence.
  const bool psp = formats::Lower(store.Format(format.Code)) == "psp";

  for (const TSource& source : kSources) {
    SCOPED_TRACE(std::string(source.File) + " into " + std::to_string(format.Code) + " " + format.Caption);
    const std::string sourceFile = FixtureDir() + "/matrix/" + source.File;
    const ProbeResult in = FFprobe(sourceFile);
    ASSERT_TRUE(in.Ok) << sourceFile;
    TempDir dir;
    const TRun run = Convert(dir, format.Code, sourceFile);
    for (const char* text : kEngineTexts)
      EXPECT_EQ(run.Message.find(text), std::string::npos) << run.Message;

    // The rows that cannot hold the source say why in the user's words.
    const char* reason = soundOnly && !source.Sound ? "no sound"
                         : dv && !source.Pictures   ? "pictures"
                                                    : nullptr;
    if (reason) {
      EXPECT_EQ(run.ExitCode, 1) << run.Log;
      EXPECT_EQ(run.Result, "failed") << run.Log;
      EXPECT_NE(run.Message.find(reason), std::string::npos) << run.Message;
      EXPECT_TRUE(run.Outputs.empty());
      continue;
    }

    ASSERT_EQ(run.ExitCode, 0) << run.Log;
    EXPECT_EQ(run.Result, "converted") << run.Log;
    ASSERT_EQ(run.Outputs.size(), 1u) << run.Log;
    const std::string output = dir.File("out/" + run.Outputs[0]);
    const ProbeResult out = FFprobe(output);
    ASSERT_TRUE(out.Ok) << output;
    const ProbeStream* video = MovingVideo(out);
    const ProbeStream* audio = out.First("audio");
    // A song stays a song: its cover becomes no moving picture.
    EXPECT_EQ(video != nullptr, source.Pictures && !soundOnly) << run.Log;
    const bool silentTrack = psp && source.Pictures && !source.Sound;
    EXPECT_EQ(audio != nullptr, source.Sound || silentTrack) << run.Log;

    const DecodeReport decoded = DecodeWithFFmpeg(output);
    EXPECT_EQ(decoded.ExitCode, 0);
    EXPECT_TRUE(decoded.Errors.empty()) << decoded.Errors.front() << " (" << decoded.Errors.size()
                                        << " error lines)";
    if (audio && source.Sound) {
      // The whole sound, not a part (the sources last about a second).
      EXPECT_NEAR(LengthOf(out, *audio), LengthOf(in, *in.First("audio")), 0.15);
    }
    if (audio && silentTrack && video) {
      EXPECT_LT(MaxVolumeDb(output), -60.0) << "the added track is not silent";
      // As long as the pictures it accompanies, within an audio frame or two.
      EXPECT_NEAR(LengthOf(out, *audio), LengthOf(out, *video), 0.1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRow, CatalogueSources, testing::ValuesIn(ShippedFormats()),
                         [](const testing::TestParamInfo<TShippedFormat>& info) {
                           return "Code" + std::to_string(info.param.Code);
                         });

}  // namespace
}  // namespace zanto::test
