/*
 * Holds the values of the watermark and effects dialog's three pages and the rules between its
 * controls. Load fills the fields from a record and clamps them to the bars' ranges. SetText,
 * ChooseFontFace, ChooseFontSize and ChooseColor carry the font lists' choices into the text box's
 * font, but only while there is text; ClickStyle changes the box font with or without text.
 * PreviewValues and Result build render values from the same fields through PictureAndEffectsInto,
 * and Result starts from the loaded record so that its other fields go back unchanged.
 */
#include "tools/WaterMarkModel.h"

#include <QString>

#include <algorithm>
#include <filesystem>

namespace zanto::tools {

// Built once, on the first call; this vector's order is the order of the colour list.
const std::vector<TNamedColor>& StandardColors() {
  static const std::vector<TNamedColor> colors = {
      {"Black", ColorValue(0, 0, 0)},         {"Maroon", ColorValue(128, 0, 0)},
      {"Green", ColorValue(0, 128, 0)},       {"Olive", ColorValue(128, 128, 0)},
      {"Navy", ColorValue(0, 0, 128)},        {"Purple", ColorValue(128, 0, 128)},
      {"Teal", ColorValue(0, 128, 128)},      {"Gray", ColorValue(128, 128, 128)},
      {"Silver", ColorValue(192, 192, 192)},  {"Red", ColorValue(255, 0, 0)},
      {"Lime", ColorValue(0, 255, 0)},        {"Yellow", ColorValue(255, 255, 0)},
      {"Blue", ColorValue(0, 0, 255)},        {"Fuchsia", ColorValue(255, 0, 255)},
      {"Aqua", ColorValue(0, 255, 255)},      {"White", ColorValue(255, 255, 255)},
  };
  return colors;
}

std::vector<std::string> FontSizeItems() {
  std::vector<std::string> items;
  // Sixty-four entries, "7" through "70".
  for (int size = 7; size <= 70; ++size) items.push_back(std::to_string(size));
  return items;
}

std::string WaterMarkCaption(const std::string& sourceFile) {
  const std::string prefix = "Water Mark  ";
  // Counted in characters, so a UTF-8 path is never cut inside one.
  const QString path = QString::fromStdString(sourceFile);
  // A path of up to 55 characters appears whole; a longer one, say "C:/videos/.../clip.avi", keeps
  // its first 50 characters, followed by "..", ".avi" and two blanks.
  if (path.size() < 56) return prefix + sourceFile;
  const std::string ext = std::filesystem::path(sourceFile).extension().string();
  return prefix + path.left(50).toStdString() + ".." + ext + "  ";
}

int PercentOfSide(int side, int percent) {
  // Example: side 640 at 33 percent gives 640 * 0.33 = 211.2, truncated to 211.
  return static_cast<int>(side * (percent / 100.0));
}

int64_t SeekTargetUs(int position, int maximum, int64_t durationUs) {
  if (maximum <= 0) return 0;
  // A bar maximum of 0 or less seeks to 0 instead of dividing by zero.
  return static_cast<int64_t>(static_cast<double>(position) / maximum * static_cast<double>(durationUs));
}

namespace {

// A bar shows 0 for a stored value of 0 or less.
int NotNegative(int value) { return std::max(value, 0); }

}  // namespace

void TWaterMarkModel::Load(const TWaterMarkRecord& record) {
  Loaded_ = record;
  const TRenderValues& r = record.Render;
  // Stored percentages outside 0..100 are brought into the bars' range.
  TextHorz = std::clamp(record.TextHorzPercent, 0, 100);
  TextVert = std::clamp(record.TextVertPercent, 0, 100);
  ImageHorz = std::clamp(record.ImageHorzPercent, 0, 100);
  ImageVert = std::clamp(record.ImageVertPercent, 0, 100);
  // Alpha is held to 0..255; for example, -5 shows as 0 and 300 as 255.
  ImageAlpha = std::min(NotNegative(r.ImageAlpha), 255);
  // Any stored style other than 1 shows as style 2.
  ImageStyle = r.ImageStyle == 1 ? 1 : 2;
  // The setters clamp to the bars' ranges; a stored brightness of 600 shows as 512.
  SetBrightness(r.Brightness);
  SetContrast(r.Contrast);
  SetSaturation(r.Saturation);
  SetExposure(r.Exposure);
  ProcessText = r.ProcessText;
  ProcessImage = r.ProcessImage;

  // The box font takes the record's font even without text; the lists and check boxes show it only
  // when there is text.
  TextBoxFont = r.WatermarkFont;
  if (!r.WatermarkText.empty()) {
    Text = r.WatermarkText;
    FontListFace = r.WatermarkFont.Name;
    SizeListText = std::to_string(r.WatermarkFont.Size);
    ListColor = r.WatermarkFont.Color;
    Bold = r.WatermarkFont.Bold;
    Italic = r.WatermarkFont.Italic;
    Underline = r.WatermarkFont.Underline;
    StrikeOut = r.WatermarkFont.StrikeOut;
  } else {
    Text.clear();
    FontListFace.clear();
    SizeListText.clear();
    ListColor.reset();
    Bold = Italic = Underline = StrikeOut = false;
  }
  ImageFile = r.ImageFile;
  // The text box's rule, applied once: it takes the lists' face, size and colour.
  SetText(Text);
}

int TWaterMarkModel::FontSizeNumber() const {
  // An empty or unparsable size falls back to 7; std::stoi reads the leading digits, so "12pt"
  // gives 12.
  if (SizeListText.empty()) return kDefaultFontSize;
  try {
    return std::stoi(SizeListText);
  } catch (const std::exception&) {
    return kDefaultFontSize;
  }
}

void TWaterMarkModel::SetText(const std::string& text) {
  Text = text;
  // Without text the box font is left alone, while the lists keep their choices for later.
  if (Text.empty()) return;
  // A list without a selection leaves the font as it was rather than naming no face at all.
  if (!FontListFace.empty()) TextBoxFont.Name = FontListFace;
  TextBoxFont.Size = FontSizeNumber();
  if (ListColor) TextBoxFont.Color = *ListColor;
}

void TWaterMarkModel::ChooseFontFace(const std::string& face) {
  FontListFace = face;
  // The face is remembered even without text, and SetText applies it once text is typed.
  if (!Text.empty()) TextBoxFont.Name = face;
}

void TWaterMarkModel::ChooseFontSize(const std::string& sizeText) {
  SizeListText = sizeText;
  if (!Text.empty()) TextBoxFont.Size = FontSizeNumber();
}

void TWaterMarkModel::ChooseColor(TColorValue color) {
  ListColor = color;
  if (!Text.empty()) TextBoxFont.Color = color;
}

void TWaterMarkModel::ClickStyle(TFontStyle style, bool checked) {
  switch (style) {
    // The check box and the box font change together, whether or not there is text.
    case fsBold: Bold = TextBoxFont.Bold = checked; break;
    case fsItalic: Italic = TextBoxFont.Italic = checked; break;
    case fsUnderline: Underline = TextBoxFont.Underline = checked; break;
    case fsStrikeOut: StrikeOut = TextBoxFont.StrikeOut = checked; break;
  }
}

void TWaterMarkModel::ClearText() {
  Text.clear();
  // Only the text and its position are cleared; the font lists and styles stay as they are.
  TextHorz = TextVert = 0;
}

void TWaterMarkModel::ClearImage() {
  ImageFile.clear();
  ImageHorz = ImageVert = 0;
  // A cleared picture's opacity is kClearedAlpha, not the record default of 168.
  ImageAlpha = kClearedAlpha;
}

void TWaterMarkModel::Reset() {
  // These are the values that ColorPassActive and ExposurePassActive treat as off; the watermarks
  // are untouched.
  Brightness = 255;
  Contrast = 0;
  Saturation = 255;
  Exposure = 0;
  ProcessText = ProcessImage = false;
}

void TWaterMarkModel::SetBrightness(int value) { Brightness = std::clamp(value, kBrightnessMin, kBrightnessMax); }
void TWaterMarkModel::SetContrast(int value) { Contrast = std::clamp(value, kContrastMin, kContrastMax); }
void TWaterMarkModel::SetSaturation(int value) { Saturation = std::clamp(value, kSaturationMin, kSaturationMax); }
void TWaterMarkModel::SetExposure(int value) { Exposure = std::clamp(value, kExposureMin, kExposureMax); }

// TextX, TextY, ImageX and ImageY are not written here; each caller sets them.
void TWaterMarkModel::PictureAndEffectsInto(TRenderValues& r) const {
  r.ImageFile = ImageFile;
  r.ImageAlpha = ImageAlpha;
  r.ImageStyle = ImageStyle;
  r.Brightness = Brightness;
  r.Contrast = Contrast;
  r.Saturation = Saturation;
  r.Exposure = Exposure;
  r.ProcessText = ProcessText;
  r.ProcessImage = ProcessImage;
}

TWaterMarkPreviewValues TWaterMarkModel::PreviewValues() const {
  TWaterMarkPreviewValues v;
  TRenderValues& r = v.Render;
  r.WatermarkText = Text;
  // The preview draws with what the lists and style boxes show.
  r.WatermarkFont.Name = FontListFace.empty() ? TextBoxFont.Name : FontListFace;
  r.WatermarkFont.Size = FontSizeNumber();
  r.WatermarkFont.Color = ListColor.value_or(TextBoxFont.Color);
  r.WatermarkFont.Bold = Bold;
  r.WatermarkFont.Italic = Italic;
  r.WatermarkFont.Underline = Underline;
  r.WatermarkFont.StrikeOut = StrikeOut;
  PictureAndEffectsInto(r);
  v.TextHorzPercent = TextHorz;
  v.TextVertPercent = TextVert;
  v.ImageHorzPercent = ImageHorz;
  v.ImageVertPercent = ImageVert;
  // The crop frame comes from the loaded record, since the dialog never changes it.
  v.CropTop = Loaded_.CropTop;
  v.CropLeft = Loaded_.CropLeft;
  v.CropBottom = Loaded_.CropBottom;
  v.CropRight = Loaded_.CropRight;
  return v;
}

TWaterMarkRecord TWaterMarkModel::Result(TFramePoint textPosition, TFramePoint imagePosition) const {
  // Copying Loaded_ first carries SourceFile and the crop values back unchanged.
  TWaterMarkRecord out = Loaded_;
  TRenderValues& r = out.Render;
  r.WatermarkText = Text;
  // The stored face and size are the box font's own, which follow the lists only while there was
  // text; the colour comes from the list whenever one is chosen.
  r.WatermarkFont = TextBoxFont;
  r.WatermarkFont.Color = ListColor.value_or(TextBoxFont.Color);

  // A position the preview never found (or found off the frame) stores 0 with a 0 percentage.
  auto store = [](int position, int percent, int& pixels, int& storedPercent) {
    // Example: a text X of -1 stores TextX 0 and a 0 percentage; an X of 120 with TextHorz 25
    // stores 120 and 25.
    pixels = position < 0 ? 0 : position;
    storedPercent = position < 0 ? 0 : percent;
  };
  store(textPosition.X, TextHorz, r.TextX, out.TextHorzPercent);
  store(textPosition.Y, TextVert, r.TextY, out.TextVertPercent);
  store(imagePosition.X, ImageHorz, r.ImageX, out.ImageHorzPercent);
  store(imagePosition.Y, ImageVert, r.ImageY, out.ImageVertPercent);

  PictureAndEffectsInto(r);
  r.ImageStyle = ImageStyle == 1 ? 1 : 2;  // stored files know the blend (1) and the multiply (2)
  return out;
}

}  // namespace zanto::tools
