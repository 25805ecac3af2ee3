/*
 * Centres a picture inside a box with its aspect ratio kept, trimming the box on one axis only.
 */
#include "platform/FitRect.h"

#include <cmath>

namespace zanto::platform {

TRect FitRect(int pw, int ph, const TRect& box) {
  TRect r = box;
  // Any non-positive picture or box dimension yields an empty rectangle.
  if (pw <= 0 || ph <= 0 || box.Width() <= 0 || box.Height() <= 0) return TRect{};
  // nearbyint in the default rounding mode rounds halves to even.
  const double a = static_cast<double>(pw) / box.Width();
  const double b = static_cast<double>(ph) / box.Height();
  // When a >= b, the picture is relatively wider, so it takes the full width with vertical
  // margins; for example, 200x100 in 100x100 gives a = 2 and a margin of (100 - 50) / 2 = 25.
  if (a >= b) {
    const int c = static_cast<int>(std::nearbyint((box.Height() - ph / a) / 2));
    r.Top = box.Top + c;
    r.Bottom = box.Bottom - c;
  } else {
    const int c = static_cast<int>(std::nearbyint((box.Width() - pw / b) / 2));
    r.Left = box.Left + c;
    r.Right = box.Right - c;
  }
  return r;
}

}  // namespace zanto::platform
