// Which folders the output folder chooser accepts. Apart from the rest of OutputFolder.h: it
// asks Qt for the file systems, and a program without Qt (the command line) needs only the rest.
#include <QStorageInfo>
#include <QString>
#include <set>

#include "app/OutputFolder.h"
#include "platform/DriveType.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

namespace zanto::app {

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
