#pragma once
// Turns the decoded pictures of a video stream that is stored on its side (a phone's display
// matrix) upright, before the hook, cropping and scaling see them, so that every later stage and
// the output work on the picture as it is shown. Streams without a turn pass through untouched.
#include "engine/FilterGraph.h"
#include "media/FFmpeg.h"
#include "media/FFmpegPtr.h"

namespace zanto::engine {

class TUprightStage {
 public:
  // rotation: clockwise degrees (0, 90, 180, 270), from media::UprightRotation.
  explicit TUprightStage(int rotation = 0) : Rotation_(rotation) {}
  int Rotation() const { return Rotation_; }
  bool SwapsSides() const { return Rotation_ == 90 || Rotation_ == 270; }

  // Returns the picture to pass on: the input itself, or a turned copy owned by the stage (valid
  // until the next call), with the input's properties. Raises FFmpegException when the turn
  // cannot be set up.
  AVFrame* Process(AVFrame* picture);

 private:
  int Rotation_ = 0;
  TVideoFilterGraph Graph_;
  media::FramePtr Turned_ = media::MakeFrame();
};

}  // namespace zanto::engine
