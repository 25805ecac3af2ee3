/*
 * Maps the box text to a real folder, stores a browsed folder in the settings and the box
 * together, and opens the stored folder.
 */
#include "app/OutputFolder.h"

#include "platform/Paths.h"
#include "platform/Shell.h"

namespace zanto::app {

std::string OutputFolderPath(const std::string& boxText) {
  return platform::MapWindowsPath(boxText);
}

bool AcceptBrowsedFolder(TSettings& settings, std::string& boxText, const std::string& selectedDir) {
  if (selectedDir.empty() || selectedDir == boxText) return false;
  settings.SetOutPutDir(selectedDir);
  boxText = selectedDir;
  return true;
}

bool OpenOutputFolder(const TSettings& settings, const std::string& boxText) {
  // The box's length decides whether to ask, but the folder opened is the stored OutPutDir.
  if (boxText.size() <= 2) return false;
  return platform::TShell::OpenOrShow(OutputFolderPath(settings.OutPutDir()));
}

}  // namespace zanto::app
