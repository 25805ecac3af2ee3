#include "app/Skins.h"

#include <algorithm>
#include <cmath>

namespace zanto::app {
namespace {

// Each theme is one hue: a light window colour, a lighter button colour, a stronger highlight,
// and the list's odd-row tint; text stays black so that it reads on all of them.
constexpr TSkin kSkins[kSkinCount] = {
    {"Default", 0xECEEF6, 0xF4F5FA, 0xB9CCEC, 0xE2E6F6, 0x000000},
    {"Gray", 0xE2E2E2, 0xF0F0F0, 0xC8C8C8, 0xECECEC, 0x000000},
    {"Orange", 0xF4E6C4, 0xFAF3E2, 0xF2C98F, 0xF8F2E0, 0x000000},
    {"Purple", 0xEBD6E5, 0xF7EAF3, 0xDDB3D3, 0xF6E6F1, 0x000000},
    {"Red", 0xEDD0D0, 0xF8E6E6, 0xE8AAAA, 0xF7E1E1, 0x000000},
    {"Green", 0xD3EDD2, 0xE9F8E8, 0xA9DBA7, 0xE2F7E1, 0x000000},
    {"Light blue", 0xD2E7F2, 0xE8F3F9, 0xA8D3EA, 0xE1F0F7, 0x000000},
};

double Luminance(uint32_t rgb) {
  const auto channel = [](uint32_t v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) +
         0.0722 * channel(rgb & 0xFF);
}

}  // namespace

const TSkin& Skin(int index) {
  return kSkins[(index >= 0 && index < kSkinCount) ? index : 0];
}

uint32_t RowColour(int skinIndex, int row) {
  return row % 2 == 0 ? kEvenRowColour : Skin(skinIndex).OddRow;
}

double ContrastRatio(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace zanto::app
