#pragma once
// The trim dialog without its widgets: the chosen start and end, the three time boxes, the
// position bar's selection and what OK stores. All times in microseconds.
#include <cstdint>
#include <optional>
#include <string>

namespace zanto::tools {

// What the trim dialog reads from and writes to a row: the start of the part to convert and
// its length (0 = to the end of the file).
struct TTrimValues {
  int64_t TrimStart = 0;
  int64_t TrimLength = 0;
  bool operator==(const TTrimValues&) const = default;
};

// OK's outcome: the values to store, and the row's new "Trimmed Length" text (whole seconds),
// empty when the column keeps what it shows.
struct TTrimResult {
  TTrimValues Values;
  std::optional<std::string> TrimmedLengthText;
};

// The bar position of a time on a bar of barMax steps (truncating); 0 for a file without a
// known duration, where the bar cannot show anything.
int TrimBarPosition(int64_t timeUs, int64_t durationUs, int barMax);
// The time a released bar asks for: truncate(position / maximum x duration).
int64_t TrimSeekPosition(int barPosition, int barMax, int64_t durationUs);

// OK's rules on their own: a valid range stores its start and length; an invalid one keeps
// the start and converts to the end; a length within 1 ms of nothing or of the whole file
// means "to the end".
TTrimResult TrimOkResult(int64_t startUs, int64_t endUs, int64_t durationUs);

class TTrimModel {
 public:
  // The dialog is shown again: nothing is known about a file yet.
  void Clear();
  // The player opened the file: the duration is known, the boxes read "00:00:00".
  void FileOpened(int64_t durationUs);
  // The row's stored trim, after the file opened (the bar's maximum is its width).
  void Load(const TTrimValues& values, int barMax);

  // "&Ok" beside the start and end boxes: take the playing position (ignored when it is 0 or
  // less, before playback reported one) and the bar's thumb for the selection. True when
  // something changed.
  bool SetStart(int64_t positionUs, int barPosition);
  bool SetEnd(int64_t positionUs, int barPosition);
  // "&Reset" and "&Default": the whole file.
  void Reset(int barMax);
  // The file played to its end: the selection is cleared.
  void EndReached();

  TTrimResult Ok() const { return TrimOkResult(Start_, End_, Duration_); }

  int64_t Duration() const { return Duration_; }
  int64_t Start() const { return Start_; }
  int64_t End() const { return End_; }
  const std::string& StartText() const { return StartText_; }
  const std::string& EndText() const { return EndText_; }
  const std::string& LengthText() const { return LengthText_; }
  int SelStart() const { return SelStart_; }
  int SelEnd() const { return SelEnd_; }

 private:
  int64_t Duration_ = 0;
  int64_t Start_ = 0;
  int64_t End_ = 0;
  std::string StartText_, EndText_, LengthText_;
  int SelStart_ = 0, SelEnd_ = 0;
};

}  // namespace zanto::tools
