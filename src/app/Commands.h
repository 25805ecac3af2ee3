#pragma once
// The main window's commands and when each can be used. The menu item, the tool button and the
// pop-up entry of a command share one action, so its enabled state is computed here, once, for
// the list as it is now; the window applies the result on every change of the list or its
// selection, and again while the pop-up menu is open.
#include <array>

namespace zanto::app {

enum TCommand {
  cmdAdd,
  cmdRemove,
  cmdClear,
  cmdStart,
  cmdExit,
  cmdCrop,
  cmdTrim,
  cmdWaterMark,
  cmdVideoInfo,
  cmdCheckAll,
  cmdUncheckAll,
  cmdReverseCheck,
  cmdCheck,
  cmdUncheck,
  cmdCount
};

// Where the commands are offered. The tool buttons, the File menu and the Edit menu share one
// rule; the pop-up menu is stricter: there "Clear" and "Start" also want a selected row.
enum class TCommandContext { Window, Popup };

using TCommandStates = std::array<bool, cmdCount>;

// rowCount rows in the list, `selected` the selected row's index (-1 for none).
TCommandStates CommandStates(TCommandContext context, int rowCount, int selected);

}  // namespace zanto::app
