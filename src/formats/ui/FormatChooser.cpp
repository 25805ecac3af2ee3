/*
 * A combo-like format chooser. It has a read-only box that shows the catalogue's FormatBoxText, an
 * arrow button, and a TFormatList whose parent is the window, not the chooser. Clicks on the box
 * or the button open or close the list. A press in the list either collapses or expands a header
 * through Catalogue_.Toggle, or chooses a row through OnChoose, which closes the list and syncs
 * the box. An application-wide event filter closes the open list on outside presses and on
 * deactivation. CatalogueBuilt must follow each rebuild of the catalogue so that the list, its
 * scroll position and the box text match it.
 */
#include "formats/ui/FormatChooser.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>

#include "formats/ChooserGeometry.h"
#include "formats/ui/FormatList.h"

namespace zanto::formats {
namespace {

const QColor kBoxBackground(0xf6, 0xf7, 0xf8);

QRect ToQRect(const TListRect& r) { return {r.Left, r.Top, r.Width, r.Height}; }

}  // namespace

TFormatBox::TFormatBox(QWidget* parent) : QLineEdit(parent) {
  setObjectName("edt1");
  setReadOnly(true);
  // Never focused, so no caret ever blinks in it; the list takes the keys.
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
  setTextMargins(2, 0, 0, 0);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, kBoxBackground);
  setPalette(pal);
}

// Only left presses are forwarded, and the base QLineEdit handler is never called, so a click
// selects no text and moves no caret.
void TFormatBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit Clicked();
}

void TFormatBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit DoubleClicked();
}

TFormatChooser::TFormatChooser(TFormatCatalogue& catalogue, TListPlacement placement,
                               QWidget* window)
    : QWidget(window), Catalogue_(catalogue), Placement_(placement), Window_(window) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  edt1 = new TFormatBox(this);
  imgbtn1 = new QToolButton(this);
  imgbtn1->setObjectName("imgbtn1");
  imgbtn1->setArrowType(placement == TListPlacement::Upward ? Qt::UpArrow : Qt::DownArrow);
  imgbtn1->setFocusPolicy(Qt::NoFocus);
  imgbtn1->setToolTip("Show the formats");
  imgbtn1->setAccessibleName(imgbtn1->toolTip());
  row->addWidget(edt1, 1);
  row->addWidget(imgbtn1);
  // The chooser is as tall as the box's preferred height, and the button is a square of that
  // height.
  setFixedHeight(edt1->sizeHint().height());
  imgbtn1->setFixedSize(edt1->sizeHint().height(), edt1->sizeHint().height());

  // The window is the list's parent, so its geometry is in window coordinates; this is why
  // PlaceList and CatalogueBuilt map the box with mapTo(Window_).
  lst1 = new TFormatList(catalogue, window);
  lst1->setAccessibleName("Formats");
  QPalette pal = lst1->palette();
  pal.setColor(QPalette::Base, kBoxBackground);
  lst1->setPalette(pal);
  lst1->OnPress = [this](int position, int x) { lst1Press(position, x); };
  lst1->OnDoubleClick = [this](int position) { lst1DblClick(position); };

  connect(edt1, &TFormatBox::Clicked, this, &TFormatChooser::edt1Click);
  connect(edt1, &TFormatBox::DoubleClicked, this, &TFormatChooser::edt1DblClick);
  connect(imgbtn1, &QToolButton::clicked, this, &TFormatChooser::imgbtn1Click);
  // A press anywhere else in the program, or the program losing the focus, closes the list.
  qApp->installEventFilter(this);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (s != Qt::ApplicationActive) CloseList();
  });
}

TFormatChooser::~TFormatChooser() { qApp->removeEventFilter(this); }

// Walking up the parents means a press on a child of the list, such as its scroll bar or viewport,
// counts as inside and does not close the list.
bool TFormatChooser::IsOwnControl(QObject* object) const {
  for (auto* w = qobject_cast<QWidget*>(object); w; w = w->parentWidget())
    if (w == lst1 || w == edt1 || w == imgbtn1) return true;
  return false;
}

bool TFormatChooser::eventFilter(QObject* watched, QEvent* event) {
  if (!IsOpen()) return false;
  // The list is a control of its window, not a window of its own: when the program loses the
  // focus its window is deactivated first, and another window of the program taking the focus
  // leaves the list just as unreachable.
  if (event->type() == QEvent::ApplicationDeactivate ||
      (event->type() == QEvent::WindowDeactivate && watched == Window_)) {
    CloseList();
  } else if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && !IsOwnControl(watched)) CloseList();
  }
  // Every event continues to its target; the filter only observes.
  return false;
}

void TFormatChooser::CatalogueBuilt() {
  CloseList();
  lst1->verticalScrollBar()->setValue(0);
  // Only the upward placement is repositioned here, to the closed-state rectangle from
  // MainListAfterBuild; the other placement gets its geometry when it opens.
  if (Placement_ == TListPlacement::Upward) {
    const QPoint at = edt1->mapTo(Window_, QPoint(0, 0));
    const TListRect box{at.x(), at.y(), edt1->width(), edt1->height()};
    lst1->setGeometry(
        ToQRect(MainListAfterBuild(box, static_cast<int>(Catalogue_.Entries().size()))));
  }
  lst1->EntriesChanged();
  SyncBox();
}

void TFormatChooser::SyncBox() {
  const QString text = QString::fromStdString(Catalogue_.FormatBoxText);
  // FormatBoxChanged is emitted only when the text actually differs. Cursor position 0 shows the
  // start of a text longer than the box.
  if (edt1->text() == text) return;
  edt1->setText(text);
  edt1->setCursorPosition(0);
  emit FormatBoxChanged();
}

bool TFormatChooser::IsOpen() const { return lst1->isVisible(); }

void TFormatChooser::PlaceList() {
  const QPoint at = edt1->mapTo(Window_, QPoint(0, 0));
  const TListRect box{at.x(), at.y(), edt1->width(), edt1->height()};
  const int entries = static_cast<int>(Catalogue_.Entries().size());
  const TListRect list = Placement_ == TListPlacement::Upward ? MainListWhenOpen(box, entries)
                                                              : DialogListWhenOpen(box, entries);
  lst1->setGeometry(ToQRect(list));
}

void TFormatChooser::OpenList(bool movePointer, bool place, bool putIntoBox) {
  // OnOpening runs before SyncBox, so any box text it sets in the catalogue is shown.
  // EntriesChanged runs before ShowSelected, so the selection is shown among the current entries.
  if (OnOpening) OnOpening(putIntoBox);
  SyncBox();
  if (place) PlaceList();
  lst1->EntriesChanged();
  lst1->ShowSelected();
  lst1->show();
  lst1->raise();
  lst1->setFocus();
  const QRect entry = lst1->EntryRect(Catalogue_.SelectedIndex);
  // The pointer jumps to the selected entry's centre only when asked and when that entry has a
  // non-empty rectangle.
  if (movePointer && !entry.isEmpty()) QCursor::setPos(lst1->mapToGlobal(entry.center()));
}

void TFormatChooser::CloseList() {
  if (lst1->isVisible()) lst1->hide();
}

void TFormatChooser::edt1Click() {
  if (IsOpen()) CloseList();
  else OpenList(Placement_ == TListPlacement::Upward, true, false);
}

void TFormatChooser::edt1DblClick() {
  if (IsOpen()) CloseList();
  else OpenList(false, false, true);
}

void TFormatChooser::imgbtn1Click() {
  if (IsOpen()) CloseList();
  else OpenList(false, true, true);
}

void TFormatChooser::lst1Press(int position, int x) {
  const auto& entries = Catalogue_.Entries();
  if (position < 0 || position >= static_cast<int>(entries.size())) return;
  // PressAction uses the entry's info and the press's x to pick the action; Toggle refreshes the
  // list and leaves it open.
  switch (PressAction(entries[position].Info, x)) {
    case TListPressAction::Toggle:
      Catalogue_.Toggle(position);
      lst1->EntriesChanged();
      break;
    case TListPressAction::Choose:
      // The list is hidden before SyncBox, so FormatBoxChanged fires with the list already closed.
      if (OnChoose) OnChoose(position);
      CloseList();
      SyncBox();
      break;
    case TListPressAction::None:
      break;
  }
}

void TFormatChooser::lst1DblClick(int position) {
  const auto& entries = Catalogue_.Entries();
  if (position < 0 || position >= static_cast<int>(entries.size())) return;
  // A double click can only toggle a header; it never chooses a row.
  if (DoubleClickAction(entries[position].Info) == TListPressAction::Toggle) {
    Catalogue_.Toggle(position);
    lst1->EntriesChanged();
  }
}

}  // namespace zanto::formats
