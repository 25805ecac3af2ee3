// "silent_audio": pictures without sound get a silent track as long as the pictures, for the
// containers that hold pictures only beside sound (the PSP's); a source with sound keeps its own.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineHarness.h"
#include "support/FFprobe.h"

namespace zanto::engine::test {
namespace {

using zanto::test::Fixture;
using zanto::test::ProbeResult;
using zanto::test::TempDir;

TOutputOptions Psp(bool silentAudio) {
  TOutputOptions o;
  o.FileFormat = "psp";
  o.VideoCodec = "mpeg4";
  o.AudioCodec = "aac";
  o.FrameSize = "320x240";
  o.AudioSampleRate = 24000;
  if (silentAudio) o.ExtOptions = "silent_audio=1";
  return o;
}

TEST(SilentTrack, AccompaniesPicturesWithoutSoundAsLongAsThey) {
  struct TCase {
    const char* Name;
    const char* Source;
    TOutputOptions Options;
    int64_t RecordingTimeUs;  // kNoTime: the whole source
    bool Silent;              // the sound is the added silence, not the source's own
  };
  const TCase cases[] = {
      {"pictures alone", "video_only.mp4", Psp(true), kNoTime, true},
      {"pictures alone, first second", "video_only.mp4", Psp(true), 1'000'000, true},
      {"pictures with sound", "clip.mp4", Psp(true), kNoTime, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EngineHarness h;
    TempDir dir;
    const std::string output = dir.File("out.mp4");
    TOutputOptions options = c.Options;
    options.RecordingTime = c.RecordingTimeUs;
    const TTerminateInfo end = h.Convert(Fixture(c.Source), output, options);
    ASSERT_FALSE(end.Exception) << end.ExceptionMsg;

    const ProbeResult out = zanto::test::FFprobe(output);
    ASSERT_TRUE(out.Ok);
    EXPECT_EQ(out.Count("video"), 1);
    ASSERT_EQ(out.Count("audio"), 1);
    EXPECT_EQ(out.First("audio")->SampleRate, 24000);
    const zanto::test::DecodeReport decoded = zanto::test::DecodeWithFFmpeg(output);
    EXPECT_EQ(decoded.ExitCode, 0);
    EXPECT_TRUE(decoded.Errors.empty()) << decoded.Errors.front();
    const double loudest = zanto::test::MaxVolumeDb(output);
    if (c.Silent) {
      EXPECT_LT(loudest, -60.0);
    } else {
      EXPECT_GT(loudest, -30.0) << "the source's tone is gone";
    }
    const double video = out.First("video")->Duration;
    const double audio = out.First("audio")->Duration;
    // As long as the pictures, within an audio frame and a picture.
    EXPECT_NEAR(audio, video, 0.09);
    if (c.RecordingTimeUs != kNoTime) {
      EXPECT_NEAR(video, c.RecordingTimeUs / 1e6, 0.05);
    }
  }
}

// Without the option the output has pictures alone, as the source.
TEST(SilentTrack, IsAddedOnlyWhenAsked) {
  EngineHarness h;
  TempDir dir;
  const std::string output = dir.File("out.mp4");
  TOutputOptions options = Psp(false);
  options.FileFormat = "";
  const TTerminateInfo end = h.Convert(Fixture("video_only.mp4"), output, options);
  ASSERT_FALSE(end.Exception) << end.ExceptionMsg;
  const ProbeResult out = zanto::test::FFprobe(output);
  EXPECT_EQ(out.Count("video"), 1);
  EXPECT_EQ(out.Count("audio"), 0);
}

}  // namespace
}  // namespace zanto::engine::test
