#pragma once
// Times as the preview shows them: a play position with milliseconds, and a whole-second
// length.
#include <cstdint>
#include <string>

namespace zanto::player {

// "HH:MM:SS.mmm" from microseconds, integer division truncating; the hours take as many
// digits as they need (100 hours give "100:00:00.000").
std::string FormatPlayTime(int64_t us);

// "H:MM:SS" from whole seconds, the hours without leading zeros; a negative length counts
// as 0.
std::string FormatDuration(int64_t seconds);

}  // namespace zanto::player
