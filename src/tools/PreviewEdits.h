#pragma once
// What the trim and crop previews draw on every picture: the row's effects and watermarks, and
// a green frame around the row's stored crop, so the file shows as it will be converted.
#include "platform/Bitmap24.h"
#include "tools/RenderValues.h"

namespace zanto::tools {

// A copy of the row's edits taken when a dialog opens: the player's decoding thread reads it
// while the row itself stays with the user-interface thread.
struct TPreviewEdits {
  TRenderValues Render;
  int CropTop = 0, CropLeft = 0, CropBottom = 0, CropRight = 0;  // source pixels
};

// The crop frame's colour, #008000, as BGR bytes.
constexpr uint8_t kCropFrameBlue = 0x00, kCropFrameGreen = 0x80, kCropFrameRed = 0x00;

// A 2-pixel green outline of the rectangle (left, top) - (W - right, H - bottom), right and
// bottom exclusive, drawn inside it and clipped to the picture.
void DrawCropFrame(platform::TBitmap24& frame, int top, int left, int bottom, int right);

// Renders the edits into the frame and draws the crop frame, under the frame's canvas lock.
void ApplyPreviewEdits(platform::TBitmap24& frame, const TPreviewEdits& edits);

}  // namespace zanto::tools
