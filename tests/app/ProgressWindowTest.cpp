// A batch started from the main window: the progress window during the conversion, its
// buttons, its close button, the snapshot and the after-conversion choices.
#include <gtest/gtest.h>

#include <QImage>
#include <atomic>
#include <filesystem>
#include <map>
#include <set>

#include "WindowTestSupport.h"
#include "app/ui/BatchReportWindow.h"
#include "app/ui/FileListModel.h"
#include "app/ui/FileListView.h"
#include "app/ui/MainWindow.h"
#include "app/ui/PreviewGroup.h"
#include "app/ui/ProgressWindow.h"
#include "platform/MessageBox.h"
#include "support/FFprobe.h"
#include "support/Fixtures.h"
#include "support/ScopedProgramFolder.h"
#include "support/TempDir.h"

namespace zanto::app {
namespace {

namespace fs = std::filesystem;
constexpr int kIpodMpeg4 = 2;  // mpeg4 320x240 + aac, fast to encode
constexpr int kMp3 = 300;

class ProgressWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(test::DataDir() + "/zantowmvmp4format.ini", dir_.File("zantowmvmp4format.ini"));
    // The shipped settings: they hold each format's choices (without them a format converts
    // the sound only).
    fs::copy_file(test::DataDir() + "/zantowmvmp4converter.default.ini",
                  dir_.File("zantowmvmp4converter.ini"));
    TSettings settings(dir_.File("zantowmvmp4converter.ini"));
    settings.SetOutPutDir(dir_.File("out"));
    settings.SetSnapOutPutDir(dir_.File("snap"));
    settings.Ini().WriteInteger("settings", "FormatCode", kIpodMpeg4);
    window_ = std::make_unique<TfrmMain>();
    window_->show();
    previousPower_ = platform::TShell::SetPowerOffHandler([this] { ++powerOffs_; });
  }
  void TearDown() override {
    platform::TShell::SetPowerOffHandler(previousPower_);
    window_->Shell().SetExitWithoutAsking(true);
    window_->close();
    window_.reset();
  }

  TfrmMain& W() { return *window_; }
  void AddRows(const std::vector<std::string>& fixtures) {
    QStringList paths;
    for (const auto& f : fixtures) paths << QString::fromStdString(test::Fixture(f));
    W().AddFiles(paths);
    ASSERT_EQ(W().Files().Count(), static_cast<int>(fixtures.size()));
  }
  std::string Cell(int row) { return W().Files().Row(row).SubItems[colProgress]; }
  // The first task holds still at its tenth frame, so that the window is sure to be worked
  // during a conversion however fast the machine is.
  void HoldFirstTask() {
    TBatchDriver::TOptions options;
    options.HookEveryRow = true;  // the clips have no edits
    W().Batch().SetOptions(options);
    W().Engine().SetOnCustomHook([this](engine::TCustomFFmpegEngine*, engine::PHookInfo info) {
      info->Update = false;
      if (info->TaskIndex == 0 && info->FrameNumber == 10 && !held_) {
        W().Engine().Pause();
        held_ = true;
      }
    });
  }
  // Starts the batch with the Start button, runs `whileOpen` once the progress window is the
  // active modal window, and returns when the start procedure has returned.
  void StartAndWork(const std::function<void(TfrmProgress&)>& whileOpen) {
    test::WorkModalDialog<TfrmProgress>([this] { QTest::mouseClick(W().btnStart2, Qt::LeftButton); },
                                        [&](TfrmProgress& p) {
                                          worked_ = true;
                                          whileOpen(p);
                                        });
  }
  std::vector<std::string> OutputFiles() { return test::FileNamesIn(dir_.File("out")); }

  test::TempDir dir_;
  test::TScopedProgramFolder folder_{dir_.Path()};
  bool appReady_ = (test::App(), true);
  test::TShellRecorder shell_;
  std::unique_ptr<TfrmMain> window_;
  std::atomic<bool> held_{false};
  bool worked_ = false;
  int powerOffs_ = 0;
  platform::TShell::PowerOffHandler previousPower_;
};

TEST_F(ProgressWindowTest, TwoCheckedOfThreeRowsRunToTheEndAndTheWindowCloses) {
  AddRows({"clip.mp4", "clip.avi", "clip.mkv"});
  W().Files().Row(1).Checked = false;
  W().FilesChanged(false);
  W().Files().Row(1).SubItems[colProgress] = "7%";
  // What the bar showed for each task, and the batch labels seen.
  std::map<int, int> barTop;
  std::set<std::string> batchLabels;
  StartAndWork([&](TfrmProgress& p) {
    EXPECT_EQ(p.size(), QSize(450, 490));
    EXPECT_TRUE(p.ckOpen->isChecked());
    EXPECT_TRUE(p.btnPause->isEnabled());
    EXPECT_FALSE(p.btnResume->isEnabled());
    EXPECT_TRUE(W().btnPause->isEnabled());  // the hidden buttons are kept in step
    EXPECT_TRUE(W().btnStop->isEnabled());
    const auto note = [&, &p = p] {
      const int task = W().Batch().Progress().TaskIndex;
      barTop[task] = std::max(barTop[task], p.progbarFile->value());
      batchLabels.insert(p.lblProgress->text().toStdString());
    };
    QObject::connect(p.progbarFile, &QProgressBar::valueChanged, &p, note);
    ASSERT_TRUE(test::WaitFor([&] { return !p.isVisible(); }, 180000));
  });
  ASSERT_TRUE(worked_);
  EXPECT_EQ(W().Batch().State(), bsIdle);
  EXPECT_FALSE(W().frmProgress->isVisible());
  EXPECT_EQ(barTop[0], 100);
  EXPECT_EQ(barTop[1], 100);
  EXPECT_TRUE(batchLabels.count("[2/2]")) << "the second task's place in the batch was shown";
  EXPECT_EQ(Cell(0), "100%");
  EXPECT_EQ(Cell(1), "7%");
  EXPECT_EQ(Cell(2), "100%");
  const auto files = OutputFiles();
  ASSERT_EQ(files, (std::vector<std::string>{"clip_(new).mp4", "clip_(new_1).mp4"}));
  for (const auto& f : files) EXPECT_TRUE(test::FFprobe(dir_.File("out/" + f)).Ok) << f;
  // The last task finished: the output folder is opened; nobody asked for a power-off.
  EXPECT_EQ(shell_.Opened, std::vector<std::string>{dir_.File("out")});
  EXPECT_EQ(powerOffs_, 0);
  EXPECT_FALSE(W().btnStop->isEnabled());
  EXPECT_TRUE(W().btnStart->isEnabled());
}

// Every way out of the window during the first file asks first. Going on keeps converting;
// the two stops bring the idle state back with the part removed or kept under a marked name,
// every row saying it stopped, and the summary listing the three files.
TEST_F(ProgressWindowTest, CancelAndTheCloseButtonAskFirstAndDoAsAnswered) {
  struct Way {
    std::string Name;
    std::vector<int> Answers;  // to each question, in turn
    std::vector<std::string> Left;
  };
  const Way ways[] = {
      {"Cancel, go on, Cancel again", {platform::IDCANCEL, platform::IDYES}, {}},
      {"Pause then Cancel", {platform::IDNO}, {"clip_30fps_(new)_(incomplete).mp4"}},
      {"close button", {platform::IDYES}, {}},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.Name);
    held_ = false;
    fs::remove_all(dir_.File("out"));
    if (W().Files().Count() == 0) AddRows({"clip_30fps.mp4", "clip.avi", "clip.mkv"});
    W().Files().Row(2).SubItems[colProgress] = "12%";
    HoldFirstTask();
    std::vector<platform::TMessageBoxRequest> asked;
    platform::TScopedMessageBoxHandler answer([&](const platform::TMessageBoxRequest& r) {
      asked.push_back(r);
      return asked.size() <= way.Answers.size() ? way.Answers[asked.size() - 1] : platform::IDOK;
    });
    StartAndWork([&](TfrmProgress& p) {
      ASSERT_TRUE(test::WaitFor([&] { return held_.load(); }, 180000));
      if (way.Name == "close button") {
        p.close();
        return;
      }
      if (way.Name == "Pause then Cancel") {
        QTest::mouseClick(p.btnPause, Qt::LeftButton);
        EXPECT_EQ(W().Batch().State(), bsPaused);
        EXPECT_FALSE(p.btnPause->isEnabled());
        EXPECT_TRUE(p.btnResume->isEnabled());
        EXPECT_TRUE(W().btnResume->isEnabled());
        EXPECT_FALSE(W().btnPause->isEnabled());
      }
      QTest::mouseClick(p.btnCancel, Qt::LeftButton);
      if (way.Answers.front() == platform::IDCANCEL) {
        // Going on: the window and the conversion stay.
        EXPECT_TRUE(p.isVisible());
        EXPECT_EQ(W().Batch().State(), bsConverting);
        QTest::mouseClick(p.btnCancel, Qt::LeftButton);
      }
    });
    ASSERT_TRUE(worked_);
    ASSERT_EQ(asked.size(), way.Answers.size());
    EXPECT_EQ(asked[0].ButtonTexts,
              (std::vector<std::string>{"Stop and Delete the Part", "Stop and Keep the Part", "Go On"}));
    EXPECT_EQ(W().Batch().State(), bsIdle);
    EXPECT_FALSE(W().frmProgress->isVisible());
    EXPECT_FALSE(W().frmProgress->Timer1->isActive());
    for (int row = 0; row < 3; ++row) EXPECT_EQ(Cell(row), "Stopped") << row;
    EXPECT_TRUE(shell_.Opened.empty());
    EXPECT_EQ(OutputFiles(), way.Left);
    // The summary names the three files; its log can be read and copied.
    ASSERT_NE(W().frmBatchReport, nullptr);
    EXPECT_TRUE(W().frmBatchReport->isVisible());
    EXPECT_EQ(W().frmBatchReport->lvProblems->topLevelItemCount(), 3);
    EXPECT_EQ(W().frmBatchReport->lvProblems->topLevelItem(0)->text(1), "Stopped");
    EXPECT_TRUE(W().frmBatchReport->edLog->toPlainText().contains("clip_30fps.mp4"));
    W().frmBatchReport->close();
    EXPECT_TRUE(W().btnStart->isEnabled());
  }
}

// A batch where a file fails and one ends early: each row says how it ended (the reason in
// its tool tip), and one summary lists both; a batch where all converted shows none.
TEST_F(ProgressWindowTest, RowsSayHowTheyEndedAndTheSummaryListsTheFilesThatDidNotConvertWhole) {
  const std::string whole = dir_.File("whole.mp4"), cut = dir_.File("cut.mp4");
  ASSERT_EQ(test::RunCommand("ffmpeg -nostdin -v error -f lavfi -i testsrc=size=160x120:rate=25:duration=9 "
                             "-f lavfi -i sine=duration=9 -c:v mpeg4 -c:a aac -movflags +faststart -y " +
                             test::ShellQuote(whole)),
            0);
  fs::copy_file(whole, cut);
  fs::resize_file(cut, fs::file_size(whole) / 3);
  W().AddFiles({QString::fromStdString(test::Fixture("clip.mp4")), QString::fromStdString(cut),
                QString::fromStdString(test::Fixture("clip.avi"))});
  ASSERT_EQ(W().Files().Count(), 3);
  // The third file disappears before the start: it cannot be read any more.
  const std::string gone = dir_.File("gone.avi");
  fs::copy_file(test::Fixture("clip.avi"), gone);
  W().AddFiles({QString::fromStdString(gone)});
  fs::remove(gone);
  StartAndWork([&](TfrmProgress& p) { ASSERT_TRUE(test::WaitFor([&] { return !p.isVisible(); }, 180000)); });
  ASSERT_TRUE(worked_);
  EXPECT_EQ(Cell(0), "100%");
  EXPECT_EQ(Cell(1), "Ends early");
  EXPECT_EQ(Cell(2), "100%");
  EXPECT_EQ(Cell(3), "Failed");
  QAbstractItemModel* model = W().lvFiles->model();
  const QString shortTip = model->index(1, 4).data(Qt::ToolTipRole).toString();
  EXPECT_TRUE(shortTip.contains("The source ends early at 0:00:0")) << shortTip.toStdString();
  EXPECT_TRUE(shortTip.contains("of 0:00:09.")) << shortTip.toStdString();
  EXPECT_TRUE(model->index(3, 0).data(Qt::ToolTipRole).toString().startsWith("Failed: "));
  EXPECT_FALSE(model->index(3, 4).data(Qt::AccessibleDescriptionRole).toString().isEmpty());
  // The destination column shows the files written.
  EXPECT_EQ(model->index(1, 3).data().toString(), "cut_(new).mp4");
  ASSERT_NE(W().frmBatchReport, nullptr);
  EXPECT_TRUE(W().frmBatchReport->isVisible());
  EXPECT_EQ(W().frmBatchReport->lblSummary->text().toStdString(), "2 files did not convert whole; 2 files converted.");
  ASSERT_EQ(W().frmBatchReport->lvProblems->topLevelItemCount(), 2);
  EXPECT_EQ(W().frmBatchReport->lvProblems->topLevelItem(0)->text(0), "cut.mp4");
  EXPECT_EQ(W().frmBatchReport->lvProblems->topLevelItem(1)->text(1), "Failed");
  W().frmBatchReport->close();
  // Another batch where all convert keeps today's flow: no summary.
  W().Files().Row(1).Checked = false;
  W().Files().Row(3).Checked = false;
  worked_ = false;
  StartAndWork([&](TfrmProgress& p) { ASSERT_TRUE(test::WaitFor([&] { return !p.isVisible(); }, 180000)); });
  EXPECT_FALSE(W().frmBatchReport->isVisible());
  EXPECT_EQ(Cell(1), "Ends early");  // rows that did not run keep what they said
}

TEST_F(ProgressWindowTest, AFailingLastTaskOpensNoFolderAndDoesNotPowerOff) {
  W().Shell().Settings().Ini().WriteInteger("settings", "FormatCode", kMp3);
  AddRows({"clip.mp4", "video_only.mp4"});  // nothing for an audio format to write
  StartAndWork([&](TfrmProgress& p) {
    QTest::mouseClick(p.ckShutDown, Qt::LeftButton);
    ASSERT_TRUE(p.ckShutDown->isChecked());
    ASSERT_TRUE(test::WaitFor([&] { return !p.isVisible(); }, 180000));
  });
  ASSERT_TRUE(worked_);
  EXPECT_EQ(Cell(0), "100%");
  EXPECT_TRUE(shell_.Opened.empty());
  EXPECT_EQ(powerOffs_, 0);
  // The choice to power off stays for the next batch; the folder choice is offered again.
  EXPECT_TRUE(W().frmProgress->ckShutDown->isChecked());
}

TEST_F(ProgressWindowTest, TheSnapshotSavesTheConvertedFrameAndThePictureArea) {
  AddRows({"clip_30fps.mp4"});
  HoldFirstTask();
  StartAndWork([&](TfrmProgress& p) {
    // The live picture shows the converted frame once a preview picture came in.
    ASSERT_TRUE(test::WaitFor([&] {
      return held_ && !W().Batch().LastPreview().Empty() &&
             p.imgPreview->Canvas().pixelColor(194, 105) != QColor(0xA6, 0xCA, 0xF0);
    }, 180000));
    QTest::mouseClick(p.btnSnapshot, Qt::LeftButton);
    QTest::mouseClick(p.btnCancel, Qt::LeftButton);
  });
  ASSERT_TRUE(worked_);
  const std::string snap = dir_.File("snap");
  EXPECT_EQ(test::FileNamesIn(snap), (std::vector<std::string>{"Snapshot_full.bmp", "Snapshot_full.jpg",
                                                               "Snapshot_small.bmp", "Snapshot_small.jpg"}));
  const QImage full(QString::fromStdString(snap + "/Snapshot_full.bmp"));
  const QImage small(QString::fromStdString(snap + "/Snapshot_small.bmp"));
  EXPECT_EQ(full.size(), QSize(320, 240));  // the output frame size of the format
  ASSERT_EQ(small.size(), QSize(389, 210));
  // 320x240 fitted into 389x210: 280 wide from x = 54 (margin 54.5 rounded to even), the
  // background at the sides.
  EXPECT_EQ(small.pixelColor(20, 100), QColor(0xA6, 0xCA, 0xF0));
  EXPECT_EQ(small.pixelColor(370, 100), QColor(0xA6, 0xCA, 0xF0));
  EXPECT_NE(small.pixelColor(194, 105), QColor(0xA6, 0xCA, 0xF0));
  EXPECT_TRUE(shell_.Opened.empty()) << "the progress window's snapshot opens no folder";
}

// Only one playback runs in the program: a batch, a removal and a double click meet the
// preview where it is.
TEST_F(ProgressWindowTest, ThePreviewStopsForABatchAndForAListChange) {
  AddRows({"clip.mp4", "clip.avi"});
  TPreviewGroup& preview = *W().Preview;
  W().Files().Select(1);
  emit W().PlayRequested(1);  // what a double click on the row does
  ASSERT_TRUE(preview.Player().Playing());
  EXPECT_EQ(preview.Player().FileName(), test::Fixture("clip.avi"));
  EXPECT_FALSE(preview.imgbtnPlay->isEnabled());
  StartAndWork([&](TfrmProgress& p) {
    EXPECT_FALSE(preview.Player().Playing());
    EXPECT_TRUE(preview.imgbtnPlay->isEnabled());
    ASSERT_TRUE(test::WaitFor([&] { return !p.isVisible(); }, 180000));
  });
  ASSERT_TRUE(worked_);
  preview.Play();
  ASSERT_TRUE(preview.Player().Playing());
  W().btnRemoveClick();
  EXPECT_FALSE(preview.Player().Playing());
  EXPECT_EQ(W().Files().Count(), 1);
}

TEST_F(ProgressWindowTest, TheAdvertShowsAnEntryAndItsLinkCarriesTitleAndVersion) {
  TNewsList news;
  TfrmProgress window(W().Batch(), W().Shell().Settings(), news, "Zanto WMV MP4 Converter", &W());
  window.show();
  EXPECT_EQ(window.AdvertIndex(), -1);
  EXPECT_TRUE(window.lblAdvert->text().isEmpty());
  window.AdvertClick();
  EXPECT_TRUE(shell_.Opened.empty());
  window.close();

  news.Entries = {{"Converter for phones", "http://example.invalid/phone"}, {"No link", "mailto:x"}};
  news.NewestVersion = "3.4";
  std::set<int> seen;
  for (int i = 0; i < 200 && seen.size() < 2; ++i) {
    window.PickAdvert();
    seen.insert(window.AdvertIndex());
    EXPECT_EQ(window.lblAdvert->text().toStdString(), news.Entries[window.AdvertIndex()].Info);
    window.AdvertClick();
  }
  EXPECT_EQ(seen.size(), 2u) << "both entries come up";
  ASSERT_FALSE(shell_.Opened.empty());
  for (const auto& opened : shell_.Opened)
    EXPECT_EQ(opened, "http://example.invalid/phone?Zanto WMV MP4 Converter 3.4");
}

}  // namespace
}  // namespace zanto::app
