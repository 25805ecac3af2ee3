#include "app/HandOver.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/Paths.h"

namespace zanto::app {
namespace fs = std::filesystem;
namespace {

constexpr char kHeader[] = "zanto-converter open 1\n";

}  // namespace

std::string HandOverServerName(const std::string& runtimeFolder, unsigned userId) {
  const std::string name = "zanto-converter-" + std::to_string(userId);
  if (runtimeFolder.empty()) return name;
  return platform::IncludeTrailingSeparator(runtimeFolder) + name + ".socket";
}

std::string HandOverServerName() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A runtime folder that is not there (a stale variable) would leave the program without a
  // server at all; the temporary folder always exists.
  const std::string folder = runtime && platform::DirectoryExists(runtime) ? runtime : "";
  return HandOverServerName(folder, static_cast<unsigned>(getuid()));
}

std::vector<std::string> AbsoluteFilePaths(const std::vector<std::string>& arguments,
                                           const std::string& workingFolder) {
  std::vector<std::string> paths;
  for (const std::string& argument : arguments) {
    if (argument.empty()) continue;
    fs::path path(argument);
    if (path.is_relative()) path = fs::path(workingFolder) / path;
    paths.push_back(path.lexically_normal().string());
  }
  return paths;
}

std::string EncodeHandOverMessage(const std::vector<std::string>& files) {
  std::string message = kHeader;
  for (const std::string& file : files) {
    message += file;
    message += '\0';
  }
  message += '\0';
  return message;
}

THandOverMessage ParseHandOverMessage(const std::string& bytes) {
  THandOverMessage result;
  const std::string header = kHeader;
  // A wrong start is known as soon as its bytes are there.
  if (bytes.compare(0, header.size(), header, 0, std::min(bytes.size(), header.size())) != 0 ||
      bytes.size() > kMaxHandOverBytes) {
    result.Status = THandOverParse::Invalid;
    return result;
  }
  std::size_t at = header.size();
  std::vector<std::string> files;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find('\0', at);
    if (end == std::string::npos) return result;  // a path still arriving
    if (end == at) {
      // The closing NUL; nothing may follow it.
      if (end + 1 != bytes.size()) {
        result.Status = THandOverParse::Invalid;
        return result;
      }
      result.Status = THandOverParse::Complete;
      result.Files = std::move(files);
      return result;
    }
    std::string path = bytes.substr(at, end - at);
    if (fs::path(path).is_absolute()) files.push_back(std::move(path));
    at = end + 1;
  }
  return result;
}

}  // namespace zanto::app
