/*
 * Checks the handlers that stand between the program and the desktop: a scoped message-box handler
 * and its default answers afterwards, opening folders and powering off through replaceable
 * handlers, the fallback warning shown with a target nothing opened, and the CD-ROM check.
 */
#include <gtest/gtest.h>

#include "platform/DriveType.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"

namespace zanto::platform {
namespace {

TEST(Seams, MessageBoxHandlerAnswersAndIsRestored) {
  std::vector<TMessageBoxRequest> asked;
  {
    // While this handler is in scope, Show records each request and returns the handler's answer
    // instead of showing anything.
    TScopedMessageBoxHandler handler([&](const TMessageBoxRequest& r) {
      asked.push_back(r);
      return IDNO;
    });
    EXPECT_EQ(TMessageBox::Show("Do you really want to exit?", "Warning",
                                MB_YESNO | MB_ICONQUESTION),
              IDNO);
  }
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Caption, "Warning");
  EXPECT_EQ(asked[0].Flags, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
  // The default answers the first button without a screen.
  EXPECT_EQ(TMessageBox::Show("q", "c", MB_YESNO), IDYES);
  EXPECT_EQ(TMessageBox::Show("i", "c", MB_OK), IDOK);
}

TEST(Seams, ShellAndPowerOffGoThroughHandlers) {
  std::vector<std::string> opened;
  int powerOffs = 0;
  // Each setter returns the handler it replaced, and both are put back afterwards so the other
  // tests see the earlier handlers.
  auto prevOpen = TShell::SetOpenHandler([&](const std::string& t) {
    opened.push_back(t);
    return true;
  });
  auto prevPower = TShell::SetPowerOffHandler([&] { ++powerOffs; });
  EXPECT_TRUE(TShell::OpenFolder("/tmp/out"));
  // Power-off also goes through its handler, which is counted once.
  PowerOffComputer();
  TShell::SetOpenHandler(prevOpen);
  TShell::SetPowerOffHandler(prevPower);
  EXPECT_EQ(opened, std::vector<std::string>{"/tmp/out"});
  EXPECT_EQ(powerOffs, 1);
}

TEST(Seams, WhatNothingOpenedIsShownWithItsPathOrAddressToCopy) {
  struct TCase {
    const char* Target;
    bool Opens;        // a file manager or browser took it
    bool Installed;    // a handler is installed at all
    std::string Shown;  // the message's text, empty for none
  };
  // An opened target shows nothing; one that fails gives a single message, worded "folder" for a
  // path and "address" for a web or mailto target, with the target on its own line.
  const TCase cases[] = {
      {"/home/ann/Videos/out", true, true, ""},
      {"https://www.zantosoft.com", true, true, ""},
      {"/home/ann/Videos/out", false, true,
       "No program could open this folder. Its path is:\n\n/home/ann/Videos/out\n\n"
       "Copy it to open it yourself."},
      {"https://www.zantosoft.com/wmv-mp4-converter-help.htm", false, true,
       "No program could open this address. The address is:\n\n"
       "https://www.zantosoft.com/wmv-mp4-converter-help.htm\n\nCopy it to open it yourself."},
      {"mailto:support@zantosoft.com", false, true,
       "No program could open this address. The address is:\n\nmailto:support@zantosoft.com\n\n"
       "Copy it to open it yourself."},
      // Without any handler (a program that installed none) nothing opens either.
      {"/srv/out dir/", false, false,
       "No program could open this folder. Its path is:\n\n/srv/out dir/\n\nCopy it to open it yourself."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Target);
    std::vector<std::string> opened;
    std::vector<TMessageBoxRequest> shown;
    TScopedMessageBoxHandler boxes([&](const TMessageBoxRequest& r) {
      shown.push_back(r);
      return IDOK;
    });
    // An empty OpenHandler stands for none being installed; OpenOrShow then returns false and
    // shows the message, and no target is recorded.
    auto previous = TShell::SetOpenHandler(
        c.Installed ? TShell::OpenHandler([&](const std::string& t) {
          opened.push_back(t);
          return c.Opens;
        })
                    : TShell::OpenHandler());
    EXPECT_EQ(TShell::OpenOrShow(c.Target), c.Opens);
    // The earlier handler is put back before the checks, so a failed assertion below cannot leave
    // this one in place.
    TShell::SetOpenHandler(previous);
    EXPECT_EQ(opened, c.Installed ? std::vector<std::string>{c.Target} : std::vector<std::string>{});
    if (c.Shown.empty()) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, c.Shown);
    EXPECT_EQ(shown[0].Caption, "Warning");
    // The fallback is a warning with OK only, and its text is selectable so the path or address
    // can be copied.
    EXPECT_EQ(shown[0].Flags, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
    EXPECT_TRUE(shown[0].SelectableText);
  }
}

TEST(Seams, OrdinaryFoldersAreNoCdRom) {
  // A path that does not exist is also not a CD-ROM.
  EXPECT_FALSE(IsCdRomPath("/tmp"));
  EXPECT_FALSE(IsCdRomPath("/nonexistent/folder"));
}

}  // namespace
}  // namespace zanto::platform
