/*
 * Keeps the crop dialog's numbers consistent without its widgets. CropSourceOf and PictureAreaOf
 * fix the picture's upright source size and where it sits in the preview. TCropModel keeps the
 * last accepted borders, the tracker rectangle and the grab position in step. Show or Reset fills
 * all three. TrackerDown records the grab corner before a drag. TrackerMoved reads the borders off
 * the tracker, and SpinChanged rebuilds the tracker from the borders. CropOkValues then scales the
 * shown borders into even source pixels.
 */
#include "tools/CropModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zanto::tools {

TCropSource CropSourceOf(int width, int height, int sampleAspectNum, int sampleAspectDen,
                         int rotation) {
  TCropSource s;
  s.Width = width;
  s.Height = height;
  // Example: 720x576 with pixel aspect 16/15 and no turn gives DisplayWidth lround(720 * 16 / 15)
  // = 768; an unknown aspect counts as square.
  double aspect = (sampleAspectNum > 0 && sampleAspectDen > 0)
                      ? static_cast<double>(sampleAspectNum) / sampleAspectDen
                      : 1.0;
  // The engine turns a stream stored on its side upright before it crops: columns become rows.
  if (rotation == 90 || rotation == 270) {
    std::swap(s.Width, s.Height);
    // Example: 1920x1080 at aspect 4/3 turned 90 becomes 1080x1920 with aspect 3/4, so
    // DisplayWidth is 810.
    aspect = 1.0 / aspect;
  }
  s.DisplayWidth = static_cast<int>(std::lround(s.Width * aspect));
  return s;
}

TPictureArea PictureAreaOf(const TCropSource& source, const platform::TRect& image) {
  const platform::TRect inImage =
      platform::FitRect(source.DisplayWidth, source.Height, {0, 0, image.Width(), image.Height()});
  // A degenerate fit yields an all-zero area.
  if (inImage.Width() <= 0 || inImage.Height() <= 0) return {};
  return {image.Left + inImage.Left + 1, image.Top + inImage.Top + 1, inImage.Width() - 2,
          inImage.Height() - 2};
}

int ZoomIndexOf(const std::string& zoomMode) {
  if (zoomMode == "lbox") return 1;
  if (zoomMode == "orig") return 2;
  if (zoomMode == "cent") return 3;
  return 0;
}

// Index 2, 3 or no selection (for example -1) keeps the stored word, so "orig" and "cent" survive
// OK.
std::string ZoomModeOf(int index, const std::string& previous) {
  if (index == 0) return "full";
  if (index == 1) return "lbox";
  return previous;
}

namespace {

// Preview pixels into source pixels: nearest (halves to even, the default rounding mode),
// then down to even, as the encoder's chroma planes need.
int ToSourceEven(int shown, int sourceSize, int areaSize) {
  double v = shown;
  // An area of 0 or equal to the source leaves the value unscaled.
  if (areaSize > 0 && sourceSize != areaSize) v = shown * (static_cast<double>(sourceSize) / areaSize);
  const long rounded = std::lrint(v);
  // Example: shown 7 with source 1920 over area 640 gives 21, kept at 20; shown 5 at ratio 1.5
  // gives 7.5, which rounds to 8.
  return static_cast<int>(2 * (rounded / 2));
}

}  // namespace

TCropValues CropOkValues(const TCropBorders& shown, const TCropSource& source,
                         const TPictureArea& area, int zoomIndex, const std::string& zoomMode) {
  TCropValues v;
  v.CropTopShown = shown.Up;
  v.CropLeftShown = shown.Left;
  v.CropBottomShown = shown.Down;
  v.CropRightShown = shown.Right;
  v.CropTop = ToSourceEven(shown.Up, source.Height, area.Height);
  v.CropBottom = ToSourceEven(shown.Down, source.Height, area.Height);
  v.CropLeft = ToSourceEven(shown.Left, source.Width, area.Width);
  v.CropRight = ToSourceEven(shown.Right, source.Width, area.Width);
  v.ZoomMode = ZoomModeOf(zoomIndex, zoomMode);
  return v;
}

void TCropModel::Show(const TPictureArea& area, const TCropBorders& shown) {
  Area_ = area;
  Borders_ = shown;
  // The tracker is the area minus the four borders, widened to the minimum size if the borders
  // leave less.
  Tracker_ = Constrained({area.Left + shown.Left, area.Top + shown.Up,
                          area.Width - shown.Right - shown.Left,
                          area.Height - shown.Down - shown.Up});
  // The grab corner starts at the tracker's own corner until the next TrackerDown.
  GrabTop_ = Tracker_.Top;
  GrabLeft_ = Tracker_.Left;
}

void TCropModel::ShowWithoutVideo() { Borders_ = {}; }

void TCropModel::TrackerDown(const TTrackerBounds& bounds) {
  GrabTop_ = bounds.Top;
  GrabLeft_ = bounds.Left;
}

TTrackerBounds TCropModel::TrackerMoved(const TTrackerBounds& before, const TTrackerBounds& bounds) {
  const TPictureArea& a = Area_;
  const platform::TRect r = TrackerInnerRect(bounds);
  TTrackerBounds t = bounds;
  // Past the left edge the tracker stays at the last accepted left border; past the top it
  // snaps to the top. An edge drag keeps the opposite edge where it was, so only the dragged
  // edge stops.
  if (r.Left < a.Left + 3) {
    t.Left = a.Left + Borders_.Left;
    if (bounds.Right() == before.Right()) t.Width = before.Right() - t.Left;
  }
  if (r.Top < a.Top + 3) {
    t.Top = a.Top;
    if (bounds.Bottom() == before.Bottom()) t.Height = before.Bottom() - t.Top;
  }
  // Past the right or bottom the tracker goes back to where the grab began and stretches to the
  // area's far edge.
  const bool pastRight = r.Right - a.Left > a.Width;
  const bool pastBottom = r.Bottom - a.Top > a.Height;
  if (pastRight) {
    t.Left = GrabLeft_;
    t.Width = a.Width - (t.Left - a.Left);
  }
  if (pastBottom) {
    t.Top = GrabTop_;
    t.Height = a.Height - (t.Top - a.Top);
  }
  t = Constrained(t);
  Tracker_ = t;
  // Example: area {10, 20, 400, 300} and tracker {30, 40, 200, 100} give Up 20, Down 180, Left 20,
  // Right 180; a tracker sticking out gives 0, never a negative border.
  Borders_.Up = std::max(0, t.Top - a.Top);
  Borders_.Down = std::max(0, a.Height - t.Height - (t.Top - a.Top));
  Borders_.Left = std::max(0, t.Left - a.Left);
  Borders_.Right = std::max(0, a.Width - t.Width - (t.Left - a.Left));
  return t;
}

bool TCropModel::SpinChanged(TCropSide side, int value) {
  const bool vertical = side == csUp || side == csDown;
  int& last = side == csUp ? Borders_.Up
              : side == csDown ? Borders_.Down
              : side == csLeft ? Borders_.Left
                               : Borders_.Right;
  const int size = vertical ? Tracker_.Height : Tracker_.Width;
  // At the minimum size a value that keeps or grows the border is refused and the border keeps its
  // old value; a smaller value is always accepted.
  if (size <= kTrackerMinSize && value >= last) return false;  // cannot shrink further
  last = std::max(0, value);
  const TPictureArea& a = Area_;
  if (vertical) {
    Tracker_.Top = a.Top + Borders_.Up;
    // The far edge stays at the area's edge minus the opposite border: area top 20, height 300, Up
    // 30, Down 50 give Top 50, Height 220.
    Tracker_.Height = a.Height + a.Top - Borders_.Down - Tracker_.Top;
    GrabTop_ = a.Top + Borders_.Up;
  } else {
    Tracker_.Left = a.Left + Borders_.Left;
    Tracker_.Width = a.Width + a.Left - Borders_.Right - Tracker_.Left;
    GrabLeft_ = a.Left + Borders_.Left;
  }
  Tracker_ = Constrained(Tracker_);
  return true;
}

void TCropModel::Reset() {
  Borders_ = {};
  // All borders 0: the tracker covers the whole picture area again.
  Tracker_ = Constrained({Area_.Left, Area_.Top, Area_.Width, Area_.Height});
  GrabTop_ = Tracker_.Top;
  GrabLeft_ = Tracker_.Left;
}

}  // namespace zanto::tools
