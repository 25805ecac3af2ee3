/*
 * Turns the H.264 extras into output options. Each extra takes the user's choice, or the preset
 * value when that choice is empty, and must be a whole number at or above a per-key minimum. It
 * then becomes a "name=value" line in ExtOptions or sets the max rate, buffer size or GOP field.
 * Extras that fail the check are left out.
 */
#include "formats/H264Extras.h"

#include <algorithm>
#include <cctype>

#include "formats/NumberText.h"
#include "formats/TextCase.h"

namespace zanto::formats {
namespace {

std::string Extra(const TFormatStore& store, int code, const std::string& key) {
  const std::string chosen = store.ReadChoice(code, key, "");
  // An empty choice cannot hide a preset value; it always falls back to the preset.
  return chosen.empty() ? store.PresetValue(code, key, "") : chosen;
}

// The whole-number value of an extra, or -1 when it is missing or below minimum.
long long Number(const std::string& text, int minimum) {
  if (!IsWholeNumber(text)) return -1;
  const int value = WholeNumberValue(text);
  // The -1 result works as "skip" because every minimum passed here is 0 or more.
  return value >= minimum ? value : -1;
}

void AddLine(std::string& text, const std::string& line) {
  if (!text.empty()) text += "\n";
  text += line;
}

int ClampToInt(long long value) {
  // Caps at the int maximum: a max bitrate of 3000000 becomes 3000000000 bits, which clamps to
  // 2147483647.
  return static_cast<int>(std::min<long long>(value, 2147483647LL));
}

}  // namespace

void ApplyH264Extras(const TFormatStore& store, int code, engine::TOutputOptions& out) {
  if (const auto level = Number(Extra(store, code, "paraLevel"), 1); level > 0)
    AddLine(out.ExtOptions, "level=" + std::to_string(level));
  // The test is ">= 0" because coder 0 is a valid value, unlike the other extras.
  if (const auto coder = Number(Extra(store, code, "paraCoder"), 0); coder >= 0)
    AddLine(out.ExtOptions, "coder=" + std::to_string(coder));
  if (const auto qscale = Number(Extra(store, code, "paraQscale"), 1); qscale > 0)
    AddLine(out.ExtOptions, "qscale=" + std::to_string(qscale));
  if (SameText(Extra(store, code, "paraBitExact"), "true")) AddLine(out.ExtOptions, "flags=+bitexact");
  if (const auto maxRate = Number(Extra(store, code, "paraMaxBitrate"), 1); maxRate > 0)
    out.VideoMaxRate = ClampToInt(maxRate * 1000);
  if (const auto bufferSize = Number(Extra(store, code, "paraBufferSize"), 1); bufferSize > 0)
    out.VideoBufSize = ClampToInt(bufferSize * 1000);
  if (const auto gop = Number(Extra(store, code, "paraGop"), 1); gop > 0)
    out.GroupOfPictures = static_cast<int>(gop);
}

}  // namespace zanto::formats
