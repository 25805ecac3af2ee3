// Adding files to the main window's list (the Add dialog, drops, the destination column) and
// starting the batch from the window.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <functional>
#include <set>

#include "FileListWindowFixture.h"
#include "app/ui/ProgressWindow.h"

namespace zanto::app {
namespace {

namespace fs = std::filesystem;
using test::App;

TEST_F(FileListWindowTest, AddSkipsDuplicatesFoldersAndUnreadableFilesButNotOtherLetterCase) {
  const std::string clip = Clip("clip.mp4");
  const std::string upper = Clip("CLIP.mp4");
  zanto::test::WriteFileBytes(dir_.File("src/junk.mp4"), "not a video");
  zanto::test::WriteFileBytes(dir_.File("src/empty.mp4"), "");
  {
    // The files left out are named in one message, each with its reason.
    zanto::test::TMessageBoxRecorder boxes;
    window_.AddFiles({QString::fromStdString(clip), QString::fromStdString(dir_.File("src")),
                      QString::fromStdString(dir_.File("src/junk.mp4")),
                      QString::fromStdString(dir_.File("src/missing.mp4")),
                      QString::fromStdString(dir_.File("src/empty.mp4")),
                      QString::fromStdString(clip), QString::fromStdString(upper)});
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Text, "These files were not added:\n\n" + dir_.File("src") + ": a folder\n" +
                                       dir_.File("src/junk.mp4") + ": not a media file\n" +
                                       dir_.File("src/missing.mp4") +
                                       ": cannot be read: No such file or directory\n" +
                                       dir_.File("src/empty.mp4") + ": empty");
    EXPECT_EQ(boxes.Shown[0].Caption, "Warning");
  }
  EXPECT_EQ(Captions(), (std::vector<std::string>{clip, upper}));
  {
    // A file already in the list is passed over in silence.
    zanto::test::TMessageBoxRecorder boxes;
    window_.AddFiles({QString::fromStdString(clip)});
    EXPECT_TRUE(boxes.Shown.empty());
  }
  EXPECT_EQ(Captions(), (std::vector<std::string>{clip, upper}));
  // A new row: checked, both lengths in whole seconds, no progress, nothing selected.
  QAbstractItemModel* model = window_.lvFiles->model();
  EXPECT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->index(0, 0).data().toString().toStdString(), clip);
  EXPECT_EQ(model->index(0, 1).data().toString(), "5");
  EXPECT_EQ(model->index(0, 2).data().toString(), "5");
  EXPECT_EQ(model->index(0, 4).data().toString(), "");
  EXPECT_EQ(model->index(1, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
  EXPECT_EQ(window_.lvFiles->SelectedRow(), -1);
  // Start and Clear are at hand now; Remove waits for a selected row.
  EXPECT_TRUE(window_.btnStart->isEnabled());
  EXPECT_TRUE(window_.btnClear->isEnabled());
  EXPECT_FALSE(window_.btnRemove->isEnabled());
}

TEST_F(FileListWindowTest, TheDestinationColumnTakesTheFirstFreeNewName) {
  struct Case {
    std::vector<std::string> Existing;  // in the output folder before the file is added
    std::string Expected;
  };
  const Case cases[] = {
      {{}, "clip_(new).mp4"},
      {{"clip_(new).mp4"}, "clip_(new_1).mp4"},
      {{"clip_(new).mp4", "clip_(new_1).mp4"}, "clip_(new_2).mp4"},
      // A gap is filled; another extension is no conflict.
      {{"clip_(new).mp4", "clip_(new_2).mp4", "clip_(new_1).avi"}, "clip_(new_1).mp4"},
  };
  const std::string clip = Clip("clip.mp4");
  for (const Case& c : cases) {
    fs::remove_all(dir_.File("out"));
    fs::create_directories(dir_.File("out"));
    for (const auto& name : c.Existing) zanto::test::WriteFileBytes(dir_.File("out/" + name), "x");
    window_.Commands[cmdClear]->trigger();
    window_.AddFiles({QString::fromStdString(clip)});
    ASSERT_EQ(window_.Files().Count(), 1);
    EXPECT_EQ(window_.lvFiles->model()->index(0, 3).data().toString().toStdString(), c.Expected);
  }
  // The name is only shown: adding writes no file.
  EXPECT_EQ(zanto::test::FileNamesIn(dir_.File("out")).size(), 3u);
  // The column follows the format and the output folder as they change.
  fs::copy_file(zanto::test::DataDir() + "/zantowmvmp4format.ini", dir_.File("zantowmvmp4format.ini"),
                fs::copy_options::overwrite_existing);
  window_.Shell().Settings().Ini().WriteInteger("settings", "FormatCode", 300);
  window_.LoadFormatIntoPanel();
  EXPECT_EQ(window_.lvFiles->model()->index(0, 3).data().toString(), "clip_(new).mp3");
  fs::create_directories(dir_.File("other"));
  zanto::test::WriteFileBytes(dir_.File("other/clip_(new).mp3"), "x");
  window_.edDirectory->setText(QString::fromStdString(dir_.File("other")));
  EXPECT_EQ(window_.lvFiles->model()->index(0, 3).data().toString(), "clip_(new_1).mp3");
}

TEST_F(FileListWindowTest, AFileDroppedOnTheListIsAddedByTheSameRules) {
  const std::string clip = Clip("clip.mp4");
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(clip)),
                QUrl::fromLocalFile(QString::fromStdString(dir_.File("src"))),
                QUrl::fromLocalFile(QString::fromStdString(clip)), QUrl("https://example.com/a.mp4")});
  QWidget* target = window_.lvFiles->viewport();
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(Captions(), (std::vector<std::string>{clip}));
  EXPECT_EQ(window_.lvFiles->model()->rowCount(), 1);

  // A drag without local files is refused.
  QMimeData text;
  text.setText("hello");
  QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  refused.setAccepted(false);
  QApplication::sendEvent(target, &refused);
  EXPECT_FALSE(refused.isAccepted());
}

TEST_F(FileListWindowTest, TheAddDialogMatchesExtensionsInAnyCaseAndRemembersItsFolder) {
  const std::string camera = Clip("CLIP.MP4");
  Clip("Movie.WMV");
  const std::string other = Clip("other.Mp4");
  zanto::test::WriteFileBytes(dir_.File("src/notes.txt"), "x");
  const QString folder = QString::fromStdString(dir_.File("src"));
  // The names the open dialog lists in its folder now.
  const auto listed = [](QFileDialog& dialog) {
    std::set<std::string> names;
    auto* view = dialog.findChild<QListView*>("listView");
    if (!view || !view->model()) return names;
    for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
      names.insert(view->model()->index(r, 0, view->rootIndex()).data().toString().toStdString());
    return names;
  };
  // Works the dialog once it is open: `act` returns the files to choose.
  const auto add = [&](const std::function<QStringList(QFileDialog&)>& act) {
    const bool acted = test::WorkModalDialog<QFileDialog>(
        [&] { window_.Commands[cmdAdd]->trigger(); },
        [&](QFileDialog& dialog) {
          const QStringList files = act(dialog);
          if (files.isEmpty()) return dialog.reject();
          // Several files typed into the name box as a person does: each name in quotes.
          auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
          auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
          if (!name || !buttons) {
            ADD_FAILURE() << "the dialog has no name box or buttons";
            return dialog.reject();
          }
          name->clear();
          QTest::keyClicks(name, "\"" + files.join("\" \"") + "\"");
          buttons->button(QDialogButtonBox::Open)->click();
          if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog did not take " << files.join(' ').toStdString();
            dialog.reject();
          }
        });
    EXPECT_TRUE(acted);
  };
  add([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(dialog.nameFilters().size(), 5);
    dialog.setDirectory(folder);
    EXPECT_TRUE(test::WaitFor([&] { return listed(dialog) == std::set<std::string>{"Movie.WMV"}; }));
    dialog.selectNameFilter("MPEG4 files (*.mp4)");
    EXPECT_TRUE(test::WaitFor(
        [&] { return listed(dialog) == std::set<std::string>{"CLIP.MP4", "other.Mp4"}; }));
    return QStringList{"other.Mp4", "CLIP.MP4"};
  });
  EXPECT_EQ(Captions(), (std::vector<std::string>{other, camera}));
  // The next Add opens where the last one ended; a cancelled dialog adds nothing.
  add([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.directory().absolutePath(), folder);
    return QStringList{};
  });
  EXPECT_EQ(window_.Files().Count(), 2);
  EXPECT_EQ(window_.AddFolder(), folder);
}

TEST_F(FileListWindowTest, StartConvertsTheCheckedRowsAndGivesTheWindowBack) {
  fs::copy_file(zanto::test::DataDir() + "/zantowmvmp4format.ini", dir_.File("zantowmvmp4format.ini"));
  test::TShellRecorder shell;  // the output folder opens after the last file
  test::TMessageBoxRecorder boxes;
  // No checked row: the warning, nothing started.
  AddRows(1);
  window_.Files().UncheckAll();
  window_.FilesChanged(false);
  window_.Commands[cmdStart]->trigger();
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Please select a file by clicking the check box!");
  EXPECT_TRUE(window_.menuBar()->isEnabled());

  window_.Commands[cmdClear]->trigger();
  window_.AddFiles({QString::fromStdString(Clip("clip.mp4"))});
  ASSERT_EQ(window_.Files().Count(), 1);
  // The start returns once the batch is over; while it runs the progress window is modal, so
  // the list and the commands are out of reach.
  const bool worked = test::WorkModalDialog<TfrmProgress>([&] { window_.btnStart2->click(); },
                                                          [&](TfrmProgress& progress) {
    EXPECT_TRUE(progress.isModal());
    EXPECT_EQ(window_.Batch().State(), bsConverting);
    ASSERT_TRUE(test::WaitFor([&] { return !progress.isVisible(); }, 180000));
  });
  EXPECT_TRUE(worked);
  EXPECT_EQ(window_.Batch().State(), bsIdle);
  EXPECT_EQ(window_.lvFiles->model()->index(0, 4).data().toString(), "100%");
  EXPECT_EQ(zanto::test::FileNamesIn(dir_.File("out")), std::vector<std::string>{"clip_(new).mp4"});
  EXPECT_EQ(shell.Opened, std::vector<std::string>{dir_.File("out")});
}


}  // namespace
}  // namespace zanto::app
