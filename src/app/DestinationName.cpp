/*
 * Turns a source path into an output file name in the output folder, and fills the list's
 * Destination File column with those names. EnsureOutputFolder creates the folder from the
 * settings, or falls back to the default folder and writes it to the settings. FreeName picks the
 * first free name, checking both the disk and a `taken` set. MakeDestinationName uses the
 * settings' folder, while MakeDestinationNameIn uses a folder it is given and throws instead.
 * ShowPlannedDestinations passes one `taken` set down the rows, so that rows in one batch never
 * share a name.
 */
#include "app/DestinationName.h"

#include <filesystem>
#include <stdexcept>

#include "platform/MessageBox.h"
#include "platform/Paths.h"

namespace zanto::app {
namespace fs = std::filesystem;

std::string EnsureOutputFolder(TSettings& settings, const std::string& storedFolder,
                               const std::string& key) {
  // The stored folder is mapped before any disk call, but the warning still quotes it as it was
  // stored.
  const std::string folder = platform::MapWindowsPath(storedFolder);
  std::error_code ec;
  // The error_code keeps a failure from throwing; success is judged by DirectoryExists afterwards,
  // which also accepts a folder that was already there.
  fs::create_directories(folder, ec);
  if (!platform::DirectoryExists(folder)) {
    platform::TMessageBox::Show("Cannot create output directory:" + storedFolder +
                                    ".It will create default directory C:\\videoconverter!",
                                "Warning", platform::MB_OK);
    fs::create_directories(platform::MapWindowsPath(kDefaultOutputDir), ec);
    // Only the settings change, so later calls read the default folder; this call still returns
    // the folder that was asked for.
    settings.Ini().WriteString(kSettingsSection, key, kDefaultOutputDir);
  }
  return folder;
}

namespace {

std::string FreeName(const std::string& folderPath, const std::string& sourcePath,
                     const std::string& suffix, const std::set<std::string>& taken) {
  const std::string folder = platform::IncludeTrailingSeparator(folderPath);
  const std::string base = folder + fs::path(sourcePath).stem().string();
  const auto isFree = [&](const std::string& name) {
    std::error_code ec;
    // With an error_code, a path whose state cannot be read counts as absent instead of throwing.
    return !fs::exists(name, ec) && !taken.count(name);
  };
  // With folder "/out", source "/a/clip.avi" and suffix ".mp4", the first try is
  // "/out/clip_(new).mp4". If it is not free, the loop tries "/out/clip_(new_1).mp4", then
  // "_(new_2)", and so on.
  std::string candidate = base + "_(new)" + suffix;
  for (int n = 1; !isFree(candidate); ++n) candidate = base + "_(new_" + std::to_string(n) + ")" + suffix;
  return candidate;
}

}  // namespace

std::string MakeDestinationName(TSettings& settings, const std::string& sourcePath,
                                const std::string& suffix, const std::set<std::string>& taken) {
  return FreeName(EnsureOutputFolder(settings, settings.OutPutDir(), "OutPutDir"), sourcePath,
                  suffix, taken);
}

std::string MakeDestinationNameIn(const std::string& folder, const std::string& sourcePath,
                                  const std::string& suffix, const std::set<std::string>& taken) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // There is no fallback folder here: the caller gets the exception.
  if (!platform::DirectoryExists(folder))
    throw std::runtime_error("Cannot create output directory:" + folder);
  return FreeName(folder, sourcePath, suffix, taken);
}

void ShowPlannedDestinations(TFileList& list, const std::string& folder, const std::string& ext,
                             bool keepWritten) {
  const std::string mapped = platform::MapWindowsPath(folder);
  std::set<std::string> taken;
  for (int i = 0; i < list.Count(); ++i) {
    TFileRow& row = list.Row(i);
    // A kept row shows the file it wrote and claims no name, so the next rows may take that name.
    if (keepWritten && !row.WrittenFile.empty()) {
      row.SubItems[colDestination] = fs::path(row.WrittenFile).filename().string();
      continue;
    }
    // The row loses its written file, so a later call with keepWritten also shows the planned
    // name.
    row.WrittenFile.clear();
    const std::string name = FreeName(mapped, row.Caption, "." + ext, taken);
    // Only checked rows reserve their name, so an unchecked row can show the same name as a later
    // checked row.
    if (row.Checked) taken.insert(name);
    row.SubItems[colDestination] = fs::path(name).filename().string();
  }
}

}  // namespace zanto::app
