// The effects and watermark dialog on real clips: what it shows for a row, its buttons, what OK
// and Cancel leave in the record, the live preview's positions, and a conversion afterwards that
// carries the effect, the text and a PNG picture with transparency into the encoded frames.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "WindowTestSupport.h"
#include "app/BatchDriver.h"
#include "app/FileList.h"
#include "app/Settings.h"
#include "app/ui/WaterMarkCommand.h"
#include "engine/FFmpegEngine.h"
#include "formats/FormatStore.h"
#include "platform/MainThread.h"
#include "player/PreviewPlayer.h"
#include "support/FFprobe.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "tools/ui/WaterMarkWindow.h"

namespace zanto::app {
namespace {

using namespace std::chrono_literals;
using test::App;
using test::WaitFor;
using tools::TfrmWaterMark;
using tools::TFramePoint;

// A clip made for one test: test pattern or a plain colour, long enough to keep playing while a
// test works the dialog.
std::string MakeClip(const test::TempDir& dir, const std::string& name, const std::string& source) {
  const std::string file = dir.File(name);
  const int status = test::RunCommand("ffmpeg -nostdin -loglevel error -y -f lavfi -i " + source +
                                      " -c:v libx264 -preset veryfast -pix_fmt yuv420p " + test::ShellQuote(file));
  // A failed ffmpeg run is reported with its lavfi source, but the path is still returned, so the
  // caller's own checks fail on the missing file.
  EXPECT_EQ(status, 0) << source;
  return file;
}

// A PNG of 80 x 40 whose left half is opaque red and whose right half is fully transparent.
std::string MakeHalfTransparentPng(const test::TempDir& dir) {
  const std::string file = dir.File("logo.png");
  // Format_ARGB32 keeps the alpha channel, so the saved PNG really has a transparent half.
  QImage image(80, 40, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  // Only columns 0 to 39 are painted, so the transparent right half covers x 40 to 79.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) image.setPixel(x, y, qRgba(255, 0, 0, 255));
  EXPECT_TRUE(image.save(QString::fromStdString(file), "PNG"));
  return file;
}

// The fixture shares one TFileList. probePlayer_ is used only to load the player libraries when
// TPreviewPlayer reports them unloaded; the || skips the load otherwise.
class WaterMarkWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    App();
    ASSERT_TRUE(player::TPreviewPlayer::LibrariesLoaded() || probePlayer_.LoadLibraries(""));
  }

  // Adds the file with duration -1, no name and zoom "lbox", then selects the row so the dialog
  // command works on it.
  int AddRow(const std::string& file) {
    const int row = list_.Add(file, -1, "", "lbox");
    list_.Select(row);
    return row;
  }
  // Returns a reference into the list's row. Values set before Run are what the dialog reads, and
  // values read after Run are what OK stored.
  TlvFilesRecord& Record(int row) { return *list_.Row(row).Record; }

  // Opens the dialog on the row through the main window's command and works it with act.
  bool Run(int row, const std::function<void(TfrmWaterMark&)>& act) {
    bool result = false;
    // WorkModalDialog runs the command that opens the modal dialog and works it with act. acted is
    // false when no such dialog appeared, and result is whatever RunWaterMarkDialog returned.
    const bool acted = test::WorkModalDialog<TfrmWaterMark>(
        [&] { result = RunWaterMarkDialog(nullptr, list_, row, nullptr); }, act);
    EXPECT_TRUE(acted);
    return result;
  }

  // Waits until the dialog's player plays its file and the hook has drawn frames.
  static bool WaitPlaying(TfrmWaterMark& dialog) {
    // Both conditions are needed: the player must report Playing and also have a hook, because the
    // preview positions checked later come from the hook's drawn frames.
    const bool playing = WaitFor([&] { return dialog.Player().Playing() && dialog.Player().Hook(); }, 60000);
    // On failure the message carries the player's last error and state, to tell a load failure
    // from a slow start.
    EXPECT_TRUE(playing) << dialog.Player().LastErrorMessage() << " state " << dialog.Player().State();
    return playing;
  }

  player::TPreviewPlayer probePlayer_;
  TFileList list_;
};

TEST_F(WaterMarkWindowTest, FreshRowShowsTheRecordsValuesAndOkKeepsTheEffectsOff) {
  const int row = AddRow(test::Fixture("clip.mp4"));
  // A copy, taken before the dialog, to compare Render against after OK.
  const TlvFilesRecord before = Record(row);
  const bool ok = Run(row, [](TfrmWaterMark& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Water Mark  " + test::Fixture("clip.mp4"));
    EXPECT_EQ(d.pgcPages->tabText(d.pgcPages->currentIndex()), "Add Image");
    EXPECT_EQ(d.trcBrightness->value(), 255);
    EXPECT_EQ(d.spedtBrightness->value(), 255);
    EXPECT_EQ(d.trcContrast->value(), 0);
    EXPECT_EQ(d.trcSaturation->value(), 255);
    EXPECT_EQ(d.spedtSaturation->value(), 255);
    EXPECT_EQ(d.trcExposure->value(), 0);
    EXPECT_EQ(d.trcImageAlpha->value(), 168);
    EXPECT_TRUE(d.rbTransparent1->isChecked());
    EXPECT_EQ(d.suiFontSizeCmb->count(), 64);
    EXPECT_EQ(d.suiFontSizeCmb->currentIndex(), -1);
    EXPECT_EQ(d.suiColorBoxcmb->currentIndex(), -1);
    // Both bars start disabled: there is no text yet, and no picture file, so neither position nor
    // picture alpha applies.
    EXPECT_FALSE(d.trcTextHoriz->isEnabled());
    EXPECT_FALSE(d.trcImageAlpha->isEnabled());
    EXPECT_EQ(d.chkProcessText->text(), "Process  Added Text");
    d.btnOk->click();
  });
  EXPECT_TRUE(ok);
  // OK with untouched controls must store exactly the Render values the record had, and no frame
  // edit at all.
  EXPECT_EQ(Record(row).Render, before.Render);
  EXPECT_TRUE(Record(row).HasNoFrameEdits());
}

TEST_F(WaterMarkWindowTest, ResetThenOkStoresTheEffectsOff) {
  const int row = AddRow(test::Fixture("clip.mp4"));
  Record(row).Render.Brightness = 40;
  Record(row).Render.Contrast = -30;
  Record(row).Render.Saturation = 500;
  Record(row).Render.Exposure = 100;
  // The chained assignment sets both flags true, so Reset has something to clear.
  Record(row).Render.ProcessText = Record(row).Render.ProcessImage = true;
  Run(row, [](TfrmWaterMark& d) {
    EXPECT_EQ(d.spedtBrightness->value(), 40);
    EXPECT_EQ(d.spedtContrast->value(), -30);
    // Reset brings the number boxes and bars back to the neutral values a fresh row shows:
    // brightness and saturation 255, contrast and exposure 0.
    d.btnReset->click();
    EXPECT_EQ(d.spedtBrightness->value(), 255);
    EXPECT_EQ(d.trcSaturation->value(), 255);
    EXPECT_EQ(d.spedtExposure->value(), 0);
    EXPECT_FALSE(d.chkProcessImage->isChecked());
    d.btnOk->click();
  });
  const tools::TRenderValues& r = Record(row).Render;
  EXPECT_EQ(r.Brightness, 255);
  EXPECT_EQ(r.Contrast, 0);
  EXPECT_EQ(r.Saturation, 255);
  EXPECT_EQ(r.Exposure, 0);
  EXPECT_FALSE(r.ProcessText);
  EXPECT_FALSE(r.ProcessImage);
}

TEST_F(WaterMarkWindowTest, BarsAndNumberBoxesMirrorEachOther) {
  const int row = AddRow(test::Fixture("clip.mp4"));
  Run(row, [](TfrmWaterMark& d) {
    d.trcContrast->setValue(37);
    EXPECT_EQ(d.spedtContrast->value(), 37);
    // One step up from the fresh value 0 gives 1 in the mirrored bar.
    d.spedtExposure->stepUp();
    EXPECT_EQ(d.trcExposure->value(), 1);
    // The preview hook gets the values at once.
    EXPECT_EQ(d.Preview().Values().Render.Contrast, 37);
    EXPECT_EQ(d.Preview().Values().Render.Exposure, 1);
    d.btnCancel->click();
  });
  EXPECT_EQ(Record(row).Render.Contrast, 0);  // Cancel leaves the record alone
}

TEST_F(WaterMarkWindowTest, ClearImageGivesAlpha125AndNoPicture) {
  test::TempDir dir;
  const int row = AddRow(test::Fixture("clip.mp4"));
  // With a picture file set, the alpha bar starts enabled and shows the stored 200.
  Record(row).Render.ImageFile = MakeHalfTransparentPng(dir);
  Record(row).Render.ImageAlpha = 200;
  Record(row).ImageHorzPercent = 40;
  Run(row, [](TfrmWaterMark& d) {
    EXPECT_EQ(d.trcImageAlpha->value(), 200);
    EXPECT_EQ(d.trcImageHoriz->value(), 40);
    EXPECT_TRUE(d.trcImageAlpha->isEnabled());
    // Clearing empties the file name, resets alpha to 125 in both bar and box and disables the
    // bar. After OK the stored horizontal position drops from 40 to 0.
    d.btnClearImage->click();
    EXPECT_EQ(d.trcImageAlpha->value(), 125);
    EXPECT_EQ(d.edtImageAlpha->text(), "125");
    EXPECT_EQ(d.edtAddImage->text(), "");
    EXPECT_FALSE(d.trcImageAlpha->isEnabled());
    d.btnOk->click();
  });
  EXPECT_EQ(Record(row).Render.ImageAlpha, 125);
  EXPECT_EQ(Record(row).Render.ImageFile, "");
  EXPECT_EQ(Record(row).ImageHorzPercent, 0);
}

TEST_F(WaterMarkWindowTest, BoldClickedTwiceLeavesTheFontWithoutBold) {
  const int row = AddRow(test::Fixture("clip.mp4"));
  Run(row, [](TfrmWaterMark& d) {
    d.edtFont->setPlainText("Zanto");
    d.suiChkBold->click();
    EXPECT_TRUE(d.edtFont->font().bold());
    d.suiChkBold->click();
    EXPECT_FALSE(d.edtFont->font().bold());
    d.btnOk->click();
  });
  EXPECT_EQ(Record(row).Render.WatermarkText, "Zanto");
  EXPECT_FALSE(Record(row).Render.WatermarkFont.Bold);
}

TEST_F(WaterMarkWindowTest, CaptionOfASixtyCharacterPath) {
  // "/tmp/" (5) plus 51 'v' plus ".avi" (4) gives exactly 60 characters.
  const std::string path = "/tmp/" + std::string(51, 'v') + ".avi";
  ASSERT_EQ(path.size(), 60u);
  tools::TWaterMarkRecord record;
  record.SourceFile = path;
  // The dialog is built straight from a TWaterMarkRecord, without the list or the command.
  TfrmWaterMark dialog(record);
  // The caption keeps the first 50 characters ("/tmp/" and 45 'v'), then "..." and the extension
  // "avi", followed by two spaces.
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Water Mark  " + path.substr(0, 50) + "...avi  ");
}

TEST_F(WaterMarkWindowTest, TextAtHalfOfA640PixelVideoStoresX320) {
  test::TempDir dir;
  // testsrc at 640x360, 25 frames a second for 20 s, so the label below reads 00:00:20.
  const int row = AddRow(MakeClip(dir, "wide.mp4", "testsrc=size=640x360:rate=25:duration=20"));
  Run(row, [](TfrmWaterMark& d) {
    ASSERT_TRUE(WaitPlaying(d));
    // While playing, Play is disabled and Pause enabled.
    EXPECT_FALSE(d.btnPlay->isEnabled());
    EXPECT_TRUE(d.btnPause->isEnabled());
    EXPECT_TRUE(d.lblLength->text().startsWith("Duration:    00:00:2"));
    d.pgcPages->setCurrentIndex(0);
    d.edtFont->setPlainText("Zanto");
    // Typing text is what enables the text position bar.
    EXPECT_TRUE(d.trcTextHoriz->isEnabled());
    d.trcTextHoriz->setValue(50);
    EXPECT_EQ(d.edtTextHoriz->text(), "50");
    // 50 percent of the 640-pixel width gives x = 320; the vertical bar left at 0 gives y = 0.
    ASSERT_TRUE(WaitFor([&] { return d.Preview().TextPosition() == TFramePoint{320, 0}; }, 60000));
    EXPECT_TRUE(WaitFor([&] { return d.lblPTS->text().startsWith("Time:    "); }, 60000));
    d.btnOk->click();
  });
  EXPECT_EQ(Record(row).TextHorzPercent, 50);
  EXPECT_EQ(Record(row).Render.TextX, 320);
  EXPECT_EQ(Record(row).Render.TextY, 0);
}

TEST_F(WaterMarkWindowTest, PictureChooserOffersBitmapPngAndJpeg) {
  const QString filter = tools::WaterMarkPictureFilter();
  EXPECT_TRUE(filter.startsWith("Bitmap files (*.bmp)"));
  EXPECT_TRUE(filter.contains("*.png"));
  EXPECT_TRUE(filter.contains("*.jpg"));
}

// ---- A conversion afterwards ----

class WaterMarkConversionTest : public WaterMarkWindowTest {
 protected:
  void SetUp() override {
    WaterMarkWindowTest::SetUp();
    // The settings and format store both read the copied s.ini, so the copy must come first. The
    // driver is built last, over the same list_ that Run fills.
    std::filesystem::copy_file(test::DataDir() + "/zantowmvmp4converter.default.ini", dir_.File("s.ini"));
    settings_ = std::make_unique<TSettings>(dir_.File("s.ini"));
    settings_->SetOutPutDir(dir_.File("out"));
    settings_->Ini().WriteInteger("settings", "FormatCode", 2);  // mpeg4 320x240 + aac
    store_ = std::make_unique<formats::TFormatStore>(dir_.File("s.ini"), test::DataDir() + "/zantowmvmp4format.ini");
    ASSERT_TRUE(engine_.LoadMediaLibraries(""));
    driver_ = std::make_unique<TBatchDriver>(engine_, list_, *settings_, *store_);
  }

  // One decoded frame of the output as RGB bytes.
  std::string DecodeFrame(const std::string& file, int index) {
    // Each call overwrites the same frame.rgb, because of -y.
    const std::string raw = dir_.File("frame.rgb");
    const int status = test::RunCommand("ffmpeg -nostdin -loglevel error -y -i " + test::ShellQuote(file) +
                                        " -vf 'select=eq(n\\," + std::to_string(index) +
                                        ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 " + test::ShellQuote(raw));
    EXPECT_EQ(status, 0);
    return test::ReadFileBytes(raw);
  }

  test::TempDir dir_;
  std::unique_ptr<TSettings> settings_;
  std::unique_ptr<formats::TFormatStore> store_;
  engine::TFFmpegEngine engine_;
  std::unique_ptr<TBatchDriver> driver_;
};

struct TRgb {
  int R, G, B;
};

// Byte offset of an RGB24 pixel: for x 180, y 140 and width 320, (140 × 320 + 180) × 3 = 134940.
TRgb PixelOf(const std::string& rgb, int width, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * width + x) * 3;
  return {static_cast<uint8_t>(rgb[at]), static_cast<uint8_t>(rgb[at + 1]), static_cast<uint8_t>(rgb[at + 2])};
}

TEST_F(WaterMarkConversionTest, EffectTextAndPngPictureReachTheEncodedFrames) {
  const std::string png = MakeHalfTransparentPng(dir_);
  // Plain mid grey (128), so every change in the output comes from the edits.
  const int row = AddRow(MakeClip(dir_, "grey.mp4", "color=c=0x808080:size=320x240:rate=25:duration=20"));
  const bool ok = Run(row, [&](TfrmWaterMark& d) {
    ASSERT_TRUE(WaitPlaying(d));
    // Effect: brightness 128 halves every value (128 becomes 64).
    d.trcBrightness->setValue(128);
    // Text: large white letters at the top left.
    d.edtFont->setPlainText("WWWW");
    // Picks the entries by their text, not by a fixed index in the size and colour lists.
    d.suiFontSizeCmb->setCurrentIndex(d.suiFontSizeCmb->findText("40"));
    d.suiColorBoxcmb->setCurrentIndex(d.suiColorBoxcmb->findText("White"));
    // Picture: the PNG in the middle, fully opaque where the file is.
    d.SetImageFile(QString::fromStdString(png));
    d.trcImageAlpha->setValue(255);
    d.rbTransparent1->setChecked(true);
    d.trcImageHoriz->setValue(50);
    d.trcImageVert->setValue(50);
    // ImagePosition is the picture's top-left corner: 50 percent of 320 by 240 is (160, 120). The
    // 80×40 picture then spans x 160 to 239 and y 120 to 159, with its red half ending at x 199.
    ASSERT_TRUE(WaitFor([&] { return d.Preview().ImagePosition() == TFramePoint{160, 120}; }, 60000));
    d.btnOk->click();
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(Record(row).Render.ImageX, 160);
  EXPECT_EQ(Record(row).Render.ImageY, 120);
  EXPECT_EQ(Record(row).Render.ImageFile, png);
  EXPECT_EQ(Record(row).Render.WatermarkFont.Size, 40);
  EXPECT_EQ(Record(row).Render.WatermarkFont.Color, tools::ColorValue(255, 255, 255));

  ASSERT_TRUE(driver_->Start());
  // Pumps the main thread until the batch driver is idle again, for at most 300 s.
  ASSERT_TRUE(platform::TMainThread::WaitPumping([&] { return driver_->State() == bsIdle; }, 300s));
  const auto outputs = test::FileNamesIn(dir_.File("out"));
  ASSERT_EQ(outputs.size(), 1u);
  const std::string output = dir_.File("out/" + outputs[0]);
  const auto probe = test::FFprobe(output);
  ASSERT_TRUE(probe.Ok);
  ASSERT_NE(probe.First("video"), nullptr);
  ASSERT_EQ(probe.First("video")->Width, 320);
  ASSERT_EQ(probe.First("video")->Height, 240);

  // At 25 frames a second, frame 12 lies just under half a second into the output.
  const std::string frame = DecodeFrame(output, 12);
  // 320 × 240 × 3 = 230400 bytes for one RGB24 frame.
  ASSERT_EQ(frame.size(), 320u * 240 * 3);
  auto near = [](TRgb p, TRgb want, int tolerance) {
    return std::abs(p.R - want.R) <= tolerance && std::abs(p.G - want.G) <= tolerance &&
           std::abs(p.B - want.B) <= tolerance;
  };
  // The effect: the grey background is darkened from 128 to 64.
  const TRgb background = PixelOf(frame, 320, 250, 200);
  EXPECT_TRUE(near(background, {64, 64, 64}, 10)) << background.R << "," << background.G << "," << background.B;
  // The picture's opaque half is red over the darkened grey ((64 + 255 x 255) >> 8 = 254 for red).
  const TRgb red = PixelOf(frame, 320, 180, 140);
  EXPECT_TRUE(near(red, {254, 0, 0}, 40)) << red.R << "," << red.G << "," << red.B;
  // Its transparent half leaves the frame as the effect made it.
  const TRgb clear = PixelOf(frame, 320, 220, 140);
  EXPECT_TRUE(near(clear, {64, 64, 64}, 10)) << clear.R << "," << clear.G << "," << clear.B;
  // The text: white ink in the top-left corner, drawn after the effect (not darkened).
  int whiteInk = 0;
  // Counts near-white pixels in the 200×60 top-left area. Darkened grey at about 64 can't pass the
  // >200 test, so only the text drawn after the effect is counted.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      const TRgb p = PixelOf(frame, 320, x, y);
      if (p.R > 200 && p.G > 200 && p.B > 200) ++whiteInk;
    }
  EXPECT_GT(whiteInk, 100);
}

}  // namespace
}  // namespace zanto::app
