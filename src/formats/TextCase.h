#pragma once
// Letter case in the texts of the format and settings files: names and words there match
// without regard to case (ASCII letters only, as the files are written).
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace zanto::formats {

inline std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

inline bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace zanto::formats
