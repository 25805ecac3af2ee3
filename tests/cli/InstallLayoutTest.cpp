// Where the programs find their files when built and when installed, and the desktop entry's
// file types against the Add dialog's.
#include <gtest/gtest.h>

#include <QMimeDatabase>
#include <QRegularExpression>
#include <QString>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/AddFiles.h"
#include "platform/Paths.h"
#include "support/ScopedProgramFolder.h"
#include "support/TempDir.h"

namespace zanto::platform {
namespace {

namespace fs = std::filesystem;

TEST(InstallLayout, ProgramFilesBesideTheExecutableOrInTheInstalledDataFolder) {
  struct Case {
    const char* Name;
    std::vector<std::string> Folders;  // made under the temporary folder
    std::string Expected;              // relative to it, with the trailing separator
  };
  const std::vector<Case> cases = {
      {"build folder", {"build/bin"}, "build/bin/"},
      {"installation", {"prefix/bin", "prefix/share/zanto-converter"}, "prefix/share/zanto-converter/"},
      // Another program's data folder does not count.
      {"other data only", {"prefix/bin", "prefix/share/other"}, "prefix/bin/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TempDir root;
    for (const auto& folder : c.Folders) fs::create_directories(root.File(folder));
    const std::string executable = root.File(c.Folders.front());
    EXPECT_EQ(FindProgramFolder(executable), root.File(c.Expected));
    EXPECT_EQ(FindProgramFolder(executable + "/"), root.File(c.Expected));
  }
}

TEST(InstallLayout, AnOverriddenProgramFolderIsNoInstallation) {
  test::TempDir dir;
  const test::TScopedProgramFolder folder(dir.Path());
  EXPECT_FALSE(ProgramIsInstalled());
  EXPECT_EQ(WritableProgramFile("x.ini"), dir.File("x.ini"));
}

// The desktop entry offers the program for every file type the Add dialog accepts, named as
// the system's MIME database names it.
TEST(InstallLayout, DesktopEntryListsTheTypesOfTheAddDialog) {
  std::ifstream in(ZANTO_DESKTOP_FILE);
  ASSERT_TRUE(in) << ZANTO_DESKTOP_FILE;
  std::set<QString> listed;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("MimeType=", 0) == 0)
      for (const QString& type : QString::fromStdString(line.substr(9)).split(';', Qt::SkipEmptyParts))
        listed.insert(type);
  ASSERT_FALSE(listed.empty());

  const QString filter = QString::fromStdString(app::AddDialogFilter());
  const QRegularExpression pattern(R"(\*\.(\w+))");
  QMimeDatabase mime;
  int extensions = 0;
  for (auto match = pattern.globalMatch(filter); match.hasNext(); ++extensions) {
    const QString ext = match.next().captured(1);
    const QMimeType type = mime.mimeTypeForFile("x." + ext, QMimeDatabase::MatchExtension);
    EXPECT_TRUE(listed.count(type.name())) << ext.toStdString() << " is " << type.name().toStdString();
  }
  EXPECT_GE(extensions, 5);
  for (const QString& type : listed)
    EXPECT_TRUE(mime.mimeTypeForName(type).isValid()) << "unknown type " << type.toStdString();
}

}  // namespace
}  // namespace zanto::platform
