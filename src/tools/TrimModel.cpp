/*
 * Converts between microsecond times and position-bar steps, and keeps the trim dialog's start,
 * end, three time boxes and bar selection in step with one another. FileOpened sets the duration
 * that Load and Reset later read, so it has to come before them. Ok passes Start_, End_ and
 * Duration_ to TrimOkResult, which turns them into the values a row stores.
 */
#include "tools/TrimModel.h"

#include "player/PlayTime.h"

namespace zanto::tools {

namespace {
// What the three time boxes show before any start or end has been taken.
constexpr const char* kUnset = "00:00:00";
// Lengths closer than this to nothing or to the whole file mean "to the end".
constexpr int64_t kLengthSlackUs = 1000;
}  // namespace

// The product is formed in 64 bits before dividing, so precision is kept: 30 s of a 120 s file on
// a 400-step bar gives 400 * 30000000 / 120000000 = 100.
int TrimBarPosition(int64_t timeUs, int64_t durationUs, int barMax) {
  if (durationUs <= 0) return 0;
  return static_cast<int>(static_cast<int64_t>(barMax) * timeUs / durationUs);
}

// The ratio is taken in double first: position 100 of 400 on a 120 s file gives 0.25 * 120000000 =
// 30000000 µs.
int64_t TrimSeekPosition(int barPosition, int barMax, int64_t durationUs) {
  if (barMax <= 0) return 0;
  return static_cast<int64_t>(static_cast<double>(barPosition) / barMax *
                              static_cast<double>(durationUs));
}

TTrimResult TrimOkResult(int64_t startUs, int64_t endUs, int64_t durationUs) {
  // A range is invalid when, for example, the end was never taken (End_ 0); the whole duration is
  // then used and the start is kept.
  const bool valid = startUs >= 0 && endUs > 0 && startUs < endUs && endUs <= durationUs;
  const int64_t length = valid ? endUs - startUs : durationUs;
  TTrimResult result;
  // A length of zero or less happens only with an invalid range on a file of no known duration;
  // the optional text stays empty.
  if (length <= 0) return result;  // both zero, the row's columns untouched
  result.Values.TrimStart = startUs > 0 ? startUs : 0;
  // Example: duration 60000000, start 0, end 59999500 gives length 59999500, which is 500 short of
  // the whole file, so TrimLength is stored as 0.
  const bool toTheEnd = length < kLengthSlackUs || durationUs - length < kLengthSlackUs ||
                        length == durationUs;
  result.Values.TrimLength = toTheEnd ? 0 : length;
  // Whole seconds, truncated (90500000 gives "90"); it is set even when the stored length is 0.
  result.TrimmedLengthText = std::to_string(length / 1000000);
  return result;
}

void TTrimModel::Clear() {
  Duration_ = Start_ = End_ = 0;
  StartText_.clear();
  EndText_.clear();
  LengthText_.clear();
  SelStart_ = SelEnd_ = 0;
}

void TTrimModel::FileOpened(int64_t durationUs) {
  Duration_ = durationUs;
  Start_ = End_ = 0;
  StartText_ = EndText_ = LengthText_ = kUnset;
  SelStart_ = SelEnd_ = 0;
}

void TTrimModel::Load(const TTrimValues& values, int barMax) {
  if (values.TrimStart >= 0) Start_ = values.TrimStart;
  // A stored length of 0 means "to the end", so the end box shows the full duration.
  End_ = values.TrimLength > 0 ? values.TrimStart + values.TrimLength : Duration_;
  StartText_ = player::FormatPlayTime(Start_);
  EndText_ = player::FormatPlayTime(End_);
  LengthText_ = player::FormatPlayTime(End_ - Start_);
  SelStart_ = TrimBarPosition(Start_, Duration_, barMax);
  SelEnd_ = TrimBarPosition(End_, Duration_, barMax);
}

bool TTrimModel::SetStart(int64_t positionUs, int barPosition) {
  // Rejected positions leave every box and the selection unchanged.
  if (positionUs <= 0) return false;
  Start_ = positionUs;
  StartText_ = player::FormatPlayTime(positionUs);
  SelStart_ = barPosition;
  return true;
}

bool TTrimModel::SetEnd(int64_t positionUs, int barPosition) {
  if (positionUs <= 0) return false;
  End_ = positionUs;
  EndText_ = player::FormatPlayTime(positionUs);
  // With the end at or before the start, the length box keeps its previous text.
  if (End_ > Start_) LengthText_ = player::FormatPlayTime(End_ - Start_);
  SelEnd_ = barPosition;
  return true;
}

void TTrimModel::Reset(int barMax) {
  Start_ = 0;
  End_ = Duration_;
  StartText_ = kUnset;
  // The end and length boxes both show the full duration.
  EndText_ = LengthText_ = player::FormatPlayTime(Duration_);
  SelStart_ = 0;
  SelEnd_ = barMax;
}

// Only the bar's selection is cleared; the chosen start and end remain for OK.
void TTrimModel::EndReached() { SelStart_ = SelEnd_ = 0; }

}  // namespace zanto::tools
