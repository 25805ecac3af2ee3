// What the option builder asks the engine to carry over from the source: its tags and cover
// picture, the sound track chosen and the subtitles, each in the form the container keeps.
#include <gtest/gtest.h>

#include "FormatsTestFiles.h"
#include "formats/OptionBuilder.h"

namespace zanto::formats {
namespace {

// The one format code every case in this file writes its format under and builds options from.
constexpr int kCode = 2500;

// Holds one set of test format files; each case writes a format with Format, then reads the engine
// options that Build produces for it, so Format must come before Build.
class CarriedContent : public testing::Test {
 protected:
  // Called again for each case inside the loops, so each Build runs against the format that case
  // has just written.
  void Format(const std::string& format, const std::string& ext, const std::string& videoEncoder) {
    Files.WriteFormat(kCode, format, ext, videoEncoder);
  }

  // The input options are filled as well but thrown away; only what the engine is asked to write
  // is checked.
  engine::TOutputOptions Build(const TRowEdits& row, const TSourceVideo& source) {
    engine::TOutputOptions out;
    engine::TInputOptions input;
    BuildConversionOptions(Files.Store, kCode, row, source, out, input);
    return out;
  }

  // ExtOptions holds one option per line. Wrapping both sides in newlines makes only a whole line
  // match, so "audio_track=1" does not match a line "audio_track=12".
  static bool Has(const engine::TOutputOptions& out, const std::string& option) {
    return ("\n" + out.ExtOptions + "\n").find("\n" + option + "\n") != std::string::npos;
  }

  test::TFormatFiles Files;
};

// A 320x240 source with one video stream and one sound track per language. A non-empty
// subtitleFile adds a subtitle file beside the source, always subrip and always in "eng".
TSourceVideo Film(std::vector<std::string> languages, std::vector<std::string> subtitles = {},
                  std::string subtitleFile = "") {
  TSourceVideo source;
  source.VideoStreamCount = 1;
  source.Width = 320;
  source.Height = 240;
  // Keeps the track count equal to the number of languages, which the track choices below are
  // resolved against.
  source.AudioStreamCount = static_cast<int>(languages.size());
  source.AudioLanguages = std::move(languages);
  source.SubtitleCodecs = std::move(subtitles);
  // An empty name means no file beside the source, so the three file fields stay unset.
  if (!subtitleFile.empty()) {
    source.SubtitleFile = subtitleFile;
    source.SubtitleFileCodec = "subrip";
    source.SubtitleFileLanguage = "eng";
  }
  return source;
}

// Every format must map the metadata and keep the cover. Only the mp3 case expects
// id3v2_version=3, and the other five expect it to be absent.
TEST_F(CarriedContent, EveryFormatKeepsTagsAndCoverAndMp3WritesTheTagVersionPlayersRead) {
  struct TCase {
    const char *Format, *Ext, *VideoEncoder;
    bool Id3v23;
  };
  const TCase cases[] = {
      {"null", "mp3", "", true},      {"null", "m4a", "", false},       {"null", "ogg", "", false},
      {"null", "mkv", "libx264", false}, {"null", "mp4", "copy", false}, {"avi", "avi", "mpeg4", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Ext);
    Format(c.Format, c.Ext, c.VideoEncoder);
    // Default row edits with a single English track, so only the format differs between cases.
    const engine::TOutputOptions out = Build(TRowEdits{}, Film({"eng"}));
    EXPECT_TRUE(Has(out, "map_meta_data=0:0")) << out.ExtOptions;
    EXPECT_TRUE(Has(out, "keep_cover=1")) << out.ExtOptions;
    EXPECT_EQ(Has(out, "id3v2_version=3"), c.Id3v23) << out.ExtOptions;
  }
}

// Track numbers are one-based and the option is zero-based: "2" becomes audio_track=1. "3" against
// two tracks still passes audio_track=2 through. "JPN" matches "jpn" regardless of case. An
// unknown language, "all" in avi, or "all" with a single track writes no option.
TEST_F(CarriedContent, TheSoundTrackChosenByNumberLanguageOrAll) {
  struct TCase {
    const char* Ext;
    const char* Choice;
    std::vector<std::string> Languages;
    const char* Option;  // nullptr: the engine's own choice (the default track)
  };
  const TCase cases[] = {
      {"mkv", "", {"eng", "jpn"}, nullptr},
      {"mkv", "2", {"eng", "jpn"}, "audio_track=1"},
      // Beyond the tracks: the engine refuses the file saying how many it has.
      {"mkv", "3", {"eng", "jpn"}, "audio_track=2"},
      {"mkv", "JPN", {"eng", "jpn"}, "audio_track=1"},
      {"mkv", "fre", {"eng", "jpn"}, nullptr},
      {"mkv", "all", {"eng", "jpn"}, "audio_track=all"},
      {"mp4", "all", {"eng", "jpn"}, "audio_track=all"},
      // Containers with one sound track keep the default one.
      {"avi", "all", {"eng", "jpn"}, nullptr},
      {"mkv", "all", {"eng"}, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Ext) + " " + c.Choice);
    Format("null", c.Ext, "mpeg4");
    TRowEdits row;
    row.AudioTrack = c.Choice;
    const engine::TOutputOptions out = Build(row, Film(c.Languages));
    // Used only when no option is expected: there must then be no audio_track line at all, with
    // any value.
    const size_t at = out.ExtOptions.find("audio_track=");
    if (c.Option) {
      EXPECT_TRUE(Has(out, c.Option)) << out.ExtOptions;
    } else {
      EXPECT_EQ(at, std::string::npos) << out.ExtOptions;
    }
  }
}

// Each case gives the container, the source's subtitle codecs and the codec expected. Copy is used
// when the container already takes the source's form. Otherwise the text is converted to the
// container's text form, and no subtitles are kept when no form fits.
TEST_F(CarriedContent, SubtitlesTakeTheFormTheContainerKeeps) {
  struct TCase {
    const char *Format, *Ext, *VideoEncoder;
    std::vector<std::string> Tracks;
    const char* Codec;  // nullptr: no subtitles
    bool All;           // every track the container can take
  };
  const TCase cases[] = {
      {"null", "mkv", "libx264", {"subrip"}, "copy", false},
      {"null", "mkv", "libx264", {"ass", "subrip"}, "copy", true},
      {"null", "mkv", "libx264", {"hdmv_pgs_subtitle"}, "copy", false},
      {"null", "mkv", "libx264", {"mov_text"}, "subrip", false},
      {"null", "mp4", "libx264", {"subrip", "hdmv_pgs_subtitle"}, "mov_text", true},
      {"null", "mp4", "libx264", {"mov_text"}, "copy", false},
      {"null", "mp4", "copy", {"ass"}, "mov_text", false},
      // Pictures cannot become text.
      {"null", "mp4", "libx264", {"dvd_subtitle"}, nullptr, false},
      {"null", "webm", "libvpx-vp9", {"subrip"}, "webvtt", false},
      {"null", "mkv", "libx264", {}, nullptr, false},
      {"avi", "avi", "mpeg4", {"subrip"}, nullptr, false},
      {"psp", "mp4", "mpeg4", {"subrip"}, nullptr, false},
      {"null", "mp3", "", {"subrip"}, nullptr, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Ext) + " " + c.VideoEncoder + " " + (c.Tracks.empty() ? "" : c.Tracks[0]));
    Format(c.Format, c.Ext, c.VideoEncoder);
    const engine::TOutputOptions out = Build(TRowEdits{}, Film({"eng"}, c.Tracks));
    // A null codec means subtitles are switched off and the codec name is left empty.
    if (c.Codec) {
      EXPECT_FALSE(out.DisableSubtitle);
      EXPECT_EQ(out.SubtitleCodec, c.Codec);
    } else {
      EXPECT_TRUE(out.DisableSubtitle);
      EXPECT_EQ(out.SubtitleCodec, "");
    }
    // Checked in every case, so a format that keeps one track must not also ask for all of them.
    EXPECT_EQ(Has(out, "subtitle_track=all"), c.All) << out.ExtOptions;
  }
}

// Choices are "none", "keep", "burn" and "burn:N". A burn always drops the subtitle stream from
// the output, since the text is drawn into the picture instead.
TEST_F(CarriedContent, SubtitlesLeftOutBurntInOrTakenFromTheFileBeside) {
  struct TCase {
    const char* Choice;
    std::vector<std::string> Tracks;
    const char* Beside;
    const char* Option;  // the engine option asked for, nullptr: none
    bool Kept;           // a subtitle stream in the output
  };
  const TCase cases[] = {
      {"none", {"subrip"}, "/v/film.srt", nullptr, false},
      // The file beside the source when it has no subtitles of its own, in its language.
      {"keep", {}, "/v/film.en.srt", "subtitle_file=/v/film.en.srt", true},
      {"keep", {"subrip"}, "/v/film.srt", nullptr, true},
      // Burnt in: the default track, track N, the file beside counted after the source's own.
      {"burn", {"subrip", "ass"}, nullptr, "burn_subtitles=1", false},
      {"burn:1", {"subrip", "ass"}, nullptr, "burn_subtitles=0", false},
      {"burn:3", {"subrip", "ass"}, "/v/film.srt", "burn_subtitles_file=/v/film.srt", false},
      {"burn", {}, "/v/film.srt", "burn_subtitles_file=/v/film.srt", false},
      {"burn:5", {"subrip"}, nullptr, "burn_subtitles=4", false},
      {"burn", {}, nullptr, nullptr, false},
  };
  Format("null", "mkv", "libx264");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Choice);
    TRowEdits row;
    row.Subtitles = c.Choice;
    // A subtitle file beside the source is added only when the case names one.
    TSourceVideo source = Film({"eng"}, c.Tracks, c.Beside ? c.Beside : "");
    // The source's default subtitle is index 1, which is what a plain "burn" resolves to:
    // burn_subtitles=1.
    source.DefaultSubtitle = 1;
    const engine::TOutputOptions out = Build(row, source);
    if (c.Option) {
      EXPECT_TRUE(Has(out, c.Option)) << out.ExtOptions;
    } else {
      // A substring search, so this also rules out burn_subtitles_file and any subtitle_file line.
      EXPECT_EQ(out.ExtOptions.find("subtitle_file"), std::string::npos) << out.ExtOptions;
      EXPECT_EQ(out.ExtOptions.find("burn_"), std::string::npos) << out.ExtOptions;
    }
    EXPECT_EQ(!out.DisableSubtitle, c.Kept);
    // When the kept subtitles come from the file beside the source, their language comes from that
    // file, which Film sets to "eng".
    if (c.Kept && c.Tracks.empty()) EXPECT_EQ(out.SubtitleLanguage, "eng");
  }
}

}  // namespace
}  // namespace zanto::formats
