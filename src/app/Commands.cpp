#include "app/Commands.h"

namespace zanto::app {

TCommandStates CommandStates(TCommandContext context, int rowCount, int selected) {
  const bool rows = rowCount > 0;
  const bool rowSelected = rows && selected >= 0 && selected < rowCount;
  TCommandStates s{};
  // Always at hand: adding files, starting (a list without checked rows answers with a warning)
  // and leaving the program.
  s[cmdAdd] = true;
  s[cmdStart] = true;
  s[cmdExit] = true;
  // Everything that acts on "the selected row" needs one, and so do the check commands, which
  // the Edit menu offers only together with the row commands.
  for (TCommand c : {cmdRemove, cmdCrop, cmdTrim, cmdWaterMark, cmdVideoInfo, cmdCheckAll,
                     cmdUncheckAll, cmdReverseCheck, cmdCheck, cmdUncheck})
    s[c] = rowSelected;
  s[cmdClear] = rows;
  if (context == TCommandContext::Popup) {
    s[cmdClear] = rowSelected;
    s[cmdStart] = rowSelected;
  }
  return s;
}

}  // namespace zanto::app
