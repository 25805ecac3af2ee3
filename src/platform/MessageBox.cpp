/*
 * Sends every message box through one process-wide handler guarded by a mutex; with no handler, it
 * prints to standard error and answers automatically.
 */
#include "platform/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace zanto::platform {
namespace {

std::mutex& HandlerMutex() {
  static std::mutex m;
  return m;
}
TMessageBox::Handler& CurrentHandler() {
  static TMessageBox::Handler handler;
  return handler;
}

int DefaultAnswer(const TMessageBoxRequest& request) {
  std::fprintf(stderr, "%s: %s\n", request.Caption.c_str(), request.Text.c_str());
  // The low four bits select the button set: Yes/No kinds answer IDYES, and all others, including
  // OK/Cancel, answer IDOK.
  switch (request.Flags & 0x0F) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    default:
      return IDOK;
  }
}

}  // namespace

int TMessageBox::Show(const std::string& text, const std::string& caption, unsigned flags) {
  return Show(TMessageBoxRequest{text, caption, flags, {}});
}

int TMessageBox::Show(const TMessageBoxRequest& request) {
  // The handler is copied under the lock and called outside it, so a handler can show further
  // boxes or swap handlers without deadlocking.
  Handler handler;
  {
    std::lock_guard lock(HandlerMutex());
    handler = CurrentHandler();
  }
  return handler ? handler(request) : DefaultAnswer(request);
}

TMessageBox::Handler TMessageBox::SetHandler(Handler handler) {
  std::lock_guard lock(HandlerMutex());
  Handler previous = std::move(CurrentHandler());
  CurrentHandler() = std::move(handler);
  return previous;
}

}  // namespace zanto::platform
