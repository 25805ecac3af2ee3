#pragma once
// The effects and watermark dialog without its widgets: the values of its three pages, the
// rules that tie them together, what the dialog shows on opening and what OK stores. The window
// (tools/ui/WaterMarkWindow) forwards every control change here and shows what this holds.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/RenderValues.h"

namespace zanto::tools {

// The part of a file's record the dialog reads and writes. The caller copies it from and back
// to its own record; the dialog never sees the record itself.
struct TWaterMarkRecord {
  std::string SourceFile;
  TRenderValues Render;
  int TextHorzPercent = 0, TextVertPercent = 0;
  int ImageHorzPercent = 0, ImageVertPercent = 0;
  // Read only: the crop frame the preview outlines.
  int CropTop = 0, CropLeft = 0, CropBottom = 0, CropRight = 0;

  bool operator==(const TWaterMarkRecord&) const = default;
};

// A position in frame pixels.
struct TFramePoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TFramePoint&) const = default;
};

// One entry of the colour list.
struct TNamedColor {
  std::string Name;
  TColorValue Color;
};

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// The colour list's entries: the sixteen standard colours, black first.
const std::vector<TNamedColor>& StandardColors();
// The size list's entries, "7" to "70".
std::vector<std::string> FontSizeItems();
// The dialog's caption for a source path: "Water Mark  " and the path when it is shorter than 56
// characters; otherwise its first 50 characters, "..", its extension and two blanks.
std::string WaterMarkCaption(const std::string& sourceFile);
// A bar's percentage of a frame side: trunc(side * (percent / 100)), the division first, in
// real arithmetic.
int PercentOfSide(int side, int percent);
// Where a click on the position bar seeks to: trunc(position / maximum * duration).
int64_t SeekTargetUs(int position, int maximum, int64_t durationUs);

// What the preview draws with for one frame: the values the controls show, positions still as
// percentages (they depend on the frame's size), and the record's crop frame.
struct TWaterMarkPreviewValues {
  TRenderValues Render;  // TextX/TextY and ImageX/ImageY are not used
  int TextHorzPercent = 0, TextVertPercent = 0;
  int ImageHorzPercent = 0, ImageVertPercent = 0;
  int CropTop = 0, CropLeft = 0, CropBottom = 0, CropRight = 0;

  bool operator==(const TWaterMarkPreviewValues&) const = default;
};

class TWaterMarkModel {
 public:
  static constexpr int kClearedAlpha = 125;
  static constexpr int kDefaultFontSize = 7;

  // Ranges of the bars.
  static constexpr int kBrightnessMin = 0, kBrightnessMax = 512;
  static constexpr int kContrastMin = -100, kContrastMax = 100;
  static constexpr int kSaturationMin = 0, kSaturationMax = 512;
  static constexpr int kExposureMin = -255, kExposureMax = 512;

  // The dialog on opening: every control from the record (a fresh row shows the effects off,
  // brightness 255 and saturation 255, not the bars' middle positions).
  void Load(const TWaterMarkRecord& record);
  const std::string& SourceFile() const { return Loaded_.SourceFile; }

  // Page "Add Text".
  std::string Text;
  TWatermarkFont TextBoxFont;       // the text box's own font
  std::string FontListFace;         // empty: no selection
  std::string SizeListText;         // empty: no selection; else "7".."70"
  std::optional<TColorValue> ListColor;  // no value: no selection
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;  // the check boxes
  int TextHorz = 0, TextVert = 0;

  // Page "Add Image".
  std::string ImageFile;
  int ImageHorz = 0, ImageVert = 0;
  int ImageAlpha = 0;
  int ImageStyle = 1;  // 1 "Transparent style 1", 2 "Transparent style 2"

  // Page "Effect".
  int Brightness = 256, Contrast = 0, Saturation = 256, Exposure = 0;
  bool ProcessText = false, ProcessImage = false;

  // The rules of the controls.
  void SetText(const std::string& text);
  void ChooseFontFace(const std::string& face);
  void ChooseFontSize(const std::string& sizeText);
  void ChooseColor(TColorValue color);
  void ClickStyle(TFontStyle style, bool checked);
  void ClearText();
  void ClearImage();
  void Reset();
  void SetBrightness(int value);
  void SetContrast(int value);
  void SetSaturation(int value);
  void SetExposure(int value);

  // The position bars can be used only with something to place.
  bool TextBarsEnabled() const { return !Text.empty(); }
  bool ImageBarsEnabled() const { return !ImageFile.empty(); }
  int FontSizeNumber() const;

  // The values for the preview hook, as the controls show them now.
  TWaterMarkPreviewValues PreviewValues() const;

  // OK: the record with the dialog's values, the positions being those the preview found last
  // (a negative one stores 0 for both the pixels and the percentage).
  TWaterMarkRecord Result(TFramePoint textPosition, TFramePoint imagePosition) const;

 private:
  // The picture watermark and the colour effects as the controls hold them.
  void PictureAndEffectsInto(TRenderValues& r) const;

  TWaterMarkRecord Loaded_;
};

}  // namespace zanto::tools
