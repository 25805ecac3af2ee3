// The trim and crop dialogs on a real 60 s clip, opened through the main window's edit
// commands, and a conversion afterwards that carries the stored range and crop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "app/BatchDriver.h"
#include "app/FileList.h"
#include "app/Settings.h"
#include "app/ui/EditCommands.h"
#include "engine/FFmpegEngine.h"
#include "formats/FormatStore.h"
#include "platform/MainThread.h"
#include "player/PlayTime.h"
#include "player/ui/PlayerPanel.h"
#include "support/FFprobe.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "tools/ui/CropWindow.h"
#include "tools/ui/TrimWindow.h"

namespace zanto::app {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::App;
using test::WaitFor;

constexpr int64_t kSecond = 1000000;
constexpr int kIpodMpeg4 = 2;  // mpeg4 320x240, quick to encode

// A 60 s grey 640x480 clip at 5 pictures a second with a key picture every second: a red band
// over the top 18 rows (what a crop of 18 removes) and, for the first 10 s only, a blue band
// over the bottom 80 rows (what a start at 10 s leaves out). Made once for all tests.
const std::string& Clip() {
  static test::TempDir dir;
  static const std::string file = [] {
    const std::string path = dir.File("sixty.mp4");
    const std::string cmd =
        "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
        "\"color=c=gray:s=640x480:r=5:d=60,"
        "drawbox=x=0:y=0:w=640:h=18:color=red:t=fill,"
        "drawbox=x=0:y=400:w=640:h=80:color=blue:t=fill:enable='lt(t,10)'\" "
        "-c:v mpeg4 -g 5 -q:v 4 -pix_fmt yuv420p " + test::ShellQuote(path);
    EXPECT_EQ(test::RunCommand(cmd), 0);
    return path;
  }();
  return file;
}

struct TRgb {
  int R = 0, G = 0, B = 0;
};

// The first picture of a video file, decoded by the ffmpeg program into RGB bytes.
std::vector<TRgb> FirstPicture(const std::string& file, int width, int height) {
  std::string bytes;
  const std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -i " +
                          test::ShellQuote(file) + " -frames:v 1 -f rawvideo -pix_fmt rgb24 -";
  EXPECT_EQ(test::RunCommand(cmd, &bytes), 0);
  std::vector<TRgb> pixels;
  if (bytes.size() != static_cast<size_t>(width * height * 3)) {
    ADD_FAILURE() << "decoded " << bytes.size() << " bytes";
    return pixels;
  }
  for (size_t i = 0; i + 2 < bytes.size(); i += 3)
    pixels.push_back({static_cast<uint8_t>(bytes[i]), static_cast<uint8_t>(bytes[i + 1]),
                      static_cast<uint8_t>(bytes[i + 2])});
  return pixels;
}

bool IsGrey(const TRgb& p) {
  return std::abs(p.R - p.G) < 30 && std::abs(p.G - p.B) < 30 && p.G > 80 && p.G < 180;
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Drags with the left button from `from` to `to`, both in the tracker's coordinates at the
// press (the control moves under the mouse, so later points are measured from where it is).
void Drag(tools::TRectTracker* tracker, QPoint from, QPoint to) {
  SendMouse(tracker, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  const QPoint origin = tracker->pos();
  SendMouse(tracker, QEvent::MouseMove, to - (tracker->pos() - origin), Qt::NoButton, Qt::LeftButton);
  const QPoint last = to - (tracker->pos() - origin);
  SendMouse(tracker, QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton);
}

class TrimCropWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    App();
    ASSERT_FALSE(Clip().empty());
    host_.resize(800, 600);
    host_.show();
    list_.Add(Clip(), 60 * kSecond, "sixty.mp4", "lbox");
    dialogs_.OnRowChanged = [this](int row) { changedRows_.push_back(row); };
  }
  TlvFilesRecord& Record() { return *list_.Row(0).Record; }

  // Runs the trim command and works the dialog with `act` once its file is open.
  bool Trim(const std::function<void(tools::TfrmTrim&)>& act) {
    bool stored = false;
    const bool acted = test::WorkModalDialog<tools::TfrmTrim>(
        [&] { stored = dialogs_.RunTrim(list_, nullptr); },
        [&](tools::TfrmTrim& dlg) {
          ASSERT_TRUE(WaitFor([&] { return dlg.Model().Duration() > 0; }));
          act(dlg);
        });
    EXPECT_TRUE(acted);
    return stored;
  }
  bool Crop(const std::function<void(tools::TfrmCrop&)>& act) {
    bool stored = false;
    const bool acted = test::WorkModalDialog<tools::TfrmCrop>(
        [&] { stored = dialogs_.RunCrop(list_, nullptr); },
        [&](tools::TfrmCrop& dlg) {
          ASSERT_GT(dlg.Model().Area().Width, 0);
          act(dlg);
        });
    EXPECT_TRUE(acted);
    return stored;
  }

  // Pauses the trim dialog's playback at about `at` and takes that position with `button`.
  static int64_t TakePosition(tools::TfrmTrim& dlg, QPushButton* button, int64_t at) {
    if (dlg.sbtnPause->isEnabled()) dlg.sbtnPause->click();
    dlg.Player().Seek(0, true, at);
    EXPECT_TRUE(WaitFor([&] {
      const int64_t p = dlg.Player().CurrentPosition();
      return p >= at - kSecond / 2 && p <= at + kSecond / 2;
    })) << dlg.Player().CurrentPosition();
    const int64_t taken = dlg.Player().CurrentPosition();
    button->click();
    return taken;
  }

  app::TApplication& app_ = App();  // before any widget
  QWidget host_;
  TFileList list_;
  TEditDialogs dialogs_{&host_};
  std::vector<int> changedRows_;
};

TEST_F(TrimCropWindowTest, TrimStoresTheChosenRangeAndTheConversionConvertsIt) {
  int64_t start = 0, end = 0;
  Record().CropTop = 18;  // a crop stored earlier: the conversion below carries it too
  Record().CropTopShown = 10;
  ASSERT_TRUE(Trim([&](tools::TfrmTrim& dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Trim");
    EXPECT_EQ(dlg.lblSourceName->text(), "sixty.mp4");
    EXPECT_EQ(dlg.lblLength->text(), "Duration:    00:01:00.000");
    start = TakePosition(dlg, dlg.btnStartOk, 10 * kSecond);
    end = TakePosition(dlg, dlg.btnEndOk, 25 * kSecond);
    EXPECT_EQ(dlg.edtStartTime->text().toStdString(), player::FormatPlayTime(start));
    EXPECT_EQ(dlg.edtEndTime->text().toStdString(), player::FormatPlayTime(end));
    EXPECT_EQ(dlg.edtTrimLength->text().toStdString(), player::FormatPlayTime(end - start));
    dlg.btnOk->click();
  }));
  EXPECT_EQ(Record().TrimStart, start);
  EXPECT_EQ(Record().TrimLength, end - start);
  EXPECT_EQ(list_.Row(0).SubItems[colTrimmedLength], std::to_string((end - start) / kSecond));
  EXPECT_EQ(changedRows_, std::vector<int>{0});

  // The batch converts exactly that part, with the crop.
  test::TempDir out;
  fs::copy_file(test::DataDir() + "/zantowmvmp4converter.default.ini", out.File("s.ini"));
  TSettings settings(out.File("s.ini"));
  settings.SetOutPutDir(out.File("out"));
  settings.Ini().WriteInteger("settings", "FormatCode", kIpodMpeg4);
  formats::TFormatStore store(out.File("s.ini"), test::DataDir() + "/zantowmvmp4format.ini");
  engine::TFFmpegEngine engine;
  ASSERT_TRUE(engine.LoadMediaLibraries(""));
  TBatchDriver driver(engine, list_, settings, store);
  ASSERT_TRUE(driver.Start());
  ASSERT_TRUE(platform::TMainThread::WaitPumping([&] { return driver.State() == bsIdle; }, 300s));
  const std::vector<std::string> files = test::FileNamesIn(out.File("out"));
  ASSERT_EQ(files.size(), 1u);
  const std::string converted = out.File("out/" + files[0]);
  const auto probe = test::FFprobe(converted);
  ASSERT_TRUE(probe.Ok);
  const auto* video = probe.First("video");
  ASSERT_NE(video, nullptr);
  EXPECT_NEAR(video->KnownDuration(), (end - start) / 1e6, 0.25);
  ASSERT_EQ(video->Width, 320);
  ASSERT_EQ(video->Height, 240);
  // The first picture is from after 10 s (no blue band) and without the red top rows (the
  // letter box leaves a bar of two rows above and below the picture).
  const auto pixels = FirstPicture(converted, 320, 240);
  ASSERT_EQ(pixels.size(), 320u * 240u);
  for (int x : {20, 160, 300}) {
    EXPECT_TRUE(IsGrey(pixels[static_cast<size_t>(6 * 320 + x)])) << "top rows, x " << x;
    EXPECT_TRUE(IsGrey(pixels[static_cast<size_t>(225 * 320 + x)])) << "bottom rows, x " << x;
  }
}

TEST_F(TrimCropWindowTest, ReopeningShowsTheStoredRangeAndCancelKeepsIt) {
  Record().TrimStart = 5 * kSecond;
  Record().TrimLength = 10 * kSecond;
  EXPECT_FALSE(Trim([](tools::TfrmTrim& dlg) {
    EXPECT_EQ(dlg.edtStartTime->text(), "00:00:05.000");
    EXPECT_EQ(dlg.edtEndTime->text(), "00:00:15.000");
    EXPECT_EQ(dlg.edtTrimLength->text(), "00:00:10.000");
    EXPECT_EQ(dlg.trcPreview->maximum(), 372);
    EXPECT_EQ(dlg.trcPreview->SelStart(), 31);
    EXPECT_EQ(dlg.trcPreview->SelEnd(), 93);
    dlg.btnCancel->click();
  }));
  EXPECT_EQ(Record().TrimStart, 5 * kSecond);
  EXPECT_EQ(Record().TrimLength, 10 * kSecond);
  EXPECT_EQ(list_.Row(0).SubItems[colTrimmedLength], "60");
  EXPECT_TRUE(changedRows_.empty());
  // The dialog is made once and reused; closing it ended its playback.
  tools::TfrmTrim* first = dialogs_.TrimDialog();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(WaitFor([&] { return !first->Player().Playing(); }));
  // Reset gives the whole file: both values 0, the column the whole duration.
  EXPECT_TRUE(Trim([](tools::TfrmTrim& dlg) {
    dlg.btnDefault->click();
    EXPECT_EQ(dlg.edtStartTime->text(), "00:00:00");
    EXPECT_EQ(dlg.edtEndTime->text(), "00:01:00.000");
    EXPECT_EQ(dlg.trcPreview->SelEnd(), 372);
    dlg.btnOk->click();
  }));
  EXPECT_EQ(dialogs_.TrimDialog(), first);
  EXPECT_EQ(Record().TrimStart, 0);
  EXPECT_EQ(Record().TrimLength, 0);
  EXPECT_EQ(list_.Row(0).SubItems[colTrimmedLength], "60");
}

TEST_F(TrimCropWindowTest, AnEndBeforeTheStartConvertsFromTheStartToTheEnd) {
  int64_t start = 0;
  ASSERT_TRUE(Trim([&](tools::TfrmTrim& dlg) {
    start = TakePosition(dlg, dlg.btnStartOk, 30 * kSecond);
    TakePosition(dlg, dlg.btnEndOk, 20 * kSecond);
    dlg.btnOk->click();
  }));
  EXPECT_EQ(Record().TrimStart, start);
  EXPECT_EQ(Record().TrimLength, 0);
  EXPECT_EQ(list_.Row(0).SubItems[colTrimmedLength], "60");
}

TEST_F(TrimCropWindowTest, ThePreviewShowsTheStoredCropFrame) {
  Record().CropLeft = 160;  // the frame's left line runs down the picture at x = 160
  ASSERT_FALSE(Trim([](tools::TfrmTrim& dlg) {
    player::TPlayerPanel* panel = dlg.pnlPreview;
    auto greenAtLine = [&] {
      const player::TDisplayImagePtr image = panel->LatestImage();
      if (!image || image->Target.Width <= 0 || dlg.Hook().Frames() == 0) return false;
      const platform::TBitmap24& b = image->Bitmap;
      const int x = 160 * b.Width() / 640;
      for (int dx = -2; dx <= 3; ++dx) {
        const uint8_t* p = b.ScanLine(b.Height() / 2) + 3 * (x + dx);
        if (p[1] > 90 && p[0] < 70 && p[2] < 70) return true;  // BGR
      }
      return false;
    };
    EXPECT_TRUE(WaitFor(greenAtLine));
    dlg.btnCancel->click();
  }));
}

TEST_F(TrimCropWindowTest, CropUpTenOnA640x480PictureStoresEighteen) {
  Record().ZoomMode = "lbox";
  ASSERT_TRUE(Crop([](tools::TfrmCrop& dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Crop");
    // FitRect gives (16, 0)-(354, 253) in the image; one pixel in on every side.
    EXPECT_EQ(dlg.Model().Area(),
              (tools::TPictureArea{tools::TfrmCrop::kImageLeft + 17, tools::TfrmCrop::kImageTop + 1, 336, 251}));
    EXPECT_EQ(dlg.RectTracker->Bounds(), (tools::TTrackerBounds{dlg.Model().Area().Left, dlg.Model().Area().Top, 336, 251}));
    EXPECT_EQ(dlg.cmbZoom->currentIndex(), 1);
    for (int i = 0; i < 10; ++i) dlg.spnUp->stepUp();
    EXPECT_EQ(dlg.RectTracker->y(), dlg.Model().Area().Top + 10);
    // The hook's pictures reach the preview image.
    EXPECT_TRUE(WaitFor([&] { return dlg.Hook().Frames() > 0; }));
    dlg.btnOk->click();
  }));
  EXPECT_EQ(Record().CropTopShown, 10);
  EXPECT_EQ(Record().CropTop, 18);
  EXPECT_EQ(Record().CropBottom, 0);
  EXPECT_EQ(Record().CropLeft, 0);
  EXPECT_EQ(Record().ZoomMode, "lbox");
  EXPECT_EQ(changedRows_, std::vector<int>{0});
  // Reopened, the dialog shows the stored border (a new dialog object).
  QPointer<tools::TfrmCrop> first = dialogs_.CropDialog();
  EXPECT_FALSE(Crop([](tools::TfrmCrop& dlg) {
    EXPECT_EQ(dlg.spnUp->value(), 10);
    EXPECT_EQ(dlg.RectTracker->y(), dlg.Model().Area().Top + 10);
    dlg.btnCancel->click();
  }));
  EXPECT_TRUE(first.isNull());
  EXPECT_NE(dialogs_.CropDialog(), nullptr);
}

TEST_F(TrimCropWindowTest, DraggingPastTheEdgesAndSteppingAtTheSmallestSize) {
  ASSERT_TRUE(Crop([](tools::TfrmCrop& dlg) {
    const tools::TPictureArea area = dlg.Model().Area();
    tools::TRectTracker* t = dlg.RectTracker;
    dlg.spnLeft->setValue(20);
    dlg.spnUp->setValue(15);
    ASSERT_EQ(t->x(), area.Left + 20);
    const int right = t->x() + t->width();
    // The left edge dragged 40 pixels out, past the picture: it stays at the last border.
    const int my = (t->height() + 1) / 2 - 3;
    Drag(t, {1, my + 1}, {-40, my + 1});
    EXPECT_EQ(dlg.spnLeft->value(), 20);
    EXPECT_EQ(t->x(), area.Left + 20);
    EXPECT_EQ(t->x() + t->width(), right);
    // The top edge dragged past the top snaps to it.
    const int mx = (t->width() + 1) / 2 - 3;
    Drag(t, {mx + 1, 1}, {mx + 1, -40});
    EXPECT_EQ(dlg.spnUp->value(), 0);
    EXPECT_EQ(t->y(), area.Top);
    // A move inside the picture reads the borders off the tracker.
    dlg.spnDown->setValue(20);
    Drag(t, {t->width() / 2, t->height() / 2}, {t->width() / 2 - 5, t->height() / 2 + 7});
    EXPECT_EQ(dlg.spnLeft->value(), 15);
    EXPECT_EQ(dlg.spnUp->value(), 7);
    EXPECT_EQ(dlg.spnDown->value(), 13);
    // Moved past the bottom, it goes back to where the drag started, down to the bottom edge.
    Drag(t, {t->width() / 2, t->height() / 2}, {t->width() / 2, t->height() / 2 + 30});
    EXPECT_EQ(dlg.spnUp->value(), 7);
    EXPECT_EQ(dlg.spnDown->value(), 0);
    // Down until the rectangle is 10 high; then Up refuses to step further.
    dlg.spnDown->setValue(area.Height - dlg.spnUp->value() - 10);
    ASSERT_EQ(t->height(), 10);
    const int up = dlg.spnUp->value();
    dlg.spnUp->stepUp();
    EXPECT_EQ(dlg.spnUp->value(), up);
    EXPECT_EQ(t->height(), 10);
    dlg.spnUp->stepDown();
    EXPECT_EQ(dlg.spnUp->value(), up - 1);
    EXPECT_EQ(t->height(), 11);
    // Reset: all four 0, the tracker over the whole picture area.
    dlg.btnReset->click();
    for (QSpinBox* s : {dlg.spnUp, dlg.spnDown, dlg.spnLeft, dlg.spnRight}) EXPECT_EQ(s->value(), 0);
    EXPECT_EQ(t->Bounds(), (tools::TTrackerBounds{area.Left, area.Top, area.Width, area.Height}));
    dlg.spnRight->setValue(30);
    dlg.btnOk->click();
  }));
  EXPECT_EQ(Record().CropRightShown, 30);
  EXPECT_EQ(Record().CropRight, 56);  // 30 x 640 / 336 = 57.1, nearest 57, even 56
  EXPECT_EQ(Record().CropTop, 0);
}

TEST_F(TrimCropWindowTest, ZoomWordsWrittenBack) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"lbox", "lbox"}, {"full", "full"}, {"pan", "full"}, {"orig", "orig"}};
  for (const auto& [stored, written] : cases) {
    Record().ZoomMode = stored;
    EXPECT_TRUE(Crop([](tools::TfrmCrop& dlg) { dlg.btnOk->click(); })) << stored;
    EXPECT_EQ(Record().ZoomMode, written) << stored;
  }
}

}  // namespace
}  // namespace zanto::app
