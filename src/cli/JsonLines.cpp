#include "cli/JsonLines.h"

#include <cstdio>

namespace zanto::cli {
namespace {

// The length of the well-formed UTF-8 sequence at text[i], or 0 when the bytes there are not one
// (a stray continuation byte, an overlong form, a surrogate, a cut-off sequence).
size_t Utf8SequenceLength(const std::string& text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return length;
}

// A JSON string. File names on Linux are bytes: what is not UTF-8 becomes U+FFFD, as a reader
// that decodes the name would show it.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const size_t length = Utf8SequenceLength(text, i);
      if (length == 0) {
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(text, i, length);
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  return out + "\"";
}

std::string NumberOrNull(int64_t value) { return value < 0 ? "null" : std::to_string(value); }

}  // namespace

std::string JsonLine(const TJsonReport& report) {
  // Members in the order of their names, as the earlier writer put them.
  return "{\"event\":" + Quoted(report.Event) + ",\"file\":" + Quoted(report.File) +
         ",\"fps\":" + NumberOrNull(report.Fps) + ",\"message\":" + Quoted(report.Message) +
         ",\"output\":" + Quoted(report.Output) + ",\"percent\":" + NumberOrNull(report.Percent) +
         ",\"result\":" + Quoted(report.Result) + ",\"size\":" + NumberOrNull(report.Size) +
         ",\"timeLeft\":" + NumberOrNull(report.SecondsLeft) + "}";
}

}  // namespace zanto::cli
