/*
 * Presents the TFileList it holds by reference as a flat five-column table. Column 0 shows the
 * row's caption and check box; columns 1 to 4 show SubItems[column - 1]. data answers each role
 * from the row alone, adding the outcome text, the track choice and a warning colour. setData
 * accepts only check-state changes in column 0 and writes them straight into the list. Since the
 * model keeps no copy, callers must call Reload after adding or removing rows and RowsChanged
 * after changing cells.
 */
#include "app/ui/FileListModel.h"

#include <QColor>

#include "app/TrackChoice.h"

namespace zanto::app {

TFileListModel::TFileListModel(TFileList& list, QObject* parent)
    : QAbstractTableModel(parent), List_(list) {}

int TFileListModel::rowCount(const QModelIndex& parent) const {
  // A flat table: no index has children.
  return parent.isValid() ? 0 : List_.Count();
}

int TFileListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kFileColumnCount;
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
  // A view may ask for a row the list no longer has before Reload; it gets an empty answer.
  if (!index.isValid() || index.row() >= List_.Count()) return {};
  const TFileRow& row = List_.Row(index.row());
  const int column = index.column();
  const bool ended = row.Outcome != TRowOutcome::None;
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(column == 0 ? row.Caption
                                                : row.SubItems[static_cast<size_t>(column - 1)]);
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
      // How the last conversion ended, with its reason, wherever the row is pointed at.
      if (ended && (column == kFileColumnCount - 1 || role == Qt::ToolTipRole)) {
        std::string text = OutcomeName(row.Outcome);
        if (!row.OutcomeMessage.empty()) text += ": " + row.OutcomeMessage;
        return QString::fromStdString(text);
      }
      if (column == 0) {
        // The row's own choice of sound track and subtitles, where it differs from the source's.
        const std::string choice = row.Record ? TrackChoiceText(*row.Record) : std::string();
        if (role == Qt::AccessibleDescriptionRole) return QString::fromStdString(choice);
        // The tip puts the track choice on a second line below the caption.
        return QString::fromStdString(choice.empty() ? row.Caption : row.Caption + "\n" + choice);
      }
      // Columns after the first have no spoken description.
      if (role == Qt::AccessibleDescriptionRole) return {};
      return QString::fromStdString(row.SubItems[static_cast<size_t>(column - 1)]);
    case Qt::ForegroundRole:
      // The words say it; the colour only helps the eye.
      if (column == kFileColumnCount - 1 && (row.Outcome == TRowOutcome::Failed || row.Outcome == TRowOutcome::Stopped))
        return QColor(0xB0, 0x00, 0x00);
      if (column == kFileColumnCount - 1 && row.Outcome == TRowOutcome::Short) return QColor(0x99, 0x5C, 0x00);
      return {};
    case Qt::CheckStateRole:
      if (column == 0) return row.Checked ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

bool TFileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || index.column() != 0 || index.row() >= List_.Count())
    return false;
  // Any value other than Qt::Checked, a partly checked state included, unchecks the row.
  List_.Row(index.row()).Checked = value.value<Qt::CheckState>() == Qt::Checked;
  RowsChanged(index.row(), index.row());
  return true;
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kFileColumnCount) return {};
  if (role == Qt::DisplayRole) return QString(kFileColumns[section].Caption);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

void TFileListModel::Reload() {
  beginResetModel();
  endResetModel();
}

void TFileListModel::RowsChanged(int first, int last) {
  // An empty list or a reversed range sends nothing.
  if (List_.Count() == 0 || first > last) return;
  emit dataChanged(index(first, 0), index(last, kFileColumnCount - 1));
}

}  // namespace zanto::app
