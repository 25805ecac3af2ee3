// The parameter panel's model: loading a format, the change actions that write at once, the key
// filters, leaving Frame Size with its correction, and the Default button.
#include <gtest/gtest.h>

#include <optional>

#include "ParameterTestSupport.h"
#include "formats/ParameterPanel.h"

namespace zanto::formats {
namespace {

using test::kAppTitle;

// Every test reads and writes the preset section and the settings section of this one format code.
constexpr int kCode = 2104;

// Files must be declared before Catalogue, and Catalogue before Panel, because members are built
// in declaration order and each constructor takes a reference to the one before it.
class ParameterPanelTest : public ::testing::Test {
 protected:
  ParameterPanelTest() : Catalogue(Files.Store), Panel(Files.Store, Catalogue, kAppTitle) {
    // The catalogue holds the current code as text. The panel loads whichever format the catalogue
    // names, so this points it at kCode.
    Catalogue.CurrentFormatCode = std::to_string(kCode);
    // Only the preset section is written here. The settings file starts empty, which lets the
    // loading test prove that loading wrote nothing to it.
    test::WriteVideoPreset(Files, kCode);
  }

  // Returns nullopt when the key is absent, so a test can tell "nothing was written" apart from
  // "an empty value was written".
  std::optional<std::string> Stored(const std::string& key) const {
    const std::string section = FormatSection(kCode);
    if (!Files.Settings.ValueExists(section, key)) return std::nullopt;
    return Files.Settings.ReadString(section, key, "");
  }

  test::TFormatFiles Files;
  TFormatCatalogue Catalogue;
  TParameterPanel Panel;
  test::TMessageRecorder Messages;
};

// Two rounds. First, with no stored choice, each combo shows the preset's first entry or the
// panel's default. Then stored values are written and the panel is reloaded to see how it shows
// stored choices that are not in its lists.
TEST_F(ParameterPanelTest, LoadingShowsTheStoredChoiceOrThePanelsDefaultsAndWritesNothing) {
  Panel.LoadFormatIntoPanel();
  const auto& c = Panel.Controls;
  EXPECT_EQ(c.cmbVideoSize.Items, (std::vector<std::string>{"320x240", "640x480", "176x144"}));
  EXPECT_EQ(c.cmbVideoSize.ItemIndex, 0);
  EXPECT_EQ(c.cmbVideoBitRate.Text, "768");
  EXPECT_EQ(c.cmbVideoBitRate.ItemIndex, 0);
  EXPECT_EQ(c.cmbSamplerate.ItemIndex, 0);
  EXPECT_EQ(c.cmbAudioBitRate.Text, "96");
  EXPECT_EQ(c.cmbFrameRate.Text, "29.97");
  EXPECT_EQ(c.cmbVideoEncoder.Text, "mpeg-4");
  EXPECT_EQ(c.cmbVolume.DropDownCount(), 3);
  EXPECT_EQ(c.cmbZoom.Items, TParameterControls::LoadedZoomEntries());
  EXPECT_EQ(c.cmbZoom.ItemIndex, 0);
  for (const auto* combo : {&c.cmbVideoSize, &c.cmbZoom, &c.cmbVolume}) {
    EXPECT_TRUE(combo->Enabled);
    EXPECT_FALSE(combo->Grey);
  }
  // Loading only reads. Any write during LoadFormatIntoPanel would leave bytes in the settings
  // file.
  EXPECT_TRUE(test::ReadFileBytes(Files.Store.SettingsFileName()).empty());

  const std::string section = FormatSection(kCode);
  // 400x300 is not one of the preset's three sizes. The box shows it as typed text with no
  // selected entry, which gives ItemIndex -1.
  Files.Settings.WriteString(section, "paraVideoSize", "400x300");
  // The stored audio bit rate "12.2" matches a list entry, so that entry is selected (index 2).
  Files.Settings.WriteString(section, "paraAudioBitRate", "12.2");
  Files.Settings.WriteString(section, "paraZoom", "center");
  // Position 7 is past the end of the frame-rate list. The combo is left unselected rather than
  // the load failing.
  Files.Settings.WriteString(section, "iFrameRate", "7");
  // The volume is restored from its position, not from a paraVolume value: position 2 shows
  // "225%".
  Files.Settings.WriteString(section, "iVolume", "2");
  Panel.LoadFormatIntoPanel();
  EXPECT_EQ(c.cmbVideoSize.ItemIndex, -1);
  EXPECT_EQ(c.cmbVideoSize.Text, "400x300");
  EXPECT_EQ(c.cmbAudioBitRate.ItemIndex, 2);
  EXPECT_EQ(c.cmbZoom.ItemIndex, -1);  // no fourth entry for "center"
  EXPECT_TRUE(c.cmbZoom.Enabled);
  EXPECT_EQ(c.cmbFrameRate.ItemIndex, -1);
  EXPECT_EQ(c.cmbVolume.Text, "225%");
}

// An encoder list of "null" or empty disables and greys every combo of its group, video or audio.
// A VideoSize of "null" disables nothing.
TEST_F(ParameterPanelTest, AnEncoderListWithoutEntriesDisablesItsGroup) {
  struct Case {
    const char* Key;
    const char* Value;
    bool VideoUsable;
    bool AudioUsable;
  } cases[] = {{"VideoEncoder", "null", false, true},
               {"VideoEncoder", "", false, true},
               {"AudioEncoder", "", true, false},
               {"VideoSize", "null", true, true}};
  for (const auto& test : cases) {
    SCOPED_TRACE(std::string(test.Key) + "=" + test.Value);
    // The preset is rewritten for each case, so the override from the previous case does not leak
    // into the next one.
    test::WriteVideoPreset(Files, kCode);
    Files.Formats.WriteString(FormatSection(kCode), test.Key, test.Value);
    Panel.LoadFormatIntoPanel();
    const auto& c = Panel.Controls;
    for (const auto* combo : {&c.cmbVideoSize, &c.cmbVideoEncoder, &c.cmbVideoBitRate,
                              &c.cmbFrameRate, &c.cmbZoom}) {
      EXPECT_EQ(combo->Enabled, test.VideoUsable);
      EXPECT_EQ(combo->Grey, !test.VideoUsable);
    }
    for (const auto* combo : {&c.cmbSamplerate, &c.cmbAudioEncoder, &c.cmbAudioBitRate,
                              &c.cmbChannel, &c.cmbVolume}) {
      EXPECT_EQ(combo->Enabled, test.AudioUsable);
      EXPECT_EQ(combo->Grey, !test.AudioUsable);
    }
  }
}

// The numeric filter accepts only digits and backspace, and rejects '.' and 'x' with a message.
// The frame-size filter accepts one lowercase 'x' only after digits. It rejects a second 'x', an
// uppercase 'X' and letters in empty text, and these rejections give no message. Every rejection
// beeps, and every acceptance is silent.
TEST(ParameterKeyFilters, NumbersAndFrameSizes) {
  struct Case {
    const char* Text;  // nullptr: the numeric filter
    char32_t Key;
    bool Accepted;
    const char* Message;
  } cases[] = {
      {nullptr, U'7', true, ""},      {nullptr, kBackspaceKey, true, ""},
      {nullptr, U'.', false, "Please enter numerical."},
      {nullptr, U'x', false, "Please enter numerical."},
      {"320", U'x', true, ""},        {"320", U'0', true, ""},
      {"320x", U'x', false, ""},      {"320", U'X', false, ""},
      {"320x2", kBackspaceKey, true, ""}, {"", U'a', false, ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(std::string(test.Text ? test.Text : "numeric") + " key " +
                 std::to_string(static_cast<unsigned>(test.Key)));
    const auto verdict =
        test.Text ? FrameSizeKeyFilter(test.Text, test.Key) : NumericKeyFilter(test.Key);
    EXPECT_EQ(verdict.Accepted, test.Accepted);
    EXPECT_EQ(verdict.Beep, !test.Accepted);
    EXPECT_EQ(verdict.Message, test.Message);
  }
}

// Odd dimensions are rounded down to even, and anything below 2 becomes 2. For example, 321x241
// gives 320x240, 1x1 gives 2x2, and 0x481 gives 2x480. The corrected size is both shown and
// stored. Text containing "as source" in any case is accepted and nothing is stored. Text that
// cannot be read is rejected, and the box then shows 640x480.
TEST_F(ParameterPanelTest, LeavingFrameSize) {
  struct Case {
    const char* Typed;
    const char* Caption;  // of the one box shown, nullptr for none
    const char* Message;
    const char* FieldAfter;
    const char* StoredSize;  // nullptr: nothing stored
    int StoredPosition;
  } cases[] = {
      {"321x241", "Input Error!", "Frame Size must be a multiple of 2.\nThe correct value:320x240",
       "320x240", "320x240", 0},
      {"1x1", "Input Error!", "Frame Size must be a multiple of 2.\nThe correct value:2x2", "2x2",
       "2x2", 0},
      {"0x481", "Input Error!", "Frame Size must be a multiple of 2.\nThe correct value:2x480",
       "2x480", "2x480", 0},
      {"640x480", nullptr, nullptr, "640x480", "640x480", 1},
      {"400x300", nullptr, nullptr, "400x300", "400x300", 0},
      {"as source", nullptr, nullptr, "as source", nullptr, 0},
      {"Full AS SOURCE", nullptr, nullptr, "Full AS SOURCE", nullptr, 0},
      {"320", kAppTitle, "Frame Size is not a valid value!", "640x480", nullptr, 0},
      {"12xab", kAppTitle, "Frame Size is not a valid value!", "640x480", nullptr, 0},
      {"x240", kAppTitle, "Frame Size is not a valid value!", "640x480", nullptr, 0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Typed);
    // Both keys are deleted so that each case starts with no stored size and no stored position.
    Files.Settings.DeleteKey(FormatSection(kCode), "paraVideoSize");
    Files.Settings.DeleteKey(FormatSection(kCode), "iVideoSize");
    Messages.Shown.clear();
    Panel.LoadFormatIntoPanel();
    Panel.Controls.cmbVideoSize.Type(test.Typed);
    // The exit returns false only when the text is rejected. A size that was corrected still
    // counts as accepted.
    EXPECT_EQ(Panel.cmbVideoSizeExit(), test.StoredSize != nullptr || !test.Caption);
    if (test.Caption) {
      ASSERT_EQ(Messages.Shown.size(), 1u);
      EXPECT_EQ(Messages.Shown[0].Caption, test.Caption);
      EXPECT_EQ(Messages.Shown[0].Text, test.Message);
      EXPECT_EQ(Messages.Shown[0].Flags, platform::MB_OK);
    } else {
      EXPECT_TRUE(Messages.Shown.empty());
    }
    EXPECT_EQ(Panel.Controls.cmbVideoSize.Text, test.FieldAfter);
    EXPECT_EQ(Stored("paraVideoSize"), test.StoredSize ? std::optional<std::string>(test.StoredSize)
                                                       : std::nullopt);
    // A stored size always comes with a position. Sizes that are not in the list, such as 400x300
    // or a corrected 2x2, are stored at position 0.
    if (test.StoredSize) EXPECT_EQ(Stored("iVideoSize"), std::to_string(test.StoredPosition));
    else EXPECT_EQ(Stored("iVideoSize"), std::nullopt);
  }
}

// Each accepted change writes at once: the value under "para"+Key and the combo position under
// "i"+Key. A rejected value shows one message titled kAppTitle, selects the second entry and
// leaves the settings file byte-for-byte as it was.
TEST_F(ParameterPanelTest, EditableBoxesStoreEveryAcceptedChange) {
  using Member = TComboModel TParameterControls::*;
  using Action = void (TParameterPanel::*)();
  struct Case {
    Member Control;
    Action Change;
    const char* Key;
    const char* Typed;     // nullptr: pick entry Picked instead
    int Picked;
    const char* Message;   // nullptr: accepted and stored
  } cases[] = {
      {&TParameterControls::cmbVideoBitRate, &TParameterPanel::cmbVideoBitRateChange,
       "VideoBitRate", "1", 0, nullptr},
      {&TParameterControls::cmbVideoBitRate, &TParameterPanel::cmbVideoBitRateChange,
       "VideoBitRate", "12", 0, nullptr},
      {&TParameterControls::cmbVideoBitRate, &TParameterPanel::cmbVideoBitRateChange,
       "VideoBitRate", nullptr, 2, nullptr},
      {&TParameterControls::cmbVideoBitRate, &TParameterPanel::cmbVideoBitRateChange,
       "VideoBitRate", "", 0, "Video BitRate is not a valid value!"},
      {&TParameterControls::cmbVideoBitRate, &TParameterPanel::cmbVideoBitRateChange,
       "VideoBitRate", "12.2", 0, "Video BitRate is not a valid value!"},
      {&TParameterControls::cmbSamplerate, &TParameterPanel::cmbSamplerateChange, "SampleRate",
       "22050", 0, nullptr},
      {&TParameterControls::cmbSamplerate, &TParameterPanel::cmbSamplerateChange, "SampleRate",
       "", 0, "Audio SampleRate is not a valid value!"},
      {&TParameterControls::cmbAudioBitRate, &TParameterPanel::cmbAudioBitRateChange,
       "AudioBitRate", nullptr, 2, nullptr},
      {&TParameterControls::cmbAudioBitRate, &TParameterPanel::cmbAudioBitRateChange,
       "AudioBitRate", "as source", 0, nullptr},
      {&TParameterControls::cmbAudioBitRate, &TParameterPanel::cmbAudioBitRateChange,
       "AudioBitRate", "12,2", 0, "Audio BitRate is not a valid value!"},
      {&TParameterControls::cmbFrameRate, &TParameterPanel::cmbFrameRateChange, "FrameRate",
       nullptr, 1, nullptr},
      {&TParameterControls::cmbVideoSize, &TParameterPanel::cmbVideoSizeSelect, "VideoSize",
       nullptr, 2, nullptr},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(std::string(test.Key) + " " + (test.Typed ? test.Typed : "picked"));
    Panel.LoadFormatIntoPanel();
    const std::string before = test::ReadFileBytes(Files.Store.SettingsFileName());
    Messages.Shown.clear();
    // A pointer to member picks both the combo and its change action, so one loop can drive every
    // box.
    auto& combo = Panel.Controls.*test.Control;
    if (test.Typed) combo.Type(test.Typed);
    else combo.Pick(test.Picked);
    // Text and position are captured before the action, because a rejection moves the combo to
    // another entry.
    const std::string value = combo.Text;
    const int position = combo.ItemIndex;
    (Panel.*test.Change)();
    if (test.Message) {
      ASSERT_EQ(Messages.Shown.size(), 1u);
      EXPECT_EQ(Messages.Shown[0].Text, test.Message);
      EXPECT_EQ(Messages.Shown[0].Caption, kAppTitle);
      // The second entry is only selected. Neither its value nor its position reaches the settings
      // file.
      EXPECT_EQ(combo.ItemIndex, 1);  // the second entry, stored by nothing
      EXPECT_EQ(test::ReadFileBytes(Files.Store.SettingsFileName()), before);
    } else {
      EXPECT_TRUE(Messages.Shown.empty());
      EXPECT_EQ(Stored(std::string("para") + test.Key), value);
      EXPECT_EQ(Stored(std::string("i") + test.Key), std::to_string(position));
    }
  }
}

// List choices store the table value behind the picked caption, not the caption. Picking the
// second video encoder stores libx264 together with its level, coder and bit-exact keys, but
// writes no max bitrate.
TEST_F(ParameterPanelTest, ListChoicesStoreTheirTableValues) {
  Panel.LoadFormatIntoPanel();
  auto& c = Panel.Controls;
  c.cmbVideoEncoder.Pick(1);
  Panel.cmbVideoEncoderChange();
  EXPECT_EQ(Stored("paraVideoEncoder"), "libx264");
  EXPECT_EQ(Stored("iVideoEncoder"), "1");
  EXPECT_EQ(Stored("paraLevel"), "31");
  EXPECT_EQ(Stored("paraCoder"), "0");
  EXPECT_EQ(Stored("paraBitExact"), "TRUE");
  EXPECT_EQ(Stored("paraMaxBitrate"), std::nullopt);

  c.cmbVideoEncoder.Pick(2);
  Panel.cmbVideoEncoderChange();
  EXPECT_EQ(Stored("paraVideoEncoder"), "wmv3");
  EXPECT_EQ(Stored("iVideoEncoder"), "2");

  c.cmbAudioEncoder.Pick(1);
  Panel.cmbAudioEncoderChange();
  EXPECT_EQ(Stored("paraAudioEncoder"), "libmp3lame");
  c.cmbChannel.Pick(1);
  Panel.cmbChannelChange();
  EXPECT_EQ(Stored("paraChannel"), "1");
  c.cmbVolume.Pick(1);
  Panel.cmbVolumeChange();
  EXPECT_EQ(Stored("paraVolume"), "128");
  // The value stays at 128 from the pick before, while iVolume moves to 2.
  c.cmbVolume.Pick(2);  // 225% is no engine volume: only the position follows
  Panel.cmbVolumeChange();
  EXPECT_EQ(Stored("paraVolume"), "128");
  EXPECT_EQ(Stored("iVolume"), "2");

  c.cmbZoom.Pick(2);
  Panel.cmbZoomChange();
  EXPECT_EQ(Stored("paraZoom"), "pan");
  // Only the settings dialog writes "center"; the panel ignores a fourth position.
  c.cmbZoom.Items.push_back("Center");
  // Even with a fourth zoom entry present, position 3 changes nothing, so paraZoom keeps "pan".
  c.cmbZoom.Pick(3);
  Panel.cmbZoomChange();
  EXPECT_EQ(Stored("paraZoom"), "pan");
}

// Default writes the preset's default for each listed key without showing any message. The size
// keys are the exception: when the preset's VideoSize list contains "as source", they are left as
// they were.
TEST_F(ParameterPanelTest, DefaultWritesEveryKeyExceptAnAsSourceFrameSize) {
  struct Case {
    const char* VideoSizeList;
    std::optional<std::string> Size;
    std::optional<std::string> SizePosition;
  } cases[] = {{"320x240,640x480", "640x480", "1"},
               {"320x240,as source", "800x600", "5"}};  // left as it was
  for (const auto& test : cases) {
    SCOPED_TRACE(test.VideoSizeList);
    // The preset's size list changes per case. The settings file is seeded with 800x600 at
    // position 5, so a size key that Default skips can be recognised.
    Files.Formats.WriteString(FormatSection(kCode), "VideoSize", test.VideoSizeList);
    Files.Settings.WriteString(FormatSection(kCode), "paraVideoSize", "800x600");
    Files.Settings.WriteString(FormatSection(kCode), "iVideoSize", "5");
    Panel.LoadFormatIntoPanel();
    Panel.RestorePresetDefaults();
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_EQ(Stored("paraVideoSize"), test.Size);
    EXPECT_EQ(Stored("iVideoSize"), test.SizePosition);
    const std::pair<const char*, const char*> expected[] = {
        {"iVideoBitRate", "2"},     {"paraVideoBitRate", "as source"},
        {"iFrameRate", "1"},        {"paraFrameRate", "25"},
        {"iVideoEncoder", "1"},     {"paraVideoEncoder", "libx264"},
        {"paraZoom", "full"},       {"iAudioBitRate", "1"},
        {"paraAudioBitRate", "128"}, {"iSampleRate", "1"},
        {"paraSampleRate", "48000"}, {"iChannel", "1"},
        {"paraChannel", "1"},       {"iVolume", "1"},
        {"paraVolume", "128"},      {"iAudioEncoder", "1"},
        {"paraAudioEncoder", "libmp3lame"}, {"paraLevel", "31"}};
    // paraLevel comes from the libx264 table that the default video encoder brings with it.
    for (const auto& [key, value] : expected) EXPECT_EQ(Stored(key), value) << key;
  }
}

}  // namespace
}  // namespace zanto::formats
