#pragma once
// The checks on what the user types into the editable parameter boxes: the key filters, the
// value checks of the bit rates and the sample rate, and the Frame Size check with its
// correction to even sizes. Shared by the parameter panel and the settings dialog.
#include <string>

#include "formats/ParameterControls.h"

namespace zanto::formats {

inline constexpr char32_t kBackspaceKey = 8;

// What happens to a typed key: discarded keys beep, some also bring a message that the window
// shows (a plain box titled with the application's title).
struct TKeyVerdict {
  bool Accepted = true;
  bool Beep = false;
  std::string Message;
};

// Video and audio bit rate, sample rate: digits and Backspace only; anything else asks for a
// number.
TKeyVerdict NumericKeyFilter(char32_t key);
// Frame Size: digits and Backspace; a lower-case x while the text holds none; anything else only
// beeps.
TKeyVerdict FrameSizeKeyFilter(const std::string& text, char32_t key);

// The values each box accepts when it changes or is left.
bool IsVideoBitRateValue(const std::string& text);
bool IsSampleRateValue(const std::string& text);
bool IsAudioBitRateValue(const std::string& text);  // also decimal numbers such as 12.2

// Shows message in a plain box and selects the second entry when the list has more than one:
// the answer to a value the box does not accept. Selecting stores nothing by itself.
void RejectValue(TComboModel& combo, const std::string& message, const std::string& appTitle);

enum class TFrameSizeCheck {
  AsSource,   // "as source" in any case: left as it is, nothing to store
  Invalid,    // no x, or a part that is no whole number: rejected
  Accepted,   // even and non-zero
  Corrected,  // odd or zero parts made even; the field holds the correction
};

// Leaving Frame Size: checks the field, shows "Frame Size is not a valid value!" (rejecting as
// above) or the "Input Error!" box with the corrected size, which then stands in the field.
// The result says whether the field's text is to be stored.
TFrameSizeCheck LeaveFrameSizeCheck(TComboModel& combo, const std::string& appTitle);

}  // namespace zanto::formats
