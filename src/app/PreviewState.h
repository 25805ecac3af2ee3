#pragma once
// The preview's state without widgets: idle, playing or paused, which picture buttons each
// state enables, the play-after-adding flag and the arithmetic of the position bar. The preview
// group shows this state; tests drive it directly.
#include <cstdint>

namespace zanto::app {

enum class TPreviewMode { Idle, Playing, Paused };

struct TPreviewButtons {
  bool Play = false, Pause = false, Stop = false, Snapshot = false;
  bool operator==(const TPreviewButtons&) const = default;
};

// The buttons a mode enables: idle plays only; playing pauses, stops and snaps; paused plays
// (resumes), stops and snaps.
TPreviewButtons ButtonsOf(TPreviewMode mode);

class TPreviewState {
 public:
  TPreviewMode Mode() const { return Mode_; }
  // The two flags the mode stands for: stopped in idle, paused in paused.
  bool Stopped() const { return Mode_ == TPreviewMode::Idle; }
  bool Paused() const { return Mode_ == TPreviewMode::Paused; }
  TPreviewButtons Buttons() const { return ButtonsOf(Mode_); }
  void SetMode(TPreviewMode mode) { Mode_ = mode; }

  // Set by Play on an empty list; the next Add that adds files starts the preview.
  bool PlayAfterAdding() const { return PlayAfterAdding_; }
  void SetPlayAfterAdding(bool value) { PlayAfterAdding_ = value; }
  // True once when the flag was set (and clears it).
  bool TakePlayAfterAdding() {
    const bool was = PlayAfterAdding_;
    PlayAfterAdding_ = false;
    return was;
  }

  // The show step: idle, nothing waits for an Add.
  void Show() {
    Mode_ = TPreviewMode::Idle;
    PlayAfterAdding_ = false;
  }

  // The open file's duration in microseconds (0 while none is known).
  int64_t DurationUs() const { return DurationUs_; }
  void SetDurationUs(int64_t value) { DurationUs_ = value; }

 private:
  TPreviewMode Mode_ = TPreviewMode::Idle;
  bool PlayAfterAdding_ = false;
  int64_t DurationUs_ = 0;
};

// Where a release over the position bar seeks: trunc(position / maximum x duration) in
// microseconds; 0 for a bar without range.
int64_t SeekTargetUs(int position, int maximum, int64_t durationUs);

// The whole seconds the duration label shows: microseconds rounded, halves to even.
int64_t DurationSeconds(int64_t durationUs);

}  // namespace zanto::app
