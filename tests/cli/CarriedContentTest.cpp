// What a converted file keeps of its source, run as a user runs the command line and read back
// with ffprobe: a song's tags and cover in every sound format, a film's title, chapters, chosen
// sound track and subtitles, a phone clip's place and time.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "support/FFprobe.h"
#include "support/TempDir.h"

namespace zanto::cli {
namespace {

using test::RunCommand;
using test::ShellQuote;

const std::string kConvert = std::string(ZANTO_BIN_DIR) + "/zanto-convert";

// A tag by its name in any case: Matroska writes upper-case names, the others lower-case.
std::string Tag(const std::map<std::string, std::string>& tags, const std::string& name) {
  for (const auto& [key, value] : tags)
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  return "";
}

int CoverPictures(const test::ProbeResult& probe) {
  int covers = 0;
  for (const auto& stream : probe.Streams) covers += stream.AttachedPicture;
  return covers;
}

// The sources, made once for the whole suite.
class CarriedContent : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Sources = std::make_unique<test::TempDir>();
    const std::string d = Sources->Path() + "/";
    const std::string ff = "ffmpeg -nostdin -v error -y ";
    const std::string tags =
        " -metadata title='Song Title' -metadata artist='The Artist' -metadata album='The Album'"
        " -metadata album_artist='Various' -metadata track=3/12 -metadata disc=1/2"
        " -metadata date=2001 -metadata genre=Rock -metadata composer='The Composer' ";
    const std::string chapters =
        ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=Opening\n"
        "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Ending\n";
    test::WriteFileBytes(d + "chapters.txt", chapters);
    test::WriteFileBytes(d + "film.srt", "1\n00:00:00,200 --> 00:00:01,000\nHello there\n\n");
    const std::string commands[] = {
        ff + "-f lavfi -i testsrc=s=64x64:d=1 -frames:v 1 " + d + "cover.png",
        ff + "-f lavfi -i testsrc=s=64x64:d=1 -frames:v 1 " + d + "cover.jpg",
        // A FLAC song with a PNG cover, an MP3 song with a JPEG one (in ID3v2.4, as taggers write).
        ff + "-f lavfi -i sine=d=2 -i " + d + "cover.png -map 0 -map 1 -c:a flac -c:v copy "
             "-disposition:v attached_pic" + tags + d + "song.flac",
        ff + "-f lavfi -i sine=d=2 -i " + d + "cover.jpg -map 0 -map 1 -c:a libmp3lame -c:v copy "
             "-disposition:v attached_pic" + tags + d + "song.mp3",
        // An Ogg song, whose tags are its stream's comments.
        ff + "-i " + d + "song.flac -vn -c:a libvorbis " + d + "song.ogg",
        // A film: English then Japanese sound, the Japanese marked as the default, English
        // subtitles, two chapters and a title.
        ff + "-f lavfi -i testsrc=s=160x120:d=2:r=25 -f lavfi -i sine=f=440:d=2 -f lavfi -i sine=f=880:d=2 "
             "-i " + d + "film.srt -i " + d + "chapters.txt -map 0 -map 1 -map 2 -map 3 -map_chapters 4 "
             "-c:v libx264 -c:a aac -c:s srt -metadata title='Film Title' "
             "-metadata:s:a:0 language=eng -metadata:s:a:1 language=jpn -metadata:s:s:0 language=eng "
             "-disposition:a:0 0 -disposition:a:1 default " + d + "film.mkv",
        // A film with English and French subtitles, and a clip with a subtitle file beside it.
        ff + "-i " + d + "film.mkv -i " + d + "film.srt -map 0:v -map 0:a:0 -map 0:s -map 1 -c copy "
             "-metadata:s:s:0 language=eng -metadata:s:s:1 language=fre " + d + "twosubs.mkv",
        ff + "-f lavfi -i testsrc=s=160x120:d=2:r=25 -f lavfi -i sine=d=2 -c:v libx264 -c:a aac " +
             d + "plain.mp4",
        "cp " + d + "film.srt " + d + "plain.en.srt",
        ff + "-i " + d + "plain.mp4 -attach " + d + "cover.png -metadata:s:t mimetype=image/png "
             "-metadata:s:t filename=cover.png -c copy " + d + "covered.mkv",
        // A phone clip: where and when it was filmed.
        ff + "-f lavfi -i testsrc=s=160x120:d=1:r=25 -f lavfi -i sine=d=1 -c:v libx264 -c:a aac "
             "-metadata location=+48.8577+002.2950/ -metadata creation_time=2021-05-06T07:08:09Z " +
             d + "phone.mp4",
    };
    for (const std::string& command : commands) ASSERT_EQ(RunCommand(command + " 2>&1"), 0) << command;
  }
  static void TearDownTestSuite() { Sources.reset(); }

  static std::string Source(const std::string& name) { return Sources->File(name); }

  // Converts source into the format; the output's path, empty when the conversion failed.
  std::string Convert(int code, const std::string& source, const std::string& extra = "") {
    const std::string out = dir_.File("out" + std::to_string(++runs_));
    std::string said;
    const int rc = RunCommand(ShellQuote(kConvert) + " --settings " + ShellQuote(dir_.File("s.ini")) +
                                  " --output-dir " + ShellQuote(out) + " --format " + std::to_string(code) +
                                  " " + extra + " " + ShellQuote(source) + " 2>&1",
                              &said);
    EXPECT_EQ(rc, 0) << said;
    const auto files = test::FileNamesIn(out);
    return rc == 0 && files.size() == 1 ? out + "/" + files.front() : std::string();
  }

  static std::unique_ptr<test::TempDir> Sources;
  test::TempDir dir_;
  int runs_ = 0;
};

std::unique_ptr<test::TempDir> CarriedContent::Sources;

TEST_F(CarriedContent, ASongKeepsItsTagsAndCoverInEverySoundFormat) {
  struct TCase {
    int Code;
    const char* Source;
    bool Cover;            // the container has a place for a cover picture
    const char* Track;     // how the container states track 3 of 12
    bool AlbumArtist;      // the container has a place for the album's artist
  };
  const TCase cases[] = {
      {300, "song.flac", true, "3/12", true},   // MP3
      {302, "song.flac", true, "3/12", true},   // M4A
      {305, "song.mp3", true, "3", true},       // Ogg Vorbis (and TRACKTOTAL)
      {2805, "song.mp3", true, "3", true},      // FLAC
      {2806, "song.flac", true, "3", true},     // Opus
      {2500, "song.mp3", true, "3/12", true},   // Matroska (an attachment)
      {302, "song.ogg", false, "3/12", true},   // M4A from Ogg, whose tags are its stream's
      {303, "song.flac", false, "3/12", true},  // WMA: the library writes no picture there
      {304, "song.flac", false, "3/12", false}, // WAV: RIFF INFO
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Code) + " from " + c.Source);
    const std::string output = Convert(c.Code, Source(c.Source));
    ASSERT_FALSE(output.empty());
    const test::ProbeResult probe = test::FFprobe(output);
    ASSERT_TRUE(probe.Ok);
    // Ogg keeps its comments with each stream.
    auto tags = probe.Tags;
    if (const auto* audio = probe.First("audio")) tags.insert(audio->Tags.begin(), audio->Tags.end());
    EXPECT_EQ(Tag(tags, "title"), "Song Title");
    EXPECT_EQ(Tag(tags, "artist"), "The Artist");
    EXPECT_EQ(Tag(tags, "album"), "The Album");
    EXPECT_EQ(Tag(tags, "date").substr(0, 4), "2001");
    EXPECT_EQ(Tag(tags, "genre"), "Rock");
    EXPECT_EQ(Tag(tags, "track"), c.Track);
    if (std::string(c.Track) == "3") EXPECT_EQ(Tag(tags, "TRACKTOTAL"), "12");
    if (c.AlbumArtist) EXPECT_EQ(Tag(tags, "album_artist"), "Various");
    // The cover is a picture beside the sound, never a video of one frame.
    EXPECT_EQ(CoverPictures(probe), c.Cover ? 1 : 0);
    EXPECT_EQ(probe.Count("video"), CoverPictures(probe));
    EXPECT_EQ(test::DecodeWithFFmpeg(output).ExitCode, 0);
  }
  // MP3 carries ID3v2.3, the version most players and file managers read.
  const std::string mp3 = Convert(300, Source("song.mp3"));
  ASSERT_FALSE(mp3.empty());
  EXPECT_EQ(test::ReadFileBytes(mp3).substr(0, 4), std::string("ID3\x03", 4));
}

TEST_F(CarriedContent, AFilmKeepsItsTitleChaptersDefaultSoundAndSubtitles) {
  struct TCase {
    int Code;
    const char* Options;
    std::vector<std::string> Languages;  // of the sound tracks, in order
    const char* Subtitles;               // the subtitle codec, nullptr for none
    bool Chapters;
  };
  const TCase cases[] = {
      {2500, "", {"jpn"}, "subrip", true},  // Matroska
      {101, "", {"jpn"}, "mov_text", true},  // MP4
      {2803, "", {"jpn"}, "webvtt", true},   // WebM
      {2809, "", {"jpn"}, "subrip", true},   // Matroska, streams copied
      {2500, "--audio-track 1 --subtitles none", {"eng"}, nullptr, true},
      {101, "--audio-track eng", {"eng"}, "mov_text", true},
      {2500, "--audio-track all", {"eng", "jpn"}, "subrip", true},
      // AVI keeps neither subtitles nor chapters, nor a track's language.
      {204, "", {""}, nullptr, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Code) + " " + c.Options);
    const std::string output = Convert(c.Code, Source("film.mkv"), c.Options);
    ASSERT_FALSE(output.empty());
    const test::ProbeResult probe = test::FFprobe(output);
    ASSERT_TRUE(probe.Ok);
    EXPECT_EQ(Tag(probe.Tags, "title"), "Film Title");
    std::vector<std::string> languages;
    for (const auto& stream : probe.Streams)
      if (stream.CodecType == "audio") languages.push_back(Tag(stream.Tags, "language"));
    EXPECT_EQ(languages, c.Languages);
    const test::ProbeStream* subtitle = probe.First("subtitle");
    if (c.Subtitles) {
      ASSERT_NE(subtitle, nullptr);
      EXPECT_EQ(subtitle->CodecName, c.Subtitles);
      EXPECT_EQ(Tag(subtitle->Tags, "language"), "eng");
      std::string text;
      RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(output) + " -map 0:s:0 -f srt - 2>&1", &text);
      EXPECT_NE(text.find("Hello there"), std::string::npos) << text;
    } else {
      EXPECT_EQ(subtitle, nullptr);
    }
    std::string chapters;
    RunCommand("ffprobe -v error -show_chapters -of csv=p=0 " + ShellQuote(output), &chapters);
    EXPECT_EQ(chapters.find("Ending") != std::string::npos, c.Chapters) << chapters;
  }
}

TEST_F(CarriedContent, ATrackTheSourceLacksIsRefusedSayingWhatItHas) {
  std::string said;
  const int rc = RunCommand(ShellQuote(kConvert) + " --settings " + ShellQuote(dir_.File("s.ini")) +
                                " --output-dir " + ShellQuote(dir_.File("none")) +
                                " --format 2500 --audio-track 3 " + ShellQuote(Source("film.mkv")) + " 2>&1",
                            &said);
  EXPECT_EQ(rc, 1);
  EXPECT_NE(said.find("The source has no audio track 3 (it has 2)"), std::string::npos) << said;
  EXPECT_TRUE(test::FileNamesIn(dir_.File("none")).empty());
  EXPECT_EQ(RunCommand(ShellQuote(kConvert) + " --audio-track 0 a.mkv 2>/dev/null"), 2);
  EXPECT_EQ(RunCommand(ShellQuote(kConvert) + " --subtitles burn:0 a.mkv 2>/dev/null"), 2);
}

TEST_F(CarriedContent, EverySubtitleTrackGoesWhereTheContainerTakesItAndAFileBesideWhenThereIsNone) {
  struct TCase {
    int Code;
    const char* Source;
    std::vector<std::string> Languages;  // of the subtitle tracks
    const char* Codec;
  };
  const TCase cases[] = {
      {2500, "twosubs.mkv", {"eng", "fre"}, "subrip"},
      {101, "twosubs.mkv", {"eng", "fre"}, "mov_text"},
      {2500, "plain.mp4", {"eng"}, "subrip"},
      {101, "plain.mp4", {"eng"}, "mov_text"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Code) + " " + c.Source);
    const std::string output = Convert(c.Code, Source(c.Source));
    ASSERT_FALSE(output.empty());
    const test::ProbeResult probe = test::FFprobe(output);
    std::vector<std::string> languages;
    for (const auto& stream : probe.Streams) {
      if (stream.CodecType != "subtitle") continue;
      languages.push_back(Tag(stream.Tags, "language"));
      EXPECT_EQ(stream.CodecName, c.Codec);
    }
    EXPECT_EQ(languages, c.Languages);
    std::string text;
    RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(output) + " -map 0:s:0 -f srt - 2>&1", &text);
    EXPECT_NE(text.find("Hello there"), std::string::npos) << text;
  }
}

// The bottom third of the picture at a time of the output, where subtitles show, as grey bytes.
std::string PictureAt(const std::string& file, const char* seconds) {
  std::string bytes;
  RunCommand("ffmpeg -nostdin -v error -ss " + std::string(seconds) + " -i " + ShellQuote(file) +
                 " -frames:v 1 -vf crop=iw:ih/3:0:ih*2/3 -f rawvideo -pix_fmt gray - 2>/dev/null",
             &bytes);
  return bytes;
}

// Pixels that differ clearly between two pictures of the same size.
size_t Differing(const std::string& a, const std::string& b) {
  size_t count = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    count += std::abs(static_cast<int>(static_cast<uint8_t>(a[i])) - static_cast<uint8_t>(b[i])) > 48;
  return count;
}

TEST_F(CarriedContent, TextSubtitlesAreBurntIntoThePictureWhileTheyShow) {
  struct TCase {
    const char* Source;
    const char* Burn;
    const char* Rest;     // the other options, the same for the picture without subtitles
    const char* Showing;  // a time of the output while "Hello there" shows (0.2 s to 1 s)
    const char* Gone;     // and one after it
  };
  const TCase cases[] = {
      {"film.mkv", "--subtitles burn", "", "0.6", "1.5"},
      // A trimmed start: the output's 0.2 s is the source's 0.6 s.
      {"film.mkv", "--subtitles burn:1", "--trim-start 0.4", "0.2", "1.1"},
      // The file beside the source.
      {"plain.mp4", "--subtitles burn", "", "0.6", "1.5"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Source) + " " + c.Burn + " " + c.Rest);
    const std::string burnt = Convert(2500, Source(c.Source), std::string(c.Burn) + " " + c.Rest);
    const std::string clean = Convert(2500, Source(c.Source), std::string("--subtitles none ") + c.Rest);
    ASSERT_FALSE(burnt.empty());
    ASSERT_FALSE(clean.empty());
    EXPECT_EQ(test::FFprobe(burnt).Count("subtitle"), 0);
    const std::string shown = PictureAt(burnt, c.Showing);
    ASSERT_FALSE(shown.empty());
    EXPECT_GT(Differing(shown, PictureAt(clean, c.Showing)), 100u);
    EXPECT_LT(Differing(PictureAt(burnt, c.Gone), PictureAt(clean, c.Gone)), 20u);
  }
  // A track that is not there, or one the file has as pictures, is named.
  std::string said;
  EXPECT_EQ(RunCommand(ShellQuote(kConvert) + " --settings " + ShellQuote(dir_.File("s.ini")) + " --output-dir " +
                           ShellQuote(dir_.File("none")) + " --format 2500 --subtitles burn:4 " +
                           ShellQuote(Source("film.mkv")) + " 2>&1",
                       &said),
            1);
  EXPECT_NE(said.find("The source has no subtitle track 4 (it has 1)"), std::string::npos) << said;
}

TEST_F(CarriedContent, AFilmsCoverStaysAPictureBesideTheFilm) {
  struct TCase {
    int Code;
    int Covers;  // the container's place for one, or none
  };
  for (const TCase& c : {TCase{101, 1}, TCase{2500, 1}, TCase{1800, 0}, TCase{204, 0}}) {
    SCOPED_TRACE(c.Code);
    const std::string output = Convert(c.Code, Source("covered.mkv"));
    ASSERT_FALSE(output.empty());
    const test::ProbeResult probe = test::FFprobe(output);
    EXPECT_EQ(CoverPictures(probe), c.Covers);
    EXPECT_EQ(probe.Count("video"), 1 + c.Covers) << "the film, and the cover only as a cover";
  }
}

TEST_F(CarriedContent, APhoneClipKeepsWhereAndWhenItWasFilmed) {
  for (const int code : {101, 2500}) {
    SCOPED_TRACE(code);
    const std::string output = Convert(code, Source("phone.mp4"));
    ASSERT_FALSE(output.empty());
    const test::ProbeResult probe = test::FFprobe(output);
    ASSERT_TRUE(probe.Ok);
    EXPECT_EQ(Tag(probe.Tags, "location"), "+48.8577+002.2950/");
    EXPECT_EQ(Tag(probe.Tags, "creation_time").substr(0, 19), "2021-05-06T07:08:09");
  }
}

}  // namespace
}  // namespace zanto::cli
