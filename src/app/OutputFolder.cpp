#include "app/OutputFolder.h"

#include <QStorageInfo>
#include <QString>
#include <set>

#include "platform/DriveType.h"
#include "platform/MessageBox.h"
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
  if (boxText.size() <= 2) return false;
  return platform::TShell::OpenFolder(OutputFolderPath(settings.OutPutDir()));
}

std::string AcceptChosenFolder(const std::string& appTitle, const std::string& folder,
                               const TCdRomTest& isCdRom) {
  if (isCdRom ? isCdRom(folder) : platform::IsCdRomPath(folder)) {
    platform::TMessageBox::Show(
        "Output folder cannot be located in CD-ROM.Please select another folder.", appTitle,
        platform::MB_OK | platform::MB_ICONINFORMATION);
    return {};
  }
  return folder;
}

bool ChooserCanAccept(const std::string& path) {
  if (!platform::DirectoryExists(path)) return false;
  static const std::set<QByteArray> kVirtual = {
      "proc",    "sysfs",      "devtmpfs", "devpts",  "cgroup",   "cgroup2", "securityfs",
      "debugfs", "tracefs",    "configfs", "pstore",  "bpf",      "fusectl", "mqueue",
      "hugetlbfs", "efivarfs", "binfmt_misc", "autofs", "rpc_pipefs", "nsfs"};
  const QStorageInfo info(QString::fromStdString(path));
  return !info.isValid() || !kVirtual.count(info.fileSystemType().toLower());
}

}  // namespace zanto::app
