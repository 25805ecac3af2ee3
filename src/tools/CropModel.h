#pragma once
// The crop dialog without its widgets: the picture area inside the preview image, the four
// border spin values and the tracker's bounds kept in step with each other, and OK's scaling
// of the borders from preview pixels into source pixels.
#include <optional>
#include <string>

#include "platform/FitRect.h"
#include "tools/RectTrackerGeometry.h"

namespace zanto::tools {

// What the crop dialog reads from and writes to a row. The Shown values are the dialog's spin
// values (preview pixels), the others the crop in source pixels, even.
struct TCropValues {
  std::string ZoomMode;
  int CropTop = 0, CropLeft = 0, CropBottom = 0, CropRight = 0;
  int CropTopShown = 0, CropLeftShown = 0, CropBottomShown = 0, CropRightShown = 0;
  bool operator==(const TCropValues&) const = default;
};

// The picture the crop applies to, as the conversion sees it: upright (a stream stored on its
// side has its sides swapped, because the engine turns it before cropping) and in stored
// pixels, which are not square in an anamorphic stream.
struct TCropSource {
  int Width = 0, Height = 0;        // stored pixels, upright
  int DisplayWidth = 0;             // the upright width the picture is shown with
  bool operator==(const TCropSource&) const = default;
};

// From the first video stream's coded size, its pixels' aspect ratio (0 when unknown) and its
// clockwise turn in degrees.
TCropSource CropSourceOf(int width, int height, int sampleAspectNum, int sampleAspectDen,
                         int rotation);

// The four borders, in the order the dialog names its spin boxes.
struct TCropBorders {
  int Up = 0, Down = 0, Left = 0, Right = 0;
  bool operator==(const TCropBorders&) const = default;
};

// The picture area: the rectangle the picture is drawn into inside the image (FitRect), shrunk
// by one pixel on every side, in the coordinates of the image's parent.
struct TPictureArea {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TPictureArea&) const = default;
};
TPictureArea PictureAreaOf(const TCropSource& source, const platform::TRect& image);

// Index of the zoom choice for a stored zoom word: "full" 0, "lbox" 1, "orig" 2, "cent" 3
// (beyond the list's two items: no selection), anything else 0.
int ZoomIndexOf(const std::string& zoomMode);
// The zoom word OK stores: "full" for the first item, "lbox" for the second; with no
// selection the word stays as it was.
std::string ZoomModeOf(int index, const std::string& previous);

// OK's values: the borders as shown, and scaled by the source size over the picture area,
// rounded to the nearest (halves to even) and then down to an even number.
TCropValues CropOkValues(const TCropBorders& shown, const TCropSource& source,
                         const TPictureArea& area, int zoomIndex, const std::string& zoomMode);

enum TCropSide { csUp, csDown, csLeft, csRight };

class TCropModel {
 public:
  // The dialog is shown on a picture: the area, and the borders stored in the row.
  void Show(const TPictureArea& area, const TCropBorders& shown);
  // A file without video: no tracker, all borders 0.
  void ShowWithoutVideo();

  // The mouse went down on the tracker.
  void TrackerDown(const TTrackerBounds& bounds);
  // The tracker moved or resized itself to `bounds` (from `before`): keeps it inside the
  // picture area and reads the borders off it. Returns the tracker's corrected bounds.
  TTrackerBounds TrackerMoved(const TTrackerBounds& before, const TTrackerBounds& bounds);
  // A spin box stepped to `value`. Returns False when the step is refused (the rectangle is at
  // its smallest); Borders() then holds the value the box returns to.
  bool SpinChanged(TCropSide side, int value);
  // "Reset" and "&Default".
  void Reset();

  const TPictureArea& Area() const { return Area_; }
  const TCropBorders& Borders() const { return Borders_; }
  const TTrackerBounds& Tracker() const { return Tracker_; }

 private:
  TPictureArea Area_;
  TCropBorders Borders_;  // the last accepted values
  TTrackerBounds Tracker_;
  int GrabTop_ = 0, GrabLeft_ = 0;
};

}  // namespace zanto::tools
