#include "app/ui/SkinPalette.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "app/Skins.h"

namespace zanto::app {

void ApplySkin(int index) {
  // Fusion draws every control from the palette alone, so a theme looks the same whatever the
  // desktop's own style would do with it.
  if (QApplication::style()->name().compare("fusion", Qt::CaseInsensitive) != 0)
    QApplication::setStyle(QStyleFactory::create("Fusion"));
  const TSkin& skin = Skin(index);
  // The two-colour constructor derives the light, dark and disabled shades from the button and
  // window colours; the roles that carry text and the list colours are set on top.
  QPalette palette(SkinColour(skin.Button), SkinColour(skin.Window));
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, SkinColour(skin.Text));
    palette.setColor(group, QPalette::ButtonText, SkinColour(skin.Text));
    palette.setColor(group, QPalette::Text, SkinColour(skin.Text));
    palette.setColor(group, QPalette::Highlight, SkinColour(skin.Highlight));
    palette.setColor(group, QPalette::HighlightedText, SkinColour(skin.Text));
  }
  palette.setColor(QPalette::Base, SkinColour(kEvenRowColour));
  palette.setColor(QPalette::AlternateBase, SkinColour(skin.OddRow));
  palette.setColor(QPalette::ToolTipBase, SkinColour(skin.Button));
  palette.setColor(QPalette::ToolTipText, SkinColour(skin.Text));
  palette.setColor(QPalette::Link, QColor(Qt::blue));
  QApplication::setPalette(palette);
}

}  // namespace zanto::app
