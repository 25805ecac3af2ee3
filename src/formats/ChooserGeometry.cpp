/*
 * Works out where the chooser's drop-down list sits and how tall it is, beside the format box in
 * the main window or the settings dialog, and turns a point or press on it into an entry index or
 * an action.
 */
#include "formats/ChooserGeometry.h"

namespace zanto::formats {

TListRect MainListAfterBuild(const TListRect& formatBox, int entries) {
  const int rows = kChooserEntryHeight * entries;
  // For 5 entries, 100 is under 363, so the height is 120; for 20 entries, 400 is capped at 362.
  const int height = rows < 363 ? rows + kChooserEntryHeight : 362;
  return {formatBox.Left, formatBox.Top - 36 - height, formatBox.Width, height};
}

TListRect MainListWhenOpen(const TListRect& formatBox, int entries) {
  const int rows = kChooserEntryHeight * entries;
  // For 18 entries, 360 is within 386, so the height is 380; for 20 entries, 400 is capped at 386.
  const int height = rows <= 386 ? rows + kChooserEntryHeight : 386;
  return {formatBox.Left, formatBox.Top - height, formatBox.Width, height};
}

TListRect DialogListWhenOpen(const TListRect& formatBox, int entries) {
  const int rows = kChooserEntryHeight * entries;
  const int height = rows <= 247 ? rows + kChooserEntryHeight : 247;
  return {formatBox.Left, formatBox.Bottom() - 1, formatBox.Width, height};
}

int ExpanderGlyphIndex(const TItemInfo& info) {
  if (!info.IsCategory) return -1;
  return info.Collapsed ? 0 : 1;
}

int EntryAtPoint(int y, int topIndex, int entries) {
  if (y < 0) return -1;
  // Integer division finds the row: y 45 with topIndex 3 gives 3 + 2 = 5.
  const int index = topIndex + y / kChooserEntryHeight;
  return index < entries ? index : -1;
}

TListPressAction PressAction(const TItemInfo& info, int x) {
  if (info.IsCategory) return x < kChooserGlyphColumnWidth ? TListPressAction::Toggle
                                                           : TListPressAction::None;
  return info.IsFormat ? TListPressAction::Choose : TListPressAction::None;
}

TListPressAction DoubleClickAction(const TItemInfo& info) {
  return info.IsCategory ? TListPressAction::Toggle : TListPressAction::None;
}

}  // namespace zanto::formats
