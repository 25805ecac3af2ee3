#pragma once
// How the entries of the parameter groups' list combos are drawn: 18 pixels high, the
// highlighted one filled light blue inside a darker frame, the others white, the text black,
// 3 pixels in from the left, on one line and cut with an ellipsis when it does not fit.
#include <QStyledItemDelegate>

namespace zanto::formats {

class TListComboDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  static constexpr int kEntryHeight = 18;
  static constexpr QRgb kHighlightFill = 0xB9CCEC;
  static constexpr QRgb kHighlightFrame = 0x7AA0DA;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace zanto::formats
