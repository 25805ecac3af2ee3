/*
 * Draws and drives a report-style file list. TFileListView sets up a flat tree view that selects
 * one whole row at a time, and installs TFileListDelegate. The delegate paints every cell itself
 * and turns clicks and the space bar into check-state changes through the model's setData. The
 * view emits RightPressed after the base class has moved the selection, and turns drops of local
 * files into FilesDropped through LocalFilesOf. Focus changes repaint the viewport because the
 * delegate picks the selected row's colours from whether the view has the focus.
 */
#include "app/ui/FileListView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "app/Skins.h"
#include "app/ui/FileListModel.h"
#include "app/ui/SkinPalette.h"

namespace zanto::app {
namespace {

// CheckBoxRect spans x offsets 2 to 14, so 16 leaves a small gap between the box and column 0's
// text.
constexpr int kStateImageWidth = 16;  // the check box's place before column 0's caption
// Added on both sides after the check box offset, so column 0's text starts 19 pixels into the
// cell and the other columns' text starts 3 pixels in.
constexpr int kTextInset = 3;

}  // namespace

// Corners are 2 pixels in from the left, top and bottom, and 14 pixels from the left edge; for a
// cell at (x, y) that is 20 pixels high, they are (x+2, y+2) and (x+14, y+17), so the box's height
// follows the row height.
QRect TFileListDelegate::CheckBoxRect(const QRect& cell) {
  return QRect(QPoint(cell.left() + 2, cell.top() + 2), QPoint(cell.left() + 14, cell.bottom() - 2));
}

void TFileListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  const int column = index.column();
  // The frame's right edge belongs to whichever column the model reports as last, so this holds
  // for any column count.
  const int lastColumn = index.model()->columnCount() - 1;
  QRect cell = option.rect;
  // The row is the item's bounds narrowed by one pixel at the left and the right.
  if (column == 0) cell.setLeft(cell.left() + 1);
  if (column == lastColumn) cell.setRight(cell.right() - 1);

  const bool selected = option.state & QStyle::State_Selected;
  // This is the view's focus, not the cell's, so every cell of the selected row uses the same
  // colour pair.
  const bool focused = option.widget && option.widget->hasFocus();
  painter->save();
  // Even rows take the skin's colour and odd rows the palette's AlternateBase; a selected row's
  // fill replaces either one.
  QColor fill = index.row() % 2 == 0 ? SkinColour(kEvenRowColour)
                                     : option.palette.color(QPalette::AlternateBase);
  if (selected) fill = SkinColour(focused ? kSelectedFocusedFill : kSelectedFill);
  painter->fillRect(cell, fill);
  // The frame is drawn cell by cell: top and bottom edges in each column, the left edge only in
  // column 0 and the right edge only in the last, so together the cells form one rectangle around
  // the row.
  if (selected) {
    painter->setPen(QPen(SkinColour(focused ? kSelectedFocusedFrame : kSelectedFrame), 1));
    painter->drawLine(cell.topLeft(), cell.topRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    if (column == 0) painter->drawLine(cell.topLeft(), cell.bottomLeft());
    if (column == lastColumn) painter->drawLine(cell.topRight(), cell.bottomRight());
  }

  QRect label = cell;
  if (column == 0) {
    const QRect box = CheckBoxRect(cell);
    painter->setPen(QPen(Qt::black, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box);
    // The tick is a three-point polyline drawn with the box's 2-pixel black pen; any state other
    // than Checked shows the empty box.
    if (index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked) {
      const QPoint tick[] = {{cell.left() + 4, cell.top() + 6}, {cell.left() + 6, cell.top() + 11},
                             {cell.left() + 11, cell.top() + 5}};
      painter->drawPolyline(tick, 3);
    }
    label.setLeft(cell.left() + kStateImageWidth);
  }
  label.adjust(kTextInset, 0, -kTextInset, 0);
  // Elided to the label's width after both insets, so the text never runs under the next column.
  const QString text = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                     Qt::ElideRight, label.width());
  const auto align = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
  const QVariant foreground = index.data(Qt::ForegroundRole);
  painter->setPen(foreground.canConvert<QColor>() ? foreground.value<QColor>() : option.palette.color(QPalette::Text));
  painter->setFont(option.font);
  // Only the model's horizontal alignment is kept: the text is always centred vertically and held
  // to one line.
  painter->drawText(label, static_cast<int>((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter |
                                            Qt::TextSingleLine),
                    text);
  // Pairs with save() above, so the pen, brush and font set here do not carry into the next cell.
  painter->restore();
}

bool TFileListDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
  // The check box belongs to the row: a click must hit it in column 0, the space bar flips it
  // from whichever cell of the row has the focus.
  const QModelIndex box = index.sibling(index.row(), 0);
  bool toggle = false;
  // Only the release of a press counts, and only in column 0, where the box is drawn.
  if (event->type() == QEvent::MouseButtonRelease && index.column() == 0) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The cell is narrowed by one pixel at the left as paint() does, so the hit area matches the
    // drawn box; it is then grown by one pixel each way, and only the left button toggles.
    QRect cell = option.rect;
    cell.setLeft(cell.left() + 1);
    toggle = mouse->button() == Qt::LeftButton &&
             CheckBoxRect(cell).adjusted(-1, -1, 1, 1).contains(mouse->position().toPoint());
  } else if (event->type() == QEvent::KeyPress) {
    // The space bar toggles from any column, since box is always the column-0 sibling of the
    // focused cell.
    toggle = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
  }
  // Other events, or rows whose column 0 is not user-checkable, return false and are left to the
  // view.
  if (!toggle || !(box.flags() & Qt::ItemIsUserCheckable)) return false;
  const bool checked = box.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
  // Checked becomes Unchecked and any other state becomes Checked; the result is whatever the
  // model's setData reports.
  return model->setData(box, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

TFileListView::TFileListView(QWidget* parent) : QTreeView(parent) {
  setItemDelegate(new TFileListDelegate(this));
  setAccessibleName("File list");
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(SelectRows);
  setSelectionMode(SingleSelection);
  setEditTriggers(NoEditTriggers);
  setSortingEnabled(false);
  setTextElideMode(Qt::ElideRight);
  // The pop-up menu opens on the right mouse press (RightPressed), never by itself.
  setContextMenuPolicy(Qt::PreventContextMenu);
  setAcceptDrops(true);
  // Together with setAcceptDrops, this makes the list take drops but never start drags of its own.
  setDragDropMode(DropOnly);
  header()->setSectionsMovable(false);
  header()->setStretchLastSection(false);
  header()->setSectionsClickable(false);
}

// With SingleSelection at most one row is selected; -1 is returned when there is no selection
// model or nothing is selected.
int TFileListView::SelectedRow() const {
  if (!selectionModel()) return -1;
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

// Rows out of range, including -1, clear the selection. A row in range becomes current, and its
// whole row replaces the old selection before it is scrolled into view.
void TFileListView::SelectRow(int row) {
  if (!model() || !selectionModel()) return;
  if (row < 0 || row >= model()->rowCount()) {
    selectionModel()->clear();
    return;
  }
  const QModelIndex index = model()->index(row, 0);
  selectionModel()->setCurrentIndex(index,
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
}

void TFileListView::SetUpColumns() {
  const QFontMetrics metrics(header()->font());
  // The heading's own margins at both sides of its text, as the style draws them.
  const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header()) + 8;
  for (int c = 0; c < kFileColumnCount; ++c) {
    const int needed = metrics.horizontalAdvance(QString(kFileColumns[c].Caption)) + margins;
    header()->resizeSection(c, std::max(kFileColumns[c].Width, needed));
  }
}

void TFileListView::mousePressEvent(QMouseEvent* event) {
  // The row under the pointer is selected first, so the pop-up's rules see it.
  QTreeView::mousePressEvent(event);
  // The global position lets the receiver pop its menu exactly under the pointer.
  if (event->button() == Qt::RightButton) emit RightPressed(event->globalPosition().toPoint());
}

void TFileListView::dragEnterEvent(QDragEnterEvent* event) {
  // Drags are accepted both here and in dragMoveEvent only when they carry at least one local
  // file; other drags show no drop target.
  if (!LocalFilesOf(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TFileListView::dragMoveEvent(QDragMoveEvent* event) {
  if (!LocalFilesOf(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TFileListView::dropEvent(QDropEvent* event) {
  const QStringList files = LocalFilesOf(event->mimeData());
  // A drop without local files is not accepted; otherwise the paths are sent in the drag's order.
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  emit FilesDropped(files);
}

// The selected row's colours depend on the focus: repaint when it comes and goes.
void TFileListView::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  viewport()->update();
}

void TFileListView::focusOutEvent(QFocusEvent* event) {
  QTreeView::focusOutEvent(event);
  viewport()->update();
}

// Each file: URL becomes a local path in the order given. Null data, data without URLs, or only
// remote URLs give an empty list, which the drag handlers treat as a refusal.
QStringList LocalFilesOf(const QMimeData* mime) {
  QStringList files;
  if (!mime || !mime->hasUrls()) return files;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

}  // namespace zanto::app
