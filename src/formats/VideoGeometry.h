#pragma once
// Frame size, aspect ratio, crop and the filter chain of a video output: the stored frame size
// resolved against the source, then the row's zoom mode realised around it.
#include <string>

#include "engine/Options.h"
#include "formats/OptionBuilder.h"

namespace zanto::formats {

struct TTargetSize {
  int Width = -1, Height = -1;  // not positive: no usable target (unknown source size)
};

// "320x240" -> 320 x 240; "as source" -> the source size; a text that is not a size asks the
// user whether to use 320x240 (No: the source size). H.263 snaps to its standard sizes.
TTargetSize ResolveTargetSize(const std::string& videoSize, const std::string& videoCodec,
                              int sourceWidth, int sourceHeight);

// The size the source shows at: its width times the pixels' aspect (sar, pixel width / height),
// rounded to an even number; the height as it is. Unknown sizes stay as they are.
TTargetSize DisplaySize(int sourceWidth, int sourceHeight, double sar);

// The shape a target frame is shown at when its standard fixes it (a DVD, VCD or SVCD is shown
// at 4:3 or 16:9 whatever its pixel size, and so is DV): Num:Den. Not fixed (0:0): the frame's
// pixels are square.
struct TFrameShape {
  int Num = 0, Den = 0;
  bool Fixed() const { return Num > 0 && Den > 0; }
};

// "4:3" -> 4:3; anything else is no fixed shape.
TFrameShape FrameShapeOf(const std::string& ratio);

// Sets FrameSize, FrameAspectRatio, the crop fields and appends the zoom's filters to
// VideoFilters. The source is sourceWidth x sourceHeight pixels of aspect sar; bars and cuts
// keep the picture's shown shape, crops stay in source pixels. The target's pixels are square,
// or of the width that makes the whole frame show at a fixed shape. Without a usable source or
// target size it keeps the target size (if any) and sets no bars, crop or filter.
void ApplyZoom(const TRowEdits& row, int sourceWidth, int sourceHeight, double sar,
               const TTargetSize& target, const TFrameShape& shape, engine::TOutputOptions& out);

}  // namespace zanto::formats
