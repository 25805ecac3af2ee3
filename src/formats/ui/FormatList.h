#pragma once
// The chooser's drop-down list (`lst1`): the catalogue's entries drawn by the program, 20 pixels
// each, with hot tracking. What a press or double click does comes from the chooser's geometry
// functions; the list only maps the pointer to an entry and reports it.
#include <QAbstractScrollArea>
#include <functional>

#include "formats/Catalogue.h"

namespace zanto::formats {

class TFormatList : public QAbstractScrollArea {
  Q_OBJECT
 public:
  TFormatList(TFormatCatalogue& catalogue, QWidget* parent);

  // The entries changed (built, expanded, collapsed): new scroll range, repaint.
  void EntriesChanged();
  // Scrolls so that the selected entry is in view.
  void ShowSelected();
  // The rectangle of an entry in the list's own coordinates (empty when scrolled out).
  QRect EntryRect(int position) const;
  int TopIndex() const;

  // A press on an entry: the window decides (toggle, choose or nothing).
  std::function<void(int position, int x)> OnPress;
  std::function<void(int position)> OnDoubleClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int EntryAt(const QPoint& viewportPos) const;
  int VisibleRows() const;
  void SelectEntry(int position);

  TFormatCatalogue& Catalogue_;
};

}  // namespace zanto::formats
