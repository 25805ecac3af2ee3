/*
 * Formats microsecond play positions and whole-second durations for display, through snprintf into
 * a 64-byte buffer.
 */
#include "player/PlayTime.h"

#include <cstdio>

namespace zanto::player {

std::string FormatPlayTime(int64_t us) {
  const int64_t hours = us / 1000000 / 60 / 60;
  const int64_t minutes = (us / 1000000 / 60) % 60;
  const int64_t seconds = (us / 1000000) % 60;
  // Truncates to whole milliseconds: 1234567 µs gives 1 s and 234 ms, shown as "00:00:01.234".
  const int64_t milliseconds = (us % 1000000) * 1000 / 1000000;
  char text[64];
  std::snprintf(text, sizeof text, "%.2lld:%.2lld:%.2lld.%.3lld", static_cast<long long>(hours),
                static_cast<long long>(minutes), static_cast<long long>(seconds),
                static_cast<long long>(milliseconds));
  return text;
}

std::string FormatDuration(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[64];
  // For example, 3725 seconds gives "1:02:05".
  std::snprintf(text, sizeof text, "%lld:%.2lld:%.2lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>((seconds / 60) % 60), static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace zanto::player
