#pragma once
// The glyphs of the picture buttons (preview and progress window), drawn in the given colour so
// that every theme shows them; Qt greys the disabled state from the same picture.
#include <QColor>
#include <QIcon>

namespace zanto::app {

inline constexpr int kGlyphSize = 16;

enum class TGlyph { Play, Pause, Stop, Snap };

QIcon GlyphIcon(TGlyph glyph, const QColor& colour);

}  // namespace zanto::app
