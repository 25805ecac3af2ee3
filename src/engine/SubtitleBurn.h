#pragma once
// Subtitles drawn into the pictures: the filter chain that renders a file's text subtitles onto
// each picture with libass (its fonts found through fontconfig).
#include <string>

#include "media/FFmpeg.h"

namespace zanto::engine {

// The chain for the N-th subtitle stream (counted from 0) of an opened input. Raises
// FFmpegException when the input has no such stream, or when it holds pictures rather than text.
std::string EmbeddedSubtitleBurnChain(const AVFormatContext& input, const std::string& libraryName, int track);

// The chain for a subtitle file beside the source. Its times count from the source's start,
// which the pictures' timestamps may not (an MPEG transport stream starts at a second or so).
std::string SubtitleFileBurnChain(const std::string& libraryName, int64_t sourceStartUs);

// A value as one filter option inside a chain: escaped for the option parser, then for the
// chain's parser ("a'b:c,d" stays one value named as it is).
std::string FilterChainValue(const std::string& value);

}  // namespace zanto::engine
