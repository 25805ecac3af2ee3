/*
 * Turns left-button drags into new bounds through TTrackerDrag and places every bound through
 * Constrained. It draws its outline and handles with an inverting raster operation and keeps an
 * attached control 5 pixels inside itself after every move or resize. Mouse callbacks run after
 * its own handling; OnChange fires at release only when the drag changed the bounds.
 */
#include "tools/ui/RectTracker.h"

#include <QMouseEvent>
#include <QPainter>

namespace zanto::tools {

namespace {

constexpr int kAcMargin = 5;

// tcDefault and any other value fall back to the arrow cursor.
Qt::CursorShape CursorShapeOf(TTrackerCursor cursor) {
  switch (cursor) {
    case tcSizeWE: return Qt::SizeHorCursor;
    case tcSizeNS: return Qt::SizeVerCursor;
    case tcSizeNESW: return Qt::SizeBDiagCursor;
    case tcSizeNWSE: return Qt::SizeFDiagCursor;
    case tcSizeAll: return Qt::SizeAllCursor;
    case tcDefault: break;
  }
  return Qt::ArrowCursor;
}

}  // namespace

TRectTracker::TRectTracker(QWidget* parent) : QWidget(parent) {
  setMinimumSize(kTrackerMinSize, kTrackerMinSize);
  resize(65, 65);
  // Windowless in spirit: nothing of its own behind the outline, the picture shows through.
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  setMouseTracking(true);
}

// x() and y() are relative to the parent, so bounds are in the parent's coordinates.
TTrackerBounds TRectTracker::Bounds() const { return {x(), y(), width(), height()}; }

void TRectTracker::SetBounds(const TTrackerBounds& bounds) {
  // Every placement is clamped first, whoever calls.
  const TTrackerBounds b = Constrained(bounds);
  setGeometry(b.Left, b.Top, b.Width, b.Height);
}

void TRectTracker::SetAcControl(QWidget* control) {
  // The QPointer becomes null when the control is deleted, after which PlaceAcControl does
  // nothing.
  AcControl_ = control == this ? nullptr : control;
  if (!AcControl_) return;
  const QRect g = AcControl_->geometry();
  // The flag stops the move and resize events caused by SetBounds from placing the control again.
  // A control at 100,50 sized 40 x 20 puts the tracker at 95,45 sized 50 x 30, before clamping.
  PlacingFromControl_ = true;
  SetBounds({g.x() - kAcMargin, g.y() - kAcMargin, g.width() + 2 * kAcMargin,
             g.height() + 2 * kAcMargin});
  PlacingFromControl_ = false;
}

void TRectTracker::PlaceAcControl() {
  if (!AcControl_ || PlacingFromControl_) return;
  // Inverse of SetAcControl: the control takes the tracker's rectangle shrunk by 5 on each side.
  AcControl_->setGeometry(x() + kAcMargin, y() + kAcMargin, width() - 2 * kAcMargin,
                          height() - 2 * kAcMargin);
}

void TRectTracker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Merging the inverted pen with what lies below keeps the outline visible on any picture.
  p.setCompositionMode(QPainter::RasterOp_NotSourceOrDestination);
  const platform::TRect zone = TrackerMoveZone(width(), height());
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  // A 1-pixel pen covers width plus one pixel, so the -1 keeps the outline inside the zone.
  p.drawRect(zone.Left, zone.Top, zone.Width() - 1, zone.Height() - 1);
  p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  p.setBrush(Qt::black);
  for (const platform::TRect& h : TrackerHandles(width(), height()))
    p.drawRect(h.Left, h.Top, h.Width() - 1, h.Height() - 1);
}

void TRectTracker::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceAcControl();
}

void TRectTracker::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  PlaceAcControl();
}

void TRectTracker::mousePressEvent(QMouseEvent* event) {
  const QPoint pt = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    LeftDown_ = true;
    // Drag_ records the press point and the bounds that each move is measured from.
    Drag_.Down(pt.x(), pt.y(), Bounds());
  }
  // OnMouseDown fires for every button, not only the left.
  if (OnMouseDown) OnMouseDown(this, pt.x(), pt.y());
}

void TRectTracker::mouseMoveEvent(QMouseEvent* event) {
  QPoint pt = event->position().toPoint();
  if (LeftDown_) {
    const TTrackerBounds before = Bounds();
    const TTrackerBounds after = Drag_.Move(pt.x(), pt.y(), before);
    SetBounds(after);
    // The point in the moved control, for the cursor of the zone now under the mouse.
    pt -= QPoint(x() - before.Left, y() - before.Top);
  }
  // The cursor follows the zone under the mouse, also when no button is down.
  setCursor(CursorShapeOf(TrackerCursor(TrackerHitTest(pt.x(), pt.y(), width(), height()))));
  if (OnMouseMove) OnMouseMove(this, pt.x(), pt.y());
}

void TRectTracker::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pt = event->position().toPoint();
  bool changed = false;
  if (event->button() == Qt::LeftButton && LeftDown_) {
    LeftDown_ = false;
    // Up reports whether the bounds differ from those at the press.
    changed = Drag_.Up(Bounds());
  }
  // OnMouseUp always comes before OnChange.
  if (OnMouseUp) OnMouseUp(this, pt.x(), pt.y());
  if (changed && OnChange) {
    OnChange(this, TrackerInnerRect(Bounds()));
  }
}

}  // namespace zanto::tools
