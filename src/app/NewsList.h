#pragma once
// The advertised products and the newest version the news file told: filled by the news check
// at every show of the main window, read by the progress window.
#include <string>
#include <vector>

namespace zanto::app {

struct TNewsEntry {
  std::string Info;  // the text shown
  std::string Url;   // its link
};

struct TNewsList {
  std::vector<TNewsEntry> Entries;
  std::string NewestVersion;  // empty when no news file was read
};

}  // namespace zanto::app
