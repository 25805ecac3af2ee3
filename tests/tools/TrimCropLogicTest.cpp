// The trim and crop dialogs' arithmetic and the rectangle tracker's geometry, without widgets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/CropModel.h"
#include "tools/EditText.h"
#include "tools/PreviewEdits.h"
#include "tools/RectTrackerGeometry.h"
#include "tools/TrimModel.h"

namespace zanto::tools {
namespace {

constexpr int64_t kSecond = 1000000;
constexpr int64_t kMinute = 60 * kSecond;

// ---- Trim ----

struct TTrimOkCase {
  const char* Name;
  int64_t Start, End, Duration;
  TTrimValues Stored;
  const char* Column;  // nullptr: the column is left alone
};

TEST(TrimOk, StoresWhatTheConversionConverts) {
  const TTrimOkCase cases[] = {
      {"10 s to 25 s", 10 * kSecond, 25 * kSecond, kMinute, {10 * kSecond, 15 * kSecond}, "15"},
      {"the whole file", 0, kMinute, kMinute, {0, 0}, "60"},
      {"end before start keeps the start, to the end", 30 * kSecond, 20 * kSecond, kMinute,
       {30 * kSecond, 0}, "60"},
      {"end within 1 ms of the end", 0, kMinute - 999, kMinute, {0, 0}, "59"},
      {"end 1 ms before the end is a length", 0, kMinute - 1000, kMinute, {0, kMinute - 1000}, "59"},
      {"start with an end 1 ms short", 5 * kSecond, kMinute - 500, kMinute, {5 * kSecond, kMinute - 500 - 5 * kSecond}, "54"},
      {"a length under 1 ms", 10 * kSecond, 10 * kSecond + 999, kMinute, {10 * kSecond, 0}, "0"},
      {"end past the duration", 10 * kSecond, kMinute + 1, kMinute, {10 * kSecond, 0}, "60"},
      {"no end chosen", 10 * kSecond, 0, kMinute, {10 * kSecond, 0}, "60"},
      {"nothing opened", 0, 0, 0, {0, 0}, nullptr},
      {"a start without a file", 3 * kSecond, 0, 0, {0, 0}, nullptr},
  };
  for (const auto& c : cases) {
    const TTrimResult r = TrimOkResult(c.Start, c.End, c.Duration);
    EXPECT_EQ(r.Values, c.Stored) << c.Name << ": " << r.Values.TrimStart << " " << r.Values.TrimLength;
    if (c.Column) {
      ASSERT_TRUE(r.TrimmedLengthText.has_value()) << c.Name;
      EXPECT_EQ(*r.TrimmedLengthText, c.Column) << c.Name;
    } else {
      EXPECT_FALSE(r.TrimmedLengthText.has_value()) << c.Name;
    }
  }
}

TEST(TrimModel, ReopeningShowsTheStoredRangeOnTheBar) {
  TTrimModel m;
  m.FileOpened(kMinute);
  EXPECT_EQ(m.StartText(), "00:00:00");
  EXPECT_EQ(m.LengthText(), "00:00:00");
  m.Load({5 * kSecond, 10 * kSecond}, 372);
  EXPECT_EQ(m.StartText(), "00:00:05.000");
  EXPECT_EQ(m.EndText(), "00:00:15.000");
  EXPECT_EQ(m.LengthText(), "00:00:10.000");
  EXPECT_EQ(m.SelStart(), 31);
  EXPECT_EQ(m.SelEnd(), 93);
  // OK without changes stores the same again.
  EXPECT_EQ(m.Ok().Values, (TTrimValues{5 * kSecond, 10 * kSecond}));
}

TEST(TrimModel, NoStoredLengthMeansTheWholeFile) {
  TTrimModel m;
  m.FileOpened(kMinute);
  m.Load({0, 0}, 372);
  EXPECT_EQ(m.End(), kMinute);
  EXPECT_EQ(m.EndText(), "00:01:00.000");
  EXPECT_EQ(m.SelStart(), 0);
  EXPECT_EQ(m.SelEnd(), 372);
  // A file without a duration leaves the bar empty instead of dividing by zero.
  m.FileOpened(0);
  m.Load({0, 0}, 372);
  EXPECT_EQ(m.SelEnd(), 0);
}

TEST(TrimModel, SettingStartAndEndFollowsThePlayingPosition) {
  TTrimModel m;
  m.FileOpened(kMinute);
  m.Load({0, 0}, 372);
  // Before playback reported a position nothing changes.
  EXPECT_FALSE(m.SetStart(0, 50));
  EXPECT_FALSE(m.SetEnd(-1, 50));
  EXPECT_EQ(m.StartText(), "00:00:00.000");
  EXPECT_TRUE(m.SetStart(10 * kSecond, 62));
  EXPECT_TRUE(m.SetEnd(25 * kSecond + 500, 155));
  EXPECT_EQ(m.StartText(), "00:00:10.000");
  EXPECT_EQ(m.EndText(), "00:00:25.000");
  EXPECT_EQ(m.LengthText(), "00:00:15.000");
  EXPECT_EQ(m.SelStart(), 62);
  EXPECT_EQ(m.SelEnd(), 155);
  // An end before the start leaves the length box as it was.
  EXPECT_TRUE(m.SetEnd(5 * kSecond, 31));
  EXPECT_EQ(m.LengthText(), "00:00:15.000");
  EXPECT_EQ(m.Ok().Values, (TTrimValues{10 * kSecond, 0}));
  m.Reset(372);
  EXPECT_EQ(m.StartText(), "00:00:00");
  EXPECT_EQ(m.EndText(), "00:01:00.000");
  EXPECT_EQ(m.LengthText(), "00:01:00.000");
  EXPECT_EQ(m.SelEnd(), 372);
  EXPECT_EQ(m.Ok().Values, (TTrimValues{0, 0}));
}

TEST(TrimBar, PositionsAndSeeks) {
  EXPECT_EQ(TrimBarPosition(kMinute / 2, kMinute, 372), 186);
  EXPECT_EQ(TrimBarPosition(kSecond, 0, 372), 0);
  EXPECT_EQ(TrimSeekPosition(93, 372, kMinute), 15 * kSecond);
  EXPECT_EQ(TrimSeekPosition(1, 3, 10), 3);  // truncated
  EXPECT_EQ(TrimSeekPosition(5, 0, kMinute), 0);
}

TEST(EditText, SourceNameShortensLongNames) {
  EXPECT_EQ(SourceNameText("/home/ann/videos/holiday.mp4"), "holiday.mp4");
  const std::string fifty(46, 'a');
  EXPECT_EQ(SourceNameText("/x/" + fifty + ".mp4"), fifty + ".mp4");
  const std::string longName = std::string(44, 'b') + "cdefgh.mkv";  // 54 characters
  EXPECT_EQ(SourceNameText("/x/" + longName), std::string(44, 'b') + "...mkv  ");
}

// ---- Tracker geometry ----

TEST(TrackerGeometry, HitTestZonesOnA65Square) {
  struct TCase {
    int X, Y;
    TTrackerZone Zone;
  };
  // 65 x 65: handles at 0, 30 (ceil(65/2) - 3) and 60; the move zone is 2..63.
  const TCase cases[] = {
      {0, 0, tzTopLeft},       {4, 4, tzTopLeft},         {5, 5, tzMove},
      {64, 64, tzBottomRight}, {60, 60, tzBottomRight},   {0, 64, tzBottomLeft},
      {64, 0, tzTopRight},     {0, 30, tzLeft},           {4, 34, tzLeft},
      {0, 35, tzNone},         {64, 32, tzRight},         {30, 0, tzTop},
      {34, 64, tzBottom},      {32, 32, tzMove},          {2, 20, tzMove},
      {1, 20, tzNone},         {63, 20, tzNone},          {62, 62, tzBottomRight},
      {29, 1, tzNone},         {35, 0, tzNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TrackerHitTest(c.X, c.Y, 65, 65), c.Zone) << c.X << "," << c.Y;
  // Where handles overlap on the smallest tracker, the corners win in their order.
  EXPECT_EQ(TrackerHitTest(4, 4, 10, 10), tzTopLeft);
  EXPECT_EQ(TrackerHitTest(5, 5, 10, 10), tzBottomRight);
  EXPECT_EQ(TrackerHitTest(0, 5, 10, 10), tzBottomLeft);
  EXPECT_EQ(TrackerHitTest(5, 0, 10, 10), tzTopRight);
}

TEST(TrackerGeometry, CursorsFollowTheZones) {
  const TTrackerCursor expected[] = {tcSizeWE,   tcSizeWE,   tcSizeNS,   tcSizeNS, tcSizeNWSE,
                                     tcSizeNESW, tcSizeNESW, tcSizeNWSE, tcSizeAll, tcDefault};
  for (int z = 0; z <= tzNone; ++z)
    EXPECT_EQ(TrackerCursor(static_cast<TTrackerZone>(z)), expected[z]) << z;
}

TEST(TrackerGeometry, HandlesAndInnerRectangle) {
  const auto h = TrackerHandles(65, 40);
  EXPECT_EQ(h[1], (platform::TRect{0, 17, 5, 22}));   // left-middle: ceil(40/2) - 3
  EXPECT_EQ(h[4], (platform::TRect{30, 35, 35, 40})); // bottom-middle
  EXPECT_EQ(h[7], (platform::TRect{60, 35, 65, 40}));
  EXPECT_EQ(TrackerInnerRect({100, 50, 65, 40}), (platform::TRect{102, 52, 163, 88}));
}

struct TDragCase {
  const char* Name;
  TTrackerBounds Start;
  int DownX, DownY;
  std::vector<std::pair<int, int>> Moves;  // control coordinates of each move
  TTrackerBounds End;
};

TEST(TrackerGeometry, DragTable) {
  const TTrackerBounds b{100, 100, 65, 65};
  // A drag's points are in control coordinates: when the control moves, the next point is
  // measured from its new place, as the window system reports it.
  const TDragCase cases[] = {
      {"move", b, 32, 32, {{42, 27}}, {110, 95, 65, 65}},
      {"right edge follows", b, 64, 32, {{74, 32}, {84, 32}}, {100, 100, 85, 65}},
      {"bottom edge follows", b, 32, 64, {{32, 54}}, {100, 100, 65, 55}},
      {"left edge", b, 0, 32, {{-10, 32}}, {90, 100, 75, 65}},
      {"top edge inward", b, 32, 0, {{32, 20}}, {100, 120, 65, 45}},
      {"top-left", b, 0, 0, {{5, -5}}, {105, 95, 60, 70}},
      {"top-right", b, 64, 0, {{70, 3}}, {100, 103, 71, 62}},
      {"bottom-left", b, 0, 64, {{-4, 70}}, {96, 100, 69, 71}},
      {"bottom-right", b, 64, 64, {{54, 74}}, {100, 100, 55, 75}},
      {"outside the zones", b, 1, 20, {{30, 30}}, b},
      // At the smallest size the left edge cannot move inwards but can move out.
      {"smallest, left inward refused", {100, 100, 10, 40}, 0, 20, {{3, 20}}, {100, 100, 10, 40}},
      {"smallest, left outward", {100, 100, 10, 40}, 0, 20, {{-3, 20}}, {97, 100, 13, 40}},
      {"smallest, top inward refused", {100, 100, 40, 10}, 20, 0, {{20, 4}}, {100, 100, 40, 10}},
      {"smallest, top-left keeps the free side", {100, 100, 10, 40}, 0, 0, {{3, 3}}, {100, 103, 10, 37}},
      // Right and bottom edges are held at the minimum by the size constraints.
      {"right edge at the minimum", {100, 100, 20, 20}, 19, 10, {{0, 10}}, {100, 100, 10, 20}},
      {"left edge overshooting the minimum", {100, 100, 12, 40}, 0, 20, {{5, 20}}, {105, 100, 10, 40}},
  };
  for (const auto& c : cases) {
    TTrackerDrag drag;
    TTrackerBounds now = c.Start;
    drag.Down(c.DownX, c.DownY, now);
    for (const auto& [x, y] : c.Moves) now = drag.Move(x, y, now);
    EXPECT_EQ(now, c.End) << c.Name << ": " << now.Left << "," << now.Top << " " << now.Width
                          << "x" << now.Height;
    EXPECT_EQ(drag.Up(now), !(now == c.Start)) << c.Name;
    EXPECT_EQ(drag.Mode(), tzNone);
  }
}

// ---- Crop ----

const platform::TRect kImage{8, 40, 8 + 370, 40 + 253};

TEST(CropArea, A640x480VideoInThePreviewImage) {
  const TCropSource source = CropSourceOf(640, 480, 1, 1, 0);
  // FitRect gives (16, 0)-(354, 253); one pixel in on every side.
  EXPECT_EQ(PictureAreaOf(source, kImage), (TPictureArea{8 + 17, 40 + 1, 336, 251}));
  const TCropValues v = CropOkValues({10, 0, 0, 0}, source, PictureAreaOf(source, kImage), 1, "lbox");
  EXPECT_EQ(v.CropTopShown, 10);
  EXPECT_EQ(v.CropTop, 18);  // 10 x 480 / 251 = 19.12, nearest 19, even 18
  EXPECT_EQ(v.CropBottom, 0);
  EXPECT_EQ(v.ZoomMode, "lbox");
}

TEST(CropArea, SourcesOfEveryShape) {
  struct TCase {
    const char* Name;
    int W, H, SarNum, SarDen, Rotation;
    TCropSource Source;
    TPictureArea Area;  // in the image at (0, 0)
  };
  const platform::TRect image{0, 0, 370, 253};
  const TCase cases[] = {
      // 720x576 with 16:11 pixels is shown 1047 wide: it fills the width.
      {"anamorphic", 720, 576, 16, 11, 0, {720, 576, 1047}, {1, 26, 368, 201}},
      {"stored on its side", 1920, 1080, 1, 1, 90, {1080, 1920, 1080}, {115, 1, 140, 251}},
      {"turned half way", 640, 480, 0, 0, 180, {640, 480, 640}, {17, 1, 336, 251}},
      {"taller anamorphic on its side", 480, 640, 4, 3, 270, {640, 480, 480}, {59, 1, 252, 251}},
  };
  for (const auto& c : cases) {
    const TCropSource s = CropSourceOf(c.W, c.H, c.SarNum, c.SarDen, c.Rotation);
    EXPECT_EQ(s, c.Source) << c.Name << ": " << s.Width << "x" << s.Height << " " << s.DisplayWidth;
    const TPictureArea a = PictureAreaOf(s, image);
    EXPECT_EQ(a, c.Area) << c.Name << ": " << a.Left << "," << a.Top << " " << a.Width << "x" << a.Height;
  }
  // The borders scale by stored pixels: an anamorphic 720 wide picture shown 368 wide.
  const TCropSource ana = CropSourceOf(720, 576, 16, 11, 0);
  const TCropValues v = CropOkValues({0, 0, 46, 23}, ana, PictureAreaOf(ana, image), 0, "pan");
  EXPECT_EQ(v.CropLeft, 90);   // 46 x 720 / 368 = 90.0
  EXPECT_EQ(v.CropRight, 44);  // 23 x 720 / 368 = 45.0 -> 44
  EXPECT_EQ(v.ZoomMode, "full");
  // Equal sizes are not scaled.
  const TCropValues same = CropOkValues({7, 9, 3, 5}, {100, 80, 100}, {0, 0, 100, 80}, 0, "full");
  EXPECT_EQ((std::vector<int>{same.CropTop, same.CropBottom, same.CropLeft, same.CropRight}),
            (std::vector<int>{6, 8, 2, 4}));
}

TEST(CropZoom, WordsReadAndWrittenBack) {
  struct TCase {
    const char* Stored;
    int Index;
    const char* Written;
  };
  const TCase cases[] = {{"full", 0, "full"}, {"lbox", 1, "lbox"}, {"pan", 0, "full"},
                         {"center", 0, "full"}, {"orig", 2, "orig"}, {"cent", 3, "cent"},
                         {"", 0, "full"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ZoomIndexOf(c.Stored), c.Index) << c.Stored;
    EXPECT_EQ(ZoomModeOf(ZoomIndexOf(c.Stored), c.Stored), c.Written) << c.Stored;
  }
}

class CropModelTest : public testing::Test {
 protected:
  void SetUp() override { m.Show(area, {}); }
  const TPictureArea area{25, 41, 336, 251};
  TCropModel m;
};

TEST_F(CropModelTest, ShowPlacesTheTrackerByTheStoredBorders) {
  m.Show(area, {10, 20, 30, 40});
  EXPECT_EQ(m.Tracker(), (TTrackerBounds{25 + 30, 41 + 10, 336 - 40 - 30, 251 - 20 - 10}));
  EXPECT_EQ(m.Borders(), (TCropBorders{10, 20, 30, 40}));
}

TEST_F(CropModelTest, SpinStepsMoveTheTrackerAndStopAtTheSmallestSize) {
  ASSERT_TRUE(m.SpinChanged(csUp, 10));
  EXPECT_EQ(m.Tracker(), (TTrackerBounds{25, 51, 336, 241}));
  ASSERT_TRUE(m.SpinChanged(csRight, 6));
  EXPECT_EQ(m.Tracker(), (TTrackerBounds{25, 51, 330, 241}));
  ASSERT_TRUE(m.SpinChanged(csDown, 231));
  EXPECT_EQ(m.Tracker().Height, 10);
  // The rectangle is 10 high: stepping Up or Down further is refused, back is allowed.
  EXPECT_FALSE(m.SpinChanged(csUp, 11));
  EXPECT_EQ(m.Borders().Up, 10);
  EXPECT_FALSE(m.SpinChanged(csDown, 232));
  EXPECT_EQ(m.Borders().Down, 231);
  EXPECT_EQ(m.Tracker(), (TTrackerBounds{25, 51, 330, 10}));
  EXPECT_TRUE(m.SpinChanged(csUp, 9));
  EXPECT_EQ(m.Tracker(), (TTrackerBounds{25, 50, 330, 11}));
  // A negative step becomes 0.
  EXPECT_TRUE(m.SpinChanged(csLeft, -1));
  EXPECT_EQ(m.Borders().Left, 0);
}

TEST_F(CropModelTest, DraggingPastTheEdges) {
  // Left border 20 accepted, then the left edge is dragged 30 pixels further out: it stays at
  // the last accepted border and the right edge stays put.
  m.SpinChanged(csLeft, 20);
  const TTrackerBounds atLeft = m.Tracker();
  m.TrackerDown(atLeft);
  const TTrackerBounds dragged{atLeft.Left - 30, atLeft.Top, atLeft.Width + 30, atLeft.Height};
  const TTrackerBounds kept = m.TrackerMoved(atLeft, dragged);
  EXPECT_EQ(kept, atLeft);
  EXPECT_EQ(m.Borders(), (TCropBorders{0, 0, 20, 0}));
  // The top edge dragged from Up = 15 past the top snaps to the top: Up = 0.
  m.SpinChanged(csUp, 15);
  const TTrackerBounds atTop = m.Tracker();
  m.TrackerDown(atTop);
  const TTrackerBounds up{atTop.Left, atTop.Top - 20, atTop.Width, atTop.Height + 20};
  const TTrackerBounds snapped = m.TrackerMoved(atTop, up);
  EXPECT_EQ(snapped.Top, area.Top);
  EXPECT_EQ(snapped.Bottom(), atTop.Bottom());
  EXPECT_EQ(m.Borders().Up, 0);
  EXPECT_EQ(m.Borders().Down, 0);
}

TEST_F(CropModelTest, MovingPastRightAndBottomReturnsToTheGrabPlace) {
  m.SpinChanged(csUp, 50);
  m.SpinChanged(csDown, 50);
  m.SpinChanged(csLeft, 60);
  m.SpinChanged(csRight, 60);
  const TTrackerBounds start = m.Tracker();
  m.TrackerDown(start);
  // Moving inside the area reads the borders off the tracker.
  TTrackerBounds moved{start.Left + 20, start.Top - 10, start.Width, start.Height};
  EXPECT_EQ(m.TrackerMoved(start, moved), moved);
  EXPECT_EQ(m.Borders(), (TCropBorders{40, 60, 80, 40}));
  // Moving beyond the right and bottom: back to where the drag started, reaching the far
  // edges.
  const TTrackerBounds far{start.Left + 100, start.Top + 100, start.Width, start.Height};
  const TTrackerBounds back = m.TrackerMoved(moved, far);
  EXPECT_EQ(back, (TTrackerBounds{start.Left, start.Top, 336 - 60, 251 - 50}));
  EXPECT_EQ(m.Borders(), (TCropBorders{50, 0, 60, 0}));
}

TEST_F(CropModelTest, ResetCoversTheWholePictureArea) {
  m.SpinChanged(csUp, 12);
  m.SpinChanged(csRight, 7);
  m.Reset();
  EXPECT_EQ(m.Borders(), TCropBorders{});
  EXPECT_EQ(m.Tracker(), (TTrackerBounds{25, 41, 336, 251}));
}

// ---- The previews' crop frame ----

TEST(PreviewEdits, CropFrameIsATwoPixelGreenOutlineInsideTheCrop) {
  platform::TBitmap24 frame(40, 30);
  frame.Fill(10, 20, 30);
  // Crop top 4, left 6, bottom 8, right 10: the rectangle (6, 4) - (30, 22), exclusive.
  TPreviewEdits edits;
  edits.CropTop = 4;
  edits.CropLeft = 6;
  edits.CropBottom = 8;
  edits.CropRight = 10;
  ApplyPreviewEdits(frame, edits);
  auto green = [&](int x, int y) {
    const uint8_t* p = frame.ScanLine(y) + 3 * x;
    return p[0] == kCropFrameBlue && p[1] == kCropFrameGreen && p[2] == kCropFrameRed;
  };
  struct TCase {
    int X, Y;
    bool Green;
  };
  const TCase cases[] = {{6, 4, true},    {7, 5, true},    {8, 6, false},  {29, 21, true},
                         {28, 20, true},  {27, 19, false}, {30, 21, false}, {29, 22, false},
                         {5, 10, false},  {6, 10, true},   {18, 3, false},  {18, 4, true},
                         {18, 12, false}, {0, 0, false}};
  for (const auto& c : cases) EXPECT_EQ(green(c.X, c.Y), c.Green) << c.X << "," << c.Y;
  // Without a crop the frame runs along the picture's edges; a crop larger than the picture
  // draws nothing.
  platform::TBitmap24 whole(8, 8);
  whole.Fill(0, 0, 0);
  DrawCropFrame(whole, 0, 0, 0, 0);
  EXPECT_EQ(whole.ScanLine(7)[3 * 7 + 1], kCropFrameGreen);
  platform::TBitmap24 none(8, 8);
  none.Fill(0, 0, 0);
  DrawCropFrame(none, 5, 0, 5, 0);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(none.ScanLine(y)[1], 0) << y;
}

}  // namespace
}  // namespace zanto::tools
