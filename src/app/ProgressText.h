#pragma once
// The texts and numbers the progress window and the file list show for a running task.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace zanto::app {

// Percent of the task done, truncated toward zero; nothing when the total is unknown (not
// above 0), so the bar and the cell keep what they show until the task ends.
std::optional<int> ProgressPercent(int64_t currentDurationUs, int64_t totalDurationUs);

struct TProgressLabels {
  std::string Time;      // "12 Second"
  std::string Length;    // "60 Second"
  std::string Size;      // "345 kb"
  std::string Progress;  // "[1/3]"
};
TProgressLabels MakeProgressLabels(int64_t currentDurationUs, int64_t totalDurationUs,
                                   int64_t currentSizeBytes, int taskIndex, int taskCount);

// A caption of at most 50 characters whole; a longer one as its first 44 characters, "..", and
// its extension with the dot.
std::string ShortFileLabel(const std::string& caption);

// The time a running task still needs, from its rate so far: the output time converted since
// the task's first report against the wall time that took, time spent paused left out.
class TTimeLeftEstimate {
 public:
  using Clock = std::chrono::steady_clock;
  void Restart(Clock::time_point now, int64_t currentDurationUs);
  void Pause(Clock::time_point now);
  void Resume(Clock::time_point now);
  // Whole seconds left (rounded up); nothing before the task has moved on or when its length
  // is unknown.
  std::optional<int64_t> SecondsLeft(Clock::time_point now, int64_t currentDurationUs,
                                     int64_t totalDurationUs) const;

 private:
  Clock::time_point Start_{};
  Clock::time_point PausedAt_{};
  Clock::duration PausedFor_{};
  int64_t StartUs_ = 0;
  bool Paused_ = false;
};

}  // namespace zanto::app
