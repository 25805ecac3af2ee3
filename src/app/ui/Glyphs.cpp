#include "app/ui/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zanto::app {

namespace {

QPixmap GlyphPixmap(TGlyph glyph, const QColor& colour) {
  QPixmap pixmap(kGlyphSize, kGlyphSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  switch (glyph) {
    case TGlyph::Play: {
      QPainterPath triangle;
      triangle.moveTo(4, 2);
      triangle.lineTo(14, 8);
      triangle.lineTo(4, 14);
      triangle.closeSubpath();
      p.drawPath(triangle);
      break;
    }
    case TGlyph::Pause:
      p.drawRect(3, 2, 4, 12);
      p.drawRect(9, 2, 4, 12);
      break;
    case TGlyph::Stop:
      p.drawRect(3, 3, 10, 10);
      break;
    case TGlyph::Snap:  // a camera: body, viewfinder bump, lens
      p.drawRoundedRect(1, 4, 14, 10, 2, 2);
      p.drawRect(5, 2, 6, 3);
      // The lens is a hole, so it shows the button's own colour in every state.
      p.setCompositionMode(QPainter::CompositionMode_Clear);
      p.drawEllipse(QPointF(8, 9), 3, 3);
      break;
  }
  return pixmap;
}

}  // namespace

QIcon GlyphIcon(TGlyph glyph, const QColor& colour) {
  QIcon icon(GlyphPixmap(glyph, colour));
  // The styles grey a disabled picture by its brightness, which leaves a dark glyph as dark as
  // an enabled one: the disabled glyph is drawn faint instead.
  QColor faint = colour;
  faint.setAlphaF(0.3f);
  icon.addPixmap(GlyphPixmap(glyph, faint), QIcon::Disabled);
  return icon;
}

}  // namespace zanto::app
