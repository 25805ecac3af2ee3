// The enabling rules of the main window's commands and the theme tables, without a screen.
#include <gtest/gtest.h>

#include "app/Commands.h"
#include "app/Skins.h"

namespace zanto::app {
namespace {

TEST(Commands, EnablingByListAndSelection) {
  using C = TCommandContext;
  // The commands that act on the selected row, including the Edit menu's check commands.
  const std::vector<TCommand> rowCommands = {cmdRemove,   cmdCrop,         cmdTrim,
                                             cmdWaterMark, cmdVideoInfo,   cmdCheckAll,
                                             cmdUncheckAll, cmdReverseCheck, cmdCheck, cmdUncheck};
  struct Case {
    C Context;
    int Rows, Selected;
    bool RowCommands, Clear, Start;
  };
  const Case cases[] = {
      {C::Window, 0, -1, false, false, true},
      {C::Window, 3, -1, false, true, true},
      {C::Window, 3, 2, true, true, true},
      {C::Window, 3, 3, false, true, true},  // a stale index is no selection
      {C::Popup, 0, -1, false, false, false},
      {C::Popup, 3, -1, false, false, false},
      {C::Popup, 3, 0, true, true, true},
  };
  for (const Case& c : cases) {
    const TCommandStates s = CommandStates(c.Context, c.Rows, c.Selected);
    const std::string label = std::to_string(c.Rows) + "/" + std::to_string(c.Selected) +
                              (c.Context == C::Popup ? " pop-up" : " window");
    EXPECT_TRUE(s[cmdAdd]) << label;
    EXPECT_TRUE(s[cmdExit]) << label;
    for (TCommand command : rowCommands) EXPECT_EQ(s[command], c.RowCommands) << label << " " << command;
    EXPECT_EQ(s[cmdClear], c.Clear) << label;
    EXPECT_EQ(s[cmdStart], c.Start) << label;
  }
}

TEST(Skins, RowColoursNamesAndReadableText) {
  const char* names[kSkinCount] = {"Default", "Gray", "Orange", "Purple", "Red", "Green", "Light blue"};
  const uint32_t oddRows[kSkinCount] = {0xE2E6F6, 0xECECEC, 0xF8F2E0, 0xF6E6F1,
                                        0xF7E1E1, 0xE2F7E1, 0xE1F0F7};
  for (int i = 0; i < kSkinCount; ++i) {
    const TSkin& s = Skin(i);
    EXPECT_STREQ(s.Name, names[i]);
    EXPECT_EQ(RowColour(i, 0), 0xFFFFFFu) << i;
    EXPECT_EQ(RowColour(i, 1), oddRows[i]) << i;
    EXPECT_EQ(RowColour(i, 6), 0xFFFFFFu) << i;
    EXPECT_EQ(RowColour(i, 7), oddRows[i]) << i;
    // Text stays readable on every background of the theme (WCAG AA: 4.5).
    for (uint32_t background : {s.Window, s.Button, s.Highlight, s.OddRow, kSelectedFill,
                                kSelectedFocusedFill})
      EXPECT_GE(ContrastRatio(s.Text, background), 4.5) << s.Name << " " << std::hex << background;
    // The theme is recognisable: its window is not plain white.
    EXPECT_NE(s.Window, 0xFFFFFFu) << s.Name;
  }
  EXPECT_STREQ(Skin(9).Name, "Default");  // outside 0..6: the designed theme
  EXPECT_STREQ(Skin(-1).Name, "Default");
  EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
}

}  // namespace
}  // namespace zanto::app
