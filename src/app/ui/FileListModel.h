#pragma once
// The file list as Qt sees it: a thin table over TFileList, which holds the rows, their check
// states and records. The window changes the list through TFileList and then tells the model
// which rows changed.
#include <QAbstractTableModel>

#include "app/FileList.h"

namespace zanto::app {

struct TFileColumnSpec {
  const char* Caption;
  int Width;  // pixels; widened at set-up when the heading needs more at the system's font
};
inline constexpr int kFileColumnCount = 5;
inline constexpr TFileColumnSpec kFileColumns[kFileColumnCount] = {
    {"Source", 140}, {"Length", 65}, {"Trimmed Length", 90}, {"Destination File", 120},
    {"Progress", 60}};

class TFileListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TFileListModel(TFileList& list, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Rows were added or removed: the view starts over.
  void Reload();
  // The cells of rows first..last changed (check states, progress): one notice for the range.
  void RowsChanged(int first, int last);

 private:
  TFileList& List_;
};

}  // namespace zanto::app
