/*
 * Builds filter-chain text that burns a file's text subtitles into the video, for a subtitle
 * stream of the source or for a separate subtitle file; both builders pass the library file name
 * through FilterChainValue before it goes into the chain.
 */
#include "engine/SubtitleBurn.h"

#include "engine/FFmpegException.h"

namespace zanto::engine {
namespace {

// av_escape allocates the result, so it is copied into a string and freed before returning.
std::string Escape(const std::string& text, const char* specials) {
  char* out = nullptr;
  if (av_escape(&out, text.c_str(), specials, AV_ESCAPE_MODE_BACKSLASH, 0) < 0 || !out)
    throw FFmpegException("Cannot name the subtitle file in the filter chain");
  std::string escaped = out;
  av_free(out);
  return escaped;
}

}  // namespace

std::string FilterChainValue(const std::string& value) {
  // The inner pass is for the option parser and the outer for the chain parser, which unescapes
  // first, so the passes cannot be swapped.
  return Escape(Escape(value, "':"), "[],;'");
}

std::string EmbeddedSubtitleBurnChain(const AVFormatContext& input, const std::string& libraryName, int track) {
  int seen = 0;
  for (unsigned i = 0; i < input.nb_streams; ++i) {
    const AVCodecParameters* par = input.streams[i]->codecpar;
    // Only subtitle streams advance seen, so track 1 matches the second subtitle stream whatever
    // its stream index, and seen ends as the subtitle count.
    if (par->codec_type != AVMEDIA_TYPE_SUBTITLE || seen++ != track) continue;
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(par->codec_id);
    if (!descriptor || !(descriptor->props & AV_CODEC_PROP_TEXT_SUB))
      throw FFmpegException::Format(
          "Subtitle track %d holds pictures (%s): only text subtitles can be burnt into the video", track + 1,
          avcodec_get_name(par->codec_id));
    return "subtitles=filename=" + FilterChainValue(libraryName) + ":si=" + std::to_string(track);
  }
  throw FFmpegException::Format("The source has no subtitle track %d (it has %d)", track + 1, seen);
}

std::string SubtitleFileBurnChain(const std::string& libraryName, int64_t sourceStartUs) {
  const std::string draw = "subtitles=filename=" + FilterChainValue(libraryName);
  // With a start of 1400000 us, pictures are shifted back by 1.400000 s to match the file's times,
  // then shifted forward again.
  if (sourceStartUs <= 0) return draw;
  const std::string seconds = std::to_string(static_cast<double>(sourceStartUs) / 1e6);
  return "setpts=PTS-" + seconds + "/TB," + draw + ",setpts=PTS+" + seconds + "/TB";
}

}  // namespace zanto::engine
