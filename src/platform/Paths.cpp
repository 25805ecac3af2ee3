/*
 * Locates the executable, program data and per-user configuration folders on a POSIX system.
 * ProgramFolder resolves the folder once and caches it, together with whether it is an
 * installation's data folder, under one mutex. SetProgramFolder replaces that cache and clears the
 * installed flag. WritableProgramFile combines both to choose where a settings file goes.
 */
#include "platform/Paths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace zanto::platform {
namespace fs = std::filesystem;
namespace {

std::mutex& FolderMutex() {
  static std::mutex m;
  return m;
}
std::string& FolderOverride() {
  static std::string folder;
  return folder;
}
bool& FolderInstalled() {
  static bool installed = false;
  return installed;
}

bool FolderWritable(const std::string& folder) { return access(folder.c_str(), W_OK) == 0; }

}  // namespace

std::string IncludeTrailingSeparator(const std::string& folder) {
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + "/";
}

std::string ExecutableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // When /proc/self/exe cannot be read, the current directory is used instead; if that also fails,
  // the result is an empty string.
  if (ec) return IncludeTrailingSeparator(fs::current_path(ec).string());
  return IncludeTrailingSeparator(exe.parent_path().string());
}

std::string FindProgramFolder(const std::string& executableFolder) {
  // ZANTO_DATA_FROM_BIN: the installed data folder relative to the installed executables,
  // from the build's install directories (normally "../share/zanto-converter").
  const fs::path installed =
      fs::path(IncludeTrailingSeparator(executableFolder) + ZANTO_DATA_FROM_BIN).lexically_normal();
  // For example, "/usr/bin/" plus "../share/zanto-converter" normalizes to
  // "/usr/share/zanto-converter".
  if (DirectoryExists(installed.string())) return IncludeTrailingSeparator(installed.string());
  return IncludeTrailingSeparator(executableFolder);
}

std::string ProgramFolder() {
  std::lock_guard lock(FolderMutex());
  // An empty cache means the folder is unresolved; SetProgramFolder("") also empties it, so the
  // next call resolves it again.
  if (FolderOverride().empty()) {
    const std::string executable = ExecutableFolder();
    FolderOverride() = FindProgramFolder(executable);
    // The folder counts as installed only when it differs from the executable's own folder.
    FolderInstalled() = FolderOverride() != executable;
  }
  return FolderOverride();
}

void SetProgramFolder(const std::string& folder) {
  std::lock_guard lock(FolderMutex());
  FolderOverride() = IncludeTrailingSeparator(folder);
  FolderInstalled() = false;
}

bool ProgramIsInstalled() {
  // This call resolves the folder first and takes the non-recursive mutex itself, so it must
  // finish before the lock here is taken.
  ProgramFolder();
  std::lock_guard lock(FolderMutex());
  return FolderInstalled();
}

std::string HomeFolder() {
  // An empty HOME is ignored; "/tmp" is the last resort.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

std::string UserConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string base = (xdg && *xdg) ? std::string(xdg) : HomeFolder() + "/.config";
  return IncludeTrailingSeparator(base) + "zanto/";
}

std::string MapWindowsPath(const std::string& path) {
  // "X:\rest" or "X:/rest": drop the drive, move under the home folder.
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    std::string rest = path.substr(2);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    return rest.empty() ? HomeFolder() : IncludeTrailingSeparator(HomeFolder()) + rest;
  }
  // Backslashes are converted only when the path has no forward slash; mixed paths are returned as
  // given.
  if (path.find('\\') != std::string::npos && path.find('/') == std::string::npos) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
  }
  return path;
}

std::string WritableProgramFile(const std::string& fileName) {
  const std::string inProgram = ProgramFolder() + fileName;
  // An installed program never writes to its folder. An existing file must itself be writable,
  // while a new file needs a writable folder.
  const bool fileOk = !ProgramIsInstalled() &&
                      (FileExists(inProgram) ? access(inProgram.c_str(), W_OK) == 0
                                             : FolderWritable(ProgramFolder()));
  if (fileOk) return inProgram;
  const std::string folder = UserConfigFolder();
  std::error_code ec;
  // Creation errors are ignored; the path is returned even if the folder could not be made.
  fs::create_directories(folder, ec);
  return folder + fileName;
}

bool DirectoryExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

long long FileSize(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // Any filesystem error, including a missing file, gives -1.
  return ec ? -1 : static_cast<long long>(size);
}

std::string ToLibraryName(const std::filesystem::path& name) { return name.string(); }
std::string ToLibraryName(const std::string& name) { return name; }
std::string FromLibraryName(const std::string& text) { return text; }

}  // namespace zanto::platform
