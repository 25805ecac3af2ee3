#pragma once
// The chooser's drop-down list as geometry: its height and place beside the format box in the
// main window (opening upward) and in the settings dialog (opening downward), which entry a point
// falls on, and what a press or double click there does. Pure functions, so the widget only maps
// coordinates and paints.
#include "formats/Catalogue.h"

namespace zanto::formats {

inline constexpr int kChooserEntryHeight = 20;
// Presses left of this, measured from the list's left edge, hit the expander glyph.
inline constexpr int kChooserGlyphColumnWidth = 20;

struct TListRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int Bottom() const { return Top + Height; }
  bool operator==(const TListRect&) const = default;
};

// Main window, after building: one entry more than the list holds, at most 362 pixels, the list's
// bottom 36 pixels above the format box.
TListRect MainListAfterBuild(const TListRect& formatBox, int entries);
// Main window, when opened: as wide as the box, one spare entry, at most 386 pixels, its bottom
// on the box's top edge.
TListRect MainListWhenOpen(const TListRect& formatBox, int entries);
// Settings dialog: opens downward from one pixel above the box's bottom, at most 247 pixels.
TListRect DialogListWhenOpen(const TListRect& formatBox, int entries);

// The expander picture of an entry: 0 collapsed header, 1 expanded header, -1 a format row.
int ExpanderGlyphIndex(const TItemInfo& info);

// The entry under a point of the list's client area, given the first visible entry; -1 below the
// last entry or above the list.
int EntryAtPoint(int y, int topIndex, int entries);

enum class TListPressAction {
  None,    // a header's caption: the list stays open and nothing changes
  Toggle,  // a header's glyph column: expand or collapse, the list stays open
  Choose,  // a format row: choose it and close the list
};
TListPressAction PressAction(const TItemInfo& info, int x);
// A double click toggles a header wherever it lands; on a format row the press already chose.
TListPressAction DoubleClickAction(const TItemInfo& info);

}  // namespace zanto::formats
