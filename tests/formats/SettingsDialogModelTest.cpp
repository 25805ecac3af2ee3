// The settings dialog's model: showing a format's stored choice with the dialog's own defaults,
// picking a format without writing, the leave checks, Default, Ok in its order and Cancel.
#include <gtest/gtest.h>

#include <optional>

#include "ParameterTestSupport.h"
#include "formats/SettingsDialogModel.h"

namespace zanto::formats {
namespace {

using test::kAppTitle;

// "MPEG-2 Video (*.mpg)" and "MPEG-4 Video (*.mp4)" of "General Video formates".
constexpr int kShownCode = 2601;
// The format picked in the dialog by PickRow(2); kShownCode is the one the settings file names as
// current, so each test can tell what the dialog shows before a pick from what it shows after.
constexpr int kPickedCode = 2602;

// Dialog and Main work over the same store, so the main window's catalogue sees whatever the
// dialog's Ok writes and nothing that Cancel leaves behind.
class SettingsDialogModelTest : public ::testing::Test {
 protected:
  // Members are built in declaration order (Files, Dialog, Main, Messages), so Files exists before
  // both models take its store, and the message recorder is installed last and removed first.
  SettingsDialogModelTest() : Dialog(Files.Store, kAppTitle), Main(Files.Store) {
    test::WriteVideoPreset(Files, kShownCode);
    test::WriteVideoPreset(Files, kPickedCode);
    // Naming kShownCode as the current format makes it the one Show displays and the one Main
    // starts with.
    Files.Settings.WriteString("settings", "FormatCode", std::to_string(kShownCode));
    Files.Settings.WriteString("settings", "FormatName", "MPEG-2 Video (*.mpg)");
    // After these two calls Main.CurrentFormatCode is kShownCode, the value the Cancel and Ok
    // tests compare against.
    Main.BuildCatalogue();
    Main.LoadCurrentFormat();
  }

  // Per-format choices go into the settings file under the format's section, not into the formats
  // file that holds the presets.
  void Store(int code, const std::string& key, const std::string& value) {
    Files.Settings.WriteString(FormatSection(code), key, value);
  }
  std::string Stored(int code, const std::string& key) const {
    return Files.Settings.ReadString(FormatSection(code), key, "<none>");
  }
  // Whole-file copies, so a comparison catches any change of content or key order, not only in the
  // keys a test reads.
  std::string SettingsBytes() const { return test::ReadFileBytes(Files.Store.SettingsFileName()); }
  std::string FormatBytes() const { return test::ReadFileBytes(Files.Store.FormatFileName()); }

  // Expands "General Video formates" of the first table and picks its row.
  void PickRow(int row) {
    // PickFormat takes a catalogue index; after Expand the group's rows follow its header, so row
    // 2 is header + 3.
    const auto& entries = Dialog.Catalogue.Entries();
    int header = 0;
    while (entries[header].Text != "General Video formates") ++header;
    Dialog.Catalogue.Expand(header);
    ASSERT_TRUE(Dialog.PickFormat(header + 1 + row));
  }

  test::TFormatFiles Files;
  TSettingsDialogModel Dialog;
  TFormatCatalogue Main;
  test::TMessageRecorder Messages;
};

// Index -1 with a stored paraVideoSize restores that text; -1 with no text falls back to the
// dialog's default ("800", or "25", which is entry 1 of "29.97,25"); 9 is past the three audio
// entries, so nothing is selected; "center" is not among the initial zoom entries.
TEST_F(SettingsDialogModelTest, ShowingRestoresPositionsOrTheTextBehindANegativeOne) {
  Store(kShownCode, "iVideoSize", "-1");
  Store(kShownCode, "paraVideoSize", "400x300");
  Store(kShownCode, "iVideoBitRate", "-1");  // no text stored: the dialog's own "800"
  Store(kShownCode, "iFrameRate", "-1");     // no text stored: "25", an entry
  Store(kShownCode, "iAudioBitRate", "9");   // outside the list
  Store(kShownCode, "iSampleRate", "1");
  Store(kShownCode, "paraZoom", "center");
  const std::string before = SettingsBytes();
  Dialog.Show();
  const auto& c = Dialog.Controls;
  EXPECT_EQ(Dialog.Catalogue.CurrentFormatCode, std::to_string(kShownCode));
  EXPECT_EQ(c.cmbVideoSize.Text, "400x300");
  EXPECT_EQ(c.cmbVideoSize.ItemIndex, -1);
  EXPECT_EQ(c.cmbVideoBitRate.Text, "800");
  EXPECT_EQ(c.cmbFrameRate.ItemIndex, 1);
  EXPECT_EQ(c.cmbAudioBitRate.ItemIndex, -1);
  EXPECT_EQ(c.cmbSamplerate.Text, "48000");
  EXPECT_EQ(c.cmbZoom.Items, TParameterControls::InitialZoomEntries());
  EXPECT_EQ(c.cmbZoom.ItemIndex, -1);
  EXPECT_EQ(SettingsBytes(), before);

  // After a pick there is no fallback to the text.
  Store(kPickedCode, "iVideoSize", "-1");
  Store(kPickedCode, "paraVideoSize", "400x300");
  Store(kPickedCode, "iVideoBitRate", "2");
  PickRow(2);
  EXPECT_EQ(c.cmbVideoSize.ItemIndex, -1);
  EXPECT_EQ(c.cmbVideoSize.Text, "");
  EXPECT_EQ(c.cmbVideoBitRate.Text, "as source");
  EXPECT_EQ(c.cmbZoom.ItemIndex, 0);
}

// Without a stored FormatCode the dialog shows format 1. Its frame rate list is changed to
// "29.97,30" so that the default "25" appears as text with ItemIndex -1, unlike the
// ShowingRestores test, where "25" is entry 1.
TEST_F(SettingsDialogModelTest, OnAnEmptySettingsFileTheDialogsOwnDefaultsApply) {
  Files.Settings.DeleteKey("settings", "FormatCode");
  Files.Settings.DeleteKey("settings", "FormatName");
  test::WriteVideoPreset(Files, 1);
  Store(1, "iVideoBitRate", "-1");
  Store(1, "iFrameRate", "-1");
  Files.Formats.WriteString(FormatSection(1), "FrameRate", "29.97,30");
  Dialog.Show();
  EXPECT_EQ(Dialog.Catalogue.CurrentFormatCode, "1");
  EXPECT_EQ(Dialog.Catalogue.CurrentFormatName, "iPod Video MPEG-4");
  EXPECT_EQ(Dialog.Catalogue.FormatBoxText, "Apple iPod Video MPEG-4 Movie (*.mp4)");
  EXPECT_EQ(Dialog.Controls.cmbVideoBitRate.Text, "800");
  EXPECT_EQ(Dialog.Controls.cmbFrameRate.Text, "25");
  EXPECT_EQ(Dialog.Controls.cmbFrameRate.ItemIndex, -1);
}

// Picking, opening the list, restoring preset defaults and a failing leave check all change only
// the dialog's controls. The preset's iVideoSize 1 gives "640x480".
TEST_F(SettingsDialogModelTest, PickDefaultChecksAndCancelLeaveBothFilesAsTheyWere) {
  const std::string settings = SettingsBytes();
  const std::string formats = FormatBytes();
  Dialog.Show();
  PickRow(2);
  EXPECT_EQ(Dialog.Catalogue.CurrentFormatCode, std::to_string(kPickedCode));
  EXPECT_EQ(Dialog.Catalogue.CurrentFormatName, "MPEG-4 Video (*.mp4)");
  EXPECT_EQ(Dialog.Catalogue.FormatBoxText, "MPEG-4 Video (*.mp4)");
  Dialog.OpenList();
  EXPECT_EQ(Dialog.Catalogue.Entries()[Dialog.Catalogue.SelectedIndex].Text,
            "MPEG-4 Video (*.mp4)");
  Dialog.RestorePresetDefaults();
  EXPECT_EQ(Dialog.Controls.cmbVideoSize.Text, "640x480");
  EXPECT_EQ(Dialog.Controls.cmbZoom.ItemIndex, 0);
  Dialog.Controls.cmbVideoSize.Type("321x241");
  EXPECT_FALSE(Dialog.LeaveFrameSize());
  EXPECT_EQ(Dialog.Controls.cmbVideoSize.Text, "320x240");
  // Cancel: nothing to call; the main window and both files are unchanged.
  EXPECT_EQ(SettingsBytes(), settings);
  EXPECT_EQ(FormatBytes(), formats);
  // Without Ok, Main keeps the format it loaded in the constructor.
  EXPECT_EQ(Main.CurrentFormatCode, std::to_string(kShownCode));
  // The next opening shows the stored format again.
  Dialog.Show();
  EXPECT_EQ(Dialog.Catalogue.CurrentFormatCode, std::to_string(kShownCode));
}

TEST_F(SettingsDialogModelTest, LeaveChecksWriteNothingAndAcceptAPickedDecimalBitRate) {
  using Leave = bool (TSettingsDialogModel::*)();
  // Member pointers let one loop drive each combo with its own leave check.
  struct Case {
    TComboModel TParameterControls::*Control;
    Leave Check;
    const char* Typed;  // nullptr: pick entry 2
    const char* Message;
  } cases[] = {
      {&TParameterControls::cmbAudioBitRate, &TSettingsDialogModel::LeaveAudioBitRate, nullptr,
       nullptr},  // 12.2
      {&TParameterControls::cmbAudioBitRate, &TSettingsDialogModel::LeaveAudioBitRate, "abc",
       "Audio BitRate is not a valid value!"},
      {&TParameterControls::cmbVideoBitRate, &TSettingsDialogModel::LeaveVideoBitRate, "1500",
       nullptr},
      {&TParameterControls::cmbVideoBitRate, &TSettingsDialogModel::LeaveVideoBitRate, "",
       "Video BitRate is not a valid value!"},
      {&TParameterControls::cmbSamplerate, &TSettingsDialogModel::LeaveSampleRate, "as source",
       nullptr},
      {&TParameterControls::cmbSamplerate, &TSettingsDialogModel::LeaveSampleRate, "4.1",
       "Audio SampleRate is not a valid value!"},
      {&TParameterControls::cmbVideoSize, &TSettingsDialogModel::LeaveFrameSize, "320",
       "Frame Size is not a valid value!"},
  };
  // The bytes are taken after Show, so only the leave checks are measured; the combos keep their
  // state from case to case, while Messages is cleared each time.
  Dialog.Show();
  const std::string settings = SettingsBytes();
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Typed ? test.Typed : "picked");
    Messages.Shown.clear();
    auto& combo = Dialog.Controls.*test.Control;
    if (test.Typed) combo.Type(test.Typed);
    else combo.Pick(2);
    // A check must return true exactly when no message is expected. On failure a single box with
    // kAppTitle as caption is shown and the combo ends at position 1, the preset's stored
    // position.
    EXPECT_EQ((Dialog.*test.Check)(), test.Message == nullptr);
    if (test.Message) {
      ASSERT_EQ(Messages.Shown.size(), 1u);
      EXPECT_EQ(Messages.Shown[0].Text, test.Message);
      EXPECT_EQ(Messages.Shown[0].Caption, kAppTitle);
      EXPECT_EQ(combo.ItemIndex, 1);
    } else {
      EXPECT_TRUE(Messages.Shown.empty());
    }
  }
  EXPECT_EQ(SettingsBytes(), settings);
}

// Ok writes keys in a fixed order, which ReadSection returns. paraZoom and paraVolume come first
// only because Store wrote them before Ok. Picking "225%", which has no engine volume, stores
// iVolume 2 and leaves paraVolume at "999"; picking "h264" stores "libx264".
TEST_F(SettingsDialogModelTest, OkWritesThePickedFormatInOrderAndMakesItCurrent) {
  Store(kPickedCode, "paraZoom", "center");  // shown as no selection, left as it was
  Store(kPickedCode, "paraVolume", "999");
  Dialog.Show();
  PickRow(2);
  auto& c = Dialog.Controls;
  c.cmbVideoSize.Type("400x300");
  c.cmbAudioBitRate.Pick(2);
  c.cmbVideoEncoder.Pick(1);
  c.cmbVolume.Pick(2);  // 225%: no engine volume
  const std::string dialogHeader = Dialog.Catalogue.Entries()[26].Text;
  ASSERT_EQ(dialogHeader, "General Video formates");
  // Ok returns true here, after a pick; in the zoom test, where no format is picked, it returns
  // false but still writes.
  EXPECT_TRUE(Dialog.Ok(Main));

  EXPECT_EQ(Files.Settings.ReadSection(FormatSection(kPickedCode)),
            (std::vector<std::string>{
                "paraZoom", "paraVolume", "Description", "iVideoSize", "iVideoBitRate",
                "iVideoEncoder", "iFrameRate", "iSampleRate", "iAudioBitRate", "iChannel",
                "iVolume", "iAudioEncoder", "paraVideoSize", "paraVideoBitRate", "paraFrameRate",
                "paraVideoEncoder", "paraBitExact", "paraLevel", "paraCoder", "paraSampleRate",
                "paraAudioBitRate", "paraChannel", "paraAudioEncoder"}));
  EXPECT_EQ(Stored(kPickedCode, "Description"), "MPEG-4 Video (*.mp4)");
  EXPECT_EQ(Stored(kPickedCode, "iVideoSize"), "-1");
  EXPECT_EQ(Stored(kPickedCode, "paraVideoSize"), "400x300");
  EXPECT_EQ(Stored(kPickedCode, "paraAudioBitRate"), "12.2");
  EXPECT_EQ(Stored(kPickedCode, "paraVideoEncoder"), "libx264");
  EXPECT_EQ(Stored(kPickedCode, "paraZoom"), "center");
  EXPECT_EQ(Stored(kPickedCode, "paraVolume"), "999");
  EXPECT_EQ(Stored(kPickedCode, "iVolume"), "2");
  EXPECT_EQ(Stored(kPickedCode, "paraChannel"), "2");  // position 0 after the pick
  EXPECT_EQ(Files.Settings.ReadString("settings", "FormatCode", ""), std::to_string(kPickedCode));
  EXPECT_EQ(Files.Settings.ReadString("settings", "FormatName", ""), "MPEG-4 Video (*.mp4)");
  // The key is the catalogue index of the group's header, asserted to be 26 above.
  EXPECT_EQ(Files.Settings.ReadString("lstformat", "26", ""), "0");
  // Only the picked format's section is written; the shown format gets no Description.
  EXPECT_EQ(Stored(kShownCode, "Description"), "<none>");

  EXPECT_EQ(Main.CurrentFormatCode, std::to_string(kPickedCode));
  EXPECT_EQ(Main.CurrentFormatName, "MPEG-4 Video (*.mp4)");
  EXPECT_EQ(Main.FormatBoxText, "MPEG-4 Video (*.mp4)");
}

// Positions 0 to 3 are stored as "full", "lbox", "pan" and "center", and -1 (no selection) leaves
// the stored value as it was.
TEST_F(SettingsDialogModelTest, OnlyTheDialogMapsZoomPositionThree) {
  struct Case {
    int Position;
    const char* Stored;
  } cases[] = {{0, "full"}, {1, "lbox"}, {2, "pan"}, {3, "center"}, {-1, "pan"}};
  Store(kShownCode, "paraZoom", "pan");
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Position);
    // Show resets the zoom items to the window's entries, so the pushed "Center" does not pile up
    // from case to case.
    Dialog.Show();
    // The window's list ends at "Pan and Scan"; a fourth entry shows how a position 3 is stored.
    Dialog.Controls.cmbZoom.Items.push_back("Center");
    Dialog.Controls.cmbZoom.Select(test.Position);
    EXPECT_FALSE(Dialog.Ok(Main));
    EXPECT_EQ(Stored(kShownCode, "paraZoom"), test.Stored);
    // Each case starts from "pan", which lets the -1 case show that the stored value is kept.
    Store(kShownCode, "paraZoom", "pan");
  }
}

}  // namespace
}  // namespace zanto::formats
