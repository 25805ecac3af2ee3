// The file information window: the name rule, the length text, the audio codec's name, and the
// window on real files (video, audio only, several tracks, unreadable) opened through the main
// window's command.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "app/FileInfo.h"
#include "app/FileList.h"
#include "app/ui/FileInfoWindow.h"
#include "app/ui/WaterMarkCommand.h"
#include "support/FFprobe.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/TrackFixtures.h"

namespace zanto::app {
namespace {

namespace fs = std::filesystem;
using test::App;

// Names up to 45 characters are kept as they are. Longer ones keep their first 40 characters, then
// "...", the extension and two spaces. Without an extension the tail is ".." and two spaces.
// Length is counted in characters, not bytes: the accented name is 45 characters but 49 UTF-8
// bytes, and it stays whole.
TEST(FileInfoText, NamesLongerThan45CharactersAreShortened) {
  struct TCase {
    std::string Name, Shown;
  };
  const std::string name45 = std::string(41, 'a') + ".mp4";
  const std::string name46 = std::string(42, 'b') + ".mp4";
  const std::string name60 = std::string(56, 'c') + ".avi";
  const std::string accented = std::string(20, 'd') + "éééé" + std::string(17, 'e') + ".mp4";  // 45 characters
  const TCase cases[] = {
      {"clip.mp4", "clip.mp4"},
      {name45, name45},
      {name46, std::string(40, 'b') + "..." + "mp4  "},
      {name60, std::string(40, 'c') + "...avi  "},
      {accented, accented},
      {std::string(50, 'f'), std::string(40, 'f') + "..  "},  // no extension
  };
  for (const auto& c : cases) EXPECT_EQ(FileInfoName(c.Name), c.Shown) << c.Name;
}

// Microseconds are shown as seconds with three decimals, cut rather than rounded: 1,234,567 gives
// "1.234", not "1.235". 45,000 gives "0.045".
TEST(FileInfoText, SecondsWithThreeDecimals) {
  EXPECT_EQ(FileInfoSeconds(60500000), "60.500 Second");
  EXPECT_EQ(FileInfoSeconds(2000000), "2.000 Second");
  EXPECT_EQ(FileInfoSeconds(1234567), "1.234 Second");
  EXPECT_EQ(FileInfoSeconds(45000), "0.045 Second");
}

// The name is the text after "Audio: " up to the first comma, with a trailing "(tag / 0x…)" group
// dropped, so "aac (LC)" keeps its profile. An "Audio:" on a later line is still found. Text
// without "Audio:", or without a comma after it, gives an empty name.
TEST(FileInfoText, AudioCodecNameWithoutTheCodecTag) {
  struct TCase {
    std::string Text, Shown;
  };
  const TCase cases[] = {
      {"Stream #1, 1/14112000: Audio: mp3, 44100 Hz, stereo, fltp, 96 kb/s", "mp3"},
      {"Stream #0, 1/44100: Audio: aac (LC) ([255][0][0][0] / 0x00FF), 44100 Hz, stereo", "aac (LC)"},
      {"Video: h264 (avc1 / 0x31637661), yuv420p\nStream #1: Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz",
       "aac (LC)"},
      {"Stream #1: Audio: mp3 (U[0][0][0] / 0x0055), 44100 Hz", "mp3"},
      {"Stream #0: Video: h264, yuv420p, 320x240", ""},
      {"Stream #1: Audio: pcm_s16le", ""},  // no comma: nothing to cut out
  };
  for (const auto& c : cases) EXPECT_EQ(AudioFormatFromInfoText(c.Text), c.Shown) << c.Text;
}

class FileInfoWindowTest : public testing::Test {
 protected:
  // The owner widget is handed to the command; the command holds the file information window
  // across every Run in a test.
  void SetUp() override {
    App();
    owner_ = std::make_unique<QWidget>();
    command_ = std::make_unique<TFileInfoCommand>(owner_.get());
  }
  void TearDown() override {
    // The command is released before the widget it was given, the reverse of their creation.
    command_.reset();
    owner_.reset();
  }

  // Shows the window for file through the main window's command and closes it with "&Ok".
  void ShowThroughCommand(const std::string& file) {
    TFileList list;
    // One unprobed row with a size of -1, selected, because the command acts on the list's
    // selected row.
    list.Add(file, -1, "", "lbox");
    list.Select(0);
    const bool acted = test::WorkModalDialog<TfrmFileInfo>([&] { command_->Run(list); },
                                                           [](TfrmFileInfo& window) { window.btnOk->click(); });
    EXPECT_TRUE(acted);
  }
  // Valid only after a Run has created the window. The command keeps that window, so later Runs
  // show through the same object.
  TfrmFileInfo& Window() { return *command_->Window(); }
  std::string Text(QLineEdit* box) { return box->text().toStdString(); }
  // The stream list's rows, each as its column texts.
  std::vector<std::vector<std::string>> Rows() {
    // Rows are read from the visible tree widget, so this tests what the window shows, not the
    // facts behind it.
    std::vector<std::vector<std::string>> rows;
    QTreeWidget* list = Window().lvStreams;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      std::vector<std::string> row;
      for (int column = 0; column < list->columnCount(); ++column)
        row.push_back(list->topLevelItem(i)->text(column).toStdString());
      rows.push_back(row);
    }
    return rows;
  }

  std::unique_ptr<QWidget> owner_;
  std::unique_ptr<TFileInfoCommand> command_;
};

TEST_F(FileInfoWindowTest, VideoFileShowsContainerPictureAndFrameRate) {
  ShowThroughCommand(test::Fixture("clip.mp4"));
  TfrmFileInfo& w = Window();
  EXPECT_EQ(w.windowTitle().toStdString(), "File infomation");
  EXPECT_EQ(w.size(), QSize(TfrmFileInfo::kWidth, TfrmFileInfo::kHeight));
  EXPECT_EQ(w.lblFileName->text().toStdString(), "clip.mp4");
  const auto probe = test::FFprobe(test::Fixture("clip.mp4"));
  ASSERT_TRUE(probe.Ok);
  EXPECT_EQ(w.lblLength->text().toStdString(),
            FileInfoSeconds(static_cast<int64_t>(probe.Duration * 1000000 + 0.5)));
  EXPECT_EQ(Text(w.edtVideoFormat), "mov,mp4,m4a,3gp,3g2,mj2");
  EXPECT_EQ(Text(w.edtResolution), "320x240");
  EXPECT_EQ(Text(w.edtFrameRate), "25");
  EXPECT_EQ(Text(w.edtTotalFrame), "50");  // 2 s at 25 frames a second, as the MP4 index states
  EXPECT_EQ(Text(w.edtAudioFormat), "aac (LC)");
  EXPECT_EQ(Text(w.edtSampleRate), "44100");
  EXPECT_EQ(Text(w.edtChannel), "2");
  // Only a lower bound, since the encoded bit rate is not a fixed number.
  EXPECT_GT(std::stoi(Text(w.edtAudioBitRate)), 50000);
  // Closing gives the probing task back.
  EXPECT_EQ(w.CCAVC.TaskCount(), 0);
}

// Shows two files through one command. The window object must stay the same, and the second,
// video-only file must not keep the first file's audio facts.
TEST_F(FileInfoWindowTest, WindowIsMadeOnceAndShowsEachFileAnew) {
  ShowThroughCommand(test::Fixture("clip.avi"));
  TfrmFileInfo* first = command_->Window();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Text(first->edtAudioFormat), "mp3");
  // A video-only file at 30000/1001 afterwards: the audio boxes are cleared.
  ShowThroughCommand(test::Fixture("clip_2997.mp4"));
  EXPECT_EQ(command_->Window(), first);
  // For this 30000/1001 file the box shows "30000".
  EXPECT_EQ(Text(first->edtFrameRate), "30000");
  EXPECT_EQ(Text(first->edtTotalFrame), "30");
  EXPECT_EQ(Text(first->edtAudioFormat), "");
  EXPECT_EQ(Text(first->edtSampleRate), "");
  EXPECT_EQ(Text(first->edtChannel), "");
}

TEST_F(FileInfoWindowTest, LongNameAndSixtyAndAHalfSeconds) {
  test::TempDir dir;
  const std::string name = std::string(56, 'n') + ".avi";
  ASSERT_EQ(name.size(), 60u);
  const std::string file = dir.File(name);
  // The 60-character name takes the shortening path, and a 60.5 s clip gives the length "60.500
  // Second". RunCommand returns 0 when ffmpeg succeeds.
  ASSERT_EQ(test::RunCommand("ffmpeg -nostdin -loglevel error -y -f lavfi -i "
                             "color=size=32x32:rate=2:duration=60.5 -c:v mpeg4 " +
                             test::ShellQuote(file)),
            0);
  ShowThroughCommand(file);
  EXPECT_EQ(Window().lblFileName->text().toStdString(), std::string(40, 'n') + "..." + "avi  ");
  EXPECT_EQ(Window().lblLength->text().toStdString(), "60.500 Second");
  EXPECT_EQ(Text(Window().edtResolution), "32x32");
}

TEST_F(FileInfoWindowTest, AudioOnlyFileShowsItsAudioFacts) {
  // clip.mp4 is shown first, so any video facts left over from it would show in the boxes below.
  ShowThroughCommand(test::Fixture("clip.mp4"));
  ShowThroughCommand(test::Fixture("audio.mp3"));
  TfrmFileInfo& w = Window();
  EXPECT_EQ(w.lblFileName->text().toStdString(), "audio.mp3");
  // Only the leading digits are checked; the file lasts two seconds and some fraction.
  EXPECT_EQ(w.lblLength->text().toStdString().substr(0, 2), "2.");
  // The format box shows the container's name, here "mp3", even when the file has no video stream.
  EXPECT_EQ(Text(w.edtVideoFormat), "mp3");
  EXPECT_EQ(Text(w.edtResolution), "");
  EXPECT_EQ(Text(w.edtFrameRate), "");
  EXPECT_EQ(Text(w.edtAudioFormat), "mp3");
  EXPECT_EQ(Text(w.edtSampleRate), "44100");
  EXPECT_EQ(Text(w.edtChannel), "2");
  EXPECT_EQ(Text(w.edtAudioBitRate), "96000");
}

// The facts of the file shown before would be taken for this file's: every box is emptied.
TEST_F(FileInfoWindowTest, UnreadableFileShowsNoFactsOfTheFileBefore) {
  // text.mp4 cannot be probed, so even the name label is emptied, not just the facts.
  ShowThroughCommand(test::Fixture("clip.mp4"));
  ShowThroughCommand(test::Fixture("text.mp4"));
  TfrmFileInfo& w = Window();
  EXPECT_EQ(w.lblFileName->text().toStdString(), "");
  EXPECT_EQ(w.lblLength->text().toStdString(), "");
  for (QLineEdit* box : {w.edtVideoFormat, w.edtResolution, w.edtVideoBitRate, w.edtFrameRate,
                         w.edtTotalFrame, w.edtAudioFormat, w.edtAudioBitRate, w.edtSampleRate,
                         w.edtChannel})
    EXPECT_EQ(Text(box), "");
  EXPECT_EQ(w.lvStreams->topLevelItemCount(), 0);
}

TEST_F(FileInfoWindowTest, StreamListShowsEveryTrackBelowTheBoxes) {
  test::TempDir dir;
  const std::string file = test::MakeTrackFixture(dir.Path(), "tracks.mkv");
  ASSERT_FALSE(file.empty());
  // clip.mp4 first, so its stream rows would remain if the list were not cleared before the track
  // file is shown.
  ShowThroughCommand(test::Fixture("clip.mp4"));
  ShowThroughCommand(file);
  TfrmFileInfo& w = Window();
  const std::vector<std::vector<std::string>>& rows = zanto::test::kTracksMkvRows;
  EXPECT_EQ(Rows(), rows);  // the rows of clip.mp4 shown before are gone
  EXPECT_EQ(Text(w.edtTotalFrame), "10");  // Matroska states no count: 1 s at 10 frames a second

  QTreeWidget* list = w.lvStreams;
  std::vector<std::string> header;
  for (int column = 0; column < list->columnCount(); ++column)
    header.push_back(list->headerItem()->text(column).toStdString());
  EXPECT_EQ(header, (std::vector<std::string>{"#", "Kind", "Codec", "Language", "Title", "Details"}));
  // The stream list cannot be edited, and it has an accessible name for screen readers.
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(list->accessibleName().isEmpty());
  // Below the audio box, inside the window.
  EXPECT_GT(w.grpStreams->geometry().top(), w.grpAudio->geometry().bottom());
  EXPECT_LE(w.grpStreams->geometry().bottom(), w.btnOk->geometry().top());
  // A long title cut at the column's edge can still be read whole.
  EXPECT_EQ(list->topLevelItem(1)->toolTip(TfrmFileInfo::colTitle).toStdString(), "Commentary");
}

TEST_F(FileInfoWindowTest, EmptyListShowsEmptyLabels) {
  // An empty list has no selected row. The window still opens, with empty labels.
  TFileList list;
  const bool acted = test::WorkModalDialog<TfrmFileInfo>([&] { command_->Run(list); },
                                                         [](TfrmFileInfo& window) { window.btnOk->click(); });
  EXPECT_TRUE(acted);
  EXPECT_EQ(Window().lblFileName->text().toStdString(), "");
  EXPECT_EQ(Text(Window().edtVideoFormat), "");
}

}  // namespace
}  // namespace zanto::app
