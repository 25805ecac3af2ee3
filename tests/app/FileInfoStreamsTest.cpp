// The file information's stream list and frame count without the window: each row's texts from
// a stream's facts, the frame count rule, and both read from real files.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/FileInfo.h"
#include "support/FFprobe.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/TrackFixtures.h"

namespace zanto::app {
namespace {

// Builds a stream's facts with only the given fields. Unnamed language and title are empty, and
// the stream is neither default nor a cover picture.
media::TStreamInfo Stream(AVMediaType kind, const char* codec, const char* language = "",
                          const char* title = "", bool isDefault = false, bool cover = false) {
  media::TStreamInfo s;
  s.Kind = kind;
  s.Codec = codec;
  s.Language = language;
  s.Title = title;
  s.Default = isDefault;
  s.AttachedPicture = cover;
  return s;
}

// A width and height of -1 stand for an unknown size in the cases below.
media::TVideoStreamInfo Picture(int width, int height) {
  media::TVideoStreamInfo v;
  v.Width = width;
  v.Height = height;
  return v;
}

// A channel count of -1 stands for an unknown count.
media::TAudioStreamInfo Sound(int channels) {
  media::TAudioStreamInfo a;
  a.Channels = channels;
  return a;
}

// Compares a row's six texts in column order: index, kind, codec, language, title, details. The
// ASSERT returns from this helper only, so a malformed case skips just its own checks.
void ExpectRow(const TFileInfoStream& row, const std::vector<std::string>& texts) {
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(row.Index, texts[0]);
  EXPECT_EQ(row.Kind, texts[1]);
  EXPECT_EQ(row.Codec, texts[2]);
  EXPECT_EQ(row.Language, texts[3]);
  EXPECT_EQ(row.Title, texts[4]);
  EXPECT_EQ(row.Details, texts[5]);
}

// Details are built from the known facts, joined by ", ". Video gives "WxH", then "cover picture"
// for an attached picture, then "default". Audio gives "N channels", singular for 1. An unknown
// size or channel count is left out, so case 6 shows only "default". Data and attachment kinds
// have their own names; unknown is "Other".
TEST(FileInfoStreamRow, TextsOfEachKindOfStream) {
  const auto hd = Picture(1920, 1080), unsized = Picture(-1, -1), cover = Picture(600, 600);
  const auto stereo = Sound(2), mono = Sound(1), surround = Sound(6), unknown = Sound(-1);
  struct TCase {
    int Index;
    media::TStreamInfo Stream;
    const media::TVideoStreamInfo* Video;
    const media::TAudioStreamInfo* Audio;
    std::vector<std::string> Texts;
  };
  const TCase cases[] = {
      {0, Stream(AVMEDIA_TYPE_VIDEO, "h264", "und", "", true), &hd, nullptr,
       {"0", "Video", "h264", "und", "", "1920x1080, default"}},
      {1, Stream(AVMEDIA_TYPE_VIDEO, "mpeg4"), &unsized, nullptr, {"1", "Video", "mpeg4", "", "", ""}},
      {2, Stream(AVMEDIA_TYPE_VIDEO, "mjpeg", "", "Front", false, true), &cover, nullptr,
       {"2", "Video", "mjpeg", "", "Front", "600x600, cover picture"}},
      {3, Stream(AVMEDIA_TYPE_AUDIO, "aac", "eng", "Commentary"), nullptr, &stereo,
       {"3", "Audio", "aac", "eng", "Commentary", "2 channels"}},
      {4, Stream(AVMEDIA_TYPE_AUDIO, "flac", "jpn", "日本語", true), nullptr, &mono,
       {"4", "Audio", "flac", "jpn", "日本語", "1 channel, default"}},
      {5, Stream(AVMEDIA_TYPE_AUDIO, "ac3"), nullptr, &surround, {"5", "Audio", "ac3", "", "", "6 channels"}},
      {6, Stream(AVMEDIA_TYPE_AUDIO, "opus", "", "", true), nullptr, &unknown,
       {"6", "Audio", "opus", "", "", "default"}},
      {7, Stream(AVMEDIA_TYPE_SUBTITLE, "subrip", "fre", "Forced", true), nullptr, nullptr,
       {"7", "Subtitle", "subrip", "fre", "Forced", "default"}},
      {8, Stream(AVMEDIA_TYPE_DATA, "bin_data"), nullptr, nullptr, {"8", "Data", "bin_data", "", "", ""}},
      {9, Stream(AVMEDIA_TYPE_ATTACHMENT, ""), nullptr, nullptr, {"9", "Attachment", "", "", "", ""}},
      {10, Stream(AVMEDIA_TYPE_UNKNOWN, ""), nullptr, nullptr, {"10", "Other", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    // Labels each failure with its case index, since the loop shares one source line.
    SCOPED_TRACE("case " + std::to_string(c.Index));
    ExpectRow(FileInfoStreamRow(c.Index, c.Stream, c.Video, c.Audio), c.Texts);
  }
}

// The stated frame count wins. Otherwise the count is the stream duration times the average rate,
// then the file duration times it, rounded to the nearest frame. Examples: 1,020,000 µs × 25 =
// 25.5 gives 26, and 1,018,000 µs × 25 = 25.45 gives 25. NTSC: 1.001 s × 30000/1001 = 30. A
// missing rate, unknown durations or a zero duration give an empty text, not "0".
TEST(FileInfoFrameCount, StatedCountElseDurationTimesRateElseNothing) {
  struct TCase {
    const char* What;
    int64_t FrameCount, StreamUs, FileUs;
    int32_t RateNum, RateDen;
    std::string Shown;
  };
  // The ten-hour case expects 36,000 s × 60000/1001 = 2,160,000,000/1001 = 2,157,842.16, rounded
  // to 2157842; an estimate that lost precision at this size would miss it.
  const TCase cases[] = {
      {"stated count", 50, 2000000, 2000000, 25, 1, "50"},
      {"stated count wins over the estimate", 48, 2000000, 2000000, 25, 1, "48"},
      {"stream duration times rate", -1, 2000000, 9000000, 25, 1, "50"},
      {"file duration when the stream has none", -1, -1, 2003000, 25, 1, "50"},
      {"NTSC rate", -1, 1001000, -1, 30000, 1001, "30"},
      {"half a frame rounds up", -1, 1020000, -1, 25, 1, "26"},
      {"less than half rounds down", -1, 1018000, -1, 25, 1, "25"},
      {"ten hours at 59.94 stay exact", -1, 36000000000, -1, 60000, 1001, "2157842"},
      {"unknown rate", -1, 2000000, 2000000, 0, 0, ""},
      {"unknown durations", -1, -1, -1, 25, 1, ""},
      {"empty stream", -1, 0, 0, 25, 1, ""},
  };
  for (const auto& c : cases) {
    media::TVideoStreamInfo video;
    video.FrameCount = c.FrameCount;
    video.Duration = c.StreamUs;
    video.AvgFrameRateNum = c.RateNum;
    video.AvgFrameRateDen = c.RateDen;
    // The real base rate is not the average; a mix-up would show here.
    video.FrameRateNum = 90000;
    video.FrameRateDen = 1;
    EXPECT_EQ(FileInfoFrameCount(video, c.FileUs), c.Shown) << c.What;
  }
}

class FileInfoFromFile : public testing::Test {
 protected:
  // EXPECT rather than ASSERT, so a failed load is reported yet the facts are still read and
  // returned for the caller's checks.
  TFileInfoFacts Read(const std::string& file) {
    media::TMediaProbe probe;
    EXPECT_TRUE(probe.LoadFile(file)) << probe.LastErrorMessage();
    return ReadFileInfoFacts(file, probe, nullptr);
  }
  std::string Make(const std::string& name) {
    // MakeTrackFixture runs ffmpeg in the test's folder and returns an empty path when that fails.
    const std::string path = test::MakeTrackFixture(dir_.Path(), name);
    EXPECT_FALSE(path.empty()) << "ffmpeg could not make " << name;
    return path;
  }
  test::TempDir dir_;
};

TEST_F(FileInfoFromFile, EveryTrackIsListedWithItsLanguageTitleAndMarks) {
  const TFileInfoFacts facts = Read(Make("tracks.mkv"));
  ASSERT_TRUE(facts.Probed);
  // The same expected rows are used by the window test, so the facts and the window's list are
  // held to one table.
  const std::vector<std::vector<std::string>>& rows = zanto::test::kTracksMkvRows;
  ASSERT_EQ(facts.Streams.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    ExpectRow(facts.Streams[i], rows[i]);
  }
  // Matroska states no count: one second at 10 frames a second.
  EXPECT_EQ(facts.TotalFrame, "10");
  // The frame rate text is the plain rate, "10" for 10 frames a second.
  EXPECT_EQ(facts.FrameRate, "10");
}

// The count the container states, checked against ffprobe; without one, the estimate.
TEST_F(FileInfoFromFile, TotalFrameOfTheFirstVideoStream) {
  struct TCase {
    std::string File;
    std::string Shown;
  };
  // Fixtures whose container states a count are expected to show it. clip.mkv has none, so 2.003 s
  // × 25 = 50.075 is estimated as 50. Audio-only files and a cover picture give an empty text.
  const TCase cases[] = {
      {Make("frames.mp4"), "7"},
      {test::Fixture("clip.mp4"), "50"},
      {test::Fixture("clip_2997.mp4"), "30"},
      {test::Fixture("clip.avi"), "51"},
      {test::Fixture("clip.mkv"), "50"},  // 2.003 s at 25 frames a second, estimated
      {test::Fixture("audio.mp3"), ""},
      {Make("cover.mp3"), ""},  // a cover picture has no frame rate to count by
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const TFileInfoFacts facts = Read(c.File);
    ASSERT_TRUE(facts.Probed);
    EXPECT_EQ(facts.TotalFrame, c.Shown);
    const test::ProbeResult expected = test::FFprobe(c.File);
    const test::ProbeStream* video = expected.First("video");
    // Cross-checked with ffprobe only when it reports a positive frame count; otherwise the
    // table's value is the only check.
    if (video && video->NbFrames > 0) {
      EXPECT_EQ(facts.TotalFrame, std::to_string(video->NbFrames));
    }
  }
}

TEST_F(FileInfoFromFile, UnreadableFileListsNoStreams) {
  const TFileInfoFacts facts = [&] {
    media::TMediaProbe probe;
    // The load result is not checked, because this fixture is expected to fail probing.
    probe.LoadFile(test::Fixture("text.mp4"));
    return ReadFileInfoFacts(test::Fixture("text.mp4"), probe, nullptr);
  }();
  EXPECT_FALSE(facts.Probed);
  EXPECT_TRUE(facts.Streams.empty());
  EXPECT_EQ(facts.TotalFrame, "");
}

}  // namespace
}  // namespace zanto::app
