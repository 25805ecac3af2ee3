#include "formats/VideoGeometry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numeric>

#include "formats/NumberText.h"
#include "formats/ZoomGeometry.h"
#include "platform/MessageBox.h"

namespace zanto::formats {
namespace {

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }
std::string Ratio(int w, int h) { return std::to_string(w) + ":" + std::to_string(h); }

// The aspect the engine is told for a picture of w x h pixels that must end up with the pixels
// of a frame of the fixed shape: w:h with square pixels; else the picture's shown shape, so
// that the engine derives the frame's pixel aspect from it.
std::string PictureAspect(int w, int h, int frameW, int frameH, const TFrameShape& shape) {
  if (!shape.Fixed()) return Ratio(w, h);
  const long long num = 1LL * shape.Num * frameH * w, den = 1LL * shape.Den * frameW * h;
  const long long g = std::gcd(num, den);
  return std::to_string(num / g) + ":" + std::to_string(den / g);
}

// The frame's aspect as the engine is told it when the picture fills the frame.
std::string FrameAspect(int w, int h, const TFrameShape& shape) {
  return shape.Fixed() ? Ratio(shape.Num, shape.Den) : Ratio(w, h);
}

bool IsH263(const std::string& codec) {
  std::string lower = codec;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == "h263";
}

// H.263 encodes only its standard picture sizes: a width between them goes up to the next one.
void SnapToH263(const std::string& videoSize, TTargetSize& size) {
  if (std::string("704x576,352x288,176x144,160x120,128x96").find(videoSize) != std::string::npos)
    return;
  if (size.Width > 176 && size.Width <= 352) size = {352, 288};
  else if (size.Width > 352) size = {704, 576};
}

void AppendFilter(std::string& chain, const std::string& filter) {
  if (filter.empty()) return;
  chain = chain.empty() ? filter : chain + "," + filter;
}

bool HasCrop(const TRowEdits& row) {
  return row.CropTop > 0 || row.CropBottom > 0 || row.CropLeft > 0 || row.CropRight > 0;
}

// The crop filter of this library takes the kept size first, then its top-left corner.
std::string CropFilter(int x, int y, int w, int h) {
  return "crop=" + std::to_string(w) + ":" + std::to_string(h) + ":" + std::to_string(x) + ":" +
         std::to_string(y);
}

std::string PadFilter(int w, int h, int x, int y) {
  return "pad=" + std::to_string(w) + ":" + std::to_string(h) + ":" + std::to_string(x) + ":" +
         std::to_string(y);
}

void CopyRowCrop(const TRowEdits& row, engine::TOutputOptions& out) {
  out.CropTop = row.CropTop;
  out.CropBottom = row.CropBottom;
  out.CropLeft = row.CropLeft;
  out.CropRight = row.CropRight;
}

void Full(const TRowEdits& row, int w, int h, const TFrameShape& shape, engine::TOutputOptions& out) {
  if (HasCrop(row)) CopyRowCrop(row, out);
  out.FrameSize = Size(w, h);
  out.FrameAspectRatio = FrameAspect(w, h, shape);
}

// The bars follow the picture that is kept, so a cropped picture keeps its own shown shape. The
// engine crops and scales to the inner size; the pad filter adds the bars around it. A frame of
// a fixed shape is measured as it is shown: its pixels are wider or narrower than square.
// Returns the pad filter, none when the picture fills the frame.
std::string LetterBox(const TRowEdits& row, int sw, int sh, double sar, int w, int h,
                      const TFrameShape& shape, engine::TOutputOptions& out) {
  const int keptWidth = sw - row.CropLeft - row.CropRight;
  const int keptHeight = sh - row.CropTop - row.CropBottom;
  const int shownWidth = std::max(1, static_cast<int>(std::lround(keptWidth * sar)));
  const double framePixel = shape.Fixed() ? static_cast<double>(shape.Num) * h / (1.0 * shape.Den * w) : 1.0;
  const int shownFrameWidth = std::max(1, static_cast<int>(std::lround(w * framePixel)));
  TBars bars = LetterBoxBars(shownWidth, keptHeight, shownFrameWidth, h);
  if (bars.Left > 0 && shownFrameWidth != w) {
    // Side bars were measured as shown: back to the frame's pixels, still even and equal.
    const int shownInner = shownFrameWidth - bars.Left - bars.Right;
    const int inner = std::min(w, std::max(2, static_cast<int>(std::lround(shownInner / framePixel / 2)) * 2));
    bars.Left = bars.Right = 2 * ((w - inner) / 4);
  }
  const int innerWidth = w - bars.Left - bars.Right;
  const int innerHeight = h - bars.Top - bars.Bottom;
  out.FrameAspectRatio = PictureAspect(innerWidth, innerHeight, w, h, shape);
  out.FrameSize = Size(innerWidth, innerHeight);
  if (HasCrop(row)) CopyRowCrop(row, out);
  // A picture that fills the frame needs no bars; a pad that adds none would still copy every
  // picture it passes.
  if (innerWidth == w && innerHeight == h) return "";
  return PadFilter(w, h, bars.Left, bars.Top);
}

// Fills the target with a 4:3 cut of the source: the row's crop stays on the sides that are not
// cut, the cut sides lose an equal even amount.
void PanAndScan(const TRowEdits& row, int sw, int sh, double sar, int w, int h,
                const TFrameShape& shape, engine::TOutputOptions& out) {
  const double cut = shape.Fixed() ? static_cast<double>(shape.Num) / shape.Den : 4.0 / 3.0;
  const TPanCrop pan = PanAndScanCrop(sw, sh, sw - row.CropLeft - row.CropRight,
                                      sh - row.CropTop - row.CropBottom, sar, cut);
  out.CropLeft = pan.CutSides ? pan.Amount : row.CropLeft;
  out.CropRight = pan.CutSides ? pan.Amount : row.CropRight;
  out.CropTop = pan.CutTopBottom ? pan.Amount : row.CropTop;
  out.CropBottom = pan.CutTopBottom ? pan.Amount : row.CropBottom;
  out.FrameSize = Size(w, h);
  out.FrameAspectRatio = FrameAspect(w, h, shape);
}

// The kept picture unscaled in the middle of the target: black around a smaller picture, an
// equal cut on both sides of a larger one. No frame size, so the engine does not scale; the
// aspect is the source's, so its pixels keep their shape.
std::string Center(const TRowEdits& row, int sw, int sh, double sar, int w, int h,
                   engine::TOutputOptions& out) {
  const int keptWidth = sw - row.CropLeft - row.CropRight;
  const int keptHeight = sh - row.CropTop - row.CropBottom;
  // Even sizes and offsets keep the chroma planes of 4:2:0 pictures aligned.
  const int innerWidth = std::max(2, std::min(keptWidth, w) / 2 * 2);
  const int innerHeight = std::max(2, std::min(keptHeight, h) / 2 * 2);
  out.FrameAspectRatio = Ratio(std::max(1, static_cast<int>(std::lround(sw * sar))), sh);
  std::string filters;
  if (innerWidth != sw || innerHeight != sh)
    filters = CropFilter(row.CropLeft + (keptWidth - innerWidth) / 2 / 2 * 2,
                         row.CropTop + (keptHeight - innerHeight) / 2 / 2 * 2, innerWidth,
                         innerHeight);
  if (innerWidth != w || innerHeight != h)
    AppendFilter(filters, PadFilter(w, h, (w - innerWidth) / 2 / 2 * 2,
                                    (h - innerHeight) / 2 / 2 * 2) + ":black");
  return filters;
}

}  // namespace

TTargetSize ResolveTargetSize(const std::string& videoSize, const std::string& videoCodec,
                              int sourceWidth, int sourceHeight) {
  const TTargetSize source{sourceWidth, sourceHeight};
  if (videoSize == "as source") return source;
  const auto x = videoSize.find('x');
  if (x != std::string::npos && x > 0 && x + 1 < videoSize.size()) {
    const std::string width = videoSize.substr(0, x), height = videoSize.substr(x + 1);
    TTargetSize size{IsWholeNumber(width) ? WholeNumberValue(width) : sourceWidth,
                     IsWholeNumber(height) ? WholeNumberValue(height) : sourceHeight};
    // A stored size of zero or below is as unusable as one without digits.
    const bool usable = !(IsWholeNumber(width) && size.Width <= 0) &&
                        !(IsWholeNumber(height) && size.Height <= 0);
    if (usable) {
      if (IsH263(videoCodec)) SnapToH263(videoSize, size);
      return size;
    }
  }
  const int answer = platform::TMessageBox::Show(kBadSizeQuestion, "Warning",
                                                 platform::MB_YESNO | platform::MB_ICONQUESTION);
  if (answer == platform::IDYES) return {320, 240};
  return source;
}

TTargetSize DisplaySize(int sourceWidth, int sourceHeight, double sar) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || sar <= 0 || sar == 1.0)
    return {sourceWidth, sourceHeight};
  return {std::max(2, static_cast<int>(std::lround(sourceWidth * sar / 2)) * 2), sourceHeight};
}

TFrameShape FrameShapeOf(const std::string& ratio) {
  const auto colon = ratio.find(':');
  if (colon == std::string::npos) return {};
  const std::string num = ratio.substr(0, colon), den = ratio.substr(colon + 1);
  if (!IsWholeNumber(num) || !IsWholeNumber(den)) return {};
  const TFrameShape shape{WholeNumberValue(num), WholeNumberValue(den)};
  return shape.Fixed() ? shape : TFrameShape{};
}

void ApplyZoom(const TRowEdits& row, int sw, int sh, double sar, const TTargetSize& target,
               const TFrameShape& shape, engine::TOutputOptions& out) {
  if (!(sar > 0)) sar = 1.0;
  if (out.CropTop < 0) out.CropTop = 0;
  if (out.CropBottom < 0) out.CropBottom = 0;
  if (out.CropLeft < 0) out.CropLeft = 0;
  if (out.CropRight < 0) out.CropRight = 0;

  const int w = target.Width, h = target.Height;
  if (w <= 0 || h <= 0) return;  // nothing known to scale to: the engine keeps the source size
  const bool sourceKnown = sw > 0 && sh > 0 && sw - row.CropLeft - row.CropRight > 0 &&
                           sh - row.CropTop - row.CropBottom > 0;
  const std::string& mode = row.ZoomMode;
  if (!sourceKnown) {
    // No ratio can be computed: scale to the target and leave the picture whole.
    if (mode == "full" || mode == "lbox" || mode == "pan" || mode == "center") {
      out.FrameSize = Size(w, h);
      out.FrameAspectRatio = FrameAspect(w, h, shape);
    }
    return;
  }
  std::string filters;
  if (mode == "full") Full(row, w, h, shape, out);
  else if (mode == "lbox") filters = LetterBox(row, sw, sh, sar, w, h, shape, out);
  else if (mode == "pan") PanAndScan(row, sw, sh, sar, w, h, shape, out);
  else if (mode == "center") filters = Center(row, sw, sh, sar, w, h, out);
  AppendFilter(out.VideoFilters, filters);
}

}  // namespace zanto::formats
