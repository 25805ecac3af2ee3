// The shipped format data: a complete, consistent section for every format the catalogue shows,
// initial choices that match the presets, and encoders and containers this FFmpeg has.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "ShippedFormats.h"
#include "engine/CodecAliases.h"
#include "formats/ChoiceTables.h"
#include "formats/NumberText.h"
#include "media/FFmpeg.h"
#include "platform/IniFile.h"
#include "support/TempDir.h"

namespace zanto::formats {
namespace {

using test::ShippedFormats;

// Splits the text at its first 'x', and both sides must be whole numbers that are positive and
// even: "320x240" passes, while "321x240", "0x240" and "as source" fail.
bool IsSize(const std::string& text) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  const std::string w = text.substr(0, x), h = text.substr(x + 1);
  return IsWholeNumber(w) && IsWholeNumber(h) && WholeNumberValue(w) > 0 &&
         WholeNumberValue(h) > 0 && WholeNumberValue(w) % 2 == 0 && WholeNumberValue(h) % 2 == 0;
}
// Accepts a positive whole number or a positive decimal number, so "128" and "29.97" pass, and
// "0", "-1" and "as source" fail.
bool IsPositive(const std::string& text) {
  return (IsWholeNumber(text) && WholeNumberValue(text) > 0) ||
         (IsDecimalNumber(text) && DecimalNumberValue(text) > 0);
}
// names is an array of C strings ended by a null pointer, and the scan stops there.
bool IsKnown(const char* const* names, const std::string& text) {
  for (; *names; ++names)
    if (text == *names) return true;
  return false;
}

// Whether an entry of a list belongs to that list's vocabulary.
bool InVocabulary(TPresetList list, const std::string& entry) {
  // Only the five numeric lists take "as source" directly; the encoder, channel and volume lists
  // accept it only if their own tables do.
  const bool asSource = entry == "as source";
  switch (list) {
    case TPresetList::VideoSize: return asSource || IsSize(entry);
    // Video bit rates and sample rates must be whole numbers, while frame rates and audio bit
    // rates may also be decimals such as "29.97".
    case TPresetList::VideoBitRate: return asSource || (IsWholeNumber(entry) && IsPositive(entry));
    case TPresetList::FrameRate: return asSource || IsPositive(entry);
    case TPresetList::AudioBitRate: return asSource || IsPositive(entry);
    case TPresetList::SampleRate: return asSource || (IsWholeNumber(entry) && IsPositive(entry));
    case TPresetList::VideoEncoder: return IsKnown(KnownVideoEncoderDisplayNames(), entry);
    case TPresetList::AudioEncoder: return IsKnown(KnownAudioEncoderDisplayNames(), entry);
    case TPresetList::Channel: return ChannelValue(entry).has_value();
    case TPresetList::Volume: return VolumeValue(entry).has_value();
  }
  // Reached only for a list value that none of the cases above names.
  return false;
}

// The settings value the panel stores for a display entry of a list.
std::string StoredValue(TPresetList list, const std::string& entry) {
  switch (list) {
    // "?" is returned for a display entry that has no stored value, so the comparison with the
    // stored choice fails instead of matching an empty text.
    case TPresetList::VideoEncoder: return VideoEncoderName(entry).value_or("?");
    case TPresetList::AudioEncoder: return AudioEncoderName(entry).value_or("?");
    case TPresetList::Channel: return ChannelValue(entry).value_or("?");
    case TPresetList::Volume: return VolumeValue(entry).value_or("?");
    // The numeric lists store the display text unchanged.
    default: return entry;
  }
}

TEST(FormatData, EveryCatalogueRowHasACompleteConsistentSection) {
  const auto formats = ShippedFormats();
  // Pins the number of catalogue rows, so adding or removing a format means changing this count.
  ASSERT_EQ(formats.size(), 141u);
  // The store reads the shipped default settings as its settings file, so the initial choices are
  // checked exactly as they ship.
  const TFormatStore store = test::ShippedStore(test::ShippedDefaultSettingsFile());
  const platform::TIniFile presetFile(test::ShippedFormatFile());
  const std::set<std::string> keywords = {
      "null", "ntsc-dvd", "pal-dvd", "ntsc-vcd", "pal-vcd", "ntsc-svcd", "pal-svcd", "ipod",
      "3gp",  "3g2",      "avi",     "psp",      "mov",     "vcd",       "flv",      "mpegts",
      "vob",  "ps3",      "web"};

  for (const auto& format : formats) {
    SCOPED_TRACE(std::to_string(format.Code) + " " + format.Caption);
    const int code = format.Code;
    ASSERT_TRUE(presetFile.SectionExists(FormatSection(code)));
    EXPECT_FALSE(format.CaptionExt.empty());
    EXPECT_EQ(store.FileExt(code), format.CaptionExt);
    EXPECT_TRUE(presetFile.ValueExists(FormatSection(code), "Format"));
    // The Format value must be one of the fixed container keywords in the set above.
    EXPECT_EQ(keywords.count(store.Format(code)), 1u) << store.Format(code);
    EXPECT_EQ(store.ReadChoice(code, "Description", ""), format.Caption);

    // A format counts as video unless its VideoEncoder list is "no list", and this decides which
    // lists must be absent below.
    const bool video = !store.PresetList(code, TPresetList::VideoEncoder).NoList;
    for (TPresetList list : kAllPresetLists) {
      const char* key = PresetListKey(list);
      SCOPED_TRACE(key);
      const TValueList values = store.PresetList(code, list);
      const bool videoList = list == TPresetList::VideoSize || list == TPresetList::VideoBitRate ||
                             list == TPresetList::FrameRate || list == TPresetList::VideoEncoder;
      // For an audio-only format each of the four video lists must be "no list", and it must have
      // no stored "para" choice.
      if (videoList && !video) {
        EXPECT_TRUE(values.NoList);
        EXPECT_FALSE(store.ReadChoice(code, std::string("para") + key, "").size());
        continue;
      }
      ASSERT_FALSE(values.NoList);
      ASSERT_FALSE(values.Entries.empty());
      for (const auto& entry : values.Entries)
        EXPECT_TRUE(InVocabulary(list, entry)) << '"' << entry << '"';
      // The default position must index an existing entry, because the next checks read that
      // entry.
      const int position = store.PresetDefault(code, list);
      ASSERT_GE(position, 0);
      ASSERT_LT(position, static_cast<int>(values.Entries.size()));
      // The initial choice is the preset's default, stored both ways.
      EXPECT_EQ(store.ReadChoiceIndex(code, std::string("i") + key, -1), position);
      EXPECT_EQ(store.ReadChoice(code, std::string("para") + key, "missing"),
                StoredValue(list, values.Entries[position]));
    }
    // The stored zoom text must map to a position of 0 or more.
    EXPECT_GE(ZoomPosition(store.ReadChoice(code, "paraZoom", "")), 0);
    if (video) {
      EXPECT_FALSE(store.ReadChoice(code, "paraVideoEncoder", "").empty());
    }
    // Every H.264 format states its own limits instead of the shared preset's.
    const std::string chosen = store.ReadChoice(code, "paraVideoEncoder", "");
    const TValueList encoders = store.PresetList(code, TPresetList::VideoEncoder);
    // Only a list with the display entry "h264" triggers this: the preset must give the three
    // limits as positive whole numbers, and when libx264 is the initial choice the settings must
    // hold the same values.
    if (std::count(encoders.Entries.begin(), encoders.Entries.end(), "h264")) {
      for (const char* extra : {"paraLevel", "paraMaxBitrate", "paraBufferSize"}) {
        const std::string value = store.PresetValue(code, extra, "");
        EXPECT_TRUE(IsWholeNumber(value) && WholeNumberValue(value) > 0) << extra;
        if (chosen == "libx264") {
          EXPECT_EQ(store.ReadChoice(code, extra, ""), value) << extra;
        }
      }
    }
  }
  // No section for a code the catalogue cannot show.
  std::set<std::string> shown;
  for (const auto& format : formats) shown.insert(FormatSection(format.Code));
  // Matches section headers such as "[formatInfo2706]" at the start of a line; group 1 is the
  // section name.
  const std::regex header(R"(^\[(formatInfo\d+)\])");
  // Both shipped files are scanned as raw text, so a section the store never reads is still
  // caught.
  for (const std::string& file : {test::ShippedFormatFile(), test::ShippedDefaultSettingsFile()}) {
    std::istringstream lines(test::ReadFileBytes(file));
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
      if (std::regex_search(line, match, header)) {
        EXPECT_EQ(shown.count(match[1]), 1u) << line;
      }
    }
  }
}

// The codec that a stored encoder name produces, as the engine resolves it; for the names that
// leave the choice to the container, that container's own codec.
const AVCodec* ResolvedEncoder(const std::string& stored, const AVOutputFormat* muxer,
                               AVMediaType type) {
  // These stored names pick no named encoder, and the container's default codec for the media type
  // is used instead.
  static const std::set<std::string> containerOwn = {"3gp", "3g2", "mov", "flv", "swf"};
  if (containerOwn.count(stored)) {
    const AVCodecID id = type == AVMEDIA_TYPE_VIDEO ? muxer->video_codec : muxer->audio_codec;
    return avcodec_find_encoder(id);
  }
  // Every other name passes through the engine's alias resolution before it is looked up by name.
  return avcodec_find_encoder_by_name(engine::ResolveEncoderName(stored).Name.c_str());
}

TEST(FormatData, StoredEncodersResolveAndTheirContainersTakeThem) {
  const test::TempDir dir;
  const TFormatStore store = test::ShippedStore(dir.File("settings.ini"));
  for (const auto& format : ShippedFormats()) {
    SCOPED_TRACE(std::to_string(format.Code) + " " + format.Caption);
    const AVOutputFormat* muxer = test::ShippedMuxer(store, format.Code);
    ASSERT_NE(muxer, nullptr);
    const std::pair<TPresetList, AVMediaType> kinds[] = {
        {TPresetList::VideoEncoder, AVMEDIA_TYPE_VIDEO}, {TPresetList::AudioEncoder, AVMEDIA_TYPE_AUDIO}};
    for (const auto& [list, type] : kinds) {
      for (const auto& entry : store.PresetList(format.Code, list).Entries) {
        const std::string stored = StoredValue(list, entry);
        if (stored == "copy") continue;  // no encoder: the source's codec, checked when copying
        const AVCodec* codec = ResolvedEncoder(stored, muxer, type);
        ASSERT_NE(codec, nullptr) << stored;
        // Catches an audio encoder in the video list or a video encoder in the audio list.
        EXPECT_EQ(codec->type, type) << stored;
        // 0: the container cannot carry it; negative: the container does not say.
        EXPECT_NE(avformat_query_codec(muxer, codec->id, FF_COMPLIANCE_NORMAL), 0)
            << stored << " in " << muxer->name;
      }
    }
  }
}

}  // namespace
}  // namespace zanto::formats
