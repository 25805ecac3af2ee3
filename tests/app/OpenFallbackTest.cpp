// The commands that open a folder or a web page: where no program on the desktop opens it, a
// message gives the path or the address to copy; where one does, nothing else is shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <functional>

#include "WindowTestSupport.h"
#include "app/OutputFolder.h"
#include "app/ui/AboutWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/PreferenceWindow.h"
#include "support/ScopedProgramFolder.h"
#include "support/TempDir.h"

namespace zanto::app {
namespace {

using test::App;

class OpenFallbackTest : public testing::Test {
 protected:
  void SetUp() override {
    App();
    zanto::test::WriteFileBytes(dir_.File("zantowmvmp4converter.ini"),
                                "[settings]\nOutPutDir=" + dir_.File("out") +
                                    "\nSnapOutPutDir=" + dir_.File("snaps") + "\n");
  }

  // The Help menu's item with this text.
  QAction* HelpItem(TfrmMain& window, const QString& text) {
    for (QAction* action : window.mnuHelp->actions())
      if (action->text() == text) return action;
    ADD_FAILURE() << "no Help menu item " << text.toStdString();
    return nullptr;
  }

  zanto::test::TempDir dir_;
  zanto::test::TScopedProgramFolder folder_{dir_.Path()};
};

TEST_F(OpenFallbackTest, EachCommandShowsWhatNothingOpenedAndNothingWhenItOpened) {
  TfrmMain window;
  window.show();
  const TGlobalObject& global = window.Shell().Global();
  TfrmAbout about(global, &window);
  TfrmPreference preference(window.Shell().Settings(), global.AppTitle, &window);
  struct TCommand {
    const char* Name;
    std::string Target;  // what it asks the desktop to open
    std::function<void()> Run;
  };
  const TCommand commands[] = {
      {"Open beside the output folder", dir_.File("out"), [&] { window.btnOpen->click(); }},
      // The progress window's "Open the output folder after conversion" goes through the
      // batch driver, which asks this.
      {"the output folder after a conversion", dir_.File("out"),
       [&] { OpenOutputFolder(window.Shell().Settings(), window.Shell().Settings().OutPutDir()); }},
      {"Help > Help", global.HelpURL, [&] { HelpItem(window, "&Help")->trigger(); }},
      {"Help > Web Site", global.HomeURL, [&] { HelpItem(window, "&Web Site")->trigger(); }},
      {"Help > Support and Contact", kVendorSite,
       [&] { HelpItem(window, "&Support and Contact")->trigger(); }},
      {"the About box's link", global.HomeURL,
       [&] {
         about.show();
         QTest::mouseClick(about.lblLink, Qt::LeftButton);
         about.hide();
       }},
      {"Preference's Open", dir_.File("snaps"),
       [&] {
         preference.show();
         QTest::mouseClick(preference.btnOpen, Qt::LeftButton);
         preference.hide();
       }},
  };
  for (const TCommand& c : commands) {
    for (const bool opens : {true, false}) {
      SCOPED_TRACE(std::string(c.Name) + (opens ? ", opened" : ", nothing opens it"));
      test::TShellRecorder shell(opens);
      test::TMessageBoxRecorder boxes;
      c.Run();
      EXPECT_EQ(shell.Opened, std::vector<std::string>{c.Target});
      if (opens) {
        EXPECT_TRUE(boxes.Shown.empty());
        continue;
      }
      ASSERT_EQ(boxes.Shown.size(), 1u);
      EXPECT_EQ(boxes.Shown[0].Text, platform::NotOpenedText(c.Target));
      EXPECT_NE(boxes.Shown[0].Text.find("\n\n" + c.Target + "\n\n"), std::string::npos);
      EXPECT_TRUE(boxes.Shown[0].SelectableText);
    }
  }
}

}  // namespace
}  // namespace zanto::app
