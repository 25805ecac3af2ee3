#pragma once
// The catalogue tables of output formats: the video converter edition's (28 device categories)
// and the WMV MP4 edition's (4 categories), both numbering their categories from 0, which the
// catalogue merges (Catalogue.h); then today's formats, one category numbered after the video
// converter edition's.
#include <span>
#include <string_view>
#include <vector>

namespace zanto::formats {

struct TCategoryDef {
  std::string_view Caption;
  std::vector<std::string_view> Rows;  // row index = position
};

std::span<const TCategoryDef> VideoConverterCatalogue();
std::span<const TCategoryDef> WmvMp4Catalogue();

// Today's formats: codes 2800 and up.
inline constexpr int kModernCategory = 28;
std::span<const TCategoryDef> ModernCatalogue();

// The rows that copy the source's streams without decoding them.
bool IsStreamCopyCode(int code);

}  // namespace zanto::formats
