// The probe's facts of any stream (kind, codec, language, title, default and cover marks) and
// a video stream's frame count and average rate, against ffprobe's reading of the same files.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "media/MediaProbe.h"
#include "support/FFprobe.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/TrackFixtures.h"

namespace zanto::media {
namespace {

// The files every stream of which is compared: the shared fixtures with subtitles, an
// attachment, MPEG-TS, Matroska without frame counts, and the tracks made here.
class ProbeStreamInfo : public testing::Test {
 protected:
  // Builds the three made tracks once for the whole suite, in one temporary folder, and keeps each
  // path by file name; an empty path is what Made later reads as a file that could not be made.
  static void SetUpTestSuite() {
    dir_ = new test::TempDir();
    for (const char* name : {"tracks.mkv", "frames.mp4", "cover.mp3"})
      made_[name] = test::MakeTrackFixture(dir_->Path(), name);
  }
  // Deletes the folder and forgets the paths, so no path into the removed folder is left in the
  // map if the suite runs again.
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
    made_.clear();
  }

  // operator[] gives an empty path for any name not made, and adds that name to the map; the
  // failure is non-fatal and the empty path is still returned, so the test goes on and fails where
  // the path is used.
  static std::string Made(const std::string& name) {
    const std::string path = made_[name];
    if (path.empty()) ADD_FAILURE() << "ffmpeg could not make " << name;
    return path;
  }

  // The nine shared fixtures come first, then the three made tracks, so each test walks twelve
  // files in all.
  std::vector<std::string> Files() {
    std::vector<std::string> files;
    for (const char* name : {"clip.mp4", "clip.mkv", "clip.avi", "clip_90k.ts", "clip_2997.mp4",
                             "subs.mkv", "audio.mp3", "tagged.mp4", "lang_only.ts"})
      files.push_back(test::Fixture(name));
    for (const char* name : {"tracks.mkv", "frames.mp4", "cover.mp3"}) files.push_back(Made(name));
    return files;
  }

  static test::TempDir* dir_;
  static std::map<std::string, std::string> made_;
};

test::TempDir* ProbeStreamInfo::dir_ = nullptr;
std::map<std::string, std::string> ProbeStreamInfo::made_;

// ffprobe's default mark of each stream, by index; the shared reader leaves it out.
std::map<int, bool> DefaultMarks(const std::string& file) {
  std::string json;
  // Asks ffprobe only for each stream's index and its default disposition, as JSON; a nonzero exit
  // fails the test, but whatever was captured is still parsed below.
  EXPECT_EQ(test::RunCommand("ffprobe -v error -show_entries stream=index:stream_disposition=default "
                             "-of json " + test::ShellQuote(file),
                             &json),
            0);
  std::map<int, bool> marks;
  // A reply that is not valid JSON gives an empty object and so no marks, and the per-stream count
  // check below then fails for every stream.
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
  for (const auto& stream : root.value("streams").toArray()) {
    const QJsonObject s = stream.toObject();
    // A stream without an index is filed under -1, and the mark counts as set only when the
    // disposition is exactly 1.
    marks[s.value("index").toInt(-1)] = s.value("disposition").toObject().value("default").toInt() == 1;
  }
  return marks;
}

std::string TagOf(const test::ProbeStream& s, const char* key) {
  const auto tag = s.Tags.find(key);
  // An absent tag gives an empty string, which is what the probe must report for a missing
  // language or title.
  return tag == s.Tags.end() ? std::string() : tag->second;
}

TEST_F(ProbeStreamInfo, EveryStreamMatchesFFprobe) {
  // The walk must meet each fact both ways, or a fact always read as empty or false would pass.
  int defaults = 0, notDefaults = 0, titles = 0, covers = 0, subtitles = 0;
  for (const std::string& file : Files()) {
    SCOPED_TRACE(file);
    const test::ProbeResult expected = test::FFprobe(file);
    ASSERT_TRUE(expected.Ok);
    const std::map<int, bool> marks = DefaultMarks(file);
    TMediaProbe probe;
    ASSERT_TRUE(probe.LoadFile(file)) << probe.LastErrorMessage();
    // The counts must agree before ffprobe's indexes are passed to the probe.
    ASSERT_EQ(probe.StreamCount(), static_cast<int>(expected.Streams.size()));

    for (const auto& s : expected.Streams) {
      SCOPED_TRACE("stream " + std::to_string(s.Index));
      TStreamInfo info;
      ASSERT_TRUE(probe.GetStreamInfo(s.Index, info)) << probe.LastErrorMessage();
      // Compares libav's name for the kind (such as "video" or "subtitle") with ffprobe's
      // codec_type text.
      EXPECT_STREQ(av_get_media_type_string(info.Kind), s.CodecType.c_str());
      // ffprobe calls a codec it cannot name "unknown"; the probe leaves it empty.
      EXPECT_EQ(info.Codec, s.CodecName == "unknown" ? "" : s.CodecName);
      EXPECT_EQ(info.Language, TagOf(s, "language"));
      EXPECT_EQ(info.Title, TagOf(s, "title"));
      // Every index ffprobe lists must also have a default mark from the second ffprobe call.
      ASSERT_EQ(marks.count(s.Index), 1u);
      EXPECT_EQ(info.Default, marks.at(s.Index));
      EXPECT_EQ(info.AttachedPicture, s.AttachedPicture);
      (info.Default ? defaults : notDefaults)++;
      titles += !info.Title.empty();
      covers += info.AttachedPicture;
      subtitles += info.Kind == AVMEDIA_TYPE_SUBTITLE;

      // Only video streams have their frame count and average rate compared.
      if (s.CodecType != "video") continue;
      TVideoStreamInfo video;
      ASSERT_TRUE(probe.GetVideoStreamInfo(s.Index, video));
      EXPECT_EQ(video.FrameCount, s.NbFrames);
      EXPECT_EQ(video.AttachedPicture, info.AttachedPicture);
      // A positive ffprobe rate must equal the probe's fraction (for example 10/1 gives exactly
      // 10.0), and the denominator is checked first so the division cannot be by zero; a zero rate
      // must appear as numerator 0.
      if (s.AvgFrameRate > 0) {
        ASSERT_GT(video.AvgFrameRateDen, 0);
        EXPECT_DOUBLE_EQ(static_cast<double>(video.AvgFrameRateNum) / video.AvgFrameRateDen, s.AvgFrameRate);
      } else {
        EXPECT_EQ(video.AvgFrameRateNum, 0);
      }
    }
  }
  // Each fact must be met with both values across the twelve files, for example at least three
  // titled streams and two covers, so that a field the probe never fills cannot pass.
  EXPECT_GT(defaults, 0);
  EXPECT_GT(notDefaults, 0);
  EXPECT_GE(titles, 3);
  EXPECT_GE(covers, 2);
  EXPECT_GE(subtitles, 2);
}

TEST_F(ProbeStreamInfo, TracksOfTheMadeFileAsTheyWereWritten) {
  TMediaProbe probe;
  ASSERT_TRUE(probe.LoadFile(Made("tracks.mkv"))) << probe.LastErrorMessage();
  struct TCase {
    AVMediaType Kind;
    const char *Codec, *Language, *Title;
    bool Default, Cover;
  };
  // One case per stream, in stream order; the last stream is a png picture marked as a cover, and
  // the Japanese title checks that non-ASCII text comes through unchanged.
  const TCase cases[] = {
      {AVMEDIA_TYPE_VIDEO, "mpeg4", "", "", true, false},
      {AVMEDIA_TYPE_AUDIO, "pcm_s16le", "eng", "Commentary", false, false},
      {AVMEDIA_TYPE_AUDIO, "flac", "jpn", "日本語", true, false},
      {AVMEDIA_TYPE_SUBTITLE, "subrip", "eng", "Signs", false, false},
      {AVMEDIA_TYPE_VIDEO, "png", "", "", false, true},
  };
  ASSERT_EQ(probe.StreamCount(), static_cast<int>(std::size(cases)));
  for (int i = 0; i < probe.StreamCount(); ++i) {
    SCOPED_TRACE("stream " + std::to_string(i));
    const TCase& c = cases[i];
    TStreamInfo info;
    ASSERT_TRUE(probe.GetStreamInfo(i, info));
    EXPECT_EQ(info.Kind, c.Kind);
    EXPECT_EQ(info.Codec, c.Codec);
    EXPECT_EQ(info.Language, c.Language);
    EXPECT_EQ(info.Title, c.Title);
    EXPECT_EQ(info.Default, c.Default);
    EXPECT_EQ(info.AttachedPicture, c.Cover);
  }
  // Matroska states no frame count; the rate is what is left to estimate it.
  TVideoStreamInfo video;
  ASSERT_TRUE(probe.GetVideoStreamInfo(0, video));
  // -1 stands for a frame count the file does not state.
  EXPECT_EQ(video.FrameCount, -1);
  EXPECT_EQ(video.AvgFrameRateNum, 10);
  EXPECT_EQ(video.AvgFrameRateDen, 1);

  ASSERT_TRUE(probe.LoadFile(Made("frames.mp4")));
  // -1 is accepted here, unlike GetStreamInfo in the next test, and frames.mp4 states a count,
  // unlike the Matroska file.
  ASSERT_TRUE(probe.GetVideoStreamInfo(-1, video));
  EXPECT_EQ(video.FrameCount, 7);
}

TEST_F(ProbeStreamInfo, BadIndexOrNoFileFillsNothing) {
  TMediaProbe probe;
  TStreamInfo info;
  // A value set beforehand shows that a failed call clears the info rather than leaving it as it
  // was.
  info.Title = "left over";
  EXPECT_FALSE(probe.GetStreamInfo(0, info));
  EXPECT_EQ(probe.LastErrorMessage(), "file not loaded.");
  EXPECT_EQ(info.Title, "");

  ASSERT_TRUE(probe.LoadFile(test::Fixture("clip.mp4")));
  // clip.mp4 holds one video and one audio stream, so -1 and 2 are the first indexes outside the
  // range on each side; the message names the index exactly as it was given.
  for (int index : {-1, 2}) {
    info.Default = true;
    EXPECT_FALSE(probe.GetStreamInfo(index, info)) << index;
    EXPECT_EQ(probe.LastErrorMessage(), "stream index #" + std::to_string(index) + " is invalid.");
    EXPECT_FALSE(info.Default);
    EXPECT_EQ(info.Kind, AVMEDIA_TYPE_UNKNOWN);
  }
}

}  // namespace
}  // namespace zanto::media
