#pragma once
// The conversion option builder: turns the current format's preset and the user's choices, one
// file's edits and the probed source into the engine's options for one task. Runs on the main
// thread while the batch is set up; it keeps no state of its own.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Options.h"
#include "formats/FormatStore.h"

namespace zanto::formats {

// What the builder needs to know about the source, filled by the caller from the probe.
// Width and Height are those of the picture shown upright (a source turned by a quarter turn has
// them swapped), SampleAspect the shape of its pixels.
struct TSourceVideo {
  int VideoStreamCount = 0;  // moving pictures: a cover picture beside the sound does not count
  int Width = -1;          // of the first video stream; -1 or 0 when unknown
  int Height = -1;
  int64_t BitRate = -1;    // bits per second, -1 when unknown
  double SampleAspect = 1.0;  // pixel width / height
  int AudioStreamCount = -1;  // -1 when unknown
  bool CoverOnly = false;     // its only pictures are cover pictures (a song with its album cover)
  // The sound tracks in order, each by its language as the file states it ("jpn"; empty when
  // it does not say).
  std::vector<std::string> AudioLanguages;
  // The codec of each subtitle track in order ("subrip", "hdmv_pgs_subtitle"), and the track
  // marked as the default (else the first): its codec decides the form the subtitles take.
  std::vector<std::string> SubtitleCodecs;
  size_t DefaultSubtitle = 0;
  // A subtitle file beside the source ("film.en.srt"), empty when there is none; its codec
  // ("subrip", "ass", "webvtt") and the language its name gives ("eng").
  std::string SubtitleFile, SubtitleFileCodec, SubtitleFileLanguage;
};

// The file's own edits from its row in the file list.
struct TRowEdits {
  std::string ZoomMode = "lbox";  // "full", "lbox", "pan" or "center"
  int CropTop = 0, CropLeft = 0, CropBottom = 0, CropRight = 0;  // source pixels
  // The sound track: empty for the one the source marks as the default (else the first), "all"
  // for every track where the container holds several, a number counted from 1, or a language
  // ("jpn", the first track in it; the default one when none is).
  std::string AudioTrack;
  // "keep": the subtitle tracks go along where the container holds them (a subtitle file beside
  // the source when it has none of its own); "none"; "burn": the default track drawn into the
  // pictures, "burn:N" track N counted from 1 (the file beside the source comes after the
  // source's own tracks).
  std::string Subtitles = "keep";
};

// A stored choice that cannot be converted (a volume that is no whole number); the batch does
// not start and the text is shown to the user.
class TOptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The question asked when the stored frame size cannot be read.
inline constexpr const char* kBadSizeQuestion =
    "Error output Video Size.Use the default size 320x240?";

// Whether a format's output holds sound only (its settings name no video encoder).
bool IsSoundOnlyFormat(const TFormatStore& store, int code);

// Why a format cannot hold what the source has, in the user's words ("The source has no sound,
// and this format holds sound only."); empty when it can.
std::string CannotHoldReason(const TFormatStore& store, int code, const TSourceVideo& source);

// Fills output (freshly initialised, FileName set) and, for audio-only formats, input.ExtOptions.
// May ask kBadSizeQuestion through the message-box seam. Raises TOptionError.
void BuildConversionOptions(const TFormatStore& store, int code, const TRowEdits& row,
                            const TSourceVideo& source, engine::TOutputOptions& output,
                            engine::TInputOptions& input);

}  // namespace zanto::formats
