#pragma once
// The format chooser: the read-only format box `edt1`, its arrow button `imgbtn1` and the
// drop-down list `lst1`, over a catalogue model. The list is a child of the window, laid over
// its other controls: upward from the box in the main window, downward in the settings dialog.
// What a pick does (store it, or keep it in the dialog) and which format an opening selects are
// the window's; the chooser only opens, closes, toggles and reports.
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <string>

#include "formats/Catalogue.h"

namespace zanto::formats {

class TFormatList;

// The format box: one line, never a text caret, clicks reported to the chooser.
class TFormatBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit TFormatBox(QWidget* parent);
 signals:
  void Clicked();
  void DoubleClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

enum class TListPlacement { Upward, Downward };

class TFormatChooser : public QWidget {
  Q_OBJECT
 public:
  // window: where the list lies over the other controls.
  TFormatChooser(TFormatCatalogue& catalogue, TListPlacement placement, QWidget* window);
  ~TFormatChooser() override;

  TFormatBox* edt1;
  QToolButton* imgbtn1;
  TFormatList* lst1;

  // The catalogue was (re)built: the list closes, shows the new entries and the box the model's
  // text. In the main window the list also takes its size after building.
  void CatalogueBuilt();
  // Puts the model's box text into the box; FormatBoxChanged when it differs.
  void SyncBox();

  void OpenList(bool movePointer, bool place, bool putIntoBox);
  void CloseList();
  bool IsOpen() const;
  // Places the list beside the box by the geometry of its placement.
  void PlaceList();

  // Hooks of the window.
  // Opening the list: selects the entry to show; putIntoBox when the opening also puts the
  // stored format name into the box (the main window's double click and arrow button).
  std::function<void(bool putIntoBox)> OnOpening;
  // A format row was pressed: the window chooses or picks it.
  std::function<void(int position)> OnChoose;

  void edt1Click();
  void edt1DblClick();
  void imgbtn1Click();

 signals:
  // The box shows another text: the window reloads its parameters.
  void FormatBoxChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void lst1Press(int position, int x);
  void lst1DblClick(int position);
  bool IsOwnControl(QObject* object) const;

  TFormatCatalogue& Catalogue_;
  TListPlacement Placement_;
  QWidget* Window_;
};

}  // namespace zanto::formats
