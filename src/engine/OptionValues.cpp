/*
 * Turns option text into integers, decimals, switches, times, frame rates and tags, and throws
 * FFmpegException when the text does not fit. Both integer parsers share ParseWholeInteger, so
 * they accept the same spellings and give the same message. ParseInteger then narrows the result
 * to 32 bits.
 */
#include "engine/OptionValues.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/FFmpegException.h"
#include "media/FFmpeg.h"

namespace zanto::engine {

namespace {


FFmpegException NotInteger(const std::string& text) {
  return FFmpegException::Format("'%s' is not a valid integer value", text.c_str());
}

// Signed integer with an optional "$" or "0x" hexadecimal prefix; false when the text is not
// one whole number or does not fit.
bool ParseWholeInteger(const std::string& text, int64_t& out) {
  const std::string body = Trim(text);
  if (body.empty()) return false;
  size_t pos = 0;
  bool negative = false;
  // The sign is read before the hex prefix, so "-0x10" gives -16, while "0x-10" fails because the
  // unsigned from_chars rejects the '-'.
  if (body[pos] == '+' || body[pos] == '-') negative = body[pos++] == '-';
  int base = 10;
  if (pos < body.size() && body[pos] == '$') {
    base = 16;
    ++pos;
  } else if (pos + 1 < body.size() && body[pos] == '0' && (body[pos + 1] == 'x' || body[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  }
  // A bare sign or prefix ("-", "$", "0x") leaves no digits and fails here.
  if (pos >= body.size()) return false;
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(body.data() + pos, body.data() + body.size(), magnitude, base);
  if (ec != std::errc() || end != body.data() + body.size()) return false;
  // The magnitude is unsigned, so 2^63 still fits. "-9223372036854775808" passes and wraps to
  // INT64_MIN through 0 - magnitude, while the same digits without a sign fail.
  if (!negative && magnitude > static_cast<uint64_t>(INT64_MAX)) return false;
  if (negative && magnitude > static_cast<uint64_t>(INT64_MAX) + 1) return false;
  out = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

}  // namespace

std::string Trim(const std::string& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool SameText(const std::string& a, const std::string& b) { return LowerCase(a) == LowerCase(b); }

int ParseInteger(const std::string& text) {
  int64_t value = 0;
  // "3000000000" parses as 64-bit but is outside int, so it fails with the same message as
  // non-numeric text.
  if (!ParseWholeInteger(text, value) || value < INT32_MIN || value > INT32_MAX) throw NotInteger(text);
  return static_cast<int>(value);
}

int64_t ParseInteger64(const std::string& text) {
  int64_t value = 0;
  if (!ParseWholeInteger(text, value)) throw NotInteger(text);
  return value;
}

double ParseDecimal(const std::string& text) {
  const std::string body = Trim(text);
  double value = 0;
  const char* first = body.data();
  if (!body.empty() && body[0] == '+') ++first;  // from_chars does not take a plus sign
  const auto [end, ec] = std::from_chars(first, body.data() + body.size(), value);
  // An out-of-range text such as "1e400" sets ec, and "inf" or "nan" are caught by isfinite, so
  // only finite values come back.
  if (body.empty() || ec != std::errc() || end != body.data() + body.size() || !std::isfinite(value))
    throw FFmpegException::Format("'%s' is not a valid floating point value", text.c_str());
  return value;
}

bool ParseSwitch(const std::string& text) { return text != "0"; }

int64_t ParseTimeUs(const std::string& option, const std::string& value, bool isDuration) {
  int64_t us = 0;
  if (av_parse_time(&us, value.c_str(), isDuration ? 1 : 0) < 0)
    throw FFmpegException::Format("Invalid %s specification for %s: %s",
                                  isDuration ? "duration" : "date", option.c_str(), value.c_str());
  return us;
}

long ReadLeadingInteger(const std::string& text, size_t& pos) {
  // An index at or past the end returns 0 with pos unchanged. When strtol reads nothing, end
  // equals start and pos also stays put.
  if (pos >= text.size()) return 0;
  const char* start = text.c_str() + pos;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(start, &end, 0);
  pos += static_cast<size_t>(end - start);
  return value;
}

uint32_t MakeTag(const std::string& fourChars) {
  const auto c = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(fourChars[i])); };
  return c(0) | (c(1) << 8) | (c(2) << 16) | (c(3) << 24);
}

AVRational ParseFrameRate(const std::string& text) {
  AVRational rate{0, 0};
  if (av_parse_video_rate(&rate, text.c_str()) < 0) throw FFmpegException("Incorrect frame rate");
  // Within 0.01 % of n * 1000/1001: the rounded spelling of an NTSC rate.
  for (int n : {24, 30, 48, 60, 120}) {
    const AVRational ntsc{n * 1000, 1001};
    // "29.97" parses as 2997/100, within 1e-4 of 30000/1001, so it returns 30000/1001. "25" is
    // near none of them and is returned as parsed.
    if (av_cmp_q(rate, ntsc) != 0 && std::fabs(av_q2d(rate) / av_q2d(ntsc) - 1.0) < 1e-4)
      return ntsc;
  }
  return rate;
}

}  // namespace zanto::engine
