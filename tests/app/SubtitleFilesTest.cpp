// The subtitle file found beside a source, as players find it.
#include <gtest/gtest.h>

#include "app/SubtitleFiles.h"
#include "support/TempDir.h"

namespace zanto::app {
namespace {

// Each case builds a fresh directory with "film.mp4" and the listed neighbours, then checks which
// file SubtitleFileBeside picks and the codec and language it reports. An empty Path, Codec and
// Language together mean nothing was found. "film.en.srt" reports "eng", so a two-letter tag comes
// back as three letters.
TEST(SubtitleFiles, TheFileNamedAfterTheSourceFirstThenOneWithALanguage) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Beside;  // files next to "film.mp4"
    const char* Found;                // nullptr: none
    const char* Codec;
    const char* Language;
  };
  const TCase cases[] = {
      {"none", {"other.srt", "film.txt", "film2.srt"}, nullptr, "", ""},
      {"same name", {"film.en.srt", "film.srt"}, "film.srt", "subrip", ""},
      {"with a language", {"film.fr.ass", "film.en.srt"}, "film.en.srt", "subrip", "eng"},
      {"three letters", {"film.jpn.ass"}, "film.jpn.ass", "ass", "jpn"},
      {"web captions, upper-case extension", {"film.VTT"}, "film.VTT", "webvtt", ""},
      {"not a language", {"film.director's cut.srt"}, "film.director's cut.srt", "subrip", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new TempDir per case keeps the files of earlier cases out of the search.
    test::TempDir dir;
    test::WriteFileBytes(dir.File("film.mp4"), "x");
    for (const std::string& name : c.Beside) test::WriteFileBytes(dir.File(name), "1\n");
    const TSubtitleFile found = SubtitleFileBeside(dir.File("film.mp4"));
    // In the "none" case Found is nullptr, so the expected Path is the empty string.
    EXPECT_EQ(found.Path, c.Found ? dir.File(c.Found) : "");
    EXPECT_EQ(found.Codec, c.Codec);
    EXPECT_EQ(found.Language, c.Language);
  }
}

}  // namespace
}  // namespace zanto::app
