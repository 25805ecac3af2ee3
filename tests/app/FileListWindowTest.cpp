// The main window's file list: removing, check commands, the enabling of the Edit and pop-up
// menus, the pop-up and double click, and the rows' drawing.
#include <QApplication>
#include <QSignalSpy>

#include "FileListWindowFixture.h"
#include "support/FFprobe.h"
#include "app/Commands.h"
#include "app/ui/FileInfoWindow.h"
#include "tools/ui/CropWindow.h"
#include "tools/ui/TrimWindow.h"
#include "tools/ui/WaterMarkWindow.h"

namespace zanto::app {
namespace {

using test::App;

// Removing the selected row selects the row that moved into its place. Removing the last row
// selects the new last row, for example 3 rows with row 2 selected leave rows 0 and 1 with 1
// selected. Removing the only row leaves no selection (-1). With nothing selected, nothing is
// removed.
TEST_F(FileListWindowTest, RemoveSelectsTheRowThatTookThePlaceOrTheNewLast) {
  struct Case {
    int Rows, Selected;
    std::vector<std::string> Left;
    int SelectedAfter;
  };
  const Case cases[] = {
      {3, 0, {"/v/1.mp4", "/v/2.mp4"}, 0},
      {3, 1, {"/v/0.mp4", "/v/2.mp4"}, 1},
      {3, 2, {"/v/0.mp4", "/v/1.mp4"}, 1},  // the last row: the new last is selected
      {1, 0, {}, -1},
      {2, -1, {"/v/0.mp4", "/v/1.mp4"}, -1},  // nothing selected: nothing removed
  };
  for (const Case& c : cases) {
    // One fixture window serves every case, so the list is emptied before each.
    window_.Files().Clear();
    AddRows(c.Rows);
    Select(c.Selected);
    window_.btnRemoveClick();
    EXPECT_EQ(Captions(), c.Left) << c.Rows << "/" << c.Selected;
    EXPECT_EQ(window_.Files().Selected(), c.SelectedAfter) << c.Rows << "/" << c.Selected;
    // The list's selection, the view's selected row and its current index must agree after a
    // removal.
    EXPECT_EQ(window_.lvFiles->SelectedRow(), c.SelectedAfter);
    EXPECT_EQ(window_.lvFiles->model()->rowCount(), static_cast<int>(c.Left.size()));
    if (c.SelectedAfter >= 0) {
      EXPECT_EQ(window_.lvFiles->currentIndex().row(), c.SelectedAfter);  // the focus mark
    }
    // The Remove button is enabled only while a row remains selected.
    EXPECT_EQ(window_.btnRemove->isEnabled(), c.SelectedAfter >= 0);
  }
}

// Reverse Check flips every row, not only the selected one: {T,F,F,T} becomes {F,T,T,F}. Check and
// Uncheck change only the selected row. Check All and Uncheck All set every row.
TEST_F(FileListWindowTest, CheckCommands) {
  AddRows(4);
  window_.Files().Row(1).Checked = false;
  window_.Files().Row(2).Checked = false;
  // The marks were changed in the list directly, so the window is told the rows changed before the
  // view is read.
  window_.FilesChanged(false);
  Select(0);
  window_.Commands[cmdReverseCheck]->trigger();
  EXPECT_EQ(Checks(), (std::vector<bool>{false, true, true, false}));
  // The view's check state follows the list after the command.
  EXPECT_EQ(window_.lvFiles->model()->index(1, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(),
            Qt::Checked);
  window_.Commands[cmdReverseCheck]->trigger();
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false, true}));
  Select(1);
  window_.Commands[cmdCheck]->trigger();
  EXPECT_EQ(Checks(), (std::vector<bool>{true, true, false, true}));
  window_.Commands[cmdUncheck]->trigger();
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false, true}));
  window_.Commands[cmdUncheckAll]->trigger();
  EXPECT_EQ(Checks(), (std::vector<bool>(4, false)));
  window_.Commands[cmdCheckAll]->trigger();
  EXPECT_EQ(Checks(), (std::vector<bool>(4, true)));
  // A click into a row's check box flips it; a click beside it does not.
  const QRect cell = window_.lvFiles->visualRect(window_.lvFiles->model()->index(2, 0));
  // 8 pixels in from the cell's left edge lies on the check box: row 2 goes from checked to
  // unchecked. The click at 60 pixels lands on the name, which only selects row 2.
  QTest::mouseClick(window_.lvFiles->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(8, cell.height() / 2));
  EXPECT_EQ(Checks(), (std::vector<bool>{true, true, false, true}));
  QTest::mouseClick(window_.lvFiles->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(60, cell.height() / 2));
  EXPECT_FALSE(window_.Files().Row(2).Checked);
  EXPECT_EQ(window_.Files().Selected(), 2);
  // The space bar flips the row that has the focus, from any of its cells.
  QTest::keyClick(window_.lvFiles, Qt::Key_Space);
  EXPECT_EQ(Checks(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(FileListWindowTest, EditAndPopupMenusAreEnabledOnlyWithASelectedRow) {
  // A doubled "&&" is Qt's way of writing one literal ampersand in a menu text.
  const std::vector<std::string> allEdit = {"&Crop", "&Trim", "&Video Effect && Water Mark",
                                            "&Check All", "&Uncheck All", "&Reverse Check",
                                            "C&heck", "U&ncheck"};
  const std::vector<std::string> allPopup = {"&Crop", "&Trim", "&Video Effect && Water Mark", "&Add",
                                             "&Remove", "&Clear", "&Start", "Sound &Track",
                                             "S&ubtitles", "Video Infomation"};
  struct Case {
    int Rows, Selected;
    std::vector<std::string> Edit, Popup;
  };
  // With no selected row, every Edit entry is off and the pop-up offers only "&Add", whether the
  // list is empty or not.
  const Case cases[] = {{0, -1, {}, {"&Add"}}, {2, -1, {}, {"&Add"}}, {2, 1, allEdit, allPopup}};
  for (const Case& c : cases) {
    window_.Files().Clear();
    AddRows(c.Rows);
    Select(c.Selected);
    // Emitting aboutToShow runs the menu's enabling code without putting the menu on the screen.
    emit window_.mnuEdit->aboutToShow();
    EXPECT_EQ(Enabled(window_.mnuEdit), c.Edit) << c.Rows << "/" << c.Selected;
    emit window_.pmFiles->aboutToShow();
    EXPECT_EQ(Enabled(window_.pmFiles), c.Popup) << c.Rows << "/" << c.Selected;
    // aboutToHide hands the tool buttons back to the window's own rule: Start stays enabled, and
    // Clear is enabled only when rows exist.
    emit window_.pmFiles->aboutToHide();
    // Outside the pop-up, the tool buttons follow the window's rule again.
    EXPECT_TRUE(window_.btnStart->isEnabled());
    EXPECT_EQ(window_.btnClear->isEnabled(), c.Rows > 0);
  }
  // One action per command: menu item, tool button and pop-up entry are the same.
  EXPECT_EQ(window_.btnAdd->defaultAction(), window_.Commands[cmdAdd]);
  EXPECT_TRUE(window_.pmFiles->actions().contains(window_.Commands[cmdAdd]));
  EXPECT_TRUE(window_.mnuFile->actions().contains(window_.Commands[cmdAdd]));
  EXPECT_EQ(window_.btnStart2->defaultAction(), window_.btnStart->defaultAction());
}

TEST_F(FileListWindowTest, ARightPressSelectsTheRowAndOpensThePopup) {
  AddRows(3);
  // A right press on row 1 selects it and then opens the pop-up, whose ten entries are then all
  // enabled.
  QTest::mousePress(window_.lvFiles->viewport(), Qt::RightButton, {}, CellCentre(1, 2));
  EXPECT_TRUE(test::WaitFor([&] { return window_.pmFiles->isVisible(); }));
  EXPECT_EQ(window_.Files().Selected(), 1);
  EXPECT_EQ(Enabled(window_.pmFiles).size(), 10u);
  window_.pmFiles->hide();
  EXPECT_TRUE(test::WaitFor([&] { return !window_.pmFiles->isVisible(); }));
  // The Edit tool button opens the same menu below its left bottom corner.
  window_.btnEdit->click();
  EXPECT_TRUE(test::WaitFor([&] { return window_.pmFiles->isVisible(); }));
  // The Edit button opens the pop-up at its own bottom-left corner, mapped to screen coordinates.
  EXPECT_EQ(window_.pmFiles->pos(), window_.btnEdit->mapToGlobal(window_.btnEdit->rect().bottomLeft()));
  window_.pmFiles->hide();
}

TEST_F(FileListWindowTest, ThePopupChoosesTheRowsSoundTrackAndSubtitlesAndTheRowSaysSo) {
  const std::string film = dir_.File("src/film.mkv");
  zanto::test::WriteFileBytes(dir_.File("src/film.en.srt"), "1\n00:00:00,000 --> 00:00:01,000\nHi\n\n");
  zanto::test::WriteFileBytes(dir_.File("src/sub.srt"), "1\n00:00:00,000 --> 00:00:01,000\nHi\n\n");
  // Builds a film with two sound tracks and one French subtitle track. Track 1 is English stereo
  // and not default; track 2 is Japanese mono, titled "Dub" and default. film.en.srt lies beside
  // it as a separate subtitle file.
  ASSERT_EQ(zanto::test::RunCommand(
                "ffmpeg -nostdin -v error -f lavfi -i testsrc=s=64x48:d=1 -f lavfi -i sine=d=1 "
                "-f lavfi -i sine=d=1 -i " + zanto::test::ShellQuote(dir_.File("src/sub.srt")) +
                " -map 0 -map 1 -map 2 -map 3 -c:v mpeg4 -c:a aac -ac:a:0 2 -ac:a:1 1 -c:s srt "
                "-metadata:s:a:0 language=eng -metadata:s:a:1 language=jpn -metadata:s:a:1 title=Dub "
                "-disposition:a:0 0 -disposition:a:1 default -metadata:s:s:0 language=fre " +
                zanto::test::ShellQuote(film) + " 2>&1"),
            0);
  window_.Files().Add(film, 1'000'000, "x", "lbox");
  window_.FilesChanged(true);
  Select(0);
  // The pop-up is prepared first and the submenus after it, the order in which a person opens
  // them.
  emit window_.pmFiles->aboutToShow();
  emit window_.mnuSoundTrack->aboutToShow();
  // Each track entry reads "number: language, title if any, codec, channels", with "mono" for one
  // channel and ", default" for the default track. The first entry, the source's default, starts
  // checked.
  EXPECT_EQ(Enabled(window_.mnuSoundTrack),
            (std::vector<std::string>{"The Source's &Default", "1: eng, aac, 2 channels",
                                      "2: jpn, Dub, aac, mono, default", "&All Tracks (MKV, MP4, MOV)"}));
  EXPECT_TRUE(window_.mnuSoundTrack->actions().front()->isChecked());
  emit window_.mnuSubtitles->aboutToShow();
  // The source's own track, then the file beside it.
  EXPECT_EQ(Enabled(window_.mnuSubtitles),
            (std::vector<std::string>{"&Keep Where the Format Holds Them", "&None", "Burn In 1: fre, subrip",
                                      "Burn In 2: film.en.srt"}));
  EXPECT_TRUE(window_.mnuSubtitles->actions().front()->isChecked());
  const QModelIndex name = window_.lvFiles->model()->index(0, 0);
  // Before any choice the row has no description.
  EXPECT_EQ(name.data(Qt::AccessibleDescriptionRole).toString(), "");

  // actions() also counts separators, which Enabled() skips. at(2) is the second track, so
  // AudioTrack becomes "2"; at(4) is the second burn-in entry, the file beside the film, so
  // Subtitles becomes "burn:2".
  window_.mnuSoundTrack->actions().at(2)->trigger();
  window_.mnuSubtitles->actions().at(4)->trigger();
  const TlvFilesRecord& record = *window_.Files().Row(0).Record;
  EXPECT_EQ(record.AudioTrack, "2");
  EXPECT_EQ(record.Subtitles, "burn:2");
  EXPECT_EQ(name.data(Qt::AccessibleDescriptionRole).toString(), "Sound track 2; Subtitle track 2 burnt in");
  // The same description is added to the row's tooltip on its own last line.
  EXPECT_TRUE(name.data(Qt::ToolTipRole).toString().endsWith("\nSound track 2; Subtitle track 2 burnt in"));
  // The menus show the choice the next time they open.
  emit window_.pmFiles->aboutToShow();
  emit window_.mnuSoundTrack->aboutToShow();
  emit window_.mnuSubtitles->aboutToShow();
  EXPECT_TRUE(window_.mnuSoundTrack->actions().at(2)->isChecked());
  EXPECT_TRUE(window_.mnuSubtitles->actions().at(4)->isChecked());
  // back() is "All Tracks", stored as "all". at(1) in the subtitles menu is "None".
  window_.mnuSoundTrack->actions().back()->trigger();
  window_.mnuSubtitles->actions().at(1)->trigger();
  EXPECT_EQ(record.AudioTrack, "all");
  EXPECT_EQ(name.data(Qt::AccessibleDescriptionRole).toString(), "All sound tracks; No subtitles");
}

TEST_F(FileListWindowTest, ADoubleClickOnASelectedRowAsksThePreviewToPlayIt) {
  AddRows(2);
  QSignalSpy play(&window_, &TfrmMain::PlayRequested);
  QWidget* viewport = window_.lvFiles->viewport();
  // Below the rows: nothing selected, nothing to play.
  const QPoint empty(CellCentre(1, 2).x(), viewport->height() - 5);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, empty);
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, empty);
  EXPECT_EQ(play.count(), 0);
  // A person's double click: press and release, then the second press as a double click.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, CellCentre(1, 2));
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, CellCentre(1, 2));
  ASSERT_EQ(play.count(), 1);
  EXPECT_EQ(play.at(0).at(0).toInt(), 1);
}

TEST_F(FileListWindowTest, RowsAreDrawnInTheThemesColours) {
  AddRows(3);
  window_.Files().Row(1).Checked = false;
  window_.FilesChanged(false);
  Select(2);
  // Skin 4 sets the alternate row colour, 0xF7E1E1, that the drawing checks below expect.
  window_.SkinClick(4);  // "Red"
  // The new palette reaches the widgets through the event loop.
  ASSERT_TRUE(test::WaitFor([&] {
    return window_.lvFiles->palette().color(QPalette::AlternateBase) == QColor(0xF7E1E1);
  }));
  const QImage image = window_.lvFiles->viewport()->grab().toImage();
  // Pixel colours are masked to 24 bits, so alpha does not affect the comparison.
  const auto colour = [&](int row, int column, QPoint offset = {}) {
    return QColor(image.pixel(CellCentre(row, column) + offset)).rgb() & 0xFFFFFF;
  };
  EXPECT_EQ(colour(0, 4), 0xFFFFFFu);  // even row
  EXPECT_EQ(colour(1, 4), 0xF7E1E1u);  // odd row in "Red"
  // The selected row's fill and frame differ with the list's focus, so the expected colours follow
  // hasFocus().
  const QRgb selectedFill = window_.lvFiles->hasFocus() ? 0xB9CCEC : 0xE5ECF8;
  EXPECT_EQ(colour(2, 4), selectedFill);
  const QRgb selectedFrame = window_.lvFiles->hasFocus() ? 0x7AA0DA : 0x98B5E2;
  const QRect cell = window_.lvFiles->visualRect(window_.lvFiles->model()->index(2, 4));
  // The top edge of the selected row's cell is sampled for the frame colour.
  EXPECT_EQ(QColor(image.pixel(cell.center().x(), cell.top())).rgb() & 0xFFFFFF, selectedFrame);
  // Check boxes: a black frame in every row, the tick only in checked ones.
  for (int row = 0; row < 3; ++row) {
    const QRect first = window_.lvFiles->visualRect(window_.lvFiles->model()->index(row, 0));
    // The pixel 3 in from the cell's left edge lies on the check box frame, black in every row.
    // The pixel at (left+6, top+10) is black only where the row is checked, so the unchecked row 1
    // must differ.
    EXPECT_EQ(QColor(image.pixel(first.left() + 3, first.center().y())).rgb() & 0xFFFFFF, 0u) << row;
    const QRgb tick = QColor(image.pixel(first.left() + 6, first.top() + 10)).rgb() & 0xFFFFFF;
    EXPECT_EQ(tick == 0, window_.Files().Row(row).Checked) << row;
  }
  // Skin 0 is put back before the test ends.
  window_.SkinClick(0);
}


// The Edit menu's entries and "Video Infomation" open their dialogs on the selected row. The
// dialogs' own work is tested on their own.
TEST_F(FileListWindowTest, TheEditingCommandsOpenTheirDialogsOnTheSelectedRow) {
  // Real copies of the sample clip are added, since the dialogs open on actual files. Row 0 is
  // first.mp4 and row 1 is second.mp4.
  window_.AddFiles({QString::fromStdString(Clip("first.mp4")), QString::fromStdString(Clip("second.mp4"))});
  ASSERT_EQ(window_.Files().Count(), 2);
  Select(0);
  std::string trimmed;
  // Each dialog is read and cancelled while it is open, and the names are checked after, once the
  // modal loop has returned.
  EXPECT_TRUE(test::WorkModalDialog<tools::TfrmTrim>(
      [&] { window_.Commands[cmdTrim]->trigger(); },
      [&](tools::TfrmTrim& d) {
        trimmed = d.lblSourceName->text().toStdString();
        d.btnCancel->click();
      }));
  EXPECT_EQ(trimmed, "first.mp4");

  Select(1);
  std::string cropped, marked, shown;
  EXPECT_TRUE(test::WorkModalDialog<tools::TfrmCrop>(
      [&] { window_.Commands[cmdCrop]->trigger(); },
      [&](tools::TfrmCrop& d) {
        cropped = d.lblSourceName->text().toStdString();
        d.btnCancel->click();
      }));
  EXPECT_TRUE(test::WorkModalDialog<tools::TfrmWaterMark>(
      [&] { window_.Commands[cmdWaterMark]->trigger(); },
      [&](tools::TfrmWaterMark& d) {
        marked = d.windowTitle().toStdString();
        d.btnCancel->click();
      }));
  EXPECT_TRUE(test::WorkModalDialog<TfrmFileInfo>(
      [&] { window_.Commands[cmdVideoInfo]->trigger(); },
      [&](TfrmFileInfo& d) {
        shown = d.lblFileName->text().toStdString();
        d.btnOk->click();
      }));
  EXPECT_EQ(cropped, "second.mp4");
  // The water mark dialog's title is "Water Mark", two spaces, then the full path of the selected
  // row's file.
  EXPECT_EQ(marked, "Water Mark  " + Clip("second.mp4"));
  EXPECT_EQ(shown, "second.mp4");
}

}  // namespace
}  // namespace zanto::app
