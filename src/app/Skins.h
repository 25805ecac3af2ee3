#pragma once
// The seven themes as colour tables (0xRRGGBB), without any toolkit: the window program turns
// the one in use into the application's palette, and the file list paints its rows from it.
#include <cstdint>

namespace zanto::app {

inline constexpr int kSkinCount = 7;

struct TSkin {
  const char* Name;
  uint32_t Window;      // window and dialog background, group boxes, menus
  uint32_t Button;      // buttons, the menu bar, the list's heading
  uint32_t Highlight;   // highlighted menu entries, selected items outside the file list
  uint32_t OddRow;      // background of the file list's odd rows (even rows are white)
  uint32_t Text;        // text on every background above
};

// The theme of index 0..6 ("Default", "Gray", "Orange", "Purple", "Red", "Green", "Light blue");
// any other index gives "Default", the designed theme.
const TSkin& Skin(int index);

// The file list's fixed row colours: white even rows, the selected row's fill and frame, by
// whether the list has the focus.
inline constexpr uint32_t kEvenRowColour = 0xFFFFFF;
inline constexpr uint32_t kSelectedFocusedFill = 0xB9CCEC;
inline constexpr uint32_t kSelectedFill = 0xE5ECF8;
inline constexpr uint32_t kSelectedFocusedFrame = 0x7AA0DA;
inline constexpr uint32_t kSelectedFrame = 0x98B5E2;

// Background of a list row that is not selected.
uint32_t RowColour(int skinIndex, int row);

// WCAG contrast ratio of two colours (1 .. 21); text wants 4.5 or more on its background.
double ContrastRatio(uint32_t a, uint32_t b);

}  // namespace zanto::app
