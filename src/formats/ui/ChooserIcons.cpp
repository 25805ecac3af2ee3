#include "formats/ui/ChooserIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

namespace zanto::formats {
namespace {

enum class TShape { Player, Phone, Screen, Handheld, Console, Disc, Film, Note };

struct TIconDef {
  TShape Shape;
  QRgb Colour;
  char Mark;  // a letter on the picture that tells icons of one shape apart; 0 for none
};

// One entry per category of the video converter edition, in table order.
constexpr std::array<TIconDef, 28> kVideoConverterIcons{{
    {TShape::Player, 0xff8a8f99, 0},      // Apple iPod
    {TShape::Phone, 0xff3a3d44, 0},       // Apple iPhone
    {TShape::Screen, 0xff3a3d44, 'A'},    // Apple TV
    {TShape::Phone, 0xff2f9e44, 'G'},     // GPhone
    {TShape::Handheld, 0xff1f2a44, 0},    // Sony PSP
    {TShape::Console, 0xff1f2a44, 'P'},   // Sony PS3
    {TShape::Player, 0xffd9822b, 'Z'},    // Microsoft Zune
    {TShape::Player, 0xffc92a2a, 'W'},    // Sony Walkman
    {TShape::Player, 0xff1c7ed6, 'A'},    // Archos
    {TShape::Player, 0xff5f3dc4, 'C'},    // Creative Zen
    {TShape::Player, 0xff0b7285, 'i'},    // iRiver
    {TShape::Player, 0xffe64980, 'S'},    // Sandisk Sansa
    {TShape::Console, 0xff2b8a3e, 'X'},   // Microsoft xbox 360
    {TShape::Console, 0xff74c0fc, 'W'},   // Nitendeo WII
    {TShape::Phone, 0xff495057, 0},       // Mobile Phone
    {TShape::Phone, 0xff212529, 'B'},     // BlackBerry
    {TShape::Phone, 0xff1864ab, 'N'},     // Nokia
    {TShape::Phone, 0xff0c8599, 'W'},     // Windows Mobile
    {TShape::Film, 0xff4dabf7, 'Q'},      // Quick Time Video - MOV
    {TShape::Film, 0xffe03131, 'F'},      // Flash Video
    {TShape::Player, 0xff868e96, 'T'},    // Toshiba Gigabeat
    {TShape::Screen, 0xff1971c2, 'H'},    // HD Video
    {TShape::Disc, 0xff7048e8, 'D'},      // DVD Video
    {TShape::Disc, 0xff0ca678, 'S'},      // SVCD Video
    {TShape::Disc, 0xfff08c00, 'V'},      // VCD Video
    {TShape::Film, 0xff5c940d, 'M'},      // Matroska Video - MKV
    {TShape::Film, 0xff364fc7, 0},        // General Video formates
    {TShape::Note, 0xffc2255c, 0},        // General Audio formates
}};

// The WMV MP4 edition's table.
constexpr std::array<TIconDef, 4> kWmvMp4Icons{{
    {TShape::Screen, 0xff1c7ed6, 'W'},  // Windows Meida Video
    {TShape::Film, 0xff2b8a3e, '4'},    // MPEG-4 Video Formates
    {TShape::Film, 0xff364fc7, 0},      // General Video formates
    {TShape::Note, 0xffc2255c, 0},      // General Audio formates
}};

// Today's formats: one category.
constexpr std::array<TIconDef, 1> kModernIcons{{
    {TShape::Screen, 0xff0b7285, 'N'},  // Modern Video and Audio
}};

void DrawMark(QPainter& p, const QRectF& area, char mark, const QColor& colour) {
  if (!mark) return;
  QFont f;
  f.setPixelSize(static_cast<int>(area.height() * 0.8));
  f.setBold(true);
  p.setFont(f);
  p.setPen(colour);
  p.drawText(area, Qt::AlignCenter, QString(QChar(mark)));
}

void DrawIcon(QPainter& p, const TIconDef& def) {
  const QColor body(def.Colour);
  const QColor edge = body.darker(150);
  const QColor glass(0xdd, 0xee, 0xff);
  p.setPen(QPen(edge, 1));
  p.setBrush(body);
  switch (def.Shape) {
    case TShape::Player:  // a small screen over a click wheel
      p.drawRoundedRect(QRectF(5.5, 1.5, 9, 17), 2, 2);
      p.setBrush(glass);
      p.drawRect(QRectF(7, 3, 6, 5));
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(10, 13.5), 3, 3);
      DrawMark(p, QRectF(7, 3, 6, 5), def.Mark, edge);
      break;
    case TShape::Phone:  // a tall screen with an ear piece and a button
      p.drawRoundedRect(QRectF(5.5, 0.5, 9, 19), 2, 2);
      p.setBrush(glass);
      p.drawRect(QRectF(7, 3, 6, 12));
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(10, 17), 1.2, 1.2);
      DrawMark(p, QRectF(7, 5, 6, 8), def.Mark, body);
      break;
    case TShape::Screen:  // a wide screen on a foot
      p.drawRect(QRectF(1.5, 3.5, 17, 11));
      p.setBrush(glass);
      p.drawRect(QRectF(3, 5, 14, 8));
      p.setBrush(body);
      p.drawRect(QRectF(7.5, 15.5, 5, 2));
      DrawMark(p, QRectF(3, 5, 14, 8), def.Mark, body);
      break;
    case TShape::Handheld:  // a wide body with a screen between two grips
      p.drawRoundedRect(QRectF(0.5, 5.5, 19, 9), 4, 4);
      p.setBrush(glass);
      p.drawRect(QRectF(5, 7, 10, 6));
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(2.8, 10), 1, 1);
      p.drawEllipse(QPointF(17.2, 10), 1, 1);
      break;
    case TShape::Console: {  // a game pad
      QPainterPath pad;
      pad.addRoundedRect(QRectF(1.5, 6.5, 17, 9), 4.5, 4.5);
      p.drawPath(pad);
      p.setPen(QPen(Qt::white, 1.4));
      p.drawLine(QPointF(4, 11), QPointF(7, 11));
      p.drawLine(QPointF(5.5, 9.5), QPointF(5.5, 12.5));
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(14.5, 9.8), 1, 1);
      p.drawEllipse(QPointF(14.5, 12.5), 1, 1);
      DrawMark(p, QRectF(6, 0, 8, 7), def.Mark, body);
      break;
    }
    case TShape::Disc:  // a shining disc with its hole
      p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
      p.setBrush(QColor(255, 255, 255, 90));
      p.setPen(Qt::NoPen);
      p.drawPie(QRectF(1.5, 1.5, 17, 17), 30 * 16, 50 * 16);
      p.setBrush(Qt::white);
      p.setPen(QPen(edge, 1));
      p.drawEllipse(QPointF(10, 10), 2, 2);
      DrawMark(p, QRectF(11, 11, 8, 8), def.Mark, Qt::white);
      break;
    case TShape::Film: {  // a strip of film with sprocket holes
      p.drawRect(QRectF(2.5, 1.5, 15, 17));
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      for (int y = 3; y < 18; y += 4) {
        p.drawRect(QRectF(3.5, y, 2, 2));
        p.drawRect(QRectF(14.5, y, 2, 2));
      }
      p.setBrush(glass);
      p.drawRect(QRectF(6.5, 3, 7, 6));
      p.drawRect(QRectF(6.5, 11, 7, 6));
      DrawMark(p, QRectF(6.5, 6, 7, 8), def.Mark, edge);
      break;
    }
    case TShape::Note: {  // two beamed quavers
      p.setPen(QPen(body, 1.6));
      p.drawLine(QPointF(7.5, 15), QPointF(7.5, 3.5));
      p.drawLine(QPointF(15.5, 13), QPointF(15.5, 1.5));
      p.setPen(QPen(body, 2.6));
      p.drawLine(QPointF(7.5, 4), QPointF(15.5, 2));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QPointF(5.5, 15.5), 3, 2.3);
      p.drawEllipse(QPointF(13.5, 13.5), 3, 2.3);
      break;
    }
  }
}

const TIconDef* Def(TIconList list, int index) {
  if (index < 0 || index >= IconCount(list)) return nullptr;
  switch (list) {
    case TIconList::VideoConverter: return &kVideoConverterIcons[index];
    case TIconList::WmvMp4: return &kWmvMp4Icons[index];
    case TIconList::Modern: return &kModernIcons[index];
  }
  return nullptr;
}

}  // namespace

int IconCount(TIconList list) {
  switch (list) {
    case TIconList::VideoConverter: return static_cast<int>(kVideoConverterIcons.size());
    case TIconList::WmvMp4: return static_cast<int>(kWmvMp4Icons.size());
    case TIconList::Modern: return static_cast<int>(kModernIcons.size());
  }
  return 0;
}

QPixmap CategoryIcon(TIconList list, int index) {
  const TIconDef* def = Def(list, index);
  if (!def) return {};
  QPixmap pixmap(kCategoryIconSize, kCategoryIconSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  DrawIcon(p, *def);
  return pixmap;
}

QPixmap ExpanderGlyph(int index) {
  if (index != 0 && index != 1) return {};
  QPixmap pixmap(kExpanderGlyphSize, kExpanderGlyphSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // A boxed plus for a collapsed header, a boxed minus for an expanded one.
  p.setPen(QColor(0x7a, 0x8a, 0xa6));
  p.setBrush(QColor(0xfc, 0xfd, 0xfe));
  p.drawRect(3, 3, 9, 9);
  p.setPen(QColor(0x20, 0x30, 0x50));
  p.drawLine(5, 7, 10, 7);
  if (index == 0) p.drawLine(7, 5, 7, 10);
  return pixmap;
}

}  // namespace zanto::formats
