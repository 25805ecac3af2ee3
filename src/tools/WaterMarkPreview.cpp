/*
 * Draws the live preview on the decoding thread with values that the user-interface thread
 * publishes, and reports back the positions and frame size it used. Every accessor takes Lock_.
 * Render copies the values under the lock, draws without it, and then stores the positions and the
 * frame size. PositionOf turns percentages into pixels from that stored size, even when no new
 * frame was drawn.
 */
#include "tools/WaterMarkPreview.h"

#include "tools/FrameRenderer.h"
#include "tools/PreviewEdits.h"

namespace zanto::tools {

void RenderPreviewFrame(platform::TBitmap24& frame, const TWaterMarkPreviewValues& values,
                        TFramePoint& textPosition, TFramePoint& imagePosition) {
  platform::TCanvasLock lock(frame);
  const int width = frame.Width(), height = frame.Height();
  TRenderValues render = values.Render;
  // Percentages become pixels on this frame's own size, so frames of different sizes place the
  // watermark at the same relative spot.
  render.TextX = PercentOfSide(width, values.TextHorzPercent);
  render.TextY = PercentOfSide(height, values.TextVertPercent);
  render.ImageX = PercentOfSide(width, values.ImageHorzPercent);
  render.ImageY = PercentOfSide(height, values.ImageVertPercent);
  // Without text, textPosition keeps the value the caller passed in.
  if (!render.WatermarkText.empty()) textPosition = {render.TextX, render.TextY};
  imagePosition = {render.ImageX, render.ImageY};
  RenderFrameEdits(frame, render);
  // The crop outline is drawn last, so it lies over the watermark and the effects.
  DrawCropFrame(frame, values.CropTop, values.CropLeft, values.CropBottom, values.CropRight);
}

void TWaterMarkPreview::Publish(const TWaterMarkPreviewValues& values) {
  std::lock_guard lock(Lock_);
  Values_ = values;
}

TWaterMarkPreviewValues TWaterMarkPreview::Values() const {
  std::lock_guard lock(Lock_);
  return Values_;
}

void TWaterMarkPreview::Render(platform::TBitmap24& frame) {
  TFramePoint text, image;
  TWaterMarkPreviewValues values;
  {
    std::lock_guard lock(Lock_);
    values = Values_;
    // Preloaded with the last position, so a frame without text leaves the stored text position
    // unchanged.
    text = TextPosition_;
  }
  // Drawn outside the lock: the user-interface thread may publish meanwhile without waiting
  // for a slow frame.
  RenderPreviewFrame(frame, values, text, image);
  std::lock_guard lock(Lock_);
  TextPosition_ = text;
  ImagePosition_ = image;
  // The rendered frame's size replaces any size given through SetFrameSize.
  FrameSize_ = {frame.Width(), frame.Height()};
}

void TWaterMarkPreview::SetFrameSize(TFramePoint size) {
  std::lock_guard lock(Lock_);
  FrameSize_ = size;
}

TFramePoint TWaterMarkPreview::FrameSize() const {
  std::lock_guard lock(Lock_);
  return FrameSize_;
}

TFramePoint TWaterMarkPreview::PositionOf(int horzPercent, int vertPercent,
                                          TFramePoint fallback) const {
  const TFramePoint size = FrameSize();
  // Example: a 640 x 480 frame with 50 and 25 percent gives (320, 120).
  if (size.X <= 0 || size.Y <= 0) return fallback;
  return {PercentOfSide(size.X, horzPercent), PercentOfSide(size.Y, vertPercent)};
}

TFramePoint TWaterMarkPreview::TextPosition() const {
  std::lock_guard lock(Lock_);
  return TextPosition_;
}

TFramePoint TWaterMarkPreview::ImagePosition() const {
  std::lock_guard lock(Lock_);
  return ImagePosition_;
}

}  // namespace zanto::tools
