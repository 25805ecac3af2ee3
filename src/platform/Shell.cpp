/*
 * Keeps one process-wide open handler and one power-off handler behind a single mutex. Each call
 * copies the current handler under the lock and runs the copy after releasing it, so a handler may
 * replace handlers without deadlocking. OpenOrShow falls back to a warning box worded by
 * NotOpenedText when Open reports nothing opened.
 */
#include "platform/Shell.h"

#include <cstdlib>
#include <mutex>

#include "platform/MessageBox.h"

namespace zanto::platform {
namespace {

struct Handlers {
  std::mutex Mutex;
  TShell::OpenHandler Open;
  TShell::PowerOffHandler PowerOff;
};

// A function-local static, so the handlers exist on first use whatever the order of static
// initialisation.
Handlers& H() {
  static Handlers handlers;
  return handlers;
}

}  // namespace

bool TShell::Open(const std::string& target) {
  OpenHandler handler;
  {
    std::lock_guard lock(H().Mutex);
    handler = H().Open;
  }
  // With no handler installed, the target counts as not opened.
  return handler ? handler(target) : false;
}

bool TShell::OpenOrShow(const std::string& target) {
  if (Open(target)) return true;
  TMessageBoxRequest request;
  request.Text = NotOpenedText(target);
  request.Caption = "Warning";
  request.Flags = MB_OK | MB_ICONWARNING;
  request.SelectableText = true;
  TMessageBox::Show(request);
  return false;
}

std::string NotOpenedText(const std::string& target) {
  const bool address = target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0;
  return address ? "No program could open this address. The address is:\n\n" + target +
                       "\n\nCopy it to open it yourself."
                 : "No program could open this folder. Its path is:\n\n" + target +
                       "\n\nCopy it to open it yourself.";
}

TShell::OpenHandler TShell::SetOpenHandler(OpenHandler handler) {
  std::lock_guard lock(H().Mutex);
  // The previous handler is handed back so that a test can put it back when done.
  OpenHandler previous = std::move(H().Open);
  H().Open = std::move(handler);
  return previous;
}

TShell::PowerOffHandler TShell::SetPowerOffHandler(PowerOffHandler handler) {
  std::lock_guard lock(H().Mutex);
  PowerOffHandler previous = std::move(H().PowerOff);
  H().PowerOff = std::move(handler);
  return previous;
}

void TShell::PowerOff() {
  PowerOffHandler handler;
  {
    std::lock_guard lock(H().Mutex);
    handler = H().PowerOff;
  }
  // Only the window program installs SystemPowerOff; anything else (tests, the command line)
  // never powers the machine off by accident.
  if (handler) handler();
}

void SystemPowerOff() {
  // logind decides whether this user may power the machine off; nothing else is tried.
  [[maybe_unused]] int rc = std::system("systemctl poweroff");
}

}  // namespace zanto::platform
