/*
 * Tests the batch-conversion helpers one piece at a time, without a window. They cover the file
 * list's rows and check commands, and how destination and incomplete-file names are chosen. They
 * also cover the early-end message, the progress labels, the time-left estimate, and how snapshots
 * are fitted and saved. Tests needing a folder build it in a fresh temporary directory with its
 * own settings file, so every test starts with nothing written.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

#include "app/DestinationName.h"
#include "app/FileList.h"
#include "app/ProgressText.h"
#include "app/RowOutcome.h"
#include "app/Snapshots.h"
#include "platform/MessageBox.h"
#include "support/TempDir.h"

namespace zanto::app {
namespace {

// Lengths are given in microseconds and the column shows whole seconds, cut down: 61,900,000 shows
// as "61", not 62. Contains compares paths exactly, case included.
TEST(FileList, AddSkipsNothingItselfButKnowsExactCaptions) {
  TFileList list;
  list.Add("/m/clip.avi", 61'900'000, "clip_(new)_ipod.mp4", "lbox");
  EXPECT_TRUE(list.Contains("/m/clip.avi"));
  EXPECT_FALSE(list.Contains("/m/CLIP.avi"));  // differing case is another file
  const TFileRow& row = list.Row(0);
  EXPECT_TRUE(row.Checked);
  EXPECT_EQ(row.SubItems[colLength], "61");
  EXPECT_EQ(row.SubItems[colTrimmedLength], "61");
  EXPECT_EQ(row.SubItems[colDestination], "clip_(new)_ipod.mp4");
  EXPECT_EQ(row.SubItems[colProgress], "");
  EXPECT_EQ(row.Record->SourceFile, "/m/clip.avi");
  EXPECT_EQ(row.Record->ZoomMode, "lbox");
  EXPECT_EQ(row.Record->Render.ImageAlpha, 168);
  EXPECT_EQ(row.Record->Render.WatermarkFont.Name, "MS Sans Serif");
  EXPECT_TRUE(row.Record->HasNoFrameEdits());
  list.Add("/m/unknown.mp4", -1, "u.mp4", "lbox");
  EXPECT_EQ(list.Row(1).SubItems[colLength], "0");  // unknown duration truncates to 0
}

// Removing a middle row keeps the same index, which now holds the next row. Removing the last row
// selects the new last row: 3 rows with 2 selected leaves index 1. Removing the only row leaves no
// selection (-1).
TEST(FileList, RemoveSelectsTheNextOrTheNewLastRow) {
  struct Case {
    int Rows, Selected, ExpectedSelection;
  };
  // Each case is rows, selected index, and the selection expected afterwards.
  for (const Case c : {Case{3, 0, 0}, Case{3, 1, 1}, Case{3, 2, 1}, Case{1, 0, -1}}) {
    TFileList list;
    for (int i = 0; i < c.Rows; ++i) list.Add("/f" + std::to_string(i), 0, "", "lbox");
    list.Select(c.Selected);
    EXPECT_TRUE(list.RemoveSelected());
    EXPECT_EQ(list.Count(), c.Rows - 1);
    EXPECT_EQ(list.Selected(), c.ExpectedSelection) << c.Rows << "/" << c.Selected;
  }
  TFileList empty;
  EXPECT_FALSE(empty.RemoveSelected());
}

// ReverseCheck flips every row: checked, unchecked, checked becomes unchecked, checked, unchecked.
// Checking selected row 2 then gives 2 checked.
TEST(FileList, CheckCommands) {
  TFileList list;
  for (int i = 0; i < 3; ++i) list.Add("/f" + std::to_string(i), 0, "", "lbox");
  list.Row(1).Checked = false;
  list.ReverseCheck();
  EXPECT_FALSE(list.Row(0).Checked);
  EXPECT_TRUE(list.Row(1).Checked);
  EXPECT_FALSE(list.Row(2).Checked);
  list.Select(2);
  list.CheckSelected(true);
  EXPECT_EQ(list.CheckedCount(), 2);
  list.UncheckAll();
  EXPECT_EQ(list.CheckedCount(), 0);
  list.CheckAll();
  EXPECT_EQ(list.CheckedCount(), 3);
}

// The output folder is set but not created, so each test first sees it missing.
class DestinationTest : public testing::Test {
 protected:
  test::TempDir dir_;
  TSettings settings_{dir_.File("s.ini")};
  void SetUp() override { settings_.SetOutPutDir(dir_.File("out")); }
};

// The name is the source stem, "_(new" with a counter from 1 once a name exists, ")" and the given
// suffix. The counter climbs past every file already on disk.
TEST_F(DestinationTest, NewNamesCountUpPastExistingFiles) {
  const std::string out = dir_.File("out") + "/";
  EXPECT_EQ(MakeDestinationName(settings_, "/src/clip.avi", "_ipod.mp4"), out + "clip_(new)_ipod.mp4");
  EXPECT_TRUE(std::filesystem::is_directory(dir_.File("out")));  // created on the way
  test::WriteFileBytes(out + "clip_(new)_ipod.mp4", "x");
  EXPECT_EQ(MakeDestinationName(settings_, "/src/clip.avi", "_ipod.mp4"), out + "clip_(new_1)_ipod.mp4");
  test::WriteFileBytes(out + "clip_(new_1)_ipod.mp4", "x");
  EXPECT_EQ(MakeDestinationName(settings_, "/src/clip.avi", "_ipod.mp4"), out + "clip_(new_2)_ipod.mp4");
}

// The taken set stops a second row getting the same name when nothing is on disk yet. Two sources
// from different folders with different extensions share the stem "clip" and so compete.
TEST_F(DestinationTest, NamesGivenToEarlierRowsAreNotGivenAgain) {
  const std::string out = dir_.File("out") + "/";
  std::set<std::string> taken;
  taken.insert(MakeDestinationName(settings_, "/a/clip.avi", ".mp4", taken));
  taken.insert(MakeDestinationName(settings_, "/b/clip.mkv", ".mp4", taken));
  EXPECT_EQ(taken, (std::set<std::string>{out + "clip_(new).mp4", out + "clip_(new_1).mp4"}));
}

// A folder below a regular file can never be created, which forces the fallback path.
TEST_F(DestinationTest, AFolderThatCannotBeCreatedFallsBackWithAWarning) {
  test::WriteFileBytes(dir_.File("file"), "x");
  settings_.SetOutPutDir(dir_.File("file") + "/sub");  // below a regular file: impossible
  std::vector<platform::TMessageBoxRequest> shown;
  // The handler catches the message box and answers OK, so no dialog appears. It collects each
  // request for the checks below.
  platform::TScopedMessageBoxHandler handler([&](const platform::TMessageBoxRequest& r) {
    shown.push_back(r);
    return platform::IDOK;
  });
  const std::string name = MakeDestinationName(settings_, "/src/clip.avi", ".mp4");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "Cannot create output directory:" + dir_.File("file") +
                               "/sub.It will create default directory C:\\videoconverter!");
  EXPECT_EQ(shown[0].Caption, "Warning");
  // The fallback changes only the stored setting. This call still returns a name in the folder it
  // could not create, and only later calls use the reset folder.
  EXPECT_EQ(name, dir_.File("file") + "/sub/clip_(new).mp4");  // this call keeps the old folder
  EXPECT_EQ(settings_.OutPutDir(), "c:\\videoconverter");
}

// Rows are named in order, and each name counts against the ones before it as well as against
// files on disk.
TEST_F(DestinationTest, TheColumnShowsTheNamesStartWillWriteAndKeepsWrittenFilesUntilAFormatChange) {
  const std::string out = dir_.File("out") + "/";
  std::filesystem::create_directories(out);
  test::WriteFileBytes(out + "a_(new).mp4", "x");
  TFileList list;
  list.Add("/v/a.avi", 1'000'000, "", "lbox");
  list.Add("/w/a.mkv", 1'000'000, "", "lbox");  // the same name: the next free one
  list.Add("/v/b.avi", 1'000'000, "", "lbox");
  list.Row(2).Checked = false;
  list.Add("/v/c.avi", 1'000'000, "", "lbox");
  list.Row(3).WrittenFile = out + "c_(new).mp4";  // converted into this file last time
  // With a pre-existing a_(new).mp4, row 0 gets a_(new_1) and row 1 gets a_(new_2). The unchecked
  // row still shows a name, and row 3 keeps the file it was written to.
  ShowPlannedDestinations(list, settings_.OutPutDir(), "mp4", true);
  const auto column = [&] {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Row(i).SubItems[colDestination]);
    return names;
  };
  EXPECT_EQ(column(), (std::vector<std::string>{"a_(new_1).mp4", "a_(new_2).mp4", "b_(new).mp4", "c_(new).mp4"}));
  // A new format (or folder) shows the names to come, the written one forgotten.
  ShowPlannedDestinations(list, settings_.OutPutDir(), "mp3", false);
  // No .mp3 files exist, so numbering restarts at plain "_(new)" for the first "a".
  EXPECT_EQ(column(), (std::vector<std::string>{"a_(new).mp3", "a_(new_1).mp3", "b_(new).mp3", "c_(new).mp3"}));
  EXPECT_TRUE(list.Row(3).WrittenFile.empty());
  // Only the file the test made itself is in the folder: planning names writes nothing.
  EXPECT_EQ(test::FileNamesIn(out).size(), 1u);  // nothing written
}

// A message needs both a shortfall over one second and over five percent. 9 s reached at 7.9 s is
// 1.1 s and 12% short, so it warns. An hour reached at 3400 s is 200 s and 5.6% short, so it also
// warns.
TEST(RowOutcome, ASourceEndsEarlyOnlyPastOneSecondAndFivePercent) {
  struct Case {
    TExpectedSpan Span;
    int64_t ReachedUs;
    std::string Expected;
  };
  // With a start of 2 s, a reached value of 1 s is reported as 0:00:03 of source time. A length or
  // reached value of -1 gives no message.
  const Case cases[] = {
      {{0, 9'000'000, 0}, 3'000'000, "The source ends early at 0:00:03 of 0:00:09."},
      {{0, 9'000'000, 0}, 8'100'000, ""},                       // within a second
      {{0, 9'000'000, 0}, 7'900'000, "The source ends early at 0:00:07 of 0:00:09."},
      {{0, 3600'000'000, 0}, 3480'000'000, ""},                 // two minutes short of an hour: 3 %
      {{0, 3600'000'000, 0}, 3400'000'000, "The source ends early at 0:56:40 of 1:00:00."},
      // A trim: the end that counts is the trim end, times are the source's.
      {{2'000'000, 60'000'000, 5'000'000}, 4'950'000, ""},
      {{2'000'000, 9'000'000, 0}, 1'000'000, "The source ends early at 0:00:03 of 0:00:09."},
      {{2'000'000, 9'000'000, 30'000'000}, 6'900'000, ""},      // the trim runs past the end
      {{0, -1, 0}, 1'000'000, ""},                              // length unknown
      {{0, 9'000'000, 0}, -1, ""},                              // nothing reached was told
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ReachedUs);
    EXPECT_EQ(EarlyEndMessage(c.Span, c.ReachedUs), c.Expected);
  }
}

// "_(incomplete)" goes inside the name, before the extension. If that name is taken, it becomes
// "_(incomplete_1)", in the same way as new names.
TEST(RowOutcome, AKeptPartIsMarkedIncompleteWithoutTakingAnExistingName) {
  test::TempDir dir;
  const std::string destination = dir.File("clip_(new).mp4");
  EXPECT_EQ(IncompleteName(destination), dir.File("clip_(new)_(incomplete).mp4"));
  test::WriteFileBytes(dir.File("clip_(new)_(incomplete).mp4"), "x");
  EXPECT_EQ(IncompleteName(destination), dir.File("clip_(new)_(incomplete_1).mp4"));
  EXPECT_EQ(OutcomeCellText(TRowOutcome::Converted), "100%");
  EXPECT_EQ(OutcomeCellText(TRowOutcome::None), "");
}

// Percentages round down, so 59.999999 of 60 s gives 99. A length of zero or less gives no value
// instead of dividing.
TEST(ProgressText, PercentLabelsAndFileLabel) {
  EXPECT_EQ(ProgressPercent(30'000'000, 60'000'000), 50);
  EXPECT_EQ(ProgressPercent(59'999'999, 60'000'000), 99);
  EXPECT_FALSE(ProgressPercent(5, 0).has_value());
  EXPECT_FALSE(ProgressPercent(5, -1).has_value());
  // 12.9 s shows as 12 and 345,999 bytes as 345 kb, both cut down. Task index 0 of 3 reads
  // "[1/3]".
  const TProgressLabels l = MakeProgressLabels(12'900'000, 60'000'000, 345'999, 0, 3);
  EXPECT_EQ(l.Time, "12 Second");
  EXPECT_EQ(l.Length, "60 Second");
  EXPECT_EQ(l.Size, "345 kb");
  EXPECT_EQ(l.Progress, "[1/3]");
  const std::string fifty = "/videos/" + std::string(38, 'a') + ".mp4";
  ASSERT_EQ(fifty.size(), 50u);
  EXPECT_EQ(ShortFileLabel(fifty), fifty);
  const std::string fiftyOne = "/videos/" + std::string(39, 'a') + ".mp4";
  // Past 50 characters, the label keeps the first 44, then "..", then the extension with its dot,
  // which makes 50 in all.
  EXPECT_EQ(ShortFileLabel(fiftyOne), fiftyOne.substr(0, 44) + "...mp4");
  // Characters, not bytes: "é" and "К" take two bytes each, "日" three.
  std::string letters;
  for (int i = 0; i < 16; ++i) letters += "éК日";
  const std::string wide = "/v/" + letters + ".mp4";  // 3 + 48 + 4 = 55 characters
  // Counting is by UTF-8 characters. Each "éК日" group is 7 bytes and 3 characters, so 13 groups
  // plus "éК" after "/v/" make the 44 kept characters.
  EXPECT_EQ(ShortFileLabel(wide), "/v/" + letters.substr(0, 13 * 7) + "éК" + ".." + ".mp4");
  const std::string fiftyWide = "/v/" + letters.substr(0, 14 * 7) + "é" + ".mp4";  // 50
  EXPECT_EQ(ShortFileLabel(fiftyWide), fiftyWide);
}

// The rate is output time gained since Restart divided by wall time since Restart, minus any
// paused span. Remaining output time divided by that rate is rounded up.
TEST(ProgressText, TimeLeftFollowsTheRateSoFarWithoutPausedTime) {
  using namespace std::chrono_literals;
  const TTimeLeftEstimate::Clock::time_point t0{};
  TTimeLeftEstimate estimate;
  estimate.Restart(t0, 4'000'000);  // the task's first report came at 4 s of output
  // No wall time has passed yet, so there is no rate to divide by.
  EXPECT_FALSE(estimate.SecondsLeft(t0, 4'000'000, 40'000'000).has_value());  // no rate yet
  // 8 s of output in 2 s: 28 s still to convert take 7 s.
  EXPECT_EQ(estimate.SecondsLeft(t0 + 2s, 12'000'000, 40'000'000), 7);
  // Rounded up: a task with 1 ms left is not done yet.
  EXPECT_EQ(estimate.SecondsLeft(t0 + 2s, 39'999'000, 40'000'000), 1);
  // With no known length there is no remainder to estimate.
  EXPECT_FALSE(estimate.SecondsLeft(t0 + 2s, 12'000'000, -1).has_value());  // length unknown
  // Ten seconds paused count for nothing, also while the pause lasts.
  estimate.Pause(t0 + 2s);
  // While paused, the clock counts as stopped at 2 s, so the estimate is still 7 at 9 s.
  EXPECT_EQ(estimate.SecondsLeft(t0 + 9s, 12'000'000, 40'000'000), 7);
  estimate.Resume(t0 + 12s);
  // Resumed after 10 s paused: at 14 s only 4 s count, and 16 s of output in 4 s is 4x. The
  // remaining 20 s then take 5 s.
  EXPECT_EQ(estimate.SecondsLeft(t0 + 14s, 20'000'000, 40'000'000), 5);  // 16 s in 4 s
  // A new task starts its own rate.
  estimate.Restart(t0 + 20s, 0);
  // Restart clears the old rate: 1 s in 1 s, with 2 s left, gives 2.
  EXPECT_EQ(estimate.SecondsLeft(t0 + 21s, 1'000'000, 3'000'000), 2);
}

// The picture is scaled to fit the box with its shape kept, then centred.
TEST(Snapshots, FitRectExamples) {
  const TRect box{0, 0, 389, 210};
  // The height limits the picture. It comes out 281 wide, and centring gives x = (389 - 281) / 2 =
  // 54.
  EXPECT_EQ(FitRect(640, 480, box), (TRect{54, 0, 335, 210}));   // 281 wide from x = 54
  // The width limits the picture. 800 × 389 / 1920 is 162.08, which becomes 162, and (210 - 162) /
  // 2 = 24 from the top.
  EXPECT_EQ(FitRect(1920, 800, box), (TRect{0, 24, 389, 186}));  // 162 high from y = 24
  // A zero dimension gives an empty rectangle.
  EXPECT_EQ(FitRect(0, 480, box), TRect{});
}

// The full picture is a gradient whose colour tells each pixel's position apart. The small picture
// is plain green, which is enough to tell the two saved pictures apart.
class SnapshotTest : public testing::Test {
 protected:
  test::TempDir dir_;
  TSettings settings_{dir_.File("s.ini")};
  platform::TBitmap24 full_{64, 48}, small_{38, 21};
  void SetUp() override {
    settings_.SetSnapOutPutDir(dir_.File("snaps"));
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        // Each pixel is three bytes in the order blue, green, red, so (10, 20) is blue 40, red
        // 100.
        uint8_t* p = full_.ScanLine(y) + x * 3;
        p[0] = static_cast<uint8_t>(x * 4);  // blue grows to the right
        p[1] = 0;
        p[2] = static_cast<uint8_t>(y * 5);  // red grows downwards
      }
    small_.Fill(0, 255, 0);
  }
  // These are the four integer switches in the settings file that choose which sizes and which
  // formats are saved.
  void Switches(int full, int small, int bmp, int jpg) {
    auto& ini = settings_.Ini();
    ini.WriteInteger("settings", "snapFullSize", full);
    ini.WriteInteger("settings", "snapSmallSize", small);
    ini.WriteInteger("settings", "snapBmp", bmp);
    ini.WriteInteger("settings", "snapJpg", jpg);
  }
  std::vector<std::string> Files() { return test::FileNamesIn(dir_.File("snaps")); }
};

// A size with no format, or a format with no size, writes nothing. Saves reuse the fixed names, so
// repeated calls overwrite rather than add files.
TEST_F(SnapshotTest, SwitchesChooseTheFiles) {
  Switches(1, 1, 0, 0);
  SaveSnapshots(settings_, full_, small_);
  EXPECT_TRUE(Files().empty());
  Switches(1, 0, 1, 1);
  SaveSnapshots(settings_, full_, small_);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Snapshot_full.bmp", "Snapshot_full.jpg"}));
  Switches(1, 1, 1, 1);
  SaveSnapshots(settings_, full_, small_);
  EXPECT_EQ(Files().size(), 4u);
  Switches(2, 1, 1, 1);  // only exactly 1 counts as on
  // The earlier full-size files are cleared, so the list shows only what this call wrote.
  std::filesystem::remove_all(dir_.File("snaps"));
  SaveSnapshots(settings_, full_, small_);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Snapshot_small.bmp", "Snapshot_small.jpg"}));
}

// With the settings as first created, at least the full BMP and the small JPEG are written.
TEST_F(SnapshotTest, FilesDecodeBackWithTheirPictures) {
  SaveSnapshots(settings_, full_, small_);
  const std::string folder = dir_.File("snaps") + "/";
  QImage bmp(QString::fromStdString(folder + "Snapshot_full.bmp"));
  ASSERT_FALSE(bmp.isNull());
  EXPECT_EQ(bmp.size(), QSize(64, 48));
  EXPECT_EQ(bmp.pixelColor(10, 20), QColor(100, 0, 40));  // exact: BMP is lossless
  QImage jpg(QString::fromStdString(folder + "Snapshot_small.jpg"));
  ASSERT_FALSE(jpg.isNull());
  EXPECT_EQ(jpg.size(), QSize(38, 21));
  EXPECT_GT(jpg.pixelColor(19, 10).green(), 200);
  // JPEG is lossy, so green is checked against bounds, not for an exact value.
  EXPECT_LT(jpg.pixelColor(19, 10).red(), 60);
}

// /dev/full takes the opening and fails the writing, as a full disk does: a small picture's
// bytes reach it only when the file closes, and that failure must be reported.
TEST_F(SnapshotTest, AFullDiskIsReportedForBothKinds) {
  // The device must exist, or the write failures would mean something else.
  ASSERT_TRUE(std::filesystem::exists("/dev/full"));
  EXPECT_THROW(WriteBmpFile("/dev/full", small_), std::runtime_error);
  EXPECT_THROW(WriteJpegFile("/dev/full", small_, 75), std::runtime_error);
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));  // never removed
  // The same small picture writes fine to a normal file, so the throws above come from the full
  // device.
  EXPECT_NO_THROW(WriteBmpFile(dir_.File("ok.bmp"), small_));
}

// SetJpgCmp sets the JPEG quality. The second save overwrites the same file, so the two sizes
// compare one picture at two qualities.
TEST_F(SnapshotTest, JpegQualityChangesTheSize) {
  Switches(1, 0, 0, 1);
  settings_.SetJpgCmp(10);
  SaveSnapshots(settings_, full_, small_);
  const auto low = std::filesystem::file_size(dir_.File("snaps/Snapshot_full.jpg"));
  settings_.SetJpgCmp(95);
  SaveSnapshots(settings_, full_, small_);
  const auto high = std::filesystem::file_size(dir_.File("snaps/Snapshot_full.jpg"));
  EXPECT_GT(high, low);
}

}  // namespace
}  // namespace zanto::app
