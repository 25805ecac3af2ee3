/*
 * Turns a row's ended conversion into the words the list and summary show, and checks a reached
 * time against the expected span. It formats clock times and finds a free name for a part kept
 * after a stop.
 */
#include "app/RowOutcome.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace zanto::app {
namespace fs = std::filesystem;

// None breaks out of the switch, so a row that has not ended shows an empty cell.
std::string OutcomeCellText(TRowOutcome outcome) {
  switch (outcome) {
    case TRowOutcome::Converted: return "100%";
    case TRowOutcome::Short: return "Ends early";
    case TRowOutcome::Failed: return "Failed";
    case TRowOutcome::Stopped: return "Stopped";
    case TRowOutcome::None: break;
  }
  return "";
}

// None falls through to the shared "Not converted" below.
std::string OutcomeName(TRowOutcome outcome) {
  switch (outcome) {
    case TRowOutcome::Converted: return "Converted";
    case TRowOutcome::Short: return "Converted, the source ends early";
    case TRowOutcome::Failed: return "Failed";
    case TRowOutcome::Stopped: return "Stopped";
    case TRowOutcome::None: break;
  }
  return "Not converted";
}

std::string ClockText(int64_t us) {
  // A negative time counts as zero; 3,725,000,000 us gives 3725 s, printed "1:02:05".
  const long long seconds = std::max<int64_t>(us, 0) / 1000000;
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

std::string EarlyEndMessage(const TExpectedSpan& span, int64_t reachedUs) {
  if (span.DeclaredUs <= 0) return "";
  int64_t endUs = span.DeclaredUs;
  // A trim end before the declared end shortens the span: start 2 s, trim 4 s, declared 9 s gives
  // end 6 s.
  if (span.TrimLengthUs > 0) endUs = std::min(endUs, span.StartUs + span.TrimLengthUs);
  const int64_t expectedUs = endUs - span.StartUs;
  if (expectedUs <= 0) return "";
  // Declared 9 s, no trim: expected 9 s, tolerance max(1 s, 0.45 s) = 1 s; reached 3 s misses by 6
  // s, so the message is given.
  const int64_t toleranceUs = std::max<int64_t>(1000000, expectedUs / 20);
  // A negative reached time means nothing is known and gives no message.
  if (reachedUs < 0 || expectedUs - reachedUs <= toleranceUs) return "";
  return "The source ends early at " + ClockText(span.StartUs + reachedUs) + " of " +
         ClockText(span.DeclaredUs) + ".";
}

std::string IncompleteName(const std::string& destination) {
  const fs::path path(destination);
  const std::string base = (path.parent_path() / path.stem()).string();
  const std::string ext = path.extension().string();
  // "dir/name.mp4" tries "dir/name_(incomplete).mp4" first, then "_(incomplete_1)",
  // "_(incomplete_2)" and so on.
  std::string candidate = base + "_(incomplete)" + ext;
  std::error_code ec;
  // With an error code, exists reports false on failure, so an unreadable folder ends the search
  // at the current candidate.
  for (int n = 1; fs::exists(candidate, ec); ++n)
    candidate = base + "_(incomplete_" + std::to_string(n) + ")" + ext;
  return candidate;
}

}  // namespace zanto::app
