#pragma once
// How a row's last conversion ended, in the words the list, the batch summary and the command
// line use, and the names of parts kept after a stop.
#include <cstdint>
#include <string>

namespace zanto::app {

enum class TRowOutcome {
  None,       // not converted yet, or converting now
  Converted,  // the whole source is in the output
  Short,      // converted, but the source ended before the length it declares
  Failed,     // the conversion could not be done; the row's message says why
  Stopped,    // stopped by the user
};

// The Progress cell of an ended conversion: "100%", "Ends early", "Failed", "Stopped".
std::string OutcomeCellText(TRowOutcome outcome);
// "Converted", "Converted, the source ends early", "Failed", "Stopped": the summary's column.
std::string OutcomeName(TRowOutcome outcome);

// What the conversion of a source should reach, in the source's time (microseconds).
struct TExpectedSpan {
  int64_t StartUs = 0;        // the trim start
  int64_t DeclaredUs = -1;    // the length the container or stream declares; -1 unknown
  int64_t TrimLengthUs = 0;   // 0: to the end
};

// When the input ended more than max(1 s, 5 %) before the end the conversion should reach
// (the declared length, or the trim end when it comes first): "The source ends early at
// 0:00:03 of 0:00:09." with the time reached and the declared length. Empty otherwise, and
// when the length is unknown. reachedUs is the output time the longest stream reached.
std::string EarlyEndMessage(const TExpectedSpan& span, int64_t reachedUs);

// "H:MM:SS" of whole seconds, hours without leading zeros.
std::string ClockText(int64_t us);

// The name a part kept after a stop takes, so that nobody takes it for a finished file:
// "dir/name_(new)_(incomplete).mp4", or "_(incomplete_N)" with the first N whose file does
// not exist.
std::string IncompleteName(const std::string& destination);

}  // namespace zanto::app
