#pragma once
// The file list's view: a report-style list with whole-row selection, a check box per row drawn
// by a small delegate in the program's row colours, files dropped from a file manager, and a
// signal for the right mouse press that opens the list's pop-up menu.
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace zanto::app {

// Paints every cell: the row background (white even rows, the theme's odd-row colour from the
// palette's AlternateBase), the selected row's fill and frame, the check box of column 0 and the
// text on one line with an ellipsis. A click into the check box flips the row's check state.
class TFileListDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  // The check box's square in a cell of column 0.
  static QRect CheckBoxRect(const QRect& cell);
};

class TFileListView : public QTreeView {
  Q_OBJECT
 public:
  explicit TFileListView(QWidget* parent = nullptr);

  // The selected row, -1 for none.
  int SelectedRow() const;
  // Selects a row (or none) and gives it the focus mark.
  void SelectRow(int row);
  // The five columns at their widths, each at least as wide as its heading needs.
  void SetUpColumns();

 signals:
  void RightPressed(const QPoint& globalPos);
  void FilesDropped(const QStringList& paths);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// The local files of a drag (file manager drops come as file: URLs); anything else is left out.
QStringList LocalFilesOf(const QMimeData* mime);

}  // namespace zanto::app
