#pragma once
// --json: one JSON object a line on standard output, for programs that drive zanto-convert.
#include <cstdint>
#include <string>

namespace zanto::cli {

// One report: a progress report of the file being converted, or the end of a file.
struct TJsonReport {
  std::string Event;        // "progress" or "end"
  std::string File;         // the source
  std::string Output;       // the file written; empty when none was made
  int Percent = -1;         // 0..100; -1 (null) while the length is unknown
  int Fps = -1;             // pictures per second; -1 (null) when unknown
  int64_t SecondsLeft = -1; // estimate; -1 (null) when unknown
  int64_t Size = -1;        // bytes of the output so far; -1 (null) when there is none
  std::string Result;       // "converting", "converted", "failed" or "stopped"
  std::string Message;      // why a file failed; empty otherwise
};

// The report as one compact JSON object with the members event, file, output, percent, fps,
// timeLeft, size, result and message (unknown numbers are null), without the line break.
std::string JsonLine(const TJsonReport& report);

}  // namespace zanto::cli
