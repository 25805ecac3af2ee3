/*
 * Turns conversion progress into a percent, label texts, a shortened file name and a time-left
 * estimate. TTimeLeftEstimate is restarted at a media position and paused and resumed around
 * stops. It is then asked for SecondsLeft using the same clock.
 */
#include "app/ProgressText.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace zanto::app {

std::optional<int> ProgressPercent(int64_t currentDurationUs, int64_t totalDurationUs) {
  if (totalDurationUs <= 0) return std::nullopt;
  // Integer division truncates, so 30 s of 90 s gives 33.
  return static_cast<int>(currentDurationUs * 100 / totalDurationUs);
}

TProgressLabels MakeProgressLabels(int64_t currentDurationUs, int64_t totalDurationUs,
                                   int64_t currentSizeBytes, int taskIndex, int taskCount) {
  // Seconds and kilobytes truncate, so 2,999,999 us shows "2 Second". The task index is 0-based,
  // so index 0 of 3 shows "[1/3]".
  return {std::to_string(currentDurationUs / 1000000) + " Second",
          std::to_string(totalDurationUs / 1000000) + " Second",
          std::to_string(currentSizeBytes / 1000) + " kb",
          "[" + std::to_string(taskIndex + 1) + "/" + std::to_string(taskCount) + "]"};
}

namespace {

// File names are UTF-8: a letter may take several bytes, and only the first byte of each
// (not 10xxxxxx) starts a character.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

size_t CharacterCount(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), StartsCharacter));
}

// The first n characters, never cut inside one.
std::string FirstCharacters(const std::string& text, size_t n) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Returns where character n+1 starts, so exactly the first n characters are kept; a shorter
    // text is kept whole.
    if (StartsCharacter(text[i]) && seen++ == n) return text.substr(0, i);
  }
  return text;
}

}  // namespace

std::string ShortFileLabel(const std::string& caption) {
  if (CharacterCount(caption) <= 50) return caption;
  // Past 50 characters, keeps 44, then ".." and the extension with its dot, such as ".mp4".
  return FirstCharacters(caption, 44) + ".." + std::filesystem::path(caption).extension().string();
}

void TTimeLeftEstimate::Restart(Clock::time_point now, int64_t currentDurationUs) {
  Start_ = now;
  StartUs_ = currentDurationUs;
  PausedFor_ = {};
  Paused_ = false;
}

void TTimeLeftEstimate::Pause(Clock::time_point now) {
  if (Paused_) return;
  Paused_ = true;
  PausedAt_ = now;
}

void TTimeLeftEstimate::Resume(Clock::time_point now) {
  if (!Paused_) return;
  Paused_ = false;
  PausedFor_ += now - PausedAt_;
}

std::optional<int64_t> TTimeLeftEstimate::SecondsLeft(Clock::time_point now, int64_t currentDurationUs,
                                                       int64_t totalDurationUs) const {
  if (totalDurationUs <= 0) return std::nullopt;
  const int64_t doneUs = currentDurationUs - StartUs_;
  const Clock::time_point until = Paused_ ? PausedAt_ : now;
  // PausedFor_ holds finished pauses, and a running pause stops the clock at PausedAt_.
  const double wallSeconds = std::chrono::duration<double>(until - Start_ - PausedFor_).count();
  if (doneUs <= 0 || wallSeconds <= 0) return std::nullopt;
  const int64_t leftUs = std::max<int64_t>(totalDurationUs - currentDurationUs, 0);
  // Wall time per unit of media done, times the media left, rounded up. Example: 20 s spent for 10
  // s done with 30 s left gives 60.
  return static_cast<int64_t>(std::ceil(wallSeconds * static_cast<double>(leftUs) / static_cast<double>(doneUs)));
}

}  // namespace zanto::app
