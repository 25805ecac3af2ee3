#include "tools/EditText.h"

#include <filesystem>

namespace zanto::tools {

std::string SourceNameText(const std::string& path) {
  const std::filesystem::path p(path);
  const std::string name = p.filename().string();
  if (name.size() <= 50) return name;
  // The extension keeps its dot, so the short form reads "first-44..ext  " with ".ext".
  return name.substr(0, 44) + ".." + p.extension().string() + "  ";
}

}  // namespace zanto::tools
