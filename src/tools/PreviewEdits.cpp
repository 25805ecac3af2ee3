/*
 * Draws the preview's overlay on a 24-bit BGR picture. ApplyPreviewEdits renders the row's effects
 * first and then the crop outline, so the outline lies on top of them. The outline is four filled
 * bars, each clipped to the picture by FillBox.
 */
#include "tools/PreviewEdits.h"

#include <algorithm>

#include "tools/FrameRenderer.h"

namespace zanto::tools {

namespace {

void FillBox(platform::TBitmap24& frame, int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  // Clamping makes bars that reach past the picture's edges safe to pass.
  x2 = std::min(x2, frame.Width());
  y2 = std::min(y2, frame.Height());
  for (int y = y1; y < y2; ++y) {
    uint8_t* p = frame.ScanLine(y) + 3 * x1;
    for (int x = x1; x < x2; ++x, p += 3) {
      p[0] = kCropFrameBlue;
      p[1] = kCropFrameGreen;
      p[2] = kCropFrameRed;
    }
  }
}

}  // namespace

void DrawCropFrame(platform::TBitmap24& frame, int top, int left, int bottom, int right) {
  constexpr int kPen = 2;
  // Example: a 640-pixel-wide picture with right 20 gives x2 620, so the right bar fills columns
  // 618 and 619.
  const int x1 = left, y1 = top, x2 = frame.Width() - right, y2 = frame.Height() - bottom;
  // Borders that meet or cross leave nothing to draw.
  if (x2 <= x1 || y2 <= y1) return;
  platform::TCanvasLock canvas(frame);
  FillBox(frame, x1, y1, x2, y1 + kPen);
  FillBox(frame, x1, y2 - kPen, x2, y2);
  FillBox(frame, x1, y1, x1 + kPen, y2);
  FillBox(frame, x2 - kPen, y1, x2, y2);
}

void ApplyPreviewEdits(platform::TBitmap24& frame, const TPreviewEdits& edits) {
  platform::TCanvasLock canvas(frame);
  RenderFrameEdits(frame, edits.Render);
  DrawCropFrame(frame, edits.CropTop, edits.CropLeft, edits.CropBottom, edits.CropRight);
}

}  // namespace zanto::tools
