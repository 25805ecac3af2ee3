/*
 * Turns media library values into display text and converts decoded frames into bitmaps.
 * Durations, sizes, error codes, stream types, codec parameters and metadata each map to a string
 * on their own. UprightRotation reads a stream's display matrix as a clockwise quarter turn, and
 * UprightFilter turns that value into a filter chain. TFrameToBitmap keeps one scaler context
 * between calls, which the library reuses while the frame size and format stay the same.
 */
#include "media/MediaUtils.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace zanto::media {

std::string DurationToText(int64_t us) {
  if (us == AV_NOPTS_VALUE) return "N/A";
  const bool negative = us < 0;
  // Negating us + 1 and then adding 1 keeps INT64_MIN from overflowing; for example, -1500000
  // becomes 1499999 + 1 = 1500000.
  const uint64_t v = negative ? static_cast<uint64_t>(-(us + 1)) + 1 : static_cast<uint64_t>(us);
  // Sub-millisecond parts are truncated, so 1500999 us becomes 1500 ms and prints "00:00:01.500".
  const uint64_t totalMs = v / 1000;
  char buf[64];
  // For example, 3723004 ms gives 1 hour, 62 % 60 = 2 minutes, 3723 % 60 = 3 seconds and 4 ms,
  // printed as "01:02:03.004".
  std::snprintf(buf, sizeof buf, "%s%.2" PRIu64 ":%.2" PRIu64 ":%.2" PRIu64 ".%.3" PRIu64,
                negative ? "-" : "", totalMs / 3600000, totalMs / 60000 % 60,
                totalMs / 1000 % 60, totalMs % 1000);
  return buf;
}

std::string SizeToText(int64_t bytes) {
  char buf[64];
  const double b = static_cast<double>(bytes);
  // The thresholds are strict: exactly 1024 prints "1024 Byte", while 1536 prints "1.50 KB".
  // Negative sizes fall through to the byte branch.
  if (bytes > 1073741824)
    std::snprintf(buf, sizeof buf, "%.2f GB", b / 1073741824.0);
  else if (bytes > 1048576)
    std::snprintf(buf, sizeof buf, "%.2f MB", b / 1048576.0);
  else if (bytes > 1024)
    std::snprintf(buf, sizeof buf, "%.2f KB", b / 1024.0);
  else
    std::snprintf(buf, sizeof buf, "%d Byte", static_cast<int>(bytes));
  return buf;
}

std::string ErrorText(int code) {
  // The texts users know for the common failures; everything else as the library words it.
  switch (code) {
    case AVERROR(ENOENT): return "No such file or directory";
    case AVERROR(EIO): return "I/O error";
    case AVERROR(ENOMEM): return "Not enough memory";
    case AVERROR_INVALIDDATA: return "Invalid data found when processing input";
    case AVERROR_EOF: return "End of file";
    case AVERROR(EDOM): return "Number syntax expected in filename";
    case AVERROR(EILSEQ): return "Unknown format";
    case AVERROR(EPROTONOSUPPORT): return "Unsupported network protocol";
    case AVERROR_PROTOCOL_NOT_FOUND: return "Unsupported network protocol";
    case AVERROR_PATCHWELCOME: return "Not yet implemented in FFmpeg";
    default: break;
  }
  // When av_strerror has no description for the code, it returns a negative value and a generic
  // text with the number is written instead.
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  if (av_strerror(code, buf, sizeof buf) < 0) {
    std::snprintf(buf, sizeof buf, "Error number %d occurred", code);
  }
  return buf;
}

std::string ErrorMessage(const std::string& prefix, int code) {
  return prefix + ": " + ErrorText(code);
}

std::string StreamKindName(int mediaType) {
  switch (mediaType) {
    case AVMEDIA_TYPE_VIDEO: return "Video";
    case AVMEDIA_TYPE_AUDIO: return "Audio";
    case AVMEDIA_TYPE_DATA: return "Data";
    case AVMEDIA_TYPE_SUBTITLE: return "Subtitle";
    case AVMEDIA_TYPE_ATTACHMENT: return "Attachment";
    default: return "Unknown";
  }
}

std::string CodecDescription(const AVCodecParameters* par, bool encoder) {
  if (!par) return {};
  // The flag picks whether the encoder or the decoder registry is searched for the codec id.
  const AVCodec* codec =
      encoder ? avcodec_find_encoder(par->codec_id) : avcodec_find_decoder(par->codec_id);
  if (codec) {
    std::string text = codec->name;
    const char* ln = codec->long_name;
    bool blank = true;
    // A long name counts only when it is non-null and has at least one non-space character; the
    // result is then "name(long name)" with no space between.
    for (const char* p = ln; p && *p; ++p) blank = blank && std::isspace(static_cast<unsigned char>(*p));
    if (!blank) text += std::string("(") + ln + ")";
    return text;
  }
  // When no codec is registered, MPEG-2 TS gets a fixed text, and other known ids fall back to
  // their descriptor name.
  if (par->codec_id == AV_CODEC_ID_MPEG2TS) return "mpeg2ts";
  if (par->codec_id != AV_CODEC_ID_NONE) {
    if (const AVCodecDescriptor* d = avcodec_descriptor_get(par->codec_id)) return d->name;
  }
  // The last fallback prints the tag's four bytes, low byte first, as characters with the hex
  // value when all four are printable ASCII, otherwise only as hex.
  const uint32_t tag = par->codec_tag;
  char c[4];
  bool printable = true;
  for (int i = 0; i < 4; ++i) {
    c[i] = static_cast<char>((tag >> (8 * i)) & 0xFF);
    printable = printable && c[i] >= 32 && c[i] <= 126;
  }
  char buf[64];
  if (printable)
    std::snprintf(buf, sizeof buf, "%c%c%c%c / 0x%04X", c[0], c[1], c[2], c[3], tag);
  else
    std::snprintf(buf, sizeof buf, "0x%04x", tag);
  return buf;
}

std::string MetadataValue(const AVDictionary* dict, const std::string& key,
                          const std::string& defaultValue) {
  const AVDictionaryEntry* e = av_dict_get(dict, key.c_str(), nullptr, 0);
  return e ? e->value : defaultValue;
}

int UprightRotation(const AVStream* stream) {
  if (!stream) return 0;
  const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
  if (!matrix) return 0;
  // The matrix says how far the picture turns counter-clockwise to be shown.
  const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  // A matrix with no usable rotation yields NaN, which is treated as no turn.
  if (std::isnan(counterClockwise)) return 0;
  // The sign is flipped to get a clockwise turn. For example, 90 counter-clockwise gives -1
  // quarter, and ((-1 % 4) + 4) % 4 = 3 gives 270; 45 rounds away from zero to -1 as well.
  const int quarters = static_cast<int>(std::lround(-counterClockwise / 90.0));
  return ((quarters % 4) + 4) % 4 * 90;
}

std::string UprightFilter(int rotation) {
  // Only exactly 90, 180 and 270 produce a chain; 0 and any other value give an empty string.
  switch (rotation) {
    case 90: return "transpose=clock";
    case 180: return "hflip,vflip";
    case 270: return "transpose=cclock";
    default: return {};
  }
}

bool TFrameToBitmap::Convert(const AVFrame* frame, platform::TBitmap24& bitmap) {
  if (!frame || frame->width <= 0 || frame->height <= 0) return false;
  const int w = frame->width;
  const int h = frame->height;
  // Resizing gives an owned bitmap with a padded stride, even when a borrowed bitmap of another
  // size was passed in.
  if (bitmap.Width() != w || bitmap.Height() != h) bitmap.SetSize(w, h);
  // The direct row copy is used only when the frame is already BGR24, both dimensions are even and
  // the line sizes match; every other case goes through the scaler.
  if (frame->format == AV_PIX_FMT_BGR24 && w % 2 == 0 && h % 2 == 0 &&
      frame->linesize[0] == bitmap.Stride()) {
    for (int y = 0; y < h; ++y)
      std::memcpy(bitmap.ScanLine(y), frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0],
                  static_cast<size_t>(w) * 3);
    return true;
  }
  // Ownership is released before the call because the library either returns the same context or
  // frees it when it builds a new one; reset then owns whatever comes back, including null.
  SwsContext* ctx = sws_getCachedContext(Scaler_.release(), w, h,
                                         static_cast<AVPixelFormat>(frame->format), w, h,
                                         AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr);
  Scaler_.reset(ctx);
  if (!ctx) return false;
  // BGR24 is packed into one plane; ScanLine(0) and a negative stride also handle bottom-up
  // wrapped bitmaps.
  uint8_t* dst[4] = {bitmap.ScanLine(0), nullptr, nullptr, nullptr};
  int dstStride[4] = {bitmap.Stride(), 0, 0, 0};
  // The whole height is converted in one slice; the scaler's return value is not checked, so true
  // follows whenever a context exists.
  sws_scale(ctx, frame->data, frame->linesize, 0, h, dst, dstStride);
  return true;
}

}  // namespace zanto::media
