/*
 * Decides what the editable parameter boxes accept. The key filters return a verdict for the
 * window to act on. The value checks take whole numbers, or for the audio bit rate decimals too,
 * or the words "as source". Leaving Frame Size splits the text at its x and either rejects it or
 * rounds odd and zero parts to even ones, writing the correction back into the field. Rejections
 * go through RejectValue, which shows a box and moves the combo to its second entry without
 * storing anything.
 */
#include "formats/ParameterChecks.h"

#include <algorithm>
#include <cctype>

#include "formats/NumberText.h"
#include "formats/TextCase.h"
#include "platform/MessageBox.h"

namespace zanto::formats {
namespace {

// The value checks match this exactly, but the Frame Size check finds it anywhere in the text and
// in any case.
constexpr const char* kAsSource = "as source";

bool IsDigit(char32_t key) { return key >= U'0' && key <= U'9'; }


// An odd size loses its odd unit toward zero; a size that ends at 0 becomes 2.
int EvenSize(int size) {
  // 7 becomes 6, and 1 becomes 0 and so 2; an even size stays as it is, except 0, which also
  // becomes 2.
  const int even = size - size % 2;
  return even == 0 ? 2 : even;
}

}  // namespace

TKeyVerdict NumericKeyFilter(char32_t key) {
  if (IsDigit(key) || key == kBackspaceKey) return {};
  return {false, true, "Please enter numerical."};
}

TKeyVerdict FrameSizeKeyFilter(const std::string& text, char32_t key) {
  if (IsDigit(key) || key == kBackspaceKey) return {};
  if (key == U'x' && text.find('x') == std::string::npos) return {};
  return {false, true, ""};
}

bool IsVideoBitRateValue(const std::string& text) {
  return IsWholeNumber(text) || text == kAsSource;
}

bool IsSampleRateValue(const std::string& text) {
  return IsWholeNumber(text) || text == kAsSource;
}

bool IsAudioBitRateValue(const std::string& text) {
  return IsWholeNumber(text) || IsDecimalNumber(text) || text == kAsSource;
}

void RejectValue(TComboModel& combo, const std::string& message, const std::string& appTitle) {
  platform::TMessageBox::Show(message, appTitle, platform::MB_OK);
  if (combo.Items.size() > 1) combo.Select(1);
}

TFrameSizeCheck LeaveFrameSizeCheck(TComboModel& combo, const std::string& appTitle) {
  const std::string text = combo.Text;
  if (Lower(text).find(kAsSource) != std::string::npos) return TFrameSizeCheck::AsSource;
  // Splits at the last x, so "640x480" gives "640" and "480"; only a lower-case x splits, and
  // without one both parts are empty.
  const auto x = text.rfind('x');
  const std::string width = x == std::string::npos ? "" : text.substr(0, x);
  const std::string height = x == std::string::npos ? "" : text.substr(x + 1);
  if (!IsWholeNumber(width) || !IsWholeNumber(height)) {
    RejectValue(combo, "Frame Size is not a valid value!", appTitle);
    return TFrameSizeCheck::Invalid;
  }
  const int w = WholeNumberValue(width);
  const int h = WholeNumberValue(height);
  // 641x0 fails here and is corrected to 640x2; the box that shows it has the fixed title "Input
  // Error!" rather than appTitle.
  if (w % 2 == 0 && h % 2 == 0 && w != 0 && h != 0) return TFrameSizeCheck::Accepted;
  const std::string corrected = std::to_string(EvenSize(w)) + "x" + std::to_string(EvenSize(h));
  platform::TMessageBox::Show("Frame Size must be a multiple of 2.\nThe correct value:" + corrected,
                              "Input Error!", platform::MB_OK);
  // SetText also selects a list entry when the correction matches one without regard to case.
  combo.SetText(corrected);
  return TFrameSizeCheck::Corrected;
}

}  // namespace zanto::formats
