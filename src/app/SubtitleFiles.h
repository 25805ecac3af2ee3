#pragma once
// Subtitle files beside a source: "film.srt", "film.en.srt", "film.ass", "film.vtt" next to
// "film.mp4", as players find them.
#include <string>

namespace zanto::app {

struct TSubtitleFile {
  std::string Path;      // empty when there is none
  std::string Codec;     // "subrip", "ass", "webvtt"
  std::string Language;  // from the name ("film.en.srt" -> "eng"), empty when it gives none
};

// The subtitle file of a source: one with the source's name and a subtitle extension first,
// else one with a language between them ("film.en.srt"), the first in name order.
TSubtitleFile SubtitleFileBeside(const std::string& source);

}  // namespace zanto::app
