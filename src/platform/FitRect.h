#pragma once
// Fitting a picture into a box with its aspect ratio kept: the snapshots, the progress window's
// thumbnail and the crop dialog's preview all place pictures this way.
namespace zanto::platform {

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

// The rectangle a pw x ph picture is drawn into inside box, aspect ratio kept, centred;
// margins rounded to nearest, halves to even.
TRect FitRect(int pictureWidth, int pictureHeight, const TRect& box);

}  // namespace zanto::platform
