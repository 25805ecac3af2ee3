#pragma once
// The chooser's pictures, drawn at run time as small vector drawings: a category icon for every
// header of either catalogue table and the two expander glyphs.
#include <QPixmap>

namespace zanto::formats {

inline constexpr int kCategoryIconSize = 20;
inline constexpr int kExpanderGlyphSize = 16;

enum class TIconList {
  VideoConverter,  // 28 icons, one per category of the video converter edition's table
  WmvMp4,          // 4 icons, one per category of the WMV MP4 edition's table
  Modern,          // 1 icon, today's formats
};

int IconCount(TIconList list);
// The icon at a position of the list; a null pixmap outside it.
QPixmap CategoryIcon(TIconList list, int index);
// 0: a collapsed header (plus), 1: an expanded header (minus); a null pixmap otherwise.
QPixmap ExpanderGlyph(int index);

}  // namespace zanto::formats
