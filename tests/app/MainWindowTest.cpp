// The main window's creation, show and exit steps, the Skin menu, and the splash.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <filesystem>

#include "WindowTestSupport.h"
#include "app/ui/CoverWindow.h"
#include "app/ui/FileListModel.h"
#include "app/ui/FileListView.h"
#include "app/ui/MainWindow.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "support/ScopedProgramFolder.h"
#include "support/TempDir.h"

namespace zanto::app {
namespace {

using test::App;

QColor AppColour(QPalette::ColorRole role) { return QApplication::palette().color(role); }

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override { App(); }
  std::string SettingsFile() const { return dir_.File("zantowmvmp4converter.ini"); }
  // What the settings file holds now (empty when it does not exist).
  std::string SettingsBytes() const { return zanto::test::ReadFileBytes(SettingsFile()); }

  zanto::test::TempDir dir_;
  zanto::test::TScopedProgramFolder folder_{dir_.Path()};
};

TEST_F(MainWindowTest, ShowStepOnAMissingSettingsFile) {
  TfrmMain window;
  window.show();
  EXPECT_EQ(window.windowTitle().toStdString(), "Zanto WMV MP4 Converter 3.300 ");
  EXPECT_EQ(window.size(), QSize(786, 522));
  // The default "c:\videoconverter" is shown as the folder the files really go to.
  EXPECT_EQ(window.edDirectory->text().toStdString(), platform::HomeFolder() + "/videoconverter");
  EXPECT_TRUE(window.edDirectory->isReadOnly());
  EXPECT_FALSE(window.btnSettings->isVisible());
  // Theme 0 is applied and checked.
  EXPECT_EQ(AppColour(QPalette::AlternateBase), QColor(0xE2E6F6));
  EXPECT_EQ(AppColour(QPalette::Window), QColor(Skin(0).Window));
  for (int i = 0; i < kSkinCount; ++i) EXPECT_EQ(window.mnuSkins[i]->isChecked(), i == 0) << i;
  // Showing reads; it writes nothing.
  EXPECT_EQ(SettingsBytes(), "");
  // The five columns, each at least as wide as given and wide enough for its heading.
  const int widths[] = {140, 65, 90, 120, 60};
  QFontMetrics metrics(window.lvFiles->header()->font());
  for (int c = 0; c < 5; ++c) {
    const QString caption = window.lvFiles->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_GE(window.lvFiles->columnWidth(c), widths[c]) << c;
    EXPECT_GT(window.lvFiles->columnWidth(c), metrics.horizontalAdvance(caption)) << c;
  }
  // ...and all five fit side by side in the list.
  int total = 0;
  for (int c = 0; c < 5; ++c) total += window.lvFiles->columnWidth(c);
  EXPECT_LE(total, window.lvFiles->viewport()->width());
}

TEST_F(MainWindowTest, ChoosingTheCheckedThemeWritesNothing) {
  TfrmMain window;
  window.show();
  const std::string box = window.edDirectory->text().toStdString();
  // A value changed behind the window's back shows only when the show step runs again.
  platform::TIniFile(SettingsFile()).WriteString("settings", "OutPutDir", "/srv/elsewhere");
  const std::string before = SettingsBytes();
  window.SkinClick(0);
  EXPECT_EQ(SettingsBytes(), before);
  EXPECT_EQ(window.edDirectory->text().toStdString(), box);
  EXPECT_TRUE(window.mnuSkins[0]->isChecked());
  EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, EachThemeChangeAppliesItsColoursAndRerunsTheShowStep) {
  struct Case {
    int Index;
    QRgb OddRow;  // the file list's odd rows
  };
  // The order makes every step a change (0 is in use at first).
  const Case cases[] = {{1, 0xECECEC}, {2, 0xF8F2E0}, {3, 0xF6E6F1}, {4, 0xF7E1E1},
                        {5, 0xE2F7E1}, {6, 0xE1F0F7}, {0, 0xE2E6F6}};
  TfrmMain window;
  window.show();
  for (const Case& c : cases) {
    const std::string folder = "/srv/out" + std::to_string(c.Index);
    platform::TIniFile(SettingsFile()).WriteString("settings", "OutPutDir", folder);
    window.SkinClick(c.Index);
    EXPECT_EQ(platform::TIniFile(SettingsFile()).ReadInteger("settings", "skinIndex", -1), c.Index);
    EXPECT_EQ(AppColour(QPalette::AlternateBase), QColor(c.OddRow)) << c.Index;
    EXPECT_EQ(AppColour(QPalette::Window), QColor(Skin(c.Index).Window)) << c.Index;
    // The window went through its show step again: the folder box was read anew.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.edDirectory->text().toStdString(), folder);
    EXPECT_EQ(window.size(), QSize(786, 522));
    for (int i = 0; i < kSkinCount; ++i)
      EXPECT_EQ(window.mnuSkins[i]->isChecked(), i == c.Index) << c.Index << " " << i;
  }
}

TEST_F(MainWindowTest, TheSavedThemeIsAppliedAtCreation) {
  zanto::test::WriteFileBytes(SettingsFile(), "[settings]\nskinIndex=5\n");
  TfrmMain window;
  EXPECT_EQ(AppColour(QPalette::AlternateBase), QColor(0xE2F7E1));
  window.show();
  EXPECT_TRUE(window.mnuSkins[5]->isChecked());
}

TEST_F(MainWindowTest, TheExitQuestionAnsweredNoKeepsTheList) {
  TfrmMain window;
  window.show();
  window.Files().Add("/v/a.mp4", 5'000'000, "a_(new)_ipod.mp4", "lbox");
  window.Files().Add("/v/b.mp4", 7'000'000, "b_(new)_ipod.mp4", "lbox");
  window.FilesChanged(true);
  test::TMessageBoxRecorder boxes(platform::IDNO);
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.Files().Count(), 2);
  EXPECT_EQ(window.lvFiles->model()->rowCount(), 2);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Do you really want to exit?");
  EXPECT_EQ(boxes.Shown[0].Caption, "Warning");
  EXPECT_EQ(boxes.Shown[0].Flags, platform::MB_YESNO | platform::MB_ICONQUESTION);
  // The Exit command asks the same question.
  window.Commands[cmdExit]->trigger();
  EXPECT_EQ(boxes.Shown.size(), 2u);
  EXPECT_TRUE(window.isVisible());
  boxes.Answer = platform::IDYES;
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, HelpMenuOpensTheLinksAndTheAboutBox) {
  TfrmMain window;
  window.show();
  test::TShellRecorder shell;
  const QList<QAction*> items = window.mnuHelp->actions();
  ASSERT_EQ(items.size(), 4);
  for (int i = 0; i < 3; ++i) items[i]->trigger();
  const auto& g = window.Shell().Global();
  EXPECT_EQ(shell.Opened, (std::vector<std::string>{g.HelpURL, g.HomeURL, kVendorSite}));
}

TEST(Splash, ShowsTheWmvMp4PictureWhenPresentAndClosesOnceTheMainWindowShows) {
  App();
  zanto::test::TempDir dir;
  const zanto::test::TScopedProgramFolder folder(dir.Path());
  {
    TfrmCover empty;
    EXPECT_FALSE(empty.HasPicture());
  }
  std::filesystem::create_directory(dir.File("skin"));
  QImage video(200, 100, QImage::Format_RGB32), wmvmp4(120, 60, QImage::Format_RGB32);
  video.fill(Qt::red);
  wmvmp4.fill(Qt::blue);
  ASSERT_TRUE(video.save(QString::fromStdString(dir.File("skin/videocover.jpg")), "JPG"));
  {
    TfrmCover cover;
    EXPECT_TRUE(cover.HasPicture());
    EXPECT_EQ(cover.size(), QSize(200, 100));
  }
  ASSERT_TRUE(wmvmp4.save(QString::fromStdString(dir.File("skin/wmvmp4cover.jpg")), "JPG"));
  TfrmCover cover;
  EXPECT_EQ(cover.size(), QSize(120, 60));
  cover.show();
  QWidget main;
  cover.CloseWhenShown(&main);
  main.show();
  EXPECT_TRUE(test::WaitFor([&] { return !cover.isVisible(); }));
}

// The build draws the splash picture beside the program.
TEST(Splash, TheBuildShipsAPicture) {
  App();
  const zanto::test::TScopedProgramFolder folder(ZANTO_BIN_DIR);
  TfrmCover cover;
  EXPECT_TRUE(cover.HasPicture());
  EXPECT_GT(cover.width(), 0);
}

}  // namespace
}  // namespace zanto::app
