/*
 * Draws the catalogue's entries itself in a scroll area whose vertical scroll bar value is the
 * index of the top entry, one step per entry, so TopIndex, EntryRect, EntryAt and painting all
 * count rows from that value. Pointer moves, presses and keys write the catalogue's SelectedIndex
 * through SelectEntry. Presses and double clicks are then handed to the OnPress and OnDoubleClick
 * hooks. EntriesChanged recomputes the scroll range; a resize calls it too, and the catalogue's
 * owner calls it after the entries change.
 */
#include "formats/ui/FormatList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "formats/ChooserGeometry.h"
#include "formats/ui/ChooserIcons.h"

namespace zanto::formats {
namespace {

const QColor kBackground(0xf6, 0xf7, 0xf8);
const QColor kHotFill(0xb9, 0xcc, 0xec);
const QColor kHotFrame(0x7a, 0xa0, 0xda);
const QColor kRowText(0, 0, 128);
// Horizontal places inside an entry, from its left edge plus the inset.
constexpr int kInset = 3;
constexpr int kGlyphX = 1;
constexpr int kIconX = 20;
constexpr int kCaptionX = 45;
constexpr int kRowTextX = 25;
constexpr int kTextTop = 2;

}  // namespace

TFormatList::TFormatList(TFormatCatalogue& catalogue, QWidget* parent)
    : QAbstractScrollArea(parent), Catalogue_(catalogue) {
  setObjectName("lst1");
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  setFocusPolicy(Qt::StrongFocus);
  verticalScrollBar()->setSingleStep(1);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(),
          qOverload<>(&QWidget::update));
  // The list starts hidden and is shown only when it is opened.
  hide();
}

int TFormatList::TopIndex() const { return verticalScrollBar()->value(); }

int TFormatList::VisibleRows() const {
  // At least one row, so that paging and ShowSelected still move when the viewport is shorter than
  // one entry.
  return std::max(1, viewport()->height() / kChooserEntryHeight);
}

void TFormatList::EntriesChanged() {
  const int entries = static_cast<int>(Catalogue_.Entries().size());
  // With 12 entries and 5 visible rows the range is 0 to 7, so the last page ends at entry 11.
  // With fewer entries than rows the range is 0 and the list does not scroll.
  verticalScrollBar()->setRange(0, std::max(0, entries - VisibleRows()));
  verticalScrollBar()->setPageStep(VisibleRows());
  viewport()->update();
}

void TFormatList::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  EntriesChanged();
}

void TFormatList::ShowSelected() {
  const int selected = Catalogue_.SelectedIndex;
  if (selected < 0) return;
  auto* bar = verticalScrollBar();
  // Scrolls only as far as needed. A selection above the top becomes the top row; one below the
  // view becomes the last whole row. For example, selected 9 with 5 rows gives top 5.
  if (selected < bar->value()) bar->setValue(selected);
  else if (selected >= bar->value() + VisibleRows()) bar->setValue(selected - VisibleRows() + 1);
}

QRect TFormatList::EntryRect(int position) const {
  const int row = position - TopIndex();
  // VisibleRows() + 1 admits the partly shown row under the last whole one. A negative position or
  // a row out of view gives an empty rectangle. Translating by the viewport's position turns
  // viewport coordinates into the list's own, past the frame.
  if (position < 0 || row < 0 || row >= VisibleRows() + 1) return {};
  const QRect inViewport(0, row * kChooserEntryHeight, viewport()->width(), kChooserEntryHeight);
  return inViewport.translated(viewport()->pos());
}

int TFormatList::EntryAt(const QPoint& viewportPos) const {
  return EntryAtPoint(viewportPos.y(), TopIndex(), static_cast<int>(Catalogue_.Entries().size()));
}

void TFormatList::SelectEntry(int position) {
  // Repaints only when the selection changes, so hot tracking within one entry causes no repaint.
  if (position == Catalogue_.SelectedIndex) return;
  Catalogue_.SelectedIndex = position;
  viewport()->update();
}

void TFormatList::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), kBackground);
  const auto& entries = Catalogue_.Entries();
  const int width = viewport()->width();
  QFont bold = font();
  bold.setBold(true);
  // Stops at the last entry or the viewport's bottom, whichever comes first, so a partly visible
  // last row is still drawn.
  for (int i = TopIndex(), y = 0; i < static_cast<int>(entries.size()) && y < viewport()->height();
       ++i, y += kChooserEntryHeight) {
    const QRect rect(0, y, width, kChooserEntryHeight);
    const bool hot = i == Catalogue_.SelectedIndex;
    if (hot) {
      p.fillRect(rect, kHotFill);
      p.setPen(kHotFrame);
      p.setBrush(Qt::NoBrush);
      // The frame is drawn one pixel in on the right and bottom so that it stays inside the row.
      p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    const TItemInfo& info = entries[i].Info;
    const QString text = QString::fromStdString(entries[i].Text);
    if (info.IsCategory) {
      // A category header gets the glyph, an optional icon and a bold caption at kCaptionX. A
      // format row gets only its text at kRowTextX, drawn in kRowText unless it is hot.
      const QPixmap glyph = ExpanderGlyph(ExpanderGlyphIndex(info));
      p.drawPixmap(kInset + kGlyphX, y + (kChooserEntryHeight - glyph.height()) / 2, glyph);
      // The WMV MP4 edition's four icons are the list in force, with today's formats' own:
      // other headers draw none.
      const int iconIndex = Catalogue_.IconIndex(i);
      const QPixmap icon = iconIndex == TFormatCatalogue::kModernIconIndex
                               ? CategoryIcon(TIconList::Modern, 0)
                               : CategoryIcon(TIconList::WmvMp4, iconIndex);
      if (!icon.isNull())
        p.drawPixmap(kInset + kIconX, y + (kChooserEntryHeight - icon.height()) / 2, icon);
      p.setFont(bold);
      p.setPen(Qt::black);
      p.drawText(QRect(kInset + kCaptionX, y + kTextTop, width, kChooserEntryHeight - kTextTop),
                 Qt::AlignLeft | Qt::AlignTop, text);
    } else {
      p.setFont(font());
      p.setPen(hot ? QColor(Qt::black) : kRowText);
      p.drawText(QRect(kInset + kRowTextX, y + kTextTop, width, kChooserEntryHeight - kTextTop),
                 Qt::AlignLeft | Qt::AlignTop, text);
    }
  }
}

void TFormatList::mouseMoveEvent(QMouseEvent* event) {
  // Hot tracking: the entry under the pointer is the selected one.
  const int position = EntryAt(event->position().toPoint());
  // Below the last entry EntryAt finds nothing, and the selection stays as it is.
  if (position >= 0) SelectEntry(position);
}

void TFormatList::mousePressEvent(QMouseEvent* event) {
  const int position = EntryAt(event->position().toPoint());
  if (position < 0) return;
  SelectEntry(position);
  // The x coordinate goes along so that the hook can decide by where in the row the press fell.
  if (OnPress) OnPress(position, event->position().toPoint().x());
}

void TFormatList::mouseDoubleClickEvent(QMouseEvent* event) {
  // The double click's own press has been reported as the first press; this is the second.
  const int position = EntryAt(event->position().toPoint());
  // No SelectEntry here: the first press of the double click has already selected the entry.
  if (position >= 0 && OnDoubleClick) OnDoubleClick(position);
}

void TFormatList::keyPressEvent(QKeyEvent* event) {
  // Keys only move the selection; none chooses, expands or collapses.
  const int count = static_cast<int>(Catalogue_.Entries().size());
  if (count == 0) return;
  int position = Catalogue_.SelectedIndex;
  switch (event->key()) {
    case Qt::Key_Up: position = std::max(0, position - 1); break;
    case Qt::Key_Down: position = std::min(count - 1, position + 1); break;
    case Qt::Key_PageUp: position = std::max(0, position - VisibleRows()); break;
    // max(0, position) lets PageDown from no selection (-1) land on row VisibleRows(), as from row
    // 0. PageUp from -1 clamps to 0.
    case Qt::Key_PageDown: position = std::min(count - 1, std::max(0, position) + VisibleRows()); break;
    case Qt::Key_Home: position = 0; break;
    case Qt::Key_End: position = count - 1; break;
    // Ignored keys go on to the parent widget.
    default: event->ignore(); return;
  }
  SelectEntry(position);
  // Keeps the newly selected entry in view after the move.
  ShowSelected();
}

}  // namespace zanto::formats
