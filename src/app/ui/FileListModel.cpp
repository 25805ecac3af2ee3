#include "app/ui/FileListModel.h"

namespace zanto::app {

TFileListModel::TFileListModel(TFileList& list, QObject* parent)
    : QAbstractTableModel(parent), List_(list) {}

int TFileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : List_.Count();
}

int TFileListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kFileColumnCount;
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= List_.Count()) return {};
  const TFileRow& row = List_.Row(index.row());
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return QString::fromStdString(column == 0 ? row.Caption
                                                : row.SubItems[static_cast<size_t>(column - 1)]);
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
  if (List_.Count() == 0 || first > last) return;
  emit dataChanged(index(first, 0), index(last, kFileColumnCount - 1));
}

}  // namespace zanto::app
