// The batch driver against the real engine, the shipped format data and generated fixtures.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <atomic>
#include <future>

#include <filesystem>

#include "app/AddFiles.h"
#include "app/BatchDriver.h"
#include "formats/OptionBuilder.h"
#include "media/MediaProbe.h"
#include "media/MediaLoader.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "support/FFprobe.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

namespace zanto::app {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kIpodMpeg4 = 2;  // mpeg4 320x240 + aac, fast to encode
constexpr int kMp3 = 300;

QGuiApplication& Gui() {
  static int argc = 1;
  static char name[] = "batch_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

class BatchTest : public testing::Test {
 protected:
  void SetUp() override {
    Gui();
    fs::copy_file(test::DataDir() + "/zantowmvmp4converter.default.ini", dir_.File("s.ini"));
    settings_.SetOutPutDir(dir_.File("out"));
    SetFormat(kIpodMpeg4);
    std::string error;
    ASSERT_TRUE(engine_.LoadMediaLibraries(""));
    previousOpen_ = platform::TShell::SetOpenHandler([this](const std::string& t) {
      opened_.push_back(t);
      return true;
    });
    previousPower_ = platform::TShell::SetPowerOffHandler([this] { ++powerOffs_; });
  }
  void TearDown() override {
    platform::TShell::SetOpenHandler(previousOpen_);
    platform::TShell::SetPowerOffHandler(previousPower_);
  }
  void SetFormat(int code) { settings_.Ini().WriteInteger("settings", "FormatCode", code); }
  int AddRow(const std::string& fixture) {
    return list_.Add(test::Fixture(fixture), -1, "", "lbox");
  }
  // Starts and waits until the batch is idle again.
  bool RunBatch() {
    if (!driver_.Start()) return false;
    EXPECT_TRUE(platform::TMainThread::WaitPumping([&] { return driver_.State() == bsIdle; }, 180s));
    return true;
  }
  std::vector<std::string> OutputFiles() { return test::FileNamesIn(dir_.File("out")); }
  // Starts a batch that must not start; the messages it showed, answered with OK.
  static std::vector<platform::TMessageBoxRequest> RefusedStart(TBatchDriver& driver) {
    std::vector<platform::TMessageBoxRequest> shown;
    platform::TScopedMessageBoxHandler handler([&](const platform::TMessageBoxRequest& r) {
      shown.push_back(r);
      return platform::IDOK;
    });
    EXPECT_FALSE(driver.Start());
    return shown;
  }
  // Rows without edits pass the hook too, so the test's own handler can hold a conversion.
  void HoldThroughTheHook() {
    TBatchDriver::TOptions options;
    options.HookEveryRow = true;
    driver_.SetOptions(options);
  }

  test::TempDir dir_;
  TSettings settings_{dir_.File("s.ini")};
  formats::TFormatStore store_{dir_.File("s.ini"), test::DataDir() + "/zantowmvmp4format.ini"};
  engine::TFFmpegEngine engine_;
  TFileList list_;
  TBatchDriver driver_{engine_, list_, settings_, store_};
  std::vector<std::string> opened_;
  int powerOffs_ = 0;
  platform::TShell::OpenHandler previousOpen_;
  platform::TShell::PowerOffHandler previousPower_;
};

TEST_F(BatchTest, AddingFilesProbesThemAndSkipsWhatCannotBeAdded) {
  const std::string clip = test::Fixture("clip.mp4");
  // A file of the same name but other letter case is another file.
  const std::string upper = dir_.File("CLIP.mp4");
  fs::copy_file(clip, upper);
  fs::create_directories(dir_.File("out"));
  test::WriteFileBytes(dir_.File("out/clip_(new).mp4"), "taken");
  const TAddResult added = AddFilesToList(engine_, list_, settings_, store_,
                                          {clip, test::FixtureDir(), test::Fixture("text.mp4"),
                                           dir_.File("missing.mp4"), clip, upper, test::Fixture("audio.mp3")});
  EXPECT_EQ(added.Added, 3);
  ASSERT_EQ(added.LeftOut.size(), 3u);
  EXPECT_EQ(added.LeftOut[0].Reason, "a folder");
  EXPECT_EQ(added.LeftOut[1].Reason, "not a media file");
  EXPECT_EQ(added.LeftOut[2].Reason, "cannot be read: No such file or directory");
  ASSERT_EQ(list_.Count(), 3);
  EXPECT_EQ(list_.Row(0).Caption, clip);
  EXPECT_EQ(list_.Row(1).Caption, upper);
  EXPECT_EQ(list_.Row(0).SubItems[colLength], "2");
  EXPECT_EQ(list_.Row(0).SubItems[colTrimmedLength], "2");
  // The names Start will write: the second "clip" takes the next free one.
  EXPECT_EQ(list_.Row(0).SubItems[colDestination], "clip_(new_1).mp4");
  EXPECT_EQ(list_.Row(1).SubItems[colDestination], "CLIP_(new).mp4");
  EXPECT_EQ(list_.Row(0).SubItems[colProgress], "");
  EXPECT_TRUE(list_.Row(2).Checked);
  EXPECT_EQ(list_.Selected(), -1);
  EXPECT_EQ(engine_.TaskCount(), 0);
  // Adding the same file again changes nothing.
  const TAddResult again = AddFilesToList(engine_, list_, settings_, store_, {clip});
  EXPECT_EQ(again.Added, 0);
  EXPECT_TRUE(again.LeftOut.empty());
}

TEST_F(BatchTest, NoCheckedRowWarnsAndStartsNothing) {
  AddRow("clip.mp4");
  list_.UncheckAll();
  const std::vector<platform::TMessageBoxRequest> shown = RefusedStart(driver_);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "Please select a file by clicking the check box!");
  EXPECT_EQ(shown[0].Caption, "Warning");
  EXPECT_EQ(driver_.State(), bsIdle);
}

// Without the format's section in the preset file every setting would read as its default (no
// picture at all for format 2): the batch refuses and says why instead.
TEST_F(BatchTest, AFormatMissingFromThePresetFileIsRefused) {
  formats::TFormatStore store{dir_.File("s.ini"), dir_.File("missing/zantowmvmp4format.ini")};
  TBatchDriver driver{engine_, list_, settings_, store};
  AddRow("clip.mp4");
  const std::vector<platform::TMessageBoxRequest> shown = RefusedStart(driver);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].Text.find("settings of format 2 are missing"), std::string::npos) << shown[0].Text;
  EXPECT_EQ(shown[0].Caption, "Error");
  EXPECT_EQ(driver.State(), bsIdle);
  EXPECT_EQ(engine_.TaskCount(), 0);
  EXPECT_TRUE(OutputFiles().empty());
}

// A format that copies the streams cannot crop or draw on the pictures: the rows with such edits
// are named in one message before anything starts. A trim is no obstacle.
TEST_F(BatchTest, CopyingRowsWithEditsAreNamedAndNothingStarts) {
  constexpr int kCopyToMp4 = 2808;
  SetFormat(kCopyToMp4);
  AddRow("clip.mp4");
  AddRow("clip.avi");
  AddRow("clip.mkv");
  AddRow("clip_30fps.mp4");
  list_.Row(0).Record->TrimStart = 500'000;
  list_.Row(1).Record->CropLeft = 8;
  list_.Row(2).Record->Render.WatermarkText = "Hello";
  list_.Row(3).Record->Render.Brightness = 200;
  list_.Row(3).Checked = false;  // unchecked rows are not converted, so not named
  const std::vector<platform::TMessageBoxRequest> shown = RefusedStart(driver_);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Caption, "Warning");
  EXPECT_EQ(shown[0].Text.find(test::Fixture("clip.mp4")), std::string::npos);
  EXPECT_NE(shown[0].Text.find(test::Fixture("clip.avi")), std::string::npos);
  EXPECT_NE(shown[0].Text.find(test::Fixture("clip.mkv")), std::string::npos);
  EXPECT_EQ(shown[0].Text.find(test::Fixture("clip_30fps.mp4")), std::string::npos);
  EXPECT_EQ(driver_.State(), bsIdle);
  EXPECT_EQ(engine_.TaskCount(), 0);
  EXPECT_TRUE(OutputFiles().empty());
}

// A copy takes the source's pictures and sound as they are, the trim included; a stream the
// container cannot hold is left out instead of failing the file.
TEST_F(BatchTest, CopyingKeepsThePacketsAndLeavesOutWhatTheContainerCannotHold) {
  constexpr int kCopyToMp4 = 2808;
  SetFormat(kCopyToMp4);
  const std::string pcm = dir_.File("pcm.avi");
  ASSERT_EQ(test::RunCommand("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=25:d=2 "
                             "-f lavfi -i sine=d=2 -c:v mpeg4 -c:a pcm_s16le -shortest " +
                             test::ShellQuote(pcm)),
            0);
  list_.Add(test::Fixture("clip.mkv"), -1, "", "lbox");
  list_.Add(pcm, -1, "", "lbox");
  ASSERT_TRUE(RunBatch());
  ASSERT_EQ(driver_.Results().size(), 2u);
  for (const auto& result : driver_.Results()) EXPECT_FALSE(result.Failed) << result.Message;
  // Every video packet of the source, bit for bit.
  const auto packets = [](const std::string& file) {
    std::string out;
    EXPECT_EQ(test::RunCommand("ffmpeg -nostdin -loglevel error -i " + test::ShellQuote(file) +
                                   " -map 0:v -c copy -f streamhash -hash md5 -",
                               &out),
              0);
    return out;
  };
  const std::string copied = driver_.Results()[0].Destination;
  EXPECT_EQ(packets(copied), packets(test::Fixture("clip.mkv")));
  const auto probe = test::FFprobe(copied);
  ASSERT_TRUE(probe.Ok);
  ASSERT_NE(probe.First("audio"), nullptr);
  EXPECT_EQ(probe.First("audio")->CodecName, "vorbis");
  // PCM sound does not go into MP4: the picture alone is copied.
  const auto picture = test::FFprobe(driver_.Results()[1].Destination);
  ASSERT_TRUE(picture.Ok);
  EXPECT_EQ(picture.Count("video"), 1);
  EXPECT_EQ(picture.Count("audio"), 0);
}

TEST_F(BatchTest, UncheckedMiddleRowMakesTwoTasksForTheRightRows) {
  AddRow("clip.mp4");
  AddRow("clip.avi");
  AddRow("clip.mkv");
  list_.Row(1).Checked = false;
  list_.Row(1).SubItems[colProgress] = "37%";  // a cell of an earlier batch stays as it was
  driver_.Progress().ShutDownAfter = true;
  ASSERT_TRUE(RunBatch());
  EXPECT_EQ(driver_.CheckedRows(), (std::vector<int>{0, 2}));
  EXPECT_EQ(list_.Row(0).SubItems[colProgress], "100%");
  EXPECT_EQ(list_.Row(1).SubItems[colProgress], "37%");
  EXPECT_EQ(list_.Row(2).SubItems[colProgress], "100%");
  // Two sources called "clip" get two names.
  EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"clip_(new).mp4", "clip_(new_1).mp4"}));
  for (const auto& name : OutputFiles()) {
    const auto probe = test::FFprobe(dir_.File("out/" + name));
    ASSERT_TRUE(probe.Ok) << name;
    ASSERT_NE(probe.First("video"), nullptr);
    EXPECT_EQ(probe.First("video")->CodecName, "mpeg4");
    EXPECT_EQ(probe.First("video")->Width, 320);
    EXPECT_EQ(probe.First("audio")->CodecName, "aac");
  }
  // The last task finished: the folder is opened and the machine told to power off.
  EXPECT_EQ(opened_, std::vector<std::string>{dir_.File("out")});
  EXPECT_EQ(powerOffs_, 1);
  EXPECT_EQ(engine_.TaskCount(), 0);  // cleared at the end of the batch
}

TEST_F(BatchTest, AFailingLastTaskRunsNoAfterConversionAction) {
  SetFormat(kMp3);
  AddRow("clip.mp4");
  AddRow("video_only.mp4");  // nothing for an audio format to write
  TBatchDriver::TOptions options;
  options.SkipUnreadableRows = true;  // as both front ends convert
  driver_.SetOptions(options);
  driver_.Progress().ShutDownAfter = true;
  ASSERT_TRUE(RunBatch());
  ASSERT_EQ(driver_.Results().size(), 1u);
  EXPECT_TRUE(driver_.Results()[0].Finished);
  // Refused before it starts, in the user's words; the row says so.
  ASSERT_EQ(driver_.SkippedResults().size(), 1u);
  EXPECT_EQ(driver_.SkippedResults()[0].Message, "The source has no sound, and this format holds sound only.");
  EXPECT_EQ(list_.Row(1).Outcome, TRowOutcome::Failed);
  EXPECT_EQ(list_.Row(1).SubItems[colProgress], "Failed");
  EXPECT_EQ(list_.Row(1).OutcomeMessage, driver_.SkippedResults()[0].Message);
  ASSERT_EQ(driver_.Problems().size(), 1u);
  EXPECT_EQ(driver_.Problems()[0].Row, 1);
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(powerOffs_, 0);
  EXPECT_EQ(OutputFiles(), std::vector<std::string>{"clip_(new).mp3"});  // no empty file left
}

TEST_F(BatchTest, WithoutAFileManagerTheConvertedFolderIsShownInAMessage) {
  SetFormat(kMp3);
  AddRow("clip.mp4");
  platform::TShell::SetOpenHandler([this](const std::string& t) {
    opened_.push_back(t);
    return false;
  });
  std::vector<platform::TMessageBoxRequest> shown;
  platform::TScopedMessageBoxHandler boxes([&](const platform::TMessageBoxRequest& r) {
    shown.push_back(r);
    return platform::IDOK;
  });
  ASSERT_TRUE(RunBatch());
  ASSERT_TRUE(driver_.Results().at(0).Finished);
  EXPECT_EQ(opened_, std::vector<std::string>{dir_.File("out")});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "No program could open this folder. Its path is:\n\n" + dir_.File("out") +
                               "\n\nCopy it to open it yourself.");
}

TEST_F(BatchTest, AnUnreadableRowEndsTheStartWithItsError) {
  AddRow("clip.mp4");
  AddRow("text.mp4");
  EXPECT_THROW(driver_.Start(), std::exception);
  EXPECT_EQ(driver_.State(), bsIdle);
  EXPECT_TRUE(OutputFiles().empty());
}

TEST_F(BatchTest, SkippingUnreadableRowsConvertsTheOthers) {
  AddRow("clip.mp4");
  AddRow("text.mp4");
  AddRow("audio.mp3");
  TBatchDriver::TOptions options;
  options.SkipUnreadableRows = true;
  driver_.SetOptions(options);
  ASSERT_TRUE(RunBatch());
  ASSERT_EQ(driver_.SkippedResults().size(), 1u);
  EXPECT_EQ(driver_.SkippedResults()[0].Row, 1);
  EXPECT_EQ(driver_.CheckedRows(), (std::vector<int>{0, 2}));
  EXPECT_TRUE(driver_.Results()[0].Finished && driver_.Results()[1].Finished);
}

// A stop during the first of three files: the part of the first is removed or kept under a
// marked name, as asked; the files that had not begun are stopped too, and every row says so.
TEST_F(BatchTest, CancellingDuringTheFirstOfThreeRemovesOrMarksThePart) {
  struct Case {
    TPartialFiles Partial;
    std::vector<std::string> Left;
  };
  const Case cases[] = {{TPartialFiles::Delete, {}},
                        {TPartialFiles::KeepMarked, {"clip_30fps_(new)_(incomplete).mp4"}}};
  AddRow("clip_30fps.mp4");
  AddRow("clip.avi");
  AddRow("clip.mkv");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Partial));
    fs::remove_all(dir_.File("out"));
    list_.Row(2).SubItems[colProgress] = "12%";  // the last batch's: cleared at the start
    // The first task holds still at its tenth frame: on a fast machine a two-second clip may
    // otherwise be done before any progress report reaches the window. Then cancel as the
    // progress window's question does.
    std::atomic<bool> held{false};
    HoldThroughTheHook();
    engine_.SetOnCustomHook([&](engine::TCustomFFmpegEngine*, engine::PHookInfo info) {
      info->Update = false;
      if (info->TaskIndex == 0 && info->FrameNumber == 10 && !held) {
        engine_.Pause();
        held = true;
      }
    });
    ASSERT_TRUE(driver_.Start());
    EXPECT_EQ(list_.Row(2).SubItems[colProgress], "");
    ASSERT_TRUE(platform::TMainThread::WaitPumping([&] { return held || driver_.State() == bsIdle; }, 180s));
    ASSERT_TRUE(held);
    driver_.Cancel(c.Partial);
    EXPECT_EQ(driver_.State(), bsIdle);
    ASSERT_EQ(driver_.Results().size(), 3u);
    for (int row = 0; row < 3; ++row) {
      EXPECT_FALSE(driver_.Results()[static_cast<size_t>(row)].Finished);
      EXPECT_EQ(list_.Row(row).Outcome, TRowOutcome::Stopped);
      EXPECT_EQ(list_.Row(row).SubItems[colProgress], "Stopped");
    }
    EXPECT_EQ(list_.Row(1).OutcomeMessage, "Stopped before its conversion began.");
    EXPECT_EQ(driver_.Problems().size(), 3u);
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(OutputFiles(), c.Left);
    if (c.Partial == TPartialFiles::KeepMarked) {
      const std::string kept = dir_.File("out/clip_30fps_(new)_(incomplete).mp4");
      EXPECT_TRUE(test::FFprobe(kept).Ok);  // closed properly, playable
      EXPECT_EQ(driver_.Results()[0].PartKeptAs, kept);
      EXPECT_EQ(list_.Row(0).SubItems[colDestination], "clip_30fps_(new)_(incomplete).mp4");
      EXPECT_NE(list_.Row(0).OutcomeMessage.find("is kept as clip_30fps_(new)_(incomplete).mp4"), std::string::npos)
          << list_.Row(0).OutcomeMessage;
    } else {
      EXPECT_NE(list_.Row(0).OutcomeMessage.find("was removed"), std::string::npos) << list_.Row(0).OutcomeMessage;
    }
  }
}

// A source cut off at a third (its index first, its tail missing) converts what it has and
// says where it ends; a whole file next to it converts without a word.
TEST_F(BatchTest, ASourceCutOffConvertsWhatItHasAndSaysItEndsEarly) {
  const std::string whole = dir_.File("whole.mp4"), cut = dir_.File("cut.mp4");
  ASSERT_EQ(test::RunCommand("ffmpeg -nostdin -v error -f lavfi -i testsrc=size=160x120:rate=25:duration=9 "
                             "-f lavfi -i sine=frequency=440:duration=9 -c:v mpeg4 -q:v 5 -c:a aac "
                             "-movflags +faststart -y " + test::ShellQuote(whole)),
            0);
  fs::copy_file(whole, cut);
  fs::resize_file(cut, fs::file_size(whole) / 3);
  list_.Add(cut, -1, "", "lbox");
  list_.Add(whole, -1, "", "lbox");
  ASSERT_TRUE(RunBatch());
  ASSERT_EQ(driver_.Results().size(), 2u);
  const TTaskResult& short_ = driver_.Results()[0];
  EXPECT_TRUE(short_.Finished);
  EXPECT_EQ(short_.Outcome, TRowOutcome::Short);
  EXPECT_TRUE(short_.Message == "The source ends early at 0:00:02 of 0:00:09." ||
              short_.Message == "The source ends early at 0:00:03 of 0:00:09.")
      << short_.Message;
  EXPECT_EQ(list_.Row(0).SubItems[colProgress], "Ends early");
  EXPECT_EQ(list_.Row(0).OutcomeMessage, short_.Message);
  const auto probe = test::FFprobe(short_.Destination);  // nothing is lost: the part converted
  ASSERT_TRUE(probe.Ok);
  EXPECT_GT(probe.Duration, 1.5);
  EXPECT_EQ(driver_.Results()[1].Outcome, TRowOutcome::Converted);
  EXPECT_EQ(driver_.Results()[1].Message, "");
  EXPECT_EQ(list_.Row(1).SubItems[colProgress], "100%");
  EXPECT_EQ(list_.Row(1).SubItems[colDestination], "whole_(new).mp4");  // the file written
  ASSERT_EQ(driver_.Problems().size(), 1u);
  EXPECT_EQ(driver_.Problems()[0].Row, 0);
}

TEST_F(BatchTest, CancelFromInsideAProgressEventDoesNotDeadLock) {
  AddRow("clip_30fps.mp4");
  AddRow("clip.avi");
  // The progress event runs while its conversion thread waits for it; stopping from there
  // must not wait for that thread.
  driver_.OnProgressChanged = [&] { driver_.Cancel(); };
  ASSERT_TRUE(driver_.Start());
  ASSERT_TRUE(platform::TMainThread::WaitPumping([&] { return driver_.State() == bsIdle; }, 180s));
  EXPECT_FALSE(driver_.Results()[1].Finished);
}

TEST_F(BatchTest, TheTrimEndIsHonoured) {
  AddRow("clip_30fps.mp4");
  list_.Row(0).Record->TrimStart = 500'000;
  list_.Row(0).Record->TrimLength = 1'000'000;
  ASSERT_TRUE(RunBatch());
  const auto probe = test::FFprobe(dir_.File("out/clip_30fps_(new).mp4"));
  ASSERT_TRUE(probe.Ok);
  const auto* video = probe.First("video");
  ASSERT_NE(video, nullptr);
  EXPECT_NEAR(video->Duration, 1.0, 1.0 / 25 + 0.001);
}

TEST_F(BatchTest, ConvertedFilesTakeTheSourcesDateOnlyWhenAsked) {
  namespace fs = std::filesystem;
  const std::string source = dir_.File("dated.mp4");
  fs::copy_file(test::Fixture("clip.mp4"), source);
  const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(source, longAgo);
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    settings_.SetKeepSourceDate(keep);
    list_.Clear();
    list_.Add(source, -1, "", "lbox");
    ASSERT_TRUE(RunBatch());
    const std::string output = list_.Row(0).WrittenFile;
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(fs::last_write_time(output) == longAgo, keep);
  }
}

TEST_F(BatchTest, RowsWithoutEditsConvertAsWithoutTheHook) {
  // The same file converted with a row that has no edits, and straight through the engine
  // without the hook: the encoded streams are identical.
  AddRow("clip.mp4");
  ASSERT_TRUE(RunBatch());
  const std::string viaDriver = dir_.File("out/clip_(new).mp4");

  engine::TInputOptions in;
  engine::TOutputOptions out;
  formats::TRowEdits edits;
  media::TMediaProbe& probe = engine_.MediaProbe();
  ASSERT_TRUE(probe.LoadFile(test::Fixture("clip.mp4"), ""));
  formats::TSourceVideo source;
  source.VideoStreamCount = 1;
  source.Width = 320;
  source.Height = 240;
  out.FileName = dir_.File("direct.mp4");
  formats::BuildConversionOptions(store_, kIpodMpeg4, edits, source, out, in);
  probe.CloseFile();
  engine::TFFmpegEngine plain;
  const int task = plain.AddTask(test::Fixture("clip.mp4"), &in);
  ASSERT_GE(task, 0);
  ASSERT_TRUE(plain.SetOutputFile(task, out.FileName, &out));
  plain.StartTask(0);  // synchronous

  std::string a, b;
  ASSERT_EQ(test::RunCommand("ffmpeg -v error -i " + test::ShellQuote(viaDriver) + " -map 0:v -c copy -f md5 -", &a), 0);
  ASSERT_EQ(test::RunCommand("ffmpeg -v error -i " + test::ShellQuote(out.FileName) + " -map 0:v -c copy -f md5 -", &b), 0);
  EXPECT_EQ(a, b);
}

TEST_F(BatchTest, EditsReachTheEncodedFrames) {
  AddRow("clip.mp4");
  list_.Row(0).Record->Render.Brightness = 0;  // black frames
  ASSERT_TRUE(RunBatch());
  std::string stats;
  ASSERT_EQ(test::RunCommand("ffmpeg -nostdin -v info -i " + test::ShellQuote(dir_.File("out/clip_(new).mp4")) +
                                 " -vf signalstats,metadata=print:key=lavfi.signalstats.YAVG -f null - 2>&1",
                             &stats),
            0);
  // Every frame's mean luma is at black level.
  size_t pos = 0;
  int frames = 0;
  while ((pos = stats.find("YAVG=", pos)) != std::string::npos) {
    EXPECT_LT(std::stod(stats.substr(pos + 5)), 20.0);
    ++frames;
    pos += 5;
  }
  EXPECT_GT(frames, 10);
}

TEST_F(BatchTest, SimultaneousTasksRunTogether) {
  if (TSettings::MaxSimultaneous() < 2) GTEST_SKIP() << "one processor core";
  settings_.SetSimultaneous(2);
  AddRow("clip_30fps.mp4");
  AddRow("audio.mp3");
  // The first task holds its first picture until the second task has ended: one at a time,
  // the second would never start and the wait would run out.
  std::promise<void> secondEnded;
  std::future<void> secondEndedFuture = secondEnded.get_future();
  std::atomic<bool> secondEndedWhileFirstHeld{false};
  bool told = false;
  HoldThroughTheHook();
  engine_.SetOnCustomHook([&](engine::TCustomFFmpegEngine*, engine::PHookInfo info) {
    info->Update = false;
    if (info->TaskIndex == 0 && info->FrameNumber == 1)
      secondEndedWhileFirstHeld = secondEndedFuture.wait_for(120s) == std::future_status::ready;
  });
  driver_.OnProgressChanged = [&] {
    if (!told && driver_.Results()[1].Ended) {
      told = true;
      secondEnded.set_value();
    }
  };
  bool firstEndedWhenOpened = false;
  platform::TShell::SetOpenHandler([&](const std::string& target) {
    opened_.push_back(target);
    firstEndedWhenOpened = driver_.Results()[0].Ended;
    return true;
  });
  ASSERT_TRUE(RunBatch());
  EXPECT_TRUE(secondEndedWhileFirstHeld);
  ASSERT_EQ(driver_.Results().size(), 2u);
  EXPECT_TRUE(driver_.Results()[0].Finished && driver_.Results()[1].Finished);
  EXPECT_EQ(list_.Row(0).SubItems[colProgress], "100%");
  EXPECT_EQ(list_.Row(1).SubItems[colProgress], "100%");
  EXPECT_TRUE(driver_.Progress().Running.empty());
  // The last file ended first: the folder opens once, after the other one ended too.
  EXPECT_EQ(opened_.size(), 1u);
  EXPECT_TRUE(firstEndedWhenOpened);
  for (const auto& name : OutputFiles()) EXPECT_TRUE(test::FFprobe(dir_.File("out/" + name)).Ok) << name;
}

TEST_F(BatchTest, AFailingTaskAmongSimultaneousOnesLeavesItsNeighboursAlone) {
  SetFormat(kMp3);
  settings_.SetSimultaneous(TSettings::MaxSimultaneous());
  AddRow("clip.mp4");
  AddRow("clip.avi");
  list_.Row(1).Record->TrimStart = 60'000'000;  // past its end: the conversion fails
  AddRow("audio.mp3");
  ASSERT_TRUE(RunBatch());
  ASSERT_EQ(driver_.Results().size(), 3u);
  EXPECT_TRUE(driver_.Results()[0].Finished);
  EXPECT_TRUE(driver_.Results()[1].Failed);
  EXPECT_EQ(list_.Row(1).Outcome, TRowOutcome::Failed);
  EXPECT_FALSE(list_.Row(1).OutcomeMessage.empty());
  EXPECT_TRUE(driver_.Results()[2].Finished);
  EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"audio_(new).mp3", "clip_(new).mp3"}));
  for (const auto& name : OutputFiles()) {
    const auto probe = test::FFprobe(dir_.File("out/" + name));
    ASSERT_TRUE(probe.Ok) << name;
    ASSERT_NE(probe.First("audio"), nullptr) << name;
    EXPECT_EQ(probe.First("audio")->CodecName, "mp3");
  }
}

TEST(SimultaneousSettingTest, OneByDefaultAndKeptWithinTheCores) {
  test::TempDir dir;
  TSettings settings(dir.File("s.ini"));
  EXPECT_EQ(settings.Simultaneous(), 1);
  const int cores = TSettings::MaxSimultaneous();
  const std::pair<const char*, int> stored[] = {{"0", 1}, {"-3", 1}, {"1", 1}, {"999", cores}};
  for (const auto& [text, read] : stored) {
    settings.Ini().WriteString(kSettingsSection, "simultaneous", text);
    EXPECT_EQ(settings.Simultaneous(), read) << text;
  }
  settings.SetSimultaneous(999);
  EXPECT_EQ(settings.Ini().ReadInteger(kSettingsSection, "simultaneous", 0), cores);
}

TEST_F(BatchTest, PriorityMapIgnoresUnknownValues) {
  EXPECT_EQ(PriorityFromSetting(0), engine::tpIdle);
  EXPECT_EQ(PriorityFromSetting(1), engine::tpNormal);
  EXPECT_EQ(PriorityFromSetting(2), engine::tpLower);
  EXPECT_EQ(PriorityFromSetting(3), engine::tpLowest);
  EXPECT_FALSE(PriorityFromSetting(7).has_value());
  settings_.SetPriority(7);
  engine_.SetThreadPriority(engine::tpLower);
  AddRow("clip.mp4");
  ASSERT_TRUE(RunBatch());
  EXPECT_EQ(engine_.ThreadPriority(), engine::tpLower);
}

}  // namespace
}  // namespace zanto::app
