/*
 * Does the tracker rectangle's geometry in its own pixel coordinates. The handles and the move
 * zone serve hit testing, and the hit zone picks a cursor. TTrackerDrag records the zone and
 * pointer on Down and turns each Move into new bounds. Up reports whether a real drag changed the
 * bounds. Constrained keeps every result at least kTrackerMinSize wide and high.
 */
#include "tools/RectTrackerGeometry.h"

#include <algorithm>

namespace zanto::tools {

namespace {

platform::TRect Square(int x, int y) {
  return {x, y, x + kTrackerHandleSize, y + kTrackerHandleSize};
}

// Left and top edges inside, right and bottom edges outside, as a canvas rectangle.
bool Contains(const platform::TRect& r, int x, int y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// Halves rounding up for positive values: 5 gives 3, 4 gives 2; negatives truncate toward zero, -5
// gives -2.
int CeilHalf(int v) { return v >= 0 ? (v + 1) / 2 : v / 2; }

}  // namespace

TTrackerBounds Constrained(TTrackerBounds bounds) {
  bounds.Width = std::max(bounds.Width, kTrackerMinSize);
  bounds.Height = std::max(bounds.Height, kTrackerMinSize);
  return bounds;
}

platform::TRect TrackerMoveZone(int width, int height) {
  return {kTrackerInset, kTrackerInset, width - kTrackerInset, height - kTrackerInset};
}

platform::TRect TrackerInnerRect(const TTrackerBounds& b) {
  return {b.Left + kTrackerInset, b.Top + kTrackerInset, b.Right() - kTrackerInset,
          b.Bottom() - kTrackerInset};
}

std::array<platform::TRect, 8> TrackerHandles(int w, int h) {
  // The middle handles sit 3 pixels left and above the rounded-up centre: a width of 101 puts them
  // at x 48.
  const int mx = CeilHalf(w) - 3, my = CeilHalf(h) - 3;
  const int r = w - kTrackerHandleSize, b = h - kTrackerHandleSize;
  return {Square(0, 0), Square(0, my), Square(0, b), Square(mx, 0),
          Square(mx, b), Square(r, 0), Square(r, my), Square(r, b)};
}

TTrackerZone TrackerHitTest(int x, int y, int w, int h) {
  const auto handles = TrackerHandles(w, h);
  // Indexes into the drawing order above, in the order the zones are tried.
  struct TTry {
    int Handle;
    TTrackerZone Zone;
  };
  // Corners are tried before edges, so where handles overlap on a small tracker the corner wins.
  static constexpr TTry kOrder[] = {{0, tzTopLeft},  {7, tzBottomRight}, {2, tzBottomLeft},
                                    {5, tzTopRight}, {1, tzLeft},        {6, tzRight},
                                    {3, tzTop},      {4, tzBottom}};
  for (const TTry& t : kOrder)
    if (Contains(handles[static_cast<size_t>(t.Handle)], x, y)) return t.Zone;
  // Outside every handle, only points at least kTrackerInset inside the edges move the tracker;
  // the rest is tzNone.
  if (Contains(TrackerMoveZone(w, h), x, y)) return tzMove;
  return tzNone;
}

TTrackerCursor TrackerCursor(TTrackerZone zone) {
  switch (zone) {
    case tzLeft:
    case tzRight: return tcSizeWE;
    case tzTop:
    case tzBottom: return tcSizeNS;
    case tzTopRight:
    case tzBottomLeft: return tcSizeNESW;
    case tzTopLeft:
    case tzBottomRight: return tcSizeNWSE;
    case tzMove: return tcSizeAll;
    case tzNone: break;
  }
  return tcDefault;
}

void TTrackerDrag::Down(int x, int y, const TTrackerBounds& bounds) {
  Start_ = bounds;
  X0_ = x;
  Y0_ = y;
  // The zone is fixed here for the whole drag, from the point within the tracker's size at
  // mouse-down.
  Mode_ = TrackerHitTest(x, y, bounds.Width, bounds.Height);
}

TTrackerBounds TTrackerDrag::Move(int x, int y, const TTrackerBounds& bounds) {
  TTrackerBounds b = bounds;
  const int dx = x - X0_, dy = y - Y0_;
  // An edge that moves the control may only move inwards while there is room to shrink.
  const bool leftMay = b.Width > kTrackerMinSize || dx <= 0;
  const bool topMay = b.Height > kTrackerMinSize || dy <= 0;
  auto moveLeft = [&] { b.Left += dx; b.Width -= dx; };
  auto moveTop = [&] { b.Top += dy; b.Height -= dy; };
  switch (Mode_) {
    case tzLeft:
      if (leftMay) moveLeft();
      break;
    case tzRight:
      // A right or bottom edge leaves the origin behind, so the origin follows the pointer and
      // each move adds only the step since the last one.
      b.Width += dx;
      X0_ = x;
      break;
    case tzTop:
      if (topMay) moveTop();
      break;
    case tzBottom:
      b.Height += dy;
      Y0_ = y;
      break;
    case tzTopLeft:
      if (leftMay) moveLeft();
      if (topMay) moveTop();
      break;
    case tzTopRight:
      b.Width += dx;
      if (topMay) moveTop();
      X0_ = x;
      break;
    case tzBottomLeft:
      b.Height += dy;
      if (leftMay) moveLeft();
      Y0_ = y;
      break;
    case tzBottomRight:
      b.Width += dx;
      b.Height += dy;
      X0_ = x;
      Y0_ = y;
      break;
    case tzMove:
      // A move shifts the tracker by the pointer's offset from the origin and leaves the origin
      // unchanged.
      b.Left += dx;
      b.Top += dy;
      break;
    case tzNone: break;
  }
  return Constrained(b);
}

bool TTrackerDrag::Up(const TTrackerBounds& bounds) {
  // A drag counts if a zone was hit or Down set an origin; both are cleared so the next Up without
  // Down reports nothing.
  const bool dragging = Mode_ != tzNone || X0_ >= 0;
  X0_ = Y0_ = -1;
  Mode_ = tzNone;
  // Bounds equal to those at Down report no change.
  return dragging && !(bounds == Start_);
}

}  // namespace zanto::tools
