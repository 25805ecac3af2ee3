#include "app/PreviewState.h"

#include <cmath>

namespace zanto::app {

TPreviewButtons ButtonsOf(TPreviewMode mode) {
  switch (mode) {
    case TPreviewMode::Playing:
      return {.Play = false, .Pause = true, .Stop = true, .Snapshot = true};
    case TPreviewMode::Paused:
      return {.Play = true, .Pause = false, .Stop = true, .Snapshot = true};
    case TPreviewMode::Idle:
      break;
  }
  return {.Play = true, .Pause = false, .Stop = false, .Snapshot = false};
}

int64_t SeekTargetUs(int position, int maximum, int64_t durationUs) {
  if (maximum <= 0) return 0;
  // In floating point like the bar's own ratio, then cut toward zero.
  return static_cast<int64_t>(std::trunc(static_cast<double>(position) / maximum *
                                         static_cast<double>(durationUs)));
}

int64_t DurationSeconds(int64_t durationUs) {
  // nearbyint in the default rounding mode rounds halves to even.
  return static_cast<int64_t>(std::nearbyint(static_cast<double>(durationUs) / 1000000.0));
}

}  // namespace zanto::app
