/*
 * Formats progress text for the terminal: ClockText turns seconds into HH:MM:SS, ProgressLine
 * builds one file's full line, and RunningFilesLine joins short entries for several files and cuts
 * them to a width.
 */
#include "cli/ProgressLine.h"

#include <algorithm>
#include <cstdio>

namespace zanto::cli {

std::string ClockText(int64_t seconds) {
  // Negative seconds show as 00:00:00.
  if (seconds < 0) seconds = 0;
  char buf[32];
  // Hours are not capped at two digits: 360000 seconds gives "100:00:00".
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return buf;
}

std::string ProgressLine(int taskNumber, int taskCount, const std::string& fileName,
                         int64_t doneUs, int64_t totalUs, int fps, std::optional<int64_t> secondsLeft) {
  std::string line = "[" + std::to_string(taskNumber) + "/" + std::to_string(taskCount) + "] " + fileName;
  if (totalUs > 0) {
    // Integer division rounds down and the result is capped at 100: 12.9 s of 29 s gives
    // 1290000000 / 29000000 = 44%.
    const int64_t percent = std::min<int64_t>(100, doneUs * 100 / totalUs);
    line += "  " + std::to_string(percent) + "%  " + ClockText(doneUs / 1000000) + "/" +
            ClockText(totalUs / 1000000);
  } else {
    // Without a total, only the elapsed time is shown.
    line += "  " + ClockText(doneUs / 1000000);
  }
  if (fps > 0) line += "  " + std::to_string(fps) + " fps";
  if (secondsLeft) line += "  ETA " + ClockText(*secondsLeft);
  return line;
}

std::string RunningFilesLine(const std::vector<TRunningFile>& files, int taskCount, size_t width) {
  std::string line;
  for (const TRunningFile& f : files) {
    if (!line.empty()) line += "  |  ";
    line += "[" + std::to_string(f.TaskNumber) + "/" + std::to_string(taskCount) + "] " + f.FileName;
    if (f.TotalUs > 0) line += " " + std::to_string(std::min<int64_t>(100, f.DoneUs * 100 / f.TotalUs)) + "%";
  }
  // The width is compared with the line's length in bytes.
  if (line.size() > width) line.resize(width);
  return line;
}

}  // namespace zanto::cli
