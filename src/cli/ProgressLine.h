#pragma once
// One line of progress for the file being converted.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zanto::cli {

// "[1/3] clip.mp4  42%  00:00:12/00:00:29  87 fps  ETA 00:00:09"; the parts that are unknown
// (total, fps, estimate of the seconds left) are left out.
std::string ProgressLine(int taskNumber, int taskCount, const std::string& fileName,
                         int64_t doneUs, int64_t totalUs, int fps, std::optional<int64_t> secondsLeft);

// Several files at once, on one line no wider than width: "[1/8] a.mp4 42%  |  [2/8] b.mp4 7%",
// each file's percent left out while its total is unknown; cut at width.
struct TRunningFile {
  int TaskNumber = 0;
  std::string FileName;
  int64_t DoneUs = 0;
  int64_t TotalUs = -1;
};
std::string RunningFilesLine(const std::vector<TRunningFile>& files, int taskCount, size_t width);

// "HH:MM:SS" of whole seconds.
std::string ClockText(int64_t seconds);

}  // namespace zanto::cli
