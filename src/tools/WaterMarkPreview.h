#pragma once
// The effects dialog's live preview on the player's decoding thread. The user-interface thread
// publishes the controls' values; the hook takes one copy of them per frame under a lock, so a
// change made while a frame is drawn shows on the next frame, whole, never half applied. The
// hook never waits for the user-interface thread.
#include <mutex>

#include "platform/Bitmap24.h"
#include "tools/WaterMarkModel.h"

namespace zanto::tools {

// Renders one preview frame with fixed values: the watermark and effects at the positions the
// percentages give on this frame, then the crop frame. Returns the positions used in
// textPosition (only when there is text) and imagePosition (always). Raises like
// RenderFrameEdits when the picture cannot be read.
void RenderPreviewFrame(platform::TBitmap24& frame, const TWaterMarkPreviewValues& values,
                        TFramePoint& textPosition, TFramePoint& imagePosition);

class TWaterMarkPreview {
 public:
  // User-interface thread: the values the next frames are drawn with.
  void Publish(const TWaterMarkPreviewValues& values);
  TWaterMarkPreviewValues Values() const;

  // Decoding thread: one frame, with one copy of the values.
  void Render(platform::TBitmap24& frame);

  // The positions the last rendered frame used; (0, 0) until a frame placed them.
  TFramePoint TextPosition() const;
  TFramePoint ImagePosition() const;

  // The size of the frames drawn on: the last rendered frame's, or what the user-interface
  // thread knows of the video before the first frame. (0, 0) while unknown.
  void SetFrameSize(TFramePoint size);
  TFramePoint FrameSize() const;
  // Where the given percentages place something on that frame size; `fallback` while the size
  // is unknown. A bar moved while the playback is paused draws no new frame, yet OK must store
  // the place the bar shows.
  TFramePoint PositionOf(int horzPercent, int vertPercent, TFramePoint fallback) const;

 private:
  mutable std::mutex Lock_;  // guards everything below
  TWaterMarkPreviewValues Values_;
  TFramePoint TextPosition_;
  TFramePoint ImagePosition_;
  TFramePoint FrameSize_;
};

}  // namespace zanto::tools
