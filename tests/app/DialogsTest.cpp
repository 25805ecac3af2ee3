// The folder chooser, the about box, and the application-wide error report.
#include <gtest/gtest.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "WindowTestSupport.h"
#include "app/ui/AboutWindow.h"
#include "app/ui/DirectoryWindow.h"
#include "app/ui/FileListView.h"
#include "app/ui/MainWindow.h"
#include "engine/FFmpegException.h"
#include "platform/Paths.h"
#include "support/ScopedProgramFolder.h"
#include "support/TempDir.h"

namespace zanto::app {
namespace {

// Leak checking is paused while it lives (a no-op without AddressSanitizer).
struct TLeakCheckPause {
#ifdef __SANITIZE_ADDRESS__
  // Allocations made on this thread are not recorded as leaks until the destructor re-enables
  // checking, so the pause must end on the thread that started it.
  TLeakCheckPause() { __lsan_disable(); }
  ~TLeakCheckPause() { __lsan_enable(); }
#endif
};

namespace fs = std::filesystem;
using test::App;

// The expected text is compared character for character with the recorded box, spacing included,
// so it has to match the program's message exactly.
constexpr const char* kCdRomText =
    "Output folder cannot be located in CD-ROM.Please select another folder.";

class DialogsTest : public testing::Test {
 protected:
  // App() comes first so that the application object exists before any widget is built. The
  // settings file then names the "out" folder, which is why a new main window starts with that
  // folder in edDirectory.
  void SetUp() override {
    App();
    fs::create_directories(dir_.File("out"));
    fs::create_directories(dir_.File("other"));
    fs::create_directories(dir_.File("disc"));
    zanto::test::WriteFileBytes(SettingsFile(), "[settings]\nOutPutDir=" + dir_.File("out") + "\n");
  }
  // folder_ makes dir_ the program folder, so this is the settings file the window reads. The
  // tests compare its bytes before and after the chooser to see whether anything was written.
  std::string SettingsFile() const { return dir_.File("zantowmvmp4converter.ini"); }

  // Runs Browse; `act` works the chooser once it is open and modal.
  void Browse(TfrmMain& window, const std::function<void(TfmDirectory&)>& act) {
    // WorkModalDialog clicks the button, runs act while the modal chooser is up, and reports
    // whether act got to run. The expectation therefore fails when no chooser appeared.
    EXPECT_TRUE(test::WorkModalDialog<TfmDirectory>([&] { window.btnBrows->click(); }, act));
  }

  zanto::test::TempDir dir_;
  // folder_ is built from dir_.Path(), so it must be declared after dir_; members start in
  // declaration order.
  zanto::test::TScopedProgramFolder folder_{dir_.Path()};
};

// Three rounds on one window. Picking the folder already shown leaves the settings file byte for
// byte as it was. Picking "other" changes both the edit box and the settings object. Cancel after
// selecting "out" keeps the file and leaves SelectedDir empty.
TEST_F(DialogsTest, ChoosingTheFolderTheBoxShowsWritesNothingAndAnotherIsStored) {
  TfrmMain window;
  window.show();
  ASSERT_EQ(window.edDirectory->text().toStdString(), dir_.File("out"));
  // Snapshot of the file's bytes, so that any rewrite shows even when it writes the same setting.
  const std::string before = zanto::test::ReadFileBytes(SettingsFile());
  Browse(window, [&](TfmDirectory& chooser) {
    EXPECT_EQ(chooser.windowTitle(), "Brows");
    EXPECT_EQ(chooser.size(), QSize(322, 351));
    chooser.SelectFolder(dir_.File("out"));
    chooser.btnOk->click();
  });
  EXPECT_EQ(zanto::test::ReadFileBytes(SettingsFile()), before);
  EXPECT_EQ(window.edDirectory->text().toStdString(), dir_.File("out"));

  Browse(window, [&](TfmDirectory& chooser) {
    chooser.SelectFolder(dir_.File("other"));
    chooser.btnOk->click();
  });
  EXPECT_EQ(window.edDirectory->text().toStdString(), dir_.File("other"));
  EXPECT_EQ(window.Shell().Settings().OutPutDir(), dir_.File("other"));

  // Cancel keeps everything.
  const std::string chosen = zanto::test::ReadFileBytes(SettingsFile());
  Browse(window, [&](TfmDirectory& chooser) {
    chooser.SelectFolder(dir_.File("out"));
    chooser.btnCancel->click();
  });
  EXPECT_EQ(zanto::test::ReadFileBytes(SettingsFile()), chosen);
  EXPECT_TRUE(window.fmDirectory->SelectedDir.empty());
}

TEST_F(DialogsTest, OpenShowsTheOutputFolderInTheFileManager) {
  TfrmMain window;
  window.show();
  // The recorder collects every path handed to the shell's open call in shell.Opened, in order.
  test::TShellRecorder shell;
  window.btnOpen->click();
  // A stored Windows path is opened as the folder it stands for here.
  window.Shell().Settings().SetOutPutDir("c:\\videoconverter");
  // FormShow loads the changed setting into the window. Without it, the second click would open
  // the old folder again.
  window.FormShow();
  window.btnOpen->click();
  // Worked case: "c:\\videoconverter" drops its drive and backslash and becomes HomeFolder() +
  // "/videoconverter".
  EXPECT_EQ(shell.Opened,
            (std::vector<std::string>{dir_.File("out"), platform::HomeFolder() + "/videoconverter"}));
}

TEST_F(DialogsTest, AFolderOnACdRomIsRefusedAndTheChooserStaysOpen) {
  TfrmMain window;
  window.show();
  // A fresh chooser with the window as its parent is put in place before Browse, so that IsCdRom
  // can be replaced on the very dialog the button will open.
  window.fmDirectory = new TfmDirectory(window.Shell().Global().AppTitle, &window);
  const std::string disc = dir_.File("disc");
  // Only the exact path of "disc" counts as a CD-ROM here, so no real drive needs to exist.
  window.fmDirectory->IsCdRom = [disc](const std::string& path) { return path == disc; };
  const std::string before = zanto::test::ReadFileBytes(SettingsFile());
  test::TMessageBoxRecorder boxes;
  Browse(window, [&](TfmDirectory& chooser) {
    chooser.SelectFolder(disc);
    EXPECT_TRUE(chooser.btnOk->isEnabled());  // a real folder: offered, then refused
    chooser.btnOk->click();
    // After the refusal the chooser is still open and has taken no folder. Cancel is then the way
    // out of the modal loop.
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_TRUE(chooser.SelectedDir.empty());
    chooser.btnCancel->click();
  });
  // One box only: the refusal. Cancelling afterwards raises nothing more, and the settings file
  // and edit box keep "out".
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, kCdRomText);
  EXPECT_EQ(boxes.Shown[0].Caption, "Zanto WMV MP4 Converter");
  EXPECT_EQ(boxes.Shown[0].Flags, platform::MB_OK | platform::MB_ICONINFORMATION);
  EXPECT_EQ(zanto::test::ReadFileBytes(SettingsFile()), before);
  EXPECT_EQ(window.edDirectory->text().toStdString(), dir_.File("out"));
}

TEST_F(DialogsTest, OkIsOfferedOnRealFoldersOnly) {
  TfmDirectory chooser("T");
  chooser.show();
  struct Case {
    std::string Path;
    bool Offered;
  };
  zanto::test::WriteFileBytes(dir_.File("file.txt"), "x");
  const Case cases[] = {{dir_.File("out"), true},
                        {"/", true},
                        {dir_.File("file.txt"), false},
                        {dir_.File("missing"), false}};
  // A folder is offered when it exists as a directory, "/" included. A plain file and a missing
  // path are not offered; the streamed path names the failing case.
  for (const Case& c : cases) EXPECT_EQ(ChooserCanAccept(c.Path), c.Offered) << c.Path;
  // Only on systems with a mounted proc file system, where /proc is a directory and yet must be
  // refused.
  if (fs::exists("/proc/self")) {
    EXPECT_FALSE(ChooserCanAccept("/proc")) << "kernel's virtual folder";
  }
  chooser.SelectFolder(dir_.File("out"));
  EXPECT_TRUE(chooser.btnOk->isEnabled());
  EXPECT_EQ(chooser.CurrentFolder(), dir_.File("out"));
  if (fs::exists("/proc/self")) {
    chooser.SelectFolder("/proc");
    EXPECT_FALSE(chooser.btnOk->isEnabled());
  }
}

TEST_F(DialogsTest, TheAboutBoxShowsTitleAndVersionAndOpensTheHomePage) {
  TGlobalObject global;
  ApplyEditions(global, dir_.Path());
  // The version text is joined to the title as it stands: "Zanto WMV MP4 Converter" + " 3.300 "
  // gives the title below, trailing space included.
  global.SetVersionText(" 3.300 ");
  TfrmAbout about(global);
  about.show();
  EXPECT_EQ(about.windowTitle(), "About");
  EXPECT_EQ(about.size(), QSize(360, 190));
  EXPECT_EQ(about.lblTitle->text(), "Zanto WMV MP4 Converter 3.300 ");
  EXPECT_EQ(about.lblLink->text().toStdString(), global.HomeURL);
  // The link looks like one: blue text and a pointing-hand cursor.
  EXPECT_EQ(about.lblLink->palette().color(QPalette::WindowText), QColor(Qt::blue));
  EXPECT_EQ(about.lblLink->cursor().shape(), Qt::PointingHandCursor);
  test::TShellRecorder shell;
  // One click on the label opens the home page address exactly once.
  QTest::mouseClick(about.lblLink, Qt::LeftButton);
  EXPECT_EQ(shell.Opened, std::vector<std::string>{global.HomeURL});
  about.btnOk->click();
  EXPECT_FALSE(about.isVisible());
}

TEST_F(DialogsTest, AnExceptionEscapingAHandlerIsReportedAndTheProgramGoesOn) {
  TfrmMain window;  // its creation puts the title on the report
  window.show();
  struct Case {
    std::function<void()> Throw;
    std::string Text;
    unsigned Icon;
  };
  // Texts without a closing mark get a full stop added. "Stopped!" is shown unchanged. Plain
  // runtime errors carry the error icon, and FFmpegException carries the exclamation icon.
  const Case cases[] = {
      {[] { throw std::runtime_error("Unable to write to /x.ini"); }, "Unable to write to /x.ini.",
       platform::MB_ICONERROR},
      {[] { throw engine::FFmpegException("Could not open codec"); }, "Could not open codec.",
       platform::MB_ICONEXCLAMATION},
      {[] { throw engine::FFmpegException("Stopped!"); }, "Stopped!", platform::MB_ICONEXCLAMATION},
  };
  test::TMessageBoxRecorder boxes;
  // Qt's own frames between a handler and the report (the timer's, the button's and the
  // application's event handling) do not free what they hold when an exception unwinds through
  // them; that is the library's, not this program's.
  [[maybe_unused]] TLeakCheckPause qtFramesUnwound;
  for (const Case& c : cases) {
    // Cleared for each case, so that index 0 is always this case's box.
    boxes.Shown.clear();
    // The throw happens inside the event loop's timer dispatch, which is the path an exception
    // from any handler takes to the report.
    QTimer::singleShot(0, &window, c.Throw);
    // WaitFor spins the event loop until a box is recorded. ASSERT stops the test when none
    // arrives, and the case's text names which one.
    ASSERT_TRUE(test::WaitFor([&] { return !boxes.Shown.empty(); })) << c.Text;
    EXPECT_EQ(boxes.Shown[0].Text, c.Text);
    EXPECT_EQ(boxes.Shown[0].Caption, "Zanto WMV MP4 Converter");
    EXPECT_EQ(boxes.Shown[0].Flags, platform::MB_OK | c.Icon);
  }
  // A throwing click handler: reported, and the window keeps working afterwards.
  boxes.Shown.clear();
  // Declared after the window, so it is destroyed first and leaves its parent before the window
  // goes.
  QPushButton button("Fail", &window);
  QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("Broken"); });
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  // No waiting is needed here: the click's handler ran, and was reported, before mouseClick
  // returned.
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Broken.");
  // After the report the window still takes a new row into its list model, and a later timer still
  // fires.
  window.Files().Add("/v/a.mp4", 0, "a", "lbox");
  window.FilesChanged(true);
  EXPECT_EQ(window.lvFiles->model()->rowCount(), 1);
  bool ran = false;
  QTimer::singleShot(0, &window, [&] { ran = true; });
  EXPECT_TRUE(test::WaitFor([&] { return ran; }));
}

}  // namespace
}  // namespace zanto::app
