// The main window's preview group on its own, over a fake file list: playing, pausing, the end
// of a file, seeking by the position bar, volume and mute, snapshots, and the time texts.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "player/PlayTime.h"
#include "app/PreviewState.h"
#include "app/Settings.h"
#include "app/ui/PreviewGroup.h"
#include "player/ui/PlayerPanel.h"
#include "support/FFprobe.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

namespace zanto::app {
namespace {

using test::App;
using test::WaitFor;

// The player tests' 2 s clip with a key frame every second (seeks land on whole seconds).
std::string KeyedClip() { return std::string(ZANTO_PLAYER_FIXTURE_DIR) + "/pattern.mp4"; }

// "HH:MM:SS.mmm" back to microseconds; -1 for anything else (the idle "00:00:00").
int64_t ParsePlayTime(const QString& text) {
  // sscanf must fill all four fields, so the idle text "00:00:00" has no milliseconds and gives
  // -1. For example, "01:02:03.004" gives ((1*60+2)*60+3)*1000000 + 4*1000 = 3723004000.
  int h = 0, m = 0, s = 0, ms = 0;
  if (std::sscanf(text.toUtf8().constData(), "%d:%d:%d.%d", &h, &m, &s, &ms) != 4) return -1;
  return ((static_cast<int64_t>(h) * 60 + m) * 60 + s) * 1000000 + ms * 1000;
}

// Points HOME somewhere else for one test, so "C:\videoconverter" lands in a temporary folder.
class TScopedHome {
 public:
  // Remembers HOME only if it was set, then overwrites it (the third argument 1 allows replacing
  // an existing value).
  explicit TScopedHome(const std::string& home) {
    if (const char* old = std::getenv("HOME")) Saved_ = old;
    setenv("HOME", home.c_str(), 1);
  }
  // Puts HOME back as it was before the object was made, or removes it if it had no value, so
  // later tests see the environment unchanged.
  ~TScopedHome() {
    if (Saved_)
      setenv("HOME", Saved_->c_str(), 1);
    else
      unsetenv("HOME");
  }

 private:
  // Empty when HOME was unset at construction; the destructor then unsets it instead of restoring
  // it.
  std::optional<std::string> Saved_;
};

// Fixture that hands the preview group a list made of lambdas over files_ and selected_, so each
// test shapes the list by assigning those members directly.
class PreviewGroupTest : public testing::Test {
 protected:
  void SetUp() override {
    // Every callback captures this, so the group reads the fixture's current vectors at call time.
    // Assigning files_ after SetUp still changes what the group sees.
    group_.SetList({
        .RowCount = [this] { return static_cast<int>(files_.size()); },
        .SelectedRow = [this] { return selected_; },
        .RowFile = [this](int row) { return files_.at(static_cast<size_t>(row)); },
        .SelectRow =
            [this](int row) {
              selected_ = row;
              // Keeps every selection the group makes, in order, so tests can check which row it
              // chose and that it chose only once.
              selectedRows_.push_back(row);
            },
        .RunAdd =
            [this] {
              // Counted before the cancel check, so a cancelled dialog still counts as one Add.
              ++adds_;
              // An empty addedByDialog_ means the dialog was cancelled. No rows are added and
              // FilesAdded is not called.
              if (addedByDialog_.empty()) return;  // the dialog was cancelled
              files_.insert(files_.end(), addedByDialog_.begin(), addedByDialog_.end());
              selected_ = -1;  // Add leaves no row selected
              // Tells the group only after the rows exist and the selection is cleared, as the
              // main window's Add does.
              group_.FilesAdded();
            },
    });
    // Shown so the widgets get real sizes. The seek and volume tests click at fractions of the
    // bars' widths.
    group_.show();
  }
  // Ends any playback before the members are destroyed.
  void TearDown() override { group_.StopPreview(); }

  // The buttons as the state table has them.
  void ExpectButtons(TPreviewMode mode) {
    // Play is enabled unless playing; Pause only while playing; Stop and Snap unless idle. For
    // example, Paused enables Play, Stop and Snap, with Pause disabled.
    const bool idle = mode == TPreviewMode::Idle, playing = mode == TPreviewMode::Playing;
    EXPECT_EQ(group_.imgbtnPlay->isEnabled(), !playing);
    EXPECT_EQ(group_.imgbtnPAuse->isEnabled(), playing);
    EXPECT_EQ(group_.imgbtnStop->isEnabled(), !idle);
    EXPECT_EQ(group_.imgbtnSnap->isEnabled(), !idle);
    EXPECT_EQ(group_.State().Mode(), mode);
  }
  bool WaitForPlayTime(int64_t atLeastUs = 0) {
    // With the default 0, this waits until the label holds any full time. The idle "00:00:00"
    // parses as -1 and never passes.
    return WaitFor([&] { return ParsePlayTime(group_.lblTime->text()) >= atLeastUs; });
  }
  void ExpectIdleLabels() {
    EXPECT_EQ(group_.lblTime->text(), "00:00:00");
    EXPECT_EQ(group_.lblPTS->text(), "00:00:00");
    EXPECT_FALSE(group_.trcPreview->isEnabled());
    EXPECT_EQ(group_.trcPreview->value(), 0);
  }

  // Members initialise in declaration order, so the application exists before group_ builds its
  // widgets. group_ also comes after settings_, which it is given.
  TApplication& app_ = App();  // before the first widget
  zanto::test::TempDir dir_;
  // A fresh settings file in a temporary folder, so every test starts with nothing stored.
  TSettings settings_{dir_.File("settings.ini")};
  TPreviewGroup group_{settings_};
  std::vector<std::string> files_;
  // -1 means no row is selected.
  int selected_ = -1;
  std::vector<int> selectedRows_;
  // The files the Add dialog "returns" when RunAdd runs. Leave it empty to act as a cancel.
  std::vector<std::string> addedByDialog_;
  int adds_ = 0;
};

TEST(PlayTime, FormatPlayTimeAndFormatDuration) {
  struct Case {
    int64_t Us;
    const char* Text;
  };
  // Cases run through FormatPlayTime: for example, (1*60+2)*60+3 = 3723 s plus 4000 µs (4 ms)
  // gives "01:02:03.004". Hours are not limited to two digits.
  const Case playTimes[] = {
      {((1 * 60 + 2) * 60 + 3) * 1000000LL + 4000, "01:02:03.004"},
      {0, "00:00:00.000"},
      {100LL * 3600 * 1000000, "100:00:00.000"},
      {999999, "00:00:00.999"},  // milliseconds truncate
      {59 * 60 * 1000000LL + 59999999, "00:59:59.999"},
  };
  for (const Case& c : playTimes) EXPECT_EQ(player::FormatPlayTime(c.Us), c.Text) << c.Us;

  // These values go to FormatDuration as whole seconds: 3725 = 1 h 2 min 5 s gives "1:02:05", and
  // a negative count shows as zero.
  const Case durations[] = {
      {59, "0:00:59"}, {3725, "1:02:05"}, {0, "0:00:00"}, {-5, "0:00:00"}, {360000, "100:00:00"},
  };
  for (const Case& c : durations) EXPECT_EQ(player::FormatDuration(c.Us), c.Text) << c.Us;
}

TEST(PreviewState, SeekTargetsAndDurationRounding) {
  struct Seek {
    int Position, Maximum;
    int64_t DurationUs, TargetUs;
  };
  // The target is position/maximum of the duration: 120/240 of 2000000 gives 1000000. A maximum of
  // 0 gives 0.
  const Seek seeks[] = {
      {120, 240, 2000000, 1000000},
      {1, 3, 1000000, 333333},  // truncated, not rounded
      {240, 240, 2000000, 2000000},
      {5, 0, 2000000, 0},  // a bar without range
  };
  for (const Seek& s : seeks)
    EXPECT_EQ(SeekTargetUs(s.Position, s.Maximum, s.DurationUs), s.TargetUs) << s.Position;
  // Halves go to the even second.
  EXPECT_EQ(DurationSeconds(2500000), 2);
  EXPECT_EQ(DurationSeconds(3500000), 4);
  EXPECT_EQ(DurationSeconds(2500001), 3);
  // 2.02 s is below the half, so it rounds down to 2.
  EXPECT_EQ(DurationSeconds(2020000), 2);
}

TEST_F(PreviewGroupTest, ControlsAtShow) {
  EXPECT_EQ(group_.pan1->size(), QSize(243, 171));
  EXPECT_EQ(group_.trcPreview->objectName(), "trcPreview");
  EXPECT_EQ(group_.trcPreview->tickPosition(), QSlider::NoTicks);
  EXPECT_EQ(group_.imgbtnPlay->toolTip(), "play");
  EXPECT_EQ(group_.imgbtnPAuse->toolTip(), "pause");
  EXPECT_EQ(group_.imgbtnStop->toolTip(), "stop");
  EXPECT_EQ(group_.imgbtnSnap->toolTip(), "capture image");
  EXPECT_EQ(group_.ckMute->text(), "Mute");
  EXPECT_EQ(group_.lblVolume->text(), "Volume:");
  EXPECT_EQ(group_.trcVolume->minimum(), 0);
  EXPECT_EQ(group_.trcVolume->maximum(), 128);
  EXPECT_FALSE(group_.imgPreview->isVisible());
  EXPECT_FALSE(group_.mmoLog->isVisible());
  // Checks the hint width, since the group must sit inside the main window's box.
  EXPECT_LE(group_.sizeHint().width(), 262);  // fits the main window's group box
  ExpectButtons(TPreviewMode::Idle);
  ExpectIdleLabels();
  // Nothing stored yet: volume 0, not muted, and the player follows.
  EXPECT_EQ(group_.trcVolume->value(), 0);
  EXPECT_EQ(group_.Player().AudioVolume(), 0);
  EXPECT_FALSE(group_.ckMute->isChecked());
}

// The list starts empty, so Play runs the Add command. The two files come from addedByDialog_, and
// the group then selects and plays row 0 itself.
TEST_F(PreviewGroupTest, PlayOnAnEmptyListAsksForAddAndPlaysWhatWasAdded) {
  addedByDialog_ = {zanto::test::Fixture("clip.mp4"), zanto::test::Fixture("clip.mkv")};
  QTest::mouseClick(group_.imgbtnPlay, Qt::LeftButton);
  EXPECT_EQ(adds_, 1);
  // The first row plays without another click.
  EXPECT_EQ(selectedRows_, std::vector<int>{0});
  EXPECT_EQ(group_.Player().FileName(), files_[0]);
  ExpectButtons(TPreviewMode::Playing);
  EXPECT_TRUE(group_.trcPreview->isEnabled());
  // The time label is filled in only once the player reports a position, so this waits instead of
  // checking at once.
  ASSERT_TRUE(WaitForPlayTime());
  // What was opened is in the log; the duration label shows the whole seconds.
  const QString log = group_.mmoLog->toPlainText();
  EXPECT_TRUE(log.contains("duration: 2.0")) << log.toStdString();
  EXPECT_TRUE(log.contains("frame size: 320x240")) << log.toStdString();
  EXPECT_EQ(group_.lblPTS->text(), "0:00:02");
  // The request to play after adding has been used up.
  EXPECT_EQ(group_.State().PlayAfterAdding(), false);
}

TEST_F(PreviewGroupTest, AfterACancelledAddTheNextAddStartsThePreviewOnce) {
  // Nothing is queued for the dialog, so this click counts as a cancelled Add and nothing plays.
  QTest::mouseClick(group_.imgbtnPlay, Qt::LeftButton);
  EXPECT_EQ(adds_, 1);
  ExpectButtons(TPreviewMode::Idle);
  EXPECT_FALSE(group_.Player().Playing());

  // The Add command run from its own button: it starts the preview because Play asked.
  files_.push_back(zanto::test::Fixture("clip.mp4"));
  // Called directly, as the Add button's own path would, without going through RunAdd; adds_ stays
  // 1.
  group_.FilesAdded();
  ExpectButtons(TPreviewMode::Playing);
  EXPECT_EQ(group_.Player().FileName(), files_[0]);
  EXPECT_EQ(selectedRows_, std::vector<int>{0});

  // Only once: a later Add leaves the preview alone.
  group_.Stop();
  files_.push_back(zanto::test::Fixture("clip.mkv"));
  group_.FilesAdded();
  ExpectButtons(TPreviewMode::Idle);
  EXPECT_FALSE(group_.Player().Playing());
  EXPECT_EQ(adds_, 1);
}

TEST_F(PreviewGroupTest, PlayWithoutASelectionPlaysTheFirstRowAndDoubleClickPlaysItsRow) {
  files_ = {zanto::test::Fixture("clip.mp4"), zanto::test::Fixture("clip.mkv")};
  // selected_ is still -1 here.
  group_.Play();
  EXPECT_EQ(selectedRows_, std::vector<int>{0});
  EXPECT_EQ(group_.Player().FileName(), files_[0]);
  ExpectButtons(TPreviewMode::Playing);
  EXPECT_EQ(adds_, 0);

  // A double click on another row while the first plays: that row plays from the start.
  group_.PlayRow(1);
  EXPECT_EQ(selected_, 1);
  EXPECT_EQ(group_.Player().FileName(), files_[1]);
  ExpectButtons(TPreviewMode::Playing);
}

// Player states change after the click is handled, so they are polled with WaitFor. The buttons,
// set at once, are checked directly.
TEST_F(PreviewGroupTest, PauseResumeAndStop) {
  files_ = {zanto::test::Fixture("clip.mp4")};
  selected_ = 0;
  group_.Play();
  ASSERT_TRUE(WaitForPlayTime());
  QTest::mouseClick(group_.imgbtnPAuse, Qt::LeftButton);
  ExpectButtons(TPreviewMode::Paused);
  EXPECT_TRUE(WaitFor([&] { return group_.Player().State() == player::psPause; }));

  QTest::mouseClick(group_.imgbtnPlay, Qt::LeftButton);  // resumes, does not reopen
  ExpectButtons(TPreviewMode::Playing);
  EXPECT_TRUE(WaitFor([&] { return group_.Player().State() == player::psResume; }));
  // One "duration:" line in the log shows that resuming did not open the file a second time.
  EXPECT_EQ(group_.mmoLog->toPlainText().count("duration:"), 1);

  QTest::mouseClick(group_.imgbtnStop, Qt::LeftButton);
  ExpectButtons(TPreviewMode::Idle);
  ExpectIdleLabels();
  EXPECT_FALSE(group_.Player().Playing());
  // Stop also drops the panel's last picture, so a later snapshot has nothing to save.
  EXPECT_FALSE(group_.pan1->LatestImage());
}

TEST_F(PreviewGroupTest, ReleasingAtHalfThePositionBarSeeksToHalfTheDuration) {
  files_ = {KeyedClip()};
  selected_ = 0;
  group_.Play();
  ASSERT_TRUE(WaitForPlayTime());
  // The bar has one step per pixel, so a click's x position maps directly to a value.
  EXPECT_EQ(group_.trcPreview->maximum(), group_.trcPreview->width());
  // Paused, the position moves only by the seek.
  group_.Pause();
  ASSERT_TRUE(WaitFor([&] { return group_.Player().State() == player::psPause; }));
  const int64_t before = ParsePlayTime(group_.lblTime->text());
  // Paused well before the key frame at 1 s, so the seek visibly moves the position.
  ASSERT_LT(before, 800000);
  const QPoint half(group_.trcPreview->width() / 2, group_.trcPreview->height() / 2);
  QTest::mouseClick(group_.trcPreview, Qt::LeftButton, {}, half);
  // A click in the middle sets the value to about half the maximum. The tolerance of 2 allows for
  // the slider's edge margins.
  EXPECT_NEAR(group_.trcPreview->value(), group_.trcPreview->maximum() / 2, 2);
  // The clip lasts 2 s with a key frame at 1 s: the reported position lands there.
  ASSERT_TRUE(WaitForPlayTime(900000)) << group_.lblTime->text().toStdString();
  EXPECT_LE(ParsePlayTime(group_.lblTime->text()), 1200000);
  int64_t framePosition = -1;
  // CurrentFrameAt writes the shown frame's position into its argument.
  group_.Player().CurrentFrameAt(framePosition);
  EXPECT_NEAR(framePosition, 1000000, 100000);
}

TEST_F(PreviewGroupTest, TheEndOfTheFileReturnsToIdleAndPlayStartsAgain) {
  files_ = {zanto::test::Fixture("clip.mp4")};
  selected_ = 0;
  group_.Play();
  // Waits past the middle of the 2 s clip, then for the end to turn the Play button back on.
  ASSERT_TRUE(WaitForPlayTime(1000000));
  ASSERT_TRUE(WaitFor([&] { return group_.imgbtnPlay->isEnabled(); }));
  ExpectButtons(TPreviewMode::Idle);
  ExpectIdleLabels();
  // The player waits paused at the start.
  EXPECT_TRUE(group_.Player().Playing());
  EXPECT_TRUE(WaitFor([&] { return group_.Player().State() == player::psPause; }));

  group_.Play();
  ExpectButtons(TPreviewMode::Playing);
  // A second "duration:" line shows that Play reopened the file.
  EXPECT_EQ(group_.mmoLog->toPlainText().count("duration:"), 2);
  EXPECT_TRUE(WaitForPlayTime());
}

TEST_F(PreviewGroupTest, TheShowStepWhilePlayingLeavesThePictureButIdlesTheButtons) {
  files_ = {zanto::test::Fixture("clip.mp4")};
  selected_ = 0;
  group_.Play();
  ASSERT_TRUE(WaitForPlayTime());
  group_.ShowStep();  // as a theme change does
  // Keeps the text the label showed at this moment, to tell when a new time is written after the
  // restart.
  const QString shownAtShowStep = group_.lblTime->text();
  ExpectButtons(TPreviewMode::Idle);
  EXPECT_FALSE(group_.trcPreview->isEnabled());
  // The picture keeps playing.
  ASSERT_TRUE(WaitFor([&] { return group_.Player().CurrentPosition() >= 800000; }));
  EXPECT_TRUE(group_.Player().Playing());

  // Play opens the file again from the start.
  group_.Play();
  ExpectButtons(TPreviewMode::Playing);
  EXPECT_EQ(group_.mmoLog->toPlainText().count("duration:"), 2);
  // Under 0.75 s, the position is from the reopened file, not the one that kept playing.
  EXPECT_LT(group_.Player().CurrentPosition(), 750000);
  ASSERT_TRUE(WaitFor([&] {
    // The label must both change and hold a parseable time, because the old text could still pass
    // the range check.
    return group_.lblTime->text() != shownAtShowStep && ParsePlayTime(group_.lblTime->text()) >= 0;
  }));
  EXPECT_LT(ParsePlayTime(group_.lblTime->text()), 750000);
}

TEST_F(PreviewGroupTest, AFileThePlayerCannotOpenLeavesIdleWithItsMessage) {
  // The first fixture cannot be opened; the second one can.
  files_ = {zanto::test::Fixture("text.mp4"), zanto::test::Fixture("clip.mp4")};
  selected_ = 0;
  group_.Play();
  ExpectButtons(TPreviewMode::Idle);
  ExpectIdleLabels();
  EXPECT_FALSE(group_.Player().Playing());
  const std::string message = group_.Player().LastErrorMessage();
  ASSERT_FALSE(message.empty());
  // The player's error text is copied into the group's log.
  EXPECT_TRUE(group_.mmoLog->toPlainText().contains(QString::fromStdString(message)));

  selected_ = 1;
  // The earlier failure does not block the group: the next Play opens the other row.
  QTest::mouseClick(group_.imgbtnPlay, Qt::LeftButton);
  ExpectButtons(TPreviewMode::Playing);
  EXPECT_EQ(group_.Player().FileName(), files_[1]);
  EXPECT_TRUE(WaitForPlayTime());
}

TEST_F(PreviewGroupTest, TheSnapshotButtonWritesTheFourFilesAndOpensTheFolder) {
  zanto::test::TempDir home;
  // HOME is redirected so the snapshot folder is made inside this test's temporary directory.
  TScopedHome scopedHome(home.Path());
  test::TShellRecorder shell;
  files_ = {zanto::test::Fixture("clip.mp4")};
  selected_ = 0;
  group_.Play();
  ASSERT_TRUE(WaitForPlayTime());
  group_.Pause();
  QTest::mouseClick(group_.imgbtnSnap, Qt::LeftButton);

  const std::string folder = home.Path() + "/videoconverter/";
  // The folder is opened once, through the recorder, not by a real program.
  EXPECT_EQ(shell.Opened, std::vector<std::string>{folder});
  const zanto::test::ProbeResult clip = zanto::test::FFprobe(files_[0]);
  const zanto::test::ProbeStream* source = clip.First("video");
  ASSERT_TRUE(source);
  struct Expected {
    const char* Name;
    int Width, Height;
  };
  // The full pictures keep the source frame's size; the small ones take pan1's 243x171, checked in
  // ControlsAtShow.
  const Expected files[] = {
      {"Snapshot_full.bmp", source->Width, source->Height},
      {"Snapshot_full.jpg", source->Width, source->Height},
      {"Snapshot_small.bmp", 243, 171},
      {"Snapshot_small.jpg", 243, 171},
  };
  for (const Expected& e : files) {
    const auto probe = zanto::test::FFprobe(folder + e.Name);
    ASSERT_TRUE(probe.Ok) << e.Name;
    const zanto::test::ProbeStream* picture = probe.First("video");
    ASSERT_TRUE(picture) << e.Name;
    EXPECT_EQ(picture->Width, e.Width) << e.Name;
    EXPECT_EQ(picture->Height, e.Height) << e.Name;
  }
  // The small picture is the whole frame stretched over the surface (aspect not kept): its
  // corners show the frame's corners, not a letterbox or the background.
  const QImage full(QString::fromStdString(folder + "Snapshot_full.bmp"));
  const QImage small(QString::fromStdString(folder + "Snapshot_small.bmp"));
  ASSERT_FALSE(full.isNull());
  ASSERT_FALSE(small.isNull());
  // Sums the absolute red, green and blue differences; under 60 counts as the same colour, leaving
  // room for scaling and compression.
  const auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) < 60;
  };
  // fw and fh are the full picture's last pixel indices.
  const int fw = full.width() - 1, fh = full.height() - 1;
  // Each pair links a small-picture corner to the matching full-picture corner: (242,170) is the
  // last pixel of 243x171.
  const std::pair<QPoint, QPoint> corners[] = {{{0, 0}, {0, 0}},
                                               {{242, 0}, {fw, 0}},
                                               {{0, 170}, {0, fh}},
                                               {{242, 170}, {fw, fh}}};
  for (const auto& [inSmall, inFull] : corners)
    EXPECT_TRUE(near(small.pixelColor(inSmall), full.pixelColor(inFull)))
        << inSmall.x() << "," << inSmall.y() << ": " << small.pixelColor(inSmall).name().toStdString()
        << " vs " << full.pixelColor(inFull).name().toStdString();
}

TEST_F(PreviewGroupTest, WithoutAFileManagerTheSnapshotFolderIsShownInAMessage) {
  zanto::test::TempDir home;
  TScopedHome scopedHome(home.Path());
  files_ = {zanto::test::Fixture("clip.mp4")};
  selected_ = 0;
  group_.Play();
  ASSERT_TRUE(WaitForPlayTime());
  group_.Pause();
  const std::string folder = home.Path() + "/videoconverter/";
  // The recorder is first made to fail to open the folder, then to succeed. A message box is
  // expected only when it fails.
  for (const bool opens : {false, true}) {
    SCOPED_TRACE(opens ? "a file manager opens it" : "nothing opens it");
    test::TShellRecorder shell(opens);
    test::TMessageBoxRecorder boxes;
    QTest::mouseClick(group_.imgbtnSnap, Qt::LeftButton);
    // Whatever happens, an attempt to open the folder is made first; the message is only the
    // fallback.
    EXPECT_EQ(shell.Opened, std::vector<std::string>{folder});
    if (opens) {
      EXPECT_TRUE(boxes.Shown.empty());
      continue;
    }
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Text, "No program could open this folder. Its path is:\n\n" + folder +
                                       "\n\nCopy it to open it yourself.");
    // The message text can be selected, so the path can be copied.
    EXPECT_TRUE(boxes.Shown[0].SelectableText);
  }
}

TEST_F(PreviewGroupTest, SnapshotWithoutAPictureDoesNothing) {
  zanto::test::TempDir home;
  TScopedHome scopedHome(home.Path());
  test::TShellRecorder shell;
  // Nothing has played, so there is no picture: no folder is made and nothing is opened.
  group_.Snapshot();
  EXPECT_TRUE(shell.Opened.empty());
  EXPECT_TRUE(zanto::test::FileNamesIn(home.Path() + "/videoconverter").empty());
}

TEST_F(PreviewGroupTest, VolumeIsWrittenOnReleaseOverTheBarAndMuteOnClick) {
  QSlider* bar = group_.trcVolume;
  const QPoint threeQuarters(bar->width() * 3 / 4, bar->height() / 2);
  // A press at three quarters of the width gives about 3/4 of 128 = 96, within 8 for the slider's
  // margins.
  QTest::mousePress(bar, Qt::LeftButton, {}, threeQuarters);
  const int value = bar->value();
  EXPECT_NEAR(value, 96, 8);
  EXPECT_EQ(group_.Player().AudioVolume(), value);  // the player follows the bar at once
  // The player follows the press, but the stored volume stays 0 until the release.
  EXPECT_EQ(settings_.Volume(), 0);                  // ...the settings on release
  QTest::mouseRelease(bar, Qt::LeftButton, {}, threeQuarters);
  EXPECT_EQ(settings_.Volume(), value);

  // A release away from the bar writes nothing.
  const QPoint quarter(bar->width() / 4, bar->height() / 2);
  QTest::mousePress(bar, Qt::LeftButton, {}, quarter);
  // This release point is 40 pixels below the bar. The value changed on the press, but nothing is
  // written.
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() / 4, bar->height() + 40));
  EXPECT_LT(bar->value(), value);
  EXPECT_EQ(settings_.Volume(), value);

  // Each click on Mute writes at once: 1 when checked, 0 when cleared.
  QTest::mouseClick(group_.ckMute, Qt::LeftButton);
  EXPECT_TRUE(group_.Player().Mute());
  EXPECT_EQ(settings_.Mute(), 1);
  QTest::mouseClick(group_.ckMute, Qt::LeftButton);
  EXPECT_FALSE(group_.Player().Mute());
  EXPECT_EQ(settings_.Mute(), 0);
}

TEST_F(PreviewGroupTest, TheShowStepTakesVolumeAndMuteFromTheSettings) {
  struct Case {
    const char* Volume;
    const char* Mute;
    int ExpectedVolume;
    bool ExpectedMute;
  };
  // A mute value other than 0 or 1 leaves the box as it was (checked by the case before).
  const Case cases[] = {
      {"100", "1", 100, true}, {"200", "7", 64, true}, {"-1", "0", 64, false}, {"128", "", 128, false},
  };
  for (const Case& c : cases) {
    // Raw strings are written straight into the ini file, so values outside the allowed range can
    // be stored.
    settings_.Ini().WriteString(kSettingsSection, "volume", c.Volume);
    settings_.Ini().WriteString(kSettingsSection, "mute", c.Mute);
    // ShowStep reads the volume and mute back from the settings and applies them to both the
    // widgets and the player.
    group_.ShowStep();
    EXPECT_EQ(group_.trcVolume->value(), c.ExpectedVolume) << c.Volume;
    EXPECT_EQ(group_.Player().AudioVolume(), c.ExpectedVolume) << c.Volume;
    EXPECT_EQ(group_.ckMute->isChecked(), c.ExpectedMute) << c.Mute;
    EXPECT_EQ(group_.Player().Mute(), c.ExpectedMute) << c.Mute;
  }
}

TEST_F(PreviewGroupTest, StopPreviewEndsWhateverPlays) {
  files_ = {zanto::test::Fixture("clip.mp4")};
  selected_ = 0;
  // With nothing playing, StopPreview changes nothing.
  group_.StopPreview();  // idle: nothing to do
  ExpectButtons(TPreviewMode::Idle);
  group_.Play();
  ASSERT_TRUE(WaitForPlayTime());
  group_.StopPreview();
  ExpectButtons(TPreviewMode::Idle);
  ExpectIdleLabels();
  EXPECT_FALSE(group_.Player().Playing());
  // Also after a show step left the buttons idle over a playing picture.
  group_.Play();
  // After a show step, the buttons are idle but the player is still playing. StopPreview must stop
  // it anyway.
  group_.ShowStep();
  group_.StopPreview();
  EXPECT_FALSE(group_.Player().Playing());
}

}  // namespace
}  // namespace zanto::app
