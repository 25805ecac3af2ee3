#pragma once
// The themes on screen: one call dresses every window of the program, those open now and those
// opened later, in the theme's colours.
#include <QColor>
#include <cstdint>

namespace zanto::app {

inline QColor SkinColour(uint32_t rgb) { return QColor::fromRgb(rgb); }

// Sets the application's style and palette from the theme (Skin(index)). Widgets that paint
// themselves take their colours from the palette (the file list's odd rows from AlternateBase).
void ApplySkin(int index);

}  // namespace zanto::app
