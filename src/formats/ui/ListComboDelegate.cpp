/*
 * Paints each combo entry by hand: an entry that is selected or under the pointer is filled with
 * kHighlightFill and framed with kHighlightFrame, and any other entry is filled white. The text is
 * drawn in black and cut to the width left after 3-pixel insets on both sides. sizeHint keeps the
 * style's width, adds those 6 pixels and fixes the height at kEntryHeight.
 */
#include "formats/ui/ListComboDelegate.h"

#include <QPainter>

namespace zanto::formats {

void TListComboDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  painter->save();
  const QRect entry = option.rect;
  // Hover counts as highlighted as well, so the entry under the pointer is shown the same way as
  // the selected one.
  const bool highlighted = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
  if (highlighted) {
    painter->fillRect(entry, QColor(kHighlightFill));
    painter->setPen(QColor(kHighlightFrame));
    painter->drawRect(entry.adjusted(0, 0, -1, -1));
  } else {
    painter->fillRect(entry, Qt::white);
  }
  const QRect textArea = entry.adjusted(3, 0, -3, 0);
  painter->setFont(option.font);
  painter->setPen(Qt::black);
  const QString text = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                     Qt::ElideRight, textArea.width());
  painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  // Restores the painter, which the view shares across entries, so the font and pen set here do
  // not carry over to the next entry.
  painter->restore();
}

QSize TListComboDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  return {QStyledItemDelegate::sizeHint(option, index).width() + 6, kEntryHeight};
}

}  // namespace zanto::formats
