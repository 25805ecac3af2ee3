#pragma once
// The rubber-band rectangle of the crop dialog without its widget: where its handles are,
// which zone a point hits, how a drag changes its bounds and which cursor a zone shows.
#include <array>

#include "platform/FitRect.h"

namespace zanto::tools {

// The tracker never gets narrower or lower than this.
constexpr int kTrackerMinSize = 10;
// Side of a handle square.
constexpr int kTrackerHandleSize = 5;
// The dotted inner rectangle (and the rectangle OnChange reports) lies this far inside.
constexpr int kTrackerInset = 2;

// Zones in hit-test order of the numbering: edges 0-3, corners 4-7, the move zone 8, none 9.
enum TTrackerZone {
  tzLeft = 0, tzRight = 1, tzTop = 2, tzBottom = 3,
  tzTopLeft = 4, tzTopRight = 5, tzBottomLeft = 6, tzBottomRight = 7,
  tzMove = 8, tzNone = 9
};

enum TTrackerCursor { tcDefault, tcSizeWE, tcSizeNS, tcSizeNESW, tcSizeNWSE, tcSizeAll };

// The tracker's place in its parent.
struct TTrackerBounds {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int Right() const { return Left + Width; }
  int Bottom() const { return Top + Height; }
  bool operator==(const TTrackerBounds&) const = default;
};

// The size constraints of the control: width and height at least kTrackerMinSize (the left and
// top stay where they were put).
TTrackerBounds Constrained(TTrackerBounds bounds);

// The inner rectangle in control coordinates (the move zone and the dotted outline).
platform::TRect TrackerMoveZone(int width, int height);
// The inner rectangle in the parent's coordinates, as OnChange reports it.
platform::TRect TrackerInnerRect(const TTrackerBounds& bounds);

// The eight handle squares in control coordinates, in drawing order: top-left, left-middle,
// bottom-left, top-middle, bottom-middle, top-right, right-middle, bottom-right.
std::array<platform::TRect, 8> TrackerHandles(int width, int height);

// The zone under a point in control coordinates; the first match wins: corners, then edge
// handles, then the move zone. Squares include their left and top edges only.
TTrackerZone TrackerHitTest(int x, int y, int width, int height);

TTrackerCursor TrackerCursor(TTrackerZone zone);

// One drag with the left button: Down remembers where it started, every Move returns the new
// bounds, Up ends it and tells whether the bounds differ from those at Down. Points are in the
// control's coordinates, which move with the control, so an edge that moves the control keeps
// its start point and an edge that only resizes it follows the mouse.
class TTrackerDrag {
 public:
  void Down(int x, int y, const TTrackerBounds& bounds);
  TTrackerBounds Move(int x, int y, const TTrackerBounds& bounds);
  bool Up(const TTrackerBounds& bounds);
  TTrackerZone Mode() const { return Mode_; }

 private:
  TTrackerZone Mode_ = tzNone;
  int X0_ = -1, Y0_ = -1;
  TTrackerBounds Start_;
};

}  // namespace zanto::tools
