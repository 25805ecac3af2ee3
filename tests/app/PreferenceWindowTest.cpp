// The Preference dialog: what a show reads, the rules its switches keep, the quality bar and
// number box moving together, and what "&Ok", "&Cancel", "&Default", "&Brows" and "&Open" do
// to the settings file.
#include <gtest/gtest.h>

#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSpinBox>
#include <filesystem>

#include "WindowTestSupport.h"
#include "app/Preferences.h"
#include "app/ui/DirectoryWindow.h"
#include "app/ui/PreferenceWindow.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

namespace zanto::app {
namespace {

namespace fs = std::filesystem;
using test::App;
using zanto::test::ReadFileBytes;
using zanto::test::WriteFileBytes;

std::string HomeVideoconverter() { return platform::HomeFolder() + "/videoconverter"; }

// Clicks a check box or radio button inside its click area (a stretched control's middle may
// lie beyond its text, where a click does nothing).
void ClickSwitch(QAbstractButton* button) {
  // The option is filled from the button as for painting, so the style measures the click area of
  // this very button.
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  // Radio buttons and check boxes have their own click areas in the style, so the element asked
  // for follows the button's type; any other button is measured as a check box.
  const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
  const QRect area = button->style()->subElementRect(
      radio ? QStyle::SE_RadioButtonClickRect : QStyle::SE_CheckBoxClickRect, &option, button);
  // A click at the centre of the click area toggles the switch however wide the control is
  // stretched.
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, area.center());
}

// Presses one of the number box's arrow buttons with the mouse.
void ClickArrow(QSpinBox* box, bool up) {
  // The option describes a framed spin box with both arrows and its edit field, so the style
  // places the arrow areas where the box draws them.
  QStyleOptionSpinBox option;
  option.initFrom(box);
  option.rect = box->rect();
  option.frame = true;
  option.buttonSymbols = box->buttonSymbols();
  option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame |
                       QStyle::SC_SpinBoxEditField;
  option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
  const QRect arrow = box->style()->subControlRect(
      QStyle::CC_SpinBox, &option, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, box);
  // A click at the arrow's centre steps the value by one, as the bar test counts it: from 40, two
  // up clicks give 42.
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, arrow.center());
}

// Members are built in declaration order: app_ first, then the temp folder, then settings_ on the
// file inside it, then the owner and the dialog bound to both; reordering them would build a
// widget before the application exists or call File on a folder object not yet built.
class PreferenceWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fixed owner size and place give the centring check in the first test a known reference.
    owner_.setFixedSize(786, 522);
    owner_.move(60, 40);
    owner_.show();
  }

  // The file lives in the temp folder, and nothing in the fixture creates it, so a test that never
  // calls WriteSettings runs with no settings file at all.
  std::string SettingsFile() const { return dir_.File("zantowmvmp4converter.ini"); }
  // Each call writes the [settings] header followed by the given lines, so every key line passed
  // in must end in a newline.
  void WriteSettings(const std::string& keys) { WriteFileBytes(SettingsFile(), "[settings]\n" + keys); }
  std::string Stored(const char* key) {
    // The "(missing)" fallback lets a test tell an absent key from one stored empty.
    return settings_.Ini().ReadString(kSettingsSection, key, "(missing)");
  }
  // The keys "&Ok" writes: folder, BMP, JPG, full size, small size, quality, priority,
  // simultaneous conversions.
  std::vector<std::string> StoredByOk() {
    std::vector<std::string> values;
    // The expected vectors in the Ok tests use this order: folder, BMP, JPG, full size, small
    // size, quality, priority, simultaneous conversions, source date.
    for (const char* key : {"snapOutPutDir", "snapBmp", "snapJpg", "snapFullSize", "snapSmallSize",
                            "jpgCmp", "priority", "simultaneous", "sourcedate"}) {
      values.push_back(Stored(key));
    }
    return values;
  }

  // Shows the dialog without a modal loop (its show step runs as under exec()); Ok and Cancel
  // hide it again.
  void Show() {
    dialog_.show();
    // Waits until the dialog is visible, so the checks that follow see the controls after the show
    // step has read the settings.
    ASSERT_TRUE(test::WaitFor([&] { return dialog_.isVisible(); }));
  }

  struct TSwitches {
    bool FullSize, SmallSize, Bmp, Jpg;
    // The defaulted comparison lets one EXPECT_EQ check all four switches, in the order Shown
    // fills them.
    bool operator==(const TSwitches&) const = default;
  };
  TSwitches Shown() const {
    return {dialog_.ckFullSize->isChecked(), dialog_.ckSmallSize->isChecked(),
            dialog_.ckBmp->isChecked(), dialog_.ckJpg->isChecked()};
  }
  bool QualityEnabled() const {
    // Each caller also checks here that the bar and the number box are enabled or disabled
    // together.
    EXPECT_EQ(dialog_.trcCmp->isEnabled(), dialog_.spedCmp->isEnabled());
    return dialog_.trcCmp->isEnabled();
  }

  // The application object comes before any widget.
  QApplication& app_ = App();
  zanto::test::TempDir dir_;
  TSettings settings_{SettingsFile()};
  QWidget owner_;
  // The dialog reads and writes through settings_, so the file is the only state carried from one
  // show to the next.
  TfrmPreference dialog_{settings_, "Zanto WMV MP4 Converter", &owner_};
};

TEST_F(PreferenceWindowTest, AShowWithoutASettingsFileShowsTheDefaults) {
  Show();
  EXPECT_EQ(dialog_.windowTitle(), "Preference");
  EXPECT_EQ(dialog_.size(), QSize(480, 390));
  const QPoint offset = dialog_.geometry().center() - owner_.geometry().center();
  // The two centres may differ by at most 2 pixels, summed over both axes.
  EXPECT_LE(offset.manhattanLength(), 2) << "centred on its owner";
  // The box shows the folder "c:\videoconverter" stands for, never a drive letter.
  EXPECT_EQ(dialog_.edtSnapDirectory->text().toStdString(), HomeVideoconverter());
  EXPECT_TRUE(dialog_.edtSnapDirectory->isReadOnly());
  // With no file, all four switches show checked and the quality is 30; the Default button's set
  // is different: full size and BMP only, with quality 20.
  EXPECT_EQ(Shown(), (TSwitches{true, true, true, true}));
  EXPECT_TRUE(QualityEnabled());
  EXPECT_EQ(dialog_.trcCmp->value(), 30);
  EXPECT_EQ(dialog_.spedCmp->value(), 30);
  EXPECT_EQ(dialog_.trcCmp->minimum(), 1);
  EXPECT_EQ(dialog_.trcCmp->maximum(), 100);
  EXPECT_EQ(dialog_.spedCmp->minimum(), 1);
  EXPECT_EQ(dialog_.spedCmp->maximum(), 100);
  EXPECT_EQ(dialog_.trcCmp->tickInterval(), 10);
  EXPECT_NE(dialog_.trcCmp->tickPosition(), QSlider::NoTicks);
  // Index 1 is the "Normal" priority, as the next line confirms.
  EXPECT_EQ(dialog_.PriorityIndex(), 1);
  EXPECT_EQ(dialog_.rdPriority[1]->text(), "Normal");
  // A show reads; it writes nothing.
  EXPECT_FALSE(fs::exists(SettingsFile()));
}

TEST_F(PreferenceWindowTest, TheHintAndCaptionsReadAsTheProgramWordsThem) {
  // The hint is compared character for character, including the spaces before its line breaks and
  // the blank line between its two paragraphs.
  EXPECT_EQ(dialog_.spedCmp->toolTip().toStdString(),
            "Use Compression Quality to set the compression quality of the \n"
            "JPEG image when writing out a snapshot jpeg image. Higher compression \n"
            "results in a poorer picture quality, but a smaller file size. \n\n"
            " The higher the Compression Quality value (up to a maximum of 100), \n"
            "the better the image quality, but the larger the file size. \n"
            "The lower the Compression Quality value (to a minimum of 1),\n"
            " the smaller the resulting file size, but at the expense of picture quality.");
  // Each pair is the text shown and the text it must read; the ampersands mark the buttons'
  // shortcut letters.
  const std::vector<std::pair<QString, QString>> captions = {
      {dialog_.lblSnapDirectory->text(), "Snapshot folder:"},
      {dialog_.lblSnapSize->text(), "Snapshot size:"},
      {dialog_.lblSnapFormat->text(), "Snapshot format:"},
      {dialog_.lblCmp->text(), "Jpg Compression Quality:"},
      {dialog_.lblCmpNote->text(), "(The higher the value, the better the image quality.)"},
      {dialog_.rdGrpPriority->title(), "Work priority"},
      {dialog_.lblSimultaneous->text(), "Simultaneous conversions:"},
      {dialog_.rdPriority[0]->text(), "Idle"},
      {dialog_.rdPriority[2]->text(), "Lower"},
      {dialog_.rdPriority[3]->text(), "Lowest"},
      {dialog_.btnBrows->text(), "&Brows"},
      {dialog_.btnOpen->text(), "&Open"},
      {dialog_.btnOk->text(), "&Ok"},
      {dialog_.btnCancel->text(), "&Cancel"},
      {dialog_.btnDefault->text(), "&Default"},
  };
  for (const auto& [shown, expected] : captions) EXPECT_EQ(shown, expected);
}

TEST_F(PreferenceWindowTest, NoTextIsCutOff) {
  Show();
  // findChildren reaches every descendant, so the buttons inside the priority group are checked
  // too.
  const QList<QWidget*> controls = dialog_.findChildren<QWidget*>();
  int checked = 0;
  for (QWidget* w : controls) {
    auto* label = qobject_cast<QLabel*>(w);
    auto* button = qobject_cast<QAbstractButton*>(w);
    // Only labels and buttons are measured, and an empty label has no text to cut.
    if (!label && !button) continue;
    if (label && label->text().isEmpty()) continue;
    ++checked;
    // A width under the size hint would clip the text; the height is held only to the minimum
    // hint.
    EXPECT_GE(w->width(), w->sizeHint().width()) << (label ? label->text() : button->text()).toStdString();
    EXPECT_GE(w->height(), w->minimumSizeHint().height())
        << (label ? label->text() : button->text()).toStdString();
    // The control's rectangle, mapped into the dialog's coordinates, must lie wholly inside the
    // dialog.
    EXPECT_TRUE(QRect(QPoint(0, 0), dialog_.size()).contains(QRect(w->mapTo(&dialog_, QPoint(0, 0)), w->size())))
        << (label ? label->text() : button->text()).toStdString();
  }
  // The floor on the count stops the test from passing when too few controls are found to check.
  EXPECT_GE(checked, 18);
}

TEST_F(PreferenceWindowTest, KeysOtherThanOneKeepTheSwitchesAsTheDialogWasLastClosed) {
  // First show: nothing is 1, so the switches stay as designed (unchecked) and the quality
  // controls are disabled; quality and priority come from the file.
  WriteSettings("snapFullSize=0\nsnapSmallSize=0\nsnapBmp=0\nsnapJpg=0\njpgCmp=55\npriority=3\n");
  Show();
  EXPECT_EQ(Shown(), (TSwitches{false, false, false, false}));
  EXPECT_FALSE(QualityEnabled());
  // Quality and priority are read whatever the switch keys hold.
  EXPECT_EQ(dialog_.trcCmp->value(), 55);
  EXPECT_EQ(dialog_.spedCmp->value(), 55);
  EXPECT_EQ(dialog_.PriorityIndex(), 3);
  dialog_.btnCancel->click();

  // Keys at 1 check their switches; then the user leaves Small Size and BMP unchecked.
  WriteSettings("snapFullSize=1\nsnapSmallSize=1\nsnapBmp=1\nsnapJpg=1\n");
  Show();
  EXPECT_EQ(Shown(), (TSwitches{true, true, true, true}));
  // Both clicks are allowed because each partner stays checked: full size for small size, and JPG
  // for BMP.
  ClickSwitch(dialog_.ckSmallSize);
  ClickSwitch(dialog_.ckBmp);
  ASSERT_EQ(Shown(), (TSwitches{true, false, false, true}));
  dialog_.btnCancel->click();

  // Values that are not 1 (0, 2, -1) leave each switch as it was at the close; the quality
  // controls follow the key, even with JPG kept checked.
  WriteSettings("snapFullSize=0\nsnapSmallSize=2\nsnapBmp=-1\nsnapJpg=0\n");
  Show();
  // From the close state (full size and JPG only), a 0 on full size and JPG, a 2 on small size and
  // a -1 on BMP change nothing, so the same four values show.
  EXPECT_EQ(Shown(), (TSwitches{true, false, false, true}));
  EXPECT_FALSE(QualityEnabled());
  dialog_.btnCancel->click();

  WriteSettings("snapSmallSize=1\nsnapBmp=0\nsnapJpg=0\n");
  Show();
  // Only small size turns on, from its key at 1; full size has no key and stays checked, while BMP
  // and JPG at 0 keep unchecked and checked.
  EXPECT_EQ(Shown(), (TSwitches{true, true, false, true}));
}

TEST_F(PreferenceWindowTest, AtLeastOneSizeAndOneFormatStayChecked) {
  Show();
  struct TPair {
    QCheckBox* Clicked;
    QCheckBox* Partner;
  };
  const std::vector<TPair> pairs = {{dialog_.ckFullSize, dialog_.ckSmallSize},
                                    {dialog_.ckSmallSize, dialog_.ckFullSize},
                                    {dialog_.ckBmp, dialog_.ckJpg},
                                    {dialog_.ckJpg, dialog_.ckBmp}};
  for (const auto& [clicked, partner] : pairs) {
    SCOPED_TRACE(clicked->text().toStdString());
    // Each pass begins with both switches checked; the last click of the pass restores that for
    // the next pair.
    ASSERT_TRUE(clicked->isChecked() && partner->isChecked());
    ClickSwitch(partner);
    ASSERT_FALSE(partner->isChecked()) << "unchecked while the other one is checked";
    // With the partner off, both clicks on this switch are refused, so it stays checked.
    ClickSwitch(clicked);
    EXPECT_TRUE(clicked->isChecked()) << "the last one of its pair stays checked";
    ClickSwitch(clicked);
    EXPECT_TRUE(clicked->isChecked());
    ClickSwitch(partner);
    EXPECT_TRUE(partner->isChecked());
    // Once the partner is back on, this switch may go off and come back.
    ClickSwitch(clicked);
    EXPECT_FALSE(clicked->isChecked());
    ClickSwitch(clicked);
    EXPECT_TRUE(clicked->isChecked());
  }
}

TEST_F(PreferenceWindowTest, JpgEnablesTheQualityControls) {
  Show();
  ASSERT_TRUE(QualityEnabled());
  // BMP is still checked, so JPG may go off, and the quality controls go off with it.
  ClickSwitch(dialog_.ckJpg);
  EXPECT_FALSE(dialog_.ckJpg->isChecked());
  EXPECT_FALSE(QualityEnabled());
  ClickSwitch(dialog_.ckJpg);
  EXPECT_TRUE(QualityEnabled());

  // With BMP unchecked, a click on JPG cannot uncheck it: the controls stay enabled.
  ClickSwitch(dialog_.ckBmp);
  ClickSwitch(dialog_.ckJpg);
  EXPECT_TRUE(dialog_.ckJpg->isChecked());
  EXPECT_TRUE(QualityEnabled());

  // A show with snapJpg=0 disables them; the next click that leaves JPG checked enables them.
  dialog_.btnCancel->click();
  WriteSettings("snapJpg=0\n");
  Show();
  ASSERT_FALSE(QualityEnabled());
  ClickSwitch(dialog_.ckSmallSize);  // other switches leave them alone
  EXPECT_FALSE(QualityEnabled());
  ClickSwitch(dialog_.ckJpg);        // BMP is checked: JPG goes off
  ClickSwitch(dialog_.ckJpg);
  EXPECT_TRUE(dialog_.ckJpg->isChecked());
  EXPECT_TRUE(QualityEnabled());
}

TEST_F(PreferenceWindowTest, TheBarAndTheNumberBoxMoveTogether) {
  Show();
  dialog_.trcCmp->setFocus();
  // End moves the bar to its maximum, and the box follows to 100.
  QTest::keyClick(dialog_.trcCmp, Qt::Key_End);
  EXPECT_EQ(dialog_.spedCmp->value(), 100);
  // PageDown lowers the bar by its page step; the exact step is not pinned here, only that the box
  // matches and drops below 100.
  QTest::keyClick(dialog_.trcCmp, Qt::Key_PageDown);
  EXPECT_EQ(dialog_.spedCmp->value(), dialog_.trcCmp->value());
  EXPECT_LT(dialog_.spedCmp->value(), 100);

  // A value set from code also reaches the box, so the arrow clicks start from 40.
  dialog_.trcCmp->setValue(40);
  ASSERT_EQ(dialog_.spedCmp->value(), 40);
  ClickArrow(dialog_.spedCmp, true);
  ClickArrow(dialog_.spedCmp, true);
  // Two up clicks from 40 give 42 in the box, and the bar follows; one down click then gives 41.
  EXPECT_EQ(dialog_.spedCmp->value(), 42);
  EXPECT_EQ(dialog_.trcCmp->value(), 42);
  ClickArrow(dialog_.spedCmp, false);
  EXPECT_EQ(dialog_.trcCmp->value(), 41);

  // Typing does not reach the number: only its arrows change it.
  dialog_.spedCmp->setFocus();
  // Neither the backspace nor the typed 7 changes the value or the shown text, and the bar stays
  // at 41.
  QTest::keyClick(dialog_.spedCmp, Qt::Key_Backspace);
  QTest::keyClicks(dialog_.spedCmp, "7");
  EXPECT_EQ(dialog_.spedCmp->value(), 41);
  EXPECT_EQ(dialog_.spedCmp->text(), "41");
  EXPECT_EQ(dialog_.trcCmp->value(), 41);
}

TEST(PreferenceModelTest, QualityOutsideOneToHundredIsRefused) {
  // The model is checked without a dialog; ChangeQuality reports whether it took the value.
  TPreferenceModel model;
  ASSERT_TRUE(model.ChangeQuality(57));
  // Each refused value leaves the earlier 57 in place.
  for (int refused : {0, -1, 101, 1000}) {
    EXPECT_FALSE(model.ChangeQuality(refused)) << refused;
    EXPECT_EQ(model.Quality(), 57);
  }
  // 1 and 100 are taken, so both ends of the range are inclusive.
  for (int taken : {1, 100}) {
    EXPECT_TRUE(model.ChangeQuality(taken));
    EXPECT_EQ(model.Quality(), taken);
  }
}

TEST_F(PreferenceWindowTest, DefaultShowsTheDefaultsAndOkWritesThem) {
  fs::create_directories(dir_.File("snaps"));
  // Every key holds a value other than its default, so each reset that Default makes can be seen.
  WriteSettings("SnapOutPutDir=" + dir_.File("snaps") +
                "\nsnapFullSize=0\nsnapSmallSize=1\nsnapBmp=0\nsnapJpg=1\njpgCmp=77\nPriority=0\n" +
                "simultaneous=" + std::to_string(TSettings::MaxSimultaneous()) + "\nsourcedate=1\n");
  Show();
  EXPECT_EQ(dialog_.spedSimultaneous->value(), TSettings::MaxSimultaneous());
  EXPECT_TRUE(dialog_.ckSourceDate->isChecked());
  const std::string before = ReadFileBytes(SettingsFile());
  // Default changes only the controls; the file is compared byte for byte afterwards.
  QTest::mouseClick(dialog_.btnDefault, Qt::LeftButton);
  EXPECT_EQ(dialog_.edtSnapDirectory->text().toStdString(), HomeVideoconverter());
  EXPECT_EQ(Shown(), (TSwitches{true, false, true, false}));
  EXPECT_FALSE(QualityEnabled());
  EXPECT_EQ(dialog_.trcCmp->value(), 20);
  EXPECT_EQ(dialog_.spedCmp->value(), 20);
  EXPECT_EQ(dialog_.PriorityIndex(), 1);
  EXPECT_EQ(dialog_.spedSimultaneous->value(), 1);
  EXPECT_FALSE(dialog_.ckSourceDate->isChecked());
  EXPECT_EQ(ReadFileBytes(SettingsFile()), before) << "nothing is written until Ok";

  QTest::mouseClick(dialog_.btnOk, Qt::LeftButton);
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.result(), QDialog::Accepted);
  // In StoredByOk's order, the Default set reads: the home folder, BMP 1, JPG 0, full size 1,
  // small size 0, quality 20, priority 1, one conversion and source date 0.
  EXPECT_EQ(StoredByOk(),
            (std::vector<std::string>{HomeVideoconverter(), "1", "0", "1", "0", "20", "1", "1", "0"}));
}

TEST_F(PreferenceWindowTest, OkWritesWhatTheControlsShow) {
  // No switch keys are given, so the show starts with all four switches checked.
  WriteSettings("SnapOutPutDir=" + dir_.File("snaps") + "\npriority=7\nsimultaneous=99\n");
  Show();
  EXPECT_EQ(dialog_.PriorityIndex(), 3) << "an index past the last item chooses the last";
  const int cores = TSettings::MaxSimultaneous();
  EXPECT_EQ(dialog_.spedSimultaneous->value(), cores) << "no more conversions than cores";
  EXPECT_EQ(dialog_.spedSimultaneous->maximum(), cores);
  EXPECT_EQ(dialog_.spedSimultaneous->minimum(), 1);
  // Unchecking full size and JPG is allowed because small size and BMP stay checked.
  ClickSwitch(dialog_.ckFullSize);
  ClickSwitch(dialog_.ckJpg);
  // The bar is moved while JPG is off and the quality controls are disabled, yet Ok still writes
  // 64.
  dialog_.trcCmp->setValue(64);
  ClickSwitch(dialog_.rdPriority[0]);
  EXPECT_FALSE(dialog_.ckSourceDate->isChecked()) << "off unless asked";
  ClickSwitch(dialog_.ckSourceDate);
  QTest::mouseClick(dialog_.btnOk, Qt::LeftButton);
  // In StoredByOk's order: BMP 1, JPG 0, full size 0, small size 1, quality 64, priority 0 from
  // the Idle button, the clamped core count, and source date 1.
  EXPECT_EQ(StoredByOk(),
            (std::vector<std::string>{dir_.File("snaps"), "1", "0", "0", "1", "64", "0",
                                      std::to_string(cores), "1"}));
}

TEST_F(PreferenceWindowTest, OkWithAnEmptyBoxWritesTheDefaultFolderAndNoChoiceAsMinusOne) {
  // An empty folder and a priority of -1 leave the box empty and no priority button chosen.
  WriteSettings("SnapOutPutDir=\npriority=-1\n");
  Show();
  ASSERT_EQ(dialog_.edtSnapDirectory->text(), "");
  EXPECT_EQ(dialog_.PriorityIndex(), -1);
  QTest::mouseClick(dialog_.btnOk, Qt::LeftButton);
  // Stored in its Windows spelling, as the output folder's fallback stores it; every reader
  // maps it to the home folder's "videoconverter".
  EXPECT_EQ(Stored("snapOutPutDir"), "c:\\videoconverter");
  EXPECT_EQ(Stored("priority"), "-1");
  // The next show maps the stored "c:\videoconverter" back to the home folder's videoconverter.
  Show();
  EXPECT_EQ(dialog_.edtSnapDirectory->text().toStdString(), HomeVideoconverter());
}

TEST_F(PreferenceWindowTest, CancelWritesNothing) {
  WriteSettings("SnapOutPutDir=" + dir_.File("snaps") + "\nsnapSmallSize=1\njpgCmp=50\n");
  Show();
  const std::string before = ReadFileBytes(SettingsFile());
  ClickSwitch(dialog_.ckSmallSize);
  ClickSwitch(dialog_.ckBmp);
  dialog_.trcCmp->setValue(90);
  ClickSwitch(dialog_.rdPriority[2]);
  // Default is pressed on top of the edits, then Cancel, so both the edits and the defaults must
  // be dropped.
  QTest::mouseClick(dialog_.btnDefault, Qt::LeftButton);
  QTest::mouseClick(dialog_.btnCancel, Qt::LeftButton);
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.result(), QDialog::Rejected);
  EXPECT_EQ(ReadFileBytes(SettingsFile()), before);
  // The next show reads the file again: the folder, quality and priority come back.
  Show();
  EXPECT_EQ(dialog_.edtSnapDirectory->text().toStdString(), dir_.File("snaps"));
  EXPECT_EQ(dialog_.spedCmp->value(), 50);
  // The file has no priority key, so the show picks index 1, as it does with no file.
  EXPECT_EQ(dialog_.PriorityIndex(), 1);
}

TEST_F(PreferenceWindowTest, EveryModalShowReadsTheSettingsAgain) {
  // close points to the dialog's Ok or Cancel button member, so one helper drives both endings.
  const auto run = [&](int expectedQuality, QPushButton* TfrmPreference::*close) {
    // WorkModalDialog runs exec() and acts on the dialog once it shows; the first check makes sure
    // the dialog it found is this one.
    EXPECT_TRUE(test::WorkModalDialog<TfrmPreference>(
        [&] { dialog_.exec(); },
        [&](TfrmPreference& shown) {
          EXPECT_EQ(&shown, &dialog_);
          EXPECT_EQ(shown.spedCmp->value(), expectedQuality);
          // The edit to one above the expected value is what Ok stores and Cancel drops.
          shown.trcCmp->setValue(expectedQuality + 1);
          QTest::mouseClick(shown.*close, Qt::LeftButton);
        }));
  };
  WriteSettings("jpgCmp=40\n");
  // Cancel drops the 41, so the next exec shows the 70 just written.
  run(40, &TfrmPreference::btnCancel);
  WriteSettings("jpgCmp=70\n");
  run(70, &TfrmPreference::btnOk);
  EXPECT_EQ(Stored("jpgCmp"), "71");
  // The third exec shows the 71 that Ok stored, read back from the file.
  run(71, &TfrmPreference::btnCancel);
}

TEST_F(PreferenceWindowTest, BrowsStoresAChosenFolderAtOnceEvenWhenCancelled) {
  fs::create_directories(dir_.File("snaps"));
  fs::create_directories(dir_.File("other"));
  WriteSettings("SnapOutPutDir=" + dir_.File("snaps") + "\n");
  Show();
  // Presses "&Brows", picks the folder in the chooser, and closes the chooser with its Ok or
  // Cancel.
  const auto brows = [&](const std::string& folder, bool ok) {
    EXPECT_TRUE(test::WorkModalDialog<TfmDirectory>(
        [&] { QTest::mouseClick(dialog_.btnBrows, Qt::LeftButton); },
        [&](TfmDirectory& chooser) {
          chooser.SelectFolder(folder);
          (ok ? chooser.btnOk : chooser.btnCancel)->click();
        }));
  };
  // The folder the box already shows: nothing is written.
  const std::string before = ReadFileBytes(SettingsFile());
  // Choosing the folder the box already shows leaves the file byte for byte the same.
  brows(dir_.File("snaps"), true);
  EXPECT_EQ(ReadFileBytes(SettingsFile()), before);

  // The chooser's Cancel: nothing.
  brows(dir_.File("other"), false);
  EXPECT_EQ(ReadFileBytes(SettingsFile()), before);
  EXPECT_EQ(dialog_.edtSnapDirectory->text().toStdString(), dir_.File("snaps"));

  // Another folder: written before the dialog closes, and kept by its Cancel.
  brows(dir_.File("other"), true);
  EXPECT_EQ(dialog_.edtSnapDirectory->text().toStdString(), dir_.File("other"));
  // The new folder is in the file before the dialog's own Ok or Cancel is pressed.
  EXPECT_EQ(Stored("SnapOutPutDir"), dir_.File("other"));
  QTest::mouseClick(dialog_.btnCancel, Qt::LeftButton);
  // The dialog's Cancel does not undo the chooser's write.
  EXPECT_EQ(Stored("SnapOutPutDir"), dir_.File("other"));
  // The chooser is held by the dialog as fmDirectory; its title is the button's word without the
  // ampersand.
  EXPECT_EQ(dialog_.fmDirectory->windowTitle(), "Brows");
}

TEST_F(PreferenceWindowTest, OpenShowsTheStoredSnapshotFolderThroughTheShell) {
  // One recorder serves every case, and its list is cleared before each one.
  test::TShellRecorder shell;
  struct TCase {
    std::string Stored;      // SnapOutPutDir in the file
    bool Default;            // "&Default" pressed before "&Open"
    std::string Opened;      // what the shell is asked to open, empty for nothing
  };
  // A stored path opens as it is; the Windows default opens as the home folder's videoconverter;
  // with Default pressed, the box shows the home folder but the stored path still opens; an empty
  // value and "ab" open nothing.
  const std::vector<TCase> cases = {
      {dir_.File("snaps"), false, dir_.File("snaps")},
      {"c:\\videoconverter", false, HomeVideoconverter()},
      // The box's text decides whether; the stored folder is what opens.
      {dir_.File("snaps"), true, dir_.File("snaps")},
      {"", false, ""},
      {"ab", false, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Stored);
    WriteSettings("SnapOutPutDir=" + c.Stored + "\n");
    shell.Opened.clear();
    Show();
    if (c.Default) QTest::mouseClick(dialog_.btnDefault, Qt::LeftButton);
    QTest::mouseClick(dialog_.btnOpen, Qt::LeftButton);
    EXPECT_EQ(shell.Opened, c.Opened.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{c.Opened});
    // Cancel hides the dialog, so the next case's show reads the file written for it.
    dialog_.btnCancel->click();
  }
}

}  // namespace
}  // namespace zanto::app
