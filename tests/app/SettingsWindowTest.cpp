// The settings dialog opened from the main window: its own chooser opening downward, a pick that
// stays the dialog's until "&Ok", and "&Cancel" leaving both files as they were.
#include <QPushButton>

#include "FormatWindowFixture.h"
#include "formats/ui/SettingsWindow.h"

namespace zanto::app {
namespace {

using formats::TfrmSettings;

constexpr const char* kVcdPal = "VCD - PAL MPEG-1 Moive (*.mpg)";

// Opens the dialog's list and presses the VCD PAL row; the main window keeps its format.
void PickVcdPal(TfrmSettings& dialog, TfrmMain& window) {
  QTest::mouseClick(dialog.Chooser->imgbtn1, Qt::LeftButton);
  auto& list = *dialog.Chooser->lst1;
  ASSERT_TRUE(list.isVisible());
  // Downward from one pixel above the box's bottom, at most 247 pixels high.
  const QRect box(dialog.Chooser->edt1->mapTo(&dialog, QPoint(0, 0)), dialog.Chooser->edt1->size());
  EXPECT_EQ(list.geometry().top(), box.bottom());
  EXPECT_EQ(list.height(), 247);
  EXPECT_LE(list.geometry().bottom(), dialog.height());
  const auto& catalogue = dialog.Model.Catalogue;
  const int vcd = catalogue.FindEntry("VCD Video");
  ClickEntry(list, vcd, 5);
  const int row = catalogue.FindEntry(kVcdPal);
  ClickEntry(list, row, 80);
  EXPECT_FALSE(list.isVisible());
  EXPECT_EQ(dialog.Chooser->edt1->text().toStdString(), kVcdPal);
  EXPECT_EQ(dialog.Model.Controls.cmbVideoEncoder.Text, "mpeg1video");
  EXPECT_EQ(dialog.Groups->cmbVideoEncoder->currentText().toStdString(), "mpeg1video");
  // Nothing is written by a pick in the dialog.
  EXPECT_EQ(window.Store().CurrentFormatCode(-1), -1);
  EXPECT_EQ(window.Catalogue().CurrentFormatCode, "1");
}

TEST_F(FormatWindowTest, OkMakesTheFormatPickedInTheDialogTheCurrentOne) {
  test::TMessageBoxRecorder boxes;
  bool sawDialog = test::WorkModalDialog<TfrmSettings>([&] { W().btnSettingsClick(); },
                                                       [&](TfrmSettings& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Settings");
    EXPECT_EQ(dialog.size(), QSize(475, 370));
    PickVcdPal(dialog, W());
    // A choice made in the dialog goes with Ok.
    auto* volume = dialog.Groups->cmbVolume;
    volume->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(volume, Qt::Key_Down);
    // Nothing stored for VCD yet: position 0 (25%), one step down is 50%.
    EXPECT_EQ(volume->currentText(), "50%");
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
  });
  ASSERT_TRUE(sawDialog);
  EXPECT_EQ(W().Store().CurrentFormatCode(-1), 2401);
  EXPECT_EQ(W().Store().CurrentFormatName(""), kVcdPal);
  EXPECT_EQ(Choice(2401, "Description"), kVcdPal);
  EXPECT_EQ(ChoiceIndex(2401, "iVolume"), 1);
  EXPECT_EQ(Choice(2401, "paraVolume"), "128");
  // The main window follows: its box, its current format and its panel.
  EXPECT_EQ(Chooser().edt1->text().toStdString(), kVcdPal);
  EXPECT_EQ(Catalogue().CurrentFormatCode, "2401");
  EXPECT_EQ(W().Panel->cmbVideoEncoder->currentText().toStdString(), "mpeg1video");
  EXPECT_EQ(W().Panel->cmbVolume->currentText().toStdString(), "50%");
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(FormatWindowTest, CancelLeavesBothFilesAsTheyWere) {
  test::TMessageBoxRecorder boxes;
  std::string settingsBefore, formatsBefore;
  bool sawDialog = test::WorkModalDialog<TfrmSettings>([&] { W().btnSettingsClick(); },
                                                       [&](TfrmSettings& dialog) {
    // Opening saved the main list's collapse state; from here on nothing may change.
    settingsBefore = SettingsBytes();
    formatsBefore = FormatBytes();
    PickVcdPal(dialog, W());
    QTest::mouseClick(dialog.btnDefault, Qt::LeftButton);
    auto* channel = dialog.Groups->cmbChannel;
    channel->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(channel, Qt::Key_Up);
    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
  });
  ASSERT_TRUE(sawDialog);
  EXPECT_FALSE(settingsBefore.empty());
  EXPECT_EQ(SettingsBytes(), settingsBefore);
  EXPECT_EQ(FormatBytes(), formatsBefore);
  EXPECT_EQ(Catalogue().CurrentFormatCode, "1");
  EXPECT_EQ(Chooser().edt1->text().toStdString(), "Apple iPod Video MPEG-4 Movie (*.mp4)");

  // The next opening starts again from the files.
  test::WorkModalDialog<TfrmSettings>([&] { W().btnSettingsClick(); }, [&](TfrmSettings& dialog) {
    EXPECT_EQ(dialog.Model.Catalogue.CurrentFormatCode, "1");
    EXPECT_EQ(dialog.Groups->cmbVideoEncoder->currentText().toStdString(), "h264");
    dialog.reject();
  });
}

TEST_F(FormatWindowTest, TheDialogRestoresTypedSizesAndChecksAFieldWhenItIsLeft) {
  test::WriteFileBytes(dir_.File("zantowmvmp4converter.ini"),
                       "[settings]\nOutPutDir=" + dir_.File("out") +
                           "\n[formatInfo1]\niVideoSize=-1\nparaVideoSize=400x300\niVideoBitRate=7\n");
  test::TMessageBoxRecorder boxes;
  std::string settingsBefore;
  bool sawDialog = test::WorkModalDialog<TfrmSettings>([&] { W().btnSettingsClick(); },
                                                       [&](TfrmSettings& dialog) {
    settingsBefore = SettingsBytes();
    auto* size = dialog.Groups->cmbVideoSize;
    // A typed size (position -1) comes back from its text; a position outside the list selects
    // nothing.
    EXPECT_EQ(size->currentText(), "400x300");
    EXPECT_EQ(size->currentIndex(), -1);
    EXPECT_EQ(dialog.Groups->cmbVideoBitRate->currentIndex(), -1);
    EXPECT_EQ(dialog.Groups->cmbVideoBitRate->currentText(), "");

    size->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(size, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(size, "3x3");
    QTest::keyClick(size, Qt::Key_Tab);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Caption, "Input Error!");
    EXPECT_EQ(boxes.Shown[0].Text, "Frame Size must be a multiple of 2.\nThe correct value:2x2");
    EXPECT_EQ(size->currentText(), "2x2");
    // After the correction the field keeps the focus; nothing is written before Ok.
    EXPECT_TRUE(size->hasFocus());
    EXPECT_EQ(SettingsBytes(), settingsBefore);
    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
  });
  ASSERT_TRUE(sawDialog);
  EXPECT_EQ(SettingsBytes(), settingsBefore);
}

}  // namespace
}  // namespace zanto::app
