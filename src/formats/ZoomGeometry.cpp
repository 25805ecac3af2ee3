#include "formats/ZoomGeometry.h"

#include <cmath>

namespace zanto::formats {
namespace {

int EvenTowardZero(int value) { return value / 2 * 2; }

}  // namespace

TBars LetterBoxBars(int sw, int sh, int w, int h) {
  TBars bars;
  const double t = static_cast<double>(sw) / w;
  const double u = static_cast<double>(sh) / h;
  if (t > u) {
    const int fitted = EvenTowardZero(static_cast<int>(std::trunc(sh / t)));
    bars.Top = bars.Bottom = 2 * ((h - fitted) / 4);
  } else if (t < u) {
    const int fitted = EvenTowardZero(static_cast<int>(std::trunc(sw / u)));
    bars.Left = bars.Right = 2 * ((w - fitted) / 4);
  }
  return bars;
}

TPanCrop PanAndScanCrop(int sw, int sh, int cw, int ch, double sar, double shape) {
  TPanCrop crop;
  // The shown width cw * sar against `shape` times the height, with a margin for the rounding
  // of a ratio such as 16:15 (square pixels compare exactly).
  const double wide = cw * sar, tall = shape * ch;
  const double margin = 1e-9 * tall;
  if (wide > tall + margin) {
    // Keep the full kept height and a width that shows at the shape, centred in the source width.
    crop.CutSides = true;
    const double keptWidth = ch * shape / sar;
    crop.Amount = EvenTowardZero(static_cast<int>(std::trunc((sw - keptWidth) / 2)));
  } else if (wide < tall - margin) {
    crop.CutTopBottom = true;
    const double keptHeight = cw * sar / shape;
    crop.Amount = EvenTowardZero(static_cast<int>(std::trunc((sh - keptHeight) / 2)));
  }
  if (crop.Amount < 0) crop.Amount = 0;
  return crop;
}

}  // namespace zanto::formats
