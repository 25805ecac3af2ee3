// The effects and watermark dialog's logic: what it shows for a record, the rules between its
// controls, what OK stores, and the preview hook's frames.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "RenderTestSupport.h"
#include "support/TempDir.h"
#include "tools/FrameRenderer.h"
#include "tools/PictureCache.h"
#include "tools/WaterMarkModel.h"
#include "tools/WaterMarkPreview.h"

namespace zanto::tools {
namespace {

using platform::TBitmap24;
using test::PixelAt;
using test::TBgr;

// Builds a record with only the source file set; tests compare a model's result against a second
// call, so each call must give an equal record.
TWaterMarkRecord FreshRecord() {
  TWaterMarkRecord record;
  record.SourceFile = "/videos/clip.mp4";
  return record;
}

// The values a fresh record loads, 255, 0, 255 and 0 for brightness, contrast, saturation and
// exposure, are the ones the reset test below shows turn the colour and exposure passes off. With
// no text and no image file, both sets of position bars stay disabled.
TEST(WaterMarkModel, FreshRowShowsTheEffectsOffAndOkStoresThemUnchanged) {
  TWaterMarkModel model;
  model.Load(FreshRecord());
  EXPECT_EQ(model.Brightness, 255);
  EXPECT_EQ(model.Contrast, 0);
  EXPECT_EQ(model.Saturation, 255);
  EXPECT_EQ(model.Exposure, 0);
  EXPECT_EQ(model.ImageAlpha, 168);
  EXPECT_EQ(model.ImageStyle, 1);
  EXPECT_TRUE(model.FontListFace.empty());
  EXPECT_TRUE(model.SizeListText.empty());
  EXPECT_FALSE(model.ListColor.has_value());
  EXPECT_FALSE(model.TextBarsEnabled());
  EXPECT_FALSE(model.ImageBarsEnabled());
  // OK without a change and without any rendered frame stores the record as it was.
  EXPECT_EQ(model.Result({0, 0}, {0, 0}), FreshRecord());
}

// Every out-of-range stored value is clamped on load: alpha -3 becomes 0, brightness 900 becomes
// 512, contrast -140 becomes -100 and a text percentage of -5 becomes 0. In-range values such as
// the image's 40 pass through.
TEST(WaterMarkModel, LoadShowsTheRecordsTextFontAndClampsTheBars) {
  TWaterMarkRecord record = FreshRecord();
  record.Render.WatermarkText = "Hello";
  record.Render.WatermarkFont = {"DejaVu Serif", 24, ColorValue(255, 0, 0), true, false, true, false};
  record.Render.ImageFile = "/pictures/logo.png";
  record.Render.ImageAlpha = -3;
  record.Render.ImageStyle = 2;
  record.Render.Brightness = 900;
  record.Render.Contrast = -140;
  record.TextHorzPercent = -5;
  record.ImageVertPercent = 40;
  TWaterMarkModel model;
  model.Load(record);
  EXPECT_EQ(model.Text, "Hello");
  EXPECT_EQ(model.FontListFace, "DejaVu Serif");
  EXPECT_EQ(model.SizeListText, "24");
  EXPECT_EQ(model.ListColor, ColorValue(255, 0, 0));
  EXPECT_TRUE(model.Bold);
  EXPECT_TRUE(model.Underline);
  EXPECT_FALSE(model.Italic);
  EXPECT_EQ(model.TextBoxFont, record.Render.WatermarkFont);
  EXPECT_EQ(model.ImageFile, "/pictures/logo.png");
  EXPECT_EQ(model.ImageAlpha, 0);
  EXPECT_EQ(model.ImageStyle, 2);
  EXPECT_EQ(model.Brightness, 512);
  EXPECT_EQ(model.Contrast, -100);
  EXPECT_EQ(model.TextHorz, 0);
  EXPECT_EQ(model.ImageVert, 40);
  // Text and an image file are both present here, so both bar pairs are enabled.
  EXPECT_TRUE(model.TextBarsEnabled());
  EXPECT_TRUE(model.ImageBarsEnabled());
}

// The record starts with every effect on and both process flags set, so the stored result can only
// match the off values if Reset rewrote each one.
TEST(WaterMarkModel, ResetTurnsEveryEffectOff) {
  TWaterMarkRecord record = FreshRecord();
  record.Render.Brightness = 10;
  record.Render.Contrast = 50;
  record.Render.Saturation = 0;
  record.Render.Exposure = -200;
  record.Render.ProcessText = record.Render.ProcessImage = true;
  TWaterMarkModel model;
  model.Load(record);
  model.Reset();
  const TRenderValues stored = model.Result({0, 0}, {0, 0}).Render;
  EXPECT_EQ(stored.Brightness, 255);
  EXPECT_EQ(stored.Contrast, 0);
  EXPECT_EQ(stored.Saturation, 255);
  EXPECT_EQ(stored.Exposure, 0);
  EXPECT_FALSE(stored.ProcessText);
  EXPECT_FALSE(stored.ProcessImage);
  EXPECT_FALSE(ColorPassActive(stored));
  EXPECT_FALSE(ExposurePassActive(stored));
}

// Clearing the image stores alpha 125, not the loaded 200 or the fresh 168, and zeroes both image
// percentages along with the file name.
TEST(WaterMarkModel, ClearImageGivesAlpha125AndNoPicture) {
  TWaterMarkRecord record = FreshRecord();
  record.Render.ImageFile = "/pictures/logo.bmp";
  record.Render.ImageAlpha = 200;
  record.ImageHorzPercent = 30;
  record.ImageVertPercent = 60;
  TWaterMarkModel model;
  model.Load(record);
  model.ClearImage();
  EXPECT_FALSE(model.ImageBarsEnabled());
  EXPECT_EQ(model.ImageHorz, 0);
  EXPECT_EQ(model.ImageVert, 0);
  const TWaterMarkRecord stored = model.Result({0, 0}, {0, 0});
  EXPECT_EQ(stored.Render.ImageAlpha, 125);
  EXPECT_EQ(stored.Render.ImageFile, "");
  EXPECT_EQ(stored.ImageHorzPercent, 0);
}

// Clearing the text zeroes its bars as well as the box, so a later text starts at the top-left.
TEST(WaterMarkModel, ClearTextEmptiesTheBoxAndTheBars) {
  TWaterMarkModel model;
  model.Load(FreshRecord());
  model.SetText("Zanto");
  model.TextHorz = 20;
  model.TextVert = 70;
  model.ClearText();
  EXPECT_EQ(model.Text, "");
  EXPECT_EQ(model.TextHorz, 0);
  EXPECT_EQ(model.TextVert, 0);
  EXPECT_FALSE(model.TextBarsEnabled());
}

// ClickStyle takes the new checked state of the box; the second call with false must clear bold in
// the check box, the text box font and the stored font alike.
TEST(WaterMarkModel, ClickingBoldTwiceLeavesTheFontWithoutBold) {
  TWaterMarkModel model;
  model.Load(FreshRecord());
  model.SetText("Zanto");
  model.ClickStyle(fsBold, true);
  EXPECT_TRUE(model.TextBoxFont.Bold);
  model.ClickStyle(fsBold, false);
  EXPECT_FALSE(model.Bold);
  EXPECT_FALSE(model.TextBoxFont.Bold);
  EXPECT_FALSE(model.Result({0, 0}, {0, 0}).Render.WatermarkFont.Bold);
  // The other styles are independent of each other.
  model.ClickStyle(fsItalic, true);
  model.ClickStyle(fsStrikeOut, true);
  const TWatermarkFont font = model.Result({0, 0}, {0, 0}).Render.WatermarkFont;
  EXPECT_TRUE(font.Italic);
  EXPECT_TRUE(font.StrikeOut);
  EXPECT_FALSE(font.Underline);
}

// The face, size and colour lists only reach the text box font while there is text; before SetText
// the font still equals the default.
TEST(WaterMarkModel, TheListsChangeTheTextBoxFontOnlyWhileThereIsText) {
  TWaterMarkModel model;
  model.Load(FreshRecord());
  model.ChooseFontFace("DejaVu Serif");
  model.ChooseFontSize("30");
  model.ChooseColor(ColorValue(0, 0, 255));
  // No text yet: the text box's font keeps the record's.
  EXPECT_EQ(model.TextBoxFont, TWatermarkFont{});
  // Typing takes face, size and colour from the lists.
  model.SetText("Zanto");
  EXPECT_EQ(model.TextBoxFont.Name, "DejaVu Serif");
  EXPECT_EQ(model.TextBoxFont.Size, 30);
  EXPECT_EQ(model.TextBoxFont.Color, ColorValue(0, 0, 255));
  // Once text exists, later list choices change the font directly and reach the stored result.
  model.ChooseFontSize("12");
  model.ChooseColor(ColorValue(0, 128, 0));
  const TWatermarkFont stored = model.Result({0, 0}, {0, 0}).Render.WatermarkFont;
  EXPECT_EQ(stored.Size, 12);
  EXPECT_EQ(stored.Color, ColorValue(0, 128, 0));
}

// Seven is the first entry of FontSizeItems, checked in ChoiceLists below, and is used when no
// size was chosen.
TEST(WaterMarkModel, TextWithoutASizeChosenIsSevenPoints) {
  TWaterMarkModel model;
  model.Load(FreshRecord());
  model.SetText("Zanto");
  EXPECT_EQ(model.TextBoxFont.Size, 7);
  EXPECT_EQ(model.PreviewValues().Render.WatermarkFont.Size, 7);
}

// Result takes the pixel positions from the points passed in and the percentages from the bars;
// the two are stored side by side.
TEST(WaterMarkModel, OkStoresThePositionsThePreviewFound) {
  TWaterMarkModel model;
  model.Load(FreshRecord());
  model.SetText("Zanto");
  model.TextHorz = 50;
  model.TextVert = 25;
  model.ImageHorz = 10;
  model.ImageVert = 90;
  TWaterMarkRecord stored = model.Result({320, 120}, {64, 432});
  EXPECT_EQ(stored.Render.TextX, 320);
  EXPECT_EQ(stored.TextHorzPercent, 50);
  EXPECT_EQ(stored.Render.TextY, 120);
  EXPECT_EQ(stored.TextVertPercent, 25);
  EXPECT_EQ(stored.Render.ImageX, 64);
  EXPECT_EQ(stored.ImageVertPercent, 90);
  // A negative position stores 0 for the pixels and for the percentage.
  stored = model.Result({-1, 120}, {64, -7});
  EXPECT_EQ(stored.Render.TextX, 0);
  EXPECT_EQ(stored.TextHorzPercent, 0);
  EXPECT_EQ(stored.TextVertPercent, 25);
  EXPECT_EQ(stored.Render.ImageY, 0);
  EXPECT_EQ(stored.ImageVertPercent, 0);
  EXPECT_EQ(stored.ImageHorzPercent, 10);
}

// PercentOfSide truncates: 321 x 50 / 100 = 160.5 gives 160, and 241 x 33 / 100 = 79.53 gives 79.
TEST(WaterMarkModel, PositionsFromPercentages) {
  struct TCase {
    int Side, Percent, Expected;
  };
  const TCase cases[] = {{640, 50, 320}, {321, 50, 160}, {240, 100, 240}, {640, 0, 0}, {241, 33, 79}};
  for (const auto& c : cases)
    EXPECT_EQ(PercentOfSide(c.Side, c.Percent), c.Expected) << c.Side << " " << c.Percent;
}

// SeekTargetUs is position x duration / bar maximum, truncated: 182 x 2000000 / 364 = 1000000 and
// 1000000 / 3 = 333333. A maximum of 0 gives 0 instead of dividing by zero.
TEST(WaterMarkModel, SeekTargetIsThePositionsShareOfTheDuration) {
  EXPECT_EQ(SeekTargetUs(182, 364, 2000000), 1000000);
  EXPECT_EQ(SeekTargetUs(1, 3, 1000000), 333333);
  EXPECT_EQ(SeekTargetUs(5, 0, 1000000), 0);
}

// Paths of up to 55 characters appear whole after the prefix. Longer ones keep their first 50
// characters, then two dots and the extension with its own dot, then two spaces.
TEST(WaterMarkModel, CaptionShortensLongPaths) {
  const std::string prefix = "Water Mark  ";
  const std::string path55 = "/" + std::string(50, 'a') + ".mp4";  // 55 characters
  ASSERT_EQ(path55.size(), 55u);
  EXPECT_EQ(WaterMarkCaption(path55), prefix + path55);
  const std::string path56 = "/" + std::string(51, 'b') + ".mp4";
  EXPECT_EQ(WaterMarkCaption(path56), prefix + path56.substr(0, 50) + ".." + ".mp4" + "  ");
  const std::string path60 = "/home/ann/" + std::string(46, 'c') + ".avi";
  ASSERT_EQ(path60.size(), 60u);
  EXPECT_EQ(WaterMarkCaption(path60), prefix + path60.substr(0, 50) + "...avi  ");
  // Characters count, not bytes.
  const std::string accented = "/" + std::string(40, 'd') + "é" + std::string(9, 'e') + ".mkv";  // 55
  EXPECT_EQ(WaterMarkCaption(accented), prefix + accented);
}

// Sizes 7 through 70 inclusive make the 64 entries; the colour list is indexed by position, so
// Green must stay third.
TEST(WaterMarkModel, ChoiceLists) {
  const auto sizes = FontSizeItems();
  ASSERT_EQ(sizes.size(), 64u);
  EXPECT_EQ(sizes.front(), "7");
  EXPECT_EQ(sizes.back(), "70");
  const auto& colors = StandardColors();
  ASSERT_EQ(colors.size(), 16u);
  EXPECT_EQ(colors.front().Color, ColorValue(0, 0, 0));
  EXPECT_EQ(colors[2].Name, "Green");
  EXPECT_EQ(colors[2].Color, ColorValue(0, 128, 0));
}

// ---- The preview hook ----

bool IsCropGreen(const TBitmap24& frame, int x, int y) { return PixelAt(frame, x, y) == TBgr{0, 128, 0}; }

// The crop of 20, 10, 30 and 40 on a 640 x 480 frame puts the green frame two pixels inside each
// crop edge. A 50 percent bar places the text's top-left at the frame's centre. With no image, the
// image point is set to (0, 0).
TEST(WaterMarkPreview, DrawsTheTextAtThePercentPositionAndTheCropFrame) {
  TWaterMarkModel model;
  TWaterMarkRecord record = FreshRecord();
  record.CropLeft = 20;
  record.CropTop = 10;
  record.CropRight = 30;
  record.CropBottom = 40;
  model.Load(record);
  model.SetText("ZZZZ");
  model.ChooseFontSize("20");
  model.TextHorz = 50;
  model.TextVert = 50;
  TBitmap24 frame(640, 480);
  frame.Fill(255, 255, 255);
  TFramePoint text{-1, -1}, image{-1, -1};
  RenderPreviewFrame(frame, model.PreviewValues(), text, image);
  EXPECT_EQ(text, (TFramePoint{320, 240}));
  EXPECT_EQ(image, (TFramePoint{0, 0}));
  // Black ink right of and below (320, 240) only.
  int inkLeft = 640, inkTop = 480, ink = 0;
  // The scanned window stays inside the green lines at x 20 to 21 and 608 to 609 and at y 10 to 11
  // and 438 to 439. Their blue channel is 0, below 128, so they would otherwise count as ink.
  for (int y = 20; y < 430; ++y)
    for (int x = 30; x < 600; ++x)
      if (PixelAt(frame, x, y)[0] < 128) {
        ++ink;
        inkLeft = std::min(inkLeft, x);
        inkTop = std::min(inkTop, y);
      }
  EXPECT_GT(ink, 50);
  EXPECT_GE(inkLeft, 320);
  EXPECT_LT(inkLeft, 330);
  EXPECT_GE(inkTop, 240);
  // The crop frame: green on its four sides, nothing green inside or outside it.
  EXPECT_TRUE(IsCropGreen(frame, 21, 200));    // left side at CropLeft + 1
  EXPECT_TRUE(IsCropGreen(frame, 200, 11));    // top at CropTop + 1
  EXPECT_TRUE(IsCropGreen(frame, 608, 200));   // right at 640 - 30 - 2
  EXPECT_TRUE(IsCropGreen(frame, 200, 438));   // bottom at 480 - 40 - 2
  EXPECT_FALSE(IsCropGreen(frame, 100, 100));
  EXPECT_FALSE(IsCropGreen(frame, 5, 5));
  EXPECT_EQ(PixelAt(frame, 5, 5), (TBgr{255, 255, 255}));
}

// An image at 50 percent has its top-left at (100, 50), so x 100 to 119 is opaque red, x 120 to
// 139 transparent, and x 95 lies left of the picture.
TEST(WaterMarkPreview, APngWithTransparencyKeepsTheFrameWhereItIsClear) {
  test::TempDir dir;
  const std::string png = dir.File("logo.png");
  // Left half opaque red, right half fully transparent.
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool opaque = x < 20;
      // The bytes are in RGBA order, red then green, blue and alpha, as written to the PNG with
      // its alpha kept.
      rgba.insert(rgba.end(), {255, 0, 0, static_cast<uint8_t>(opaque ? 255 : 0)});
    }
  ASSERT_TRUE(test::WritePicture(png, 40, 20, rgba, true));
  TWaterMarkRecord record = FreshRecord();
  record.Render.ImageFile = png;
  record.Render.ImageAlpha = 255;
  record.ImageHorzPercent = 50;
  record.ImageVertPercent = 50;
  TWaterMarkModel model;
  model.Load(record);
  TBitmap24 frame(200, 100);
  frame.Fill(0, 0, 0);  // black
  TFramePoint text{-1, -1}, image;
  RenderPreviewFrame(frame, model.PreviewValues(), text, image);
  EXPECT_EQ(image, (TFramePoint{100, 50}));
  EXPECT_EQ(text, (TFramePoint{-1, -1}));  // no text: the text position is not touched
  // Alpha 255, style 1 over black: (0 + 255 x 255) >> 8 = 254.
  EXPECT_EQ(PixelAt(frame, 105, 55), (TBgr{0, 0, 254}));
  EXPECT_EQ(PixelAt(frame, 130, 55), (TBgr{0, 0, 0}));
  EXPECT_EQ(PixelAt(frame, 95, 55), (TBgr{0, 0, 0}));
}

// Before any frame, TextPosition is (0, 0). Render uses the last published values on a 320 x 240
// frame: 25 percent of 320 gives x 80 and an unmoved vertical bar gives 0.
TEST(WaterMarkPreview, TheHookRemembersPositionsAndDrawsWithWhatWasPublished) {
  TWaterMarkModel model;
  model.Load(FreshRecord());
  model.SetText("Z");
  model.TextHorz = 25;
  model.ImageHorz = 50;
  model.ImageVert = 50;
  TWaterMarkPreview preview;
  EXPECT_EQ(preview.TextPosition(), (TFramePoint{0, 0}));
  preview.Publish(model.PreviewValues());
  TBitmap24 frame(320, 240);
  frame.Fill(128, 128, 128);
  preview.Render(frame);
  EXPECT_EQ(preview.TextPosition(), (TFramePoint{80, 0}));
  EXPECT_EQ(preview.ImagePosition(), (TFramePoint{160, 120}));
  // Removing the text keeps the text position of the last frame that had text.
  model.ClearText();
  preview.Publish(model.PreviewValues());
  preview.Render(frame);
  EXPECT_EQ(preview.TextPosition(), (TFramePoint{80, 0}));
}

// OK stores where the bars place things on the frames drawn, even when a bar moved after the
// last frame (the playback paused); before any frame, the size the window learnt from the file.
TEST(WaterMarkPreview, PositionsFollowTheBarsOnTheFrameSize) {
  // Before any frame size is known, PositionOf returns the given fallback unchanged.
  TWaterMarkPreview preview;
  const TFramePoint fallback{7, 9};
  EXPECT_EQ(preview.PositionOf(50, 50, fallback), fallback);
  // SetFrameSize supplies the size learnt from the file; 50 and 25 percent of 640 x 480 give (320,
  // 120).
  preview.SetFrameSize({640, 480});
  EXPECT_EQ(preview.PositionOf(50, 25, fallback), (TFramePoint{320, 120}));
  TBitmap24 frame(426, 240);
  frame.Fill(0, 0, 0);
  // Rendering a frame replaces the size with the frame's own: 33 percent of 426 is 140.58,
  // truncated to 140, and 100 percent of 240 is the full 240.
  preview.Render(frame);
  EXPECT_EQ(preview.FrameSize(), (TFramePoint{426, 240}));
  EXPECT_EQ(preview.PositionOf(33, 100, fallback), (TFramePoint{140, 240}));
}

// Frames drawn while the user-interface thread keeps changing the values each show one whole
// set of values: never the brightness of one and the exposure of the other.
TEST(WaterMarkPreview, EveryFrameUsesOneConsistentCopyOfTheValues) {
  // The two models differ in brightness, exposure and contrast, so a frame drawn from a mix of
  // their values would match neither reference frame.
  TWaterMarkModel a, b;
  a.Load(FreshRecord());
  b.Load(FreshRecord());
  a.SetBrightness(400);
  a.SetExposure(-100);
  b.SetBrightness(100);
  b.SetExposure(200);
  b.SetContrast(30);
  const auto valuesA = a.PreviewValues(), valuesB = b.PreviewValues();
  auto expected = [](TBitmap24& frame, const TWaterMarkPreviewValues& v) {
    // FillNoise with the same seed gives each frame the same starting pixels, so equal values must
    // give identical frames.
    test::FillNoise(frame, 7);
    TFramePoint t, i;
    RenderPreviewFrame(frame, v, t, i);
  };
  TBitmap24 frameA(64, 48), frameB(64, 48);
  expected(frameA, valuesA);
  expected(frameB, valuesB);
  // The check only means something if the two value sets give different frames; otherwise a mixed
  // frame could not be told apart.
  ASSERT_FALSE(test::SamePixels(frameA, frameB));

  TWaterMarkPreview preview;
  preview.Publish(valuesA);
  std::atomic<bool> done{false};
  // This thread keeps alternating the published values while the main thread renders, so each
  // Render races with Publish.
  std::thread publisher([&] {
    for (int n = 0; !done; ++n) preview.Publish(n % 2 ? valuesA : valuesB);
  });
  int mixed = 0;
  for (int n = 0; n < 300; ++n) {
    TBitmap24 frame(64, 48);
    test::FillNoise(frame, 7);
    preview.Render(frame);
    if (!test::SamePixels(frame, frameA) && !test::SamePixels(frame, frameB)) ++mixed;
  }
  // The flag stops the publisher and join waits for it before preview, which the lambda refers to,
  // goes out of scope.
  done = true;
  publisher.join();
  EXPECT_EQ(mixed, 0);
}

}  // namespace
}  // namespace zanto::tools
