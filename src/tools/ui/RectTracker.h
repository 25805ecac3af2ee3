#pragma once
// The crop dialog's rubber-band rectangle: a child widget without a background that draws a
// dotted inner outline and eight handles over whatever lies below it, and that the user drags
// or resizes with the left button. The geometry lives in tools/RectTrackerGeometry.h.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "tools/RectTrackerGeometry.h"

namespace zanto::tools {

class TRectTracker : public QWidget {
 public:
  using TChangeEvent = std::function<void(TRectTracker* sender, const platform::TRect& inner)>;
  using TMouseEvent = std::function<void(TRectTracker* sender, int x, int y)>;

  explicit TRectTracker(QWidget* parent = nullptr);

  // Raised at the left button's release when the bounds differ from those at its press, with
  // the inner rectangle in the parent's coordinates.
  TChangeEvent OnChange;
  // The ordinary mouse events, after the tracker handled them (control coordinates).
  TMouseEvent OnMouseDown, OnMouseMove, OnMouseUp;

  TTrackerBounds Bounds() const;
  // Places the tracker; the size constraints keep it at least 10 x 10.
  void SetBounds(const TTrackerBounds& bounds);

  // A control kept 5 pixels inside the tracker; setting it places the tracker 5 pixels outside
  // the control. The tracker itself (or null) clears it.
  QWidget* AcControl() const { return AcControl_; }
  void SetAcControl(QWidget* control);

  TTrackerZone DragMode() const { return Drag_.Mode(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void PlaceAcControl();

  TTrackerDrag Drag_;
  bool LeftDown_ = false;
  QPointer<QWidget> AcControl_;
  bool PlacingFromControl_ = false;
};

}  // namespace zanto::tools
