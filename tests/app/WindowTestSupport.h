#pragma once
// Shared by the window tests: the application object (the program's own, so exceptions reach
// its error report), waiting for the event loop, and recorders for the message-box and shell
// seams.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/Application.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/qt/QtPlatform.h"

namespace zanto::test {

inline app::TApplication& App() {
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: tearing Qt down from the exit handlers, after the platform plugin has
  // registered its input devices, crashes inside Qt.
  static auto* app = [] {
    auto* a = new app::TApplication(argc, argv);
    // As in the program: the event loop runs what other threads hand to the main thread. The
    // seams stay with the tests: message boxes and the shell answer only through recorders.
    platform::InstallQtPlatform(false);
    platform::TShell::SetOpenHandler(nullptr);
    return a;
  }();
  return *app;
}

// Runs the event loop until done() holds; False when the generous time-out passed first.
template <class Done>
bool WaitFor(Done done, int timeoutMs = 30000) {
  return QTest::qWaitFor(done, timeoutMs);
}

// Runs `open`, which shows a modal dialog and returns once it closes, and works that dialog
// with `act` as soon as it is the active modal window and has the keyboard (on a loaded
// machine the window system activates it a while after it shows). A dialog that `act` left
// open (a failed assertion returns early) is closed, so the test ends instead of waiting.
// Returns whether `act` ran.
template <class Dialog>
bool WorkModalDialog(const std::function<void()>& open, const std::function<void(Dialog&)>& act) {
  bool acted = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
    if (acted || !dialog) return;
    if (QApplication::activeWindow() != dialog) {
      dialog->activateWindow();
      return;
    }
    acted = true;
    act(*dialog);
    if (dialog->isVisible()) dialog->close();
  });
  poll.start(20);
  open();
  return acted;
}

// Answers every message box with `Answer` and keeps what was asked.
class TMessageBoxRecorder {
 public:
  explicit TMessageBoxRecorder(int answer = platform::IDOK)
      : Answer(answer), Scope_([this](const platform::TMessageBoxRequest& r) {
          Shown.push_back(r);
          return Answer;
        }) {}
  int Answer;
  std::vector<platform::TMessageBoxRequest> Shown;

 private:
  platform::TScopedMessageBoxHandler Scope_;
};

// Records what the shell would open instead of opening it. With `opens` False it answers as a
// desktop without a file manager or browser does: nothing handled the target.
class TShellRecorder {
 public:
  explicit TShellRecorder(bool opens = true)
      : Opens(opens), Previous_(platform::TShell::SetOpenHandler([this](const std::string& target) {
          Opened.push_back(target);
          return Opens;
        })) {}
  ~TShellRecorder() { platform::TShell::SetOpenHandler(Previous_); }
  bool Opens;
  std::vector<std::string> Opened;

 private:
  platform::TShell::OpenHandler Previous_;
};

}  // namespace zanto::test
