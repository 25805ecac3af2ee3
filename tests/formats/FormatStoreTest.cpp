// The preset store: number checks, value lists, the stored values behind display entries, and
// the first-start copy of the settings file.
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/ChoiceTables.h"
#include "formats/NumberText.h"
#include "formats/SettingsFile.h"
#include "FormatsTestFiles.h"

namespace zanto::formats {
namespace {

using test::TFormatFiles;

// Leading blanks are allowed and trailing ones are not; "$", "0x" and "X" mark hex; values must
// fit a 32-bit int, so "2147483648" is rejected and "-$80000000" gives the lowest int.
TEST(NumberText, WholeNumbers) {
  struct Case {
    const char* Text;
    bool Whole;
    int Value;
  };
  const Case cases[] = {
      {"0", true, 0},          {"  42", true, 42},       {"-7", true, -7},
      {"+7", true, 7},         {"$1F", true, 31},        {"0x10", true, 16},
      {"X10", true, 16},       {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},            {"2147483648", false, 0},
      {"", false, 0},          {" ", false, 0},          {"12 ", false, 0},
      {"12.5", false, 0},      {"as source", false, 0},  {"0x", false, 0},
      {"-$80000000", true, -2147483647 - 1},             {"-$1", true, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsWholeNumber(c.Text), c.Whole) << '"' << c.Text << '"';
    // The value is checked only for texts that parse.
    if (c.Whole) {
      EXPECT_EQ(WholeNumberValue(c.Text), c.Value) << c.Text;
    }
  }
}

// Exponents are accepted, but "inf", "nan", trailing units and more than one sign are rejected.
TEST(NumberText, DecimalNumbers) {
  EXPECT_TRUE(IsDecimalNumber("29.97"));
  EXPECT_DOUBLE_EQ(DecimalNumberValue("29.97"), 29.97);
  EXPECT_TRUE(IsDecimalNumber("12.2"));
  EXPECT_TRUE(IsDecimalNumber("1e3"));
  EXPECT_DOUBLE_EQ(DecimalNumberValue("1e3"), 1000.0);
  EXPECT_TRUE(IsDecimalNumber("-0.5"));
  EXPECT_FALSE(IsDecimalNumber(""));
  EXPECT_FALSE(IsDecimalNumber("29,97"));  // the decimal point is "." whatever the locale
  EXPECT_FALSE(IsDecimalNumber("inf"));
  EXPECT_FALSE(IsDecimalNumber("nan"));
  EXPECT_FALSE(IsDecimalNumber("25fps"));
  EXPECT_FALSE(IsDecimalNumber("+-5"));
  EXPECT_FALSE(IsDecimalNumber("++5"));
}

// Splits at every comma, keeping empty entries and surrounding blanks; only the exact text "null"
// means no list, and an empty text means no list only when EmptyIsNoList is set.
TEST(ValueList, Splitting) {
  struct Case {
    const char* Text;
    bool EmptyIsNoList;
    bool NoList;
    std::vector<std::string> Entries;
  };
  const Case cases[] = {
      {"as source,320x240,", false, false, {"as source", "320x240", ""}},
      {"a,,b", false, false, {"a", "", "b"}},
      {" mono , stereo", false, false, {" mono ", " stereo"}},  // blanks kept
      {"pcm_mulaw ,mp3", true, false, {"pcm_mulaw ", "mp3"}},
      {"null", false, true, {}},
      {"null", true, true, {}},
      {"", true, true, {}},     // encoders, audio lists: empty is no list
      {"", false, false, {}},   // size, bit rate, frame rate: enabled, no entries
      {"NULL", false, false, {"NULL"}},  // only the exact text means no list
  };
  for (const auto& c : cases) {
    const TValueList list = SplitValueList(c.Text, c.EmptyIsNoList);
    EXPECT_EQ(list.NoList, c.NoList) << '"' << c.Text << '"';
    EXPECT_EQ(list.Entries, c.Entries) << '"' << c.Text << '"';
  }
}

TEST(FormatStore, PresetListsAndDefaults) {
  TFormatFiles files;
  // The trailing comma yields a third, empty entry.
  files.Formats.WriteString("formatInfo102", "VideoSize", "as source,320x240,");
  files.Formats.WriteString("formatInfo102", "VideoEncoder", "");
  files.Formats.WriteString("formatInfo102", "FrameRate", "");
  files.Formats.WriteString("formatInfo102", "iVideoSize", "1");
  auto& store = files.Store;

  EXPECT_EQ(FormatSection(2706), "formatInfo2706");
  EXPECT_EQ(store.PresetList(102, TPresetList::VideoSize).Entries.size(), 3u);
  EXPECT_TRUE(store.PresetList(102, TPresetList::VideoEncoder).NoList);   // empty: audio-only
  EXPECT_FALSE(store.PresetList(102, TPresetList::FrameRate).NoList);     // empty: enabled
  EXPECT_TRUE(store.PresetList(102, TPresetList::AudioEncoder).NoList);   // missing: null
  // iVideoSize in the preset section gives default 1, and Volume, which has no index, defaults to
  // 0.
  EXPECT_EQ(store.PresetDefault(102, TPresetList::VideoSize), 1);
  EXPECT_EQ(store.PresetDefault(102, TPresetList::Volume), 0);
  // With no FileExt the extension is "mp4", even for code 999, which has no section at all; with
  // no Format the keyword is "null".
  EXPECT_EQ(store.FileExt(102), "mp4");
  EXPECT_EQ(store.Format(102), "null");
  EXPECT_EQ(store.FileExt(999), "mp4");
}

// Section names and keys match without regard to case, and a write with different case replaces
// the existing key instead of adding a second one.
TEST(FormatStore, KeysIgnoreCase) {
  TFormatFiles files;
  files.Store.WriteChoice(5, "paraZoom", "pan");
  EXPECT_EQ(files.Store.ReadChoice(5, "parazoom", "lbox"), "pan");
  files.Store.WriteChoice(5, "PARAZOOM", "full");
  EXPECT_EQ(files.Store.ReadChoice(5, "paraZoom", "lbox"), "full");
  EXPECT_EQ(files.Settings.ReadSection("FORMATINFO5").size(), 1u);
}

// Each Store method maps a display entry to its stored value; when there is no mapping it returns
// false and writes nothing.
TEST(FormatStore, StoredValuesBehindDisplayEntries) {
  TFormatFiles files;
  auto& store = files.Store;
  struct Case {
    bool (TFormatStore::*Store)(int, const std::string&);
    const char* Key;
    const char* Display;
    const char* Stored;  // nullptr: nothing is written
  };
  // Volume is percent scaled to 256 (100% gives 256, 25% gives 64), but only the listed steps map,
  // so "225%" is rejected. "PCM_MULAW " maps, while "pcm_mulaw" without its trailing blank does
  // not.
  const Case cases[] = {
      {&TFormatStore::StoreVideoEncoder, "paraVideoEncoder", "MPEG-4", "mpeg4"},
      {&TFormatStore::StoreVideoEncoder, "paraVideoEncoder", "xvid", "libxvid"},
      {&TFormatStore::StoreVideoEncoder, "paraVideoEncoder", "3gp", "3gp"},
      {&TFormatStore::StoreVideoEncoder, "paraVideoEncoder", "vp9", "libvpx-vp9"},
      {&TFormatStore::StoreVideoEncoder, "paraVideoEncoder", "theora", nullptr},
      {&TFormatStore::StoreVideoEncoder, "paraVideoEncoder", "copy", "copy"},
      {&TFormatStore::StoreAudioEncoder, "paraAudioEncoder", "opus", "libopus"},
      {&TFormatStore::StoreAudioEncoder, "paraAudioEncoder", "aac", "libfaac"},
      {&TFormatStore::StoreAudioEncoder, "paraAudioEncoder", "PCM_MULAW ", "pcm_mulaw"},
      {&TFormatStore::StoreAudioEncoder, "paraAudioEncoder", "pcm_mulaw", nullptr},
      {&TFormatStore::StoreAudioEncoder, "paraAudioEncoder", "wma2", "wmav2"},
      {&TFormatStore::StoreChannel, "paraChannel", "mono 1 channel", "1"},
      {&TFormatStore::StoreChannel, "paraChannel", "as source", "as source"},
      {&TFormatStore::StoreChannel, "paraChannel", "Stereo 2 channels", nullptr},
      {&TFormatStore::StoreVolume, "paraVolume", "100%", "256"},
      {&TFormatStore::StoreVolume, "paraVolume", "25%", "64"},
      {&TFormatStore::StoreVolume, "paraVolume", "400%", "1024"},
      {&TFormatStore::StoreVolume, "paraVolume", "225%", nullptr},
      {&TFormatStore::StoreVolume, "paraVolume", "%", nullptr},
  };
  for (const auto& c : cases) {
    // Writing "before" first shows that a rejected display entry leaves the previous value in
    // place.
    store.WriteChoice(7, c.Key, "before");
    const bool written = (store.*c.Store)(7, c.Display);
    EXPECT_EQ(written, c.Stored != nullptr) << c.Display;
    EXPECT_EQ(store.ReadChoice(7, c.Key, ""), c.Stored ? c.Stored : "before") << c.Display;
  }
  // Positions 0 to 3 each round-trip through the stored zoom text.
  for (int position = 0; position < 4; ++position) {
    ASSERT_TRUE(store.StoreZoom(7, position));
    EXPECT_EQ(ZoomPosition(store.ReadChoice(7, "paraZoom", "")), position);
  }
  // Position 4 is rejected, and the text from position 3, "center", stays.
  EXPECT_FALSE(store.StoreZoom(7, 4));
  EXPECT_EQ(store.ReadChoice(7, "paraZoom", ""), "center");
}

// Choosing H264 copies the preset's extra values only when they are valid: paraLevel must be a
// positive number, paraCoder may be 0, and the zero paraMaxBitrate, the non-numeric paraGop and
// the negative paraQscale are skipped.
TEST(FormatStore, ChoosingH264CopiesValidExtraValues) {
  TFormatFiles files;
  const std::string preset = FormatSection(2102);
  files.Formats.WriteString(preset, "paraBitExact", "TRUE");
  files.Formats.WriteString(preset, "paraLevel", "41");
  files.Formats.WriteString(preset, "paraMaxBitrate", "0");   // not > 0: not copied
  files.Formats.WriteString(preset, "paraGop", "abc");        // not a number: not copied
  files.Formats.WriteString(preset, "paraCoder", "0");        // 0 is valid for the coder
  files.Formats.WriteString(preset, "paraQscale", "-3");
  files.Store.WriteChoice(2102, "paraMaxBitrate", "900");

  ASSERT_TRUE(files.Store.StoreVideoEncoder(2102, "H264"));
  auto read = [&](const char* key) { return files.Store.ReadChoice(2102, key, "missing"); };
  EXPECT_EQ(read("paraVideoEncoder"), "libx264");
  EXPECT_EQ(read("paraBitExact"), "TRUE");
  EXPECT_EQ(read("paraLevel"), "41");
  // The user's 900 survives because the preset's 0 is not copied over it.
  EXPECT_EQ(read("paraMaxBitrate"), "900");
  EXPECT_EQ(read("paraGop"), "missing");
  EXPECT_EQ(read("paraCoder"), "0");
  EXPECT_EQ(read("paraQscale"), "missing");
}

TEST(FormatStore, CurrentFormatAndCollapseState) {
  TFormatFiles files;
  auto& store = files.Store;
  // With no code stored, the call returns its argument.
  EXPECT_EQ(store.CurrentFormatCode(1), 1);
  EXPECT_TRUE(store.IsCollapsed(21));  // missing: collapsed
  store.SetCurrentFormat(2401, "VCD - PAL MPEG-1 Moive (*.mpg)");
  store.SetCollapsed(21, false);
  // The current code is written to [settings] under FormatCode.
  EXPECT_EQ(files.Settings.ReadString("settings", "FormatCode", ""), "2401");
  EXPECT_EQ(store.CurrentFormatName(""), "VCD - PAL MPEG-1 Moive (*.mpg)");
  EXPECT_FALSE(store.IsCollapsed(21));
  // The collapse state is stored under [lstformat], keyed by the group number, with "0" for
  // expanded.
  EXPECT_EQ(files.Settings.ReadString("lstformat", "21", ""), "0");
}

// EnsureSettingsFile copies the shipped file only when the user's file is absent, and reports
// NoDefault, Copied or Existing.
TEST(SettingsFile, CopiedOnlyWhenTheUserHasNone) {
  test::TempDir dir;
  const std::string shipped = dir.File("shipped.ini");
  const std::string settings = dir.File("config/user.ini");
  test::WriteFileBytes(shipped, "[formatInfo0]\nparaZoom=lbox\n");

  // With no shipped file, nothing is created.
  EXPECT_EQ(EnsureSettingsFile(dir.File("absent.ini"), settings), TEnsureResult::NoDefault);
  EXPECT_FALSE(std::filesystem::exists(settings));

  // The copy is byte for byte, and it creates the config folder, which did not exist.
  EXPECT_EQ(EnsureSettingsFile(shipped, settings), TEnsureResult::Copied);
  EXPECT_EQ(test::ReadFileBytes(settings), test::ReadFileBytes(shipped));

  test::WriteFileBytes(settings, "[formatInfo0]\nparaZoom=pan\n");
  EXPECT_EQ(EnsureSettingsFile(shipped, settings), TEnsureResult::Existing);
  EXPECT_EQ(test::ReadFileBytes(settings), "[formatInfo0]\nparaZoom=pan\n");

  // An empty settings file is still the user's.
  test::WriteFileBytes(settings, "");
  EXPECT_EQ(EnsureSettingsFile(shipped, settings), TEnsureResult::Existing);
  EXPECT_EQ(test::ReadFileBytes(settings), "");
}

// A settings file from before today's formats has no sections for them: their choices come
// from the shipped initial settings, key by key, until the user makes one. The older formats
// read the user's file alone.
TEST(FormatStore, TodaysFormatsReadTheInitialChoicesTheUsersFileLacks) {
  test::TempDir dir;
  const std::string initial = dir.File("initial.ini");
  test::WriteFileBytes(initial,
                       "[formatInfo2800]\nparaVideoEncoder=libx265\niVideoSize=0\nparaVideoSize=as source\n"
                       "[formatInfo2]\nparaVideoEncoder=mpeg4\n");
  TFormatStore store(dir.File("user.ini"), dir.File("formats.ini"));
  // Before SetInitialChoices, the user's empty file gives only the default.
  EXPECT_EQ(store.ReadChoice(2800, "paraVideoEncoder", ""), "");
  store.SetInitialChoices(initial);
  EXPECT_EQ(store.ReadChoice(2800, "paraVideoEncoder", ""), "libx265");
  // Indexes come from the initial file too.
  EXPECT_EQ(store.ReadChoiceIndex(2800, "iVideoSize", 7), 0);
  // A key that is missing from both files falls back to the default.
  EXPECT_EQ(store.ReadChoice(2800, "paraAudioEncoder", "none"), "none");
  // Code 2 reads only the user's file, even though the initial file has a section for it.
  EXPECT_EQ(store.ReadChoice(2, "paraVideoEncoder", ""), "");
  // The user's own choice wins, and the rest of the section still comes from the initial file.
  store.WriteChoice(2800, "paraVideoSize", "1280x720");
  EXPECT_EQ(store.ReadChoice(2800, "paraVideoSize", ""), "1280x720");
  // Writing one key does not hide the other initial keys of the same section.
  EXPECT_EQ(store.ReadChoice(2800, "paraVideoEncoder", ""), "libx265");
}

TEST(SettingsFile, FailedCopyRaisesAndLeavesNothing) {
  test::TempDir dir;
  const std::string shipped = dir.File("shipped.ini");
  test::WriteFileBytes(shipped, "[settings]\n");
  // A file where the settings folder should be: no folder can be made there, even by root.
  const std::string blocker = dir.File("blocker");
  test::WriteFileBytes(blocker, "");
  // The folder cannot be created, so the call throws a runtime_error.
  EXPECT_THROW(EnsureSettingsFile(shipped, blocker + "/user.ini"), std::runtime_error);
  EXPECT_EQ(test::ReadFileBytes(blocker), "");
  // No ".partial" file is left next to the settings path after the failure.
  EXPECT_FALSE(std::filesystem::exists(dir.File("blocker/user.ini.partial")));
}

}  // namespace
}  // namespace zanto::formats
