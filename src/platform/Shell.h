#pragma once
// The system's services that act outside the program: opening a web address or a folder with
// its default handler, and powering the computer off. Both go through replaceable handlers so
// that tests record the calls instead of acting.
#include <functional>
#include <string>

namespace zanto::platform {

class TShell {
 public:
  using OpenHandler = std::function<bool(const std::string& target)>;
  using PowerOffHandler = std::function<void()>;

  // Opens a URL ("http://...") or a local folder or file. Returns False when nothing handled it.
  static bool Open(const std::string& target);
  // The explorer command: shows a folder in the file manager.
  static bool OpenFolder(const std::string& folder) { return Open(folder); }
  // What the program's commands call: opens the target as Open does, and where nothing could
  // (no file manager or browser on the desktop) says so in a message box that shows the
  // folder's path or the web address, so that the user can copy it. Returns whether it opened.
  static bool OpenOrShow(const std::string& target);
  static OpenHandler SetOpenHandler(OpenHandler handler);

  static PowerOffHandler SetPowerOffHandler(PowerOffHandler handler);
  static void PowerOff();
};

// The message OpenOrShow gives when nothing opened the target: a web address (with a scheme
// such as "https://" or "mailto:") or else a folder's path.
std::string NotOpenedText(const std::string& target);

// Asks the operating system to power the computer off (logind through systemctl). The window
// program installs it as the power-off handler; without a handler PowerOff does nothing.
void SystemPowerOff();

// Shuts the system down and powers the computer off through the current handler.
inline void PowerOffComputer() { TShell::PowerOff(); }

}  // namespace zanto::platform
