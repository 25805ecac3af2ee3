// The engine's carrying of a file's tags and cover picture into another container: totals in
// the container's own form, the old file's own tags left behind, the cover as a FLAC picture
// block for Ogg, and the metadata map's index errors.
#include <gtest/gtest.h>

#include <map>

#include "EngineHarness.h"
#include "engine/CarriedTags.h"
#include "engine/CoverArt.h"
#include "media/FFmpegPtr.h"

namespace zanto::engine::test {
namespace {

using Tags = std::map<std::string, std::string>;

// Builds the input dictionary and an optionally pre-filled output dictionary from the maps, runs
// CarryFileTags for the named muxer, and reads every entry back into a sorted map.
Tags Carried(const Tags& source, const char* muxer, const Tags& already = {}) {
  AVDictionary* in = nullptr;
  AVDictionary* out = nullptr;
  for (const auto& [key, value] : source) av_dict_set(&in, key.c_str(), value.c_str(), 0);
  for (const auto& [key, value] : already) av_dict_set(&out, key.c_str(), value.c_str(), 0);
  // The owner of the output dictionary is created only after CarryFileTags, because that call
  // receives &out and the pointer can change; creating it last means the final dictionary is the
  // one freed.
  media::DictionaryPtr inOwner(in);
  CarryFileTags(in, &out, av_guess_format(muxer, nullptr, nullptr));
  media::DictionaryPtr outOwner(out);
  Tags result;
  const AVDictionaryEntry* entry = nullptr;
  while ((entry = av_dict_get(out, "", entry, AV_DICT_IGNORE_SUFFIX))) result[entry->key] = entry->value;
  return result;
}

TEST(CarriedTags, TotalsTakeTheContainersFormAndTheOldFilesOwnTagsStayBehind) {
  struct TCase {
    const char* Name;
    Tags Source;
    const char* Muxer;
    Tags Expected;
  };
  // For example, "track" 3 with "TRACKTOTAL" 12 becomes "3/12" for mp3, and the ogg case splits
  // "3/12" back into two tags.
  const TCase cases[] = {
      {"FLAC's totals into ID3", {{"track", "3"}, {"TRACKTOTAL", "12"}, {"disc", "1"}, {"DISCTOTAL", "2"}},
       "mp3", {{"track", "3/12"}, {"disc", "1/2"}}},
      {"ID3's n/total into Vorbis comments", {{"track", "3/12"}, {"disc", "1/2"}},
       "ogg", {{"track", "3"}, {"TRACKTOTAL", "12"}, {"disc", "1"}, {"DISCTOTAL", "2"}}},
      {"the other total's name", {{"track", "4"}, {"TOTALTRACKS", "9"}}, "ipod", {{"track", "4/9"}}},
      {"a total without its number", {{"TRACKTOTAL", "9"}}, "flac", {{"TRACKTOTAL", "9"}}},
      {"a number alone", {{"track", "7"}}, "matroska", {{"track", "7"}}},
      {"names some taggers use", {{"COMMENTS", "c"}, {"YEAR", "1999"}, {"Album Artist", "V"}},
       "ipod", {{"comment", "c"}, {"date", "1999"}, {"album_artist", "V"}}},
      {"the old file's encoder and brand",
       {{"title", "T"}, {"encoder", "Lavf58"}, {"major_brand", "isom"}, {"compatible_brands", "isomavc1"},
        {"MOOD", "happy"}},
       "matroska", {{"title", "T"}, {"MOOD", "happy"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Carried(c.Source, c.Muxer), c.Expected);
  }
  // What the output already has (from "metadata") wins over the source's.
  EXPECT_EQ(Carried({{"title", "Old"}, {"track", "2/5"}}, "mp3", {{"title", "New"}, {"track", "1"}}),
            (Tags{{"title", "New"}, {"track", "1"}}));
}

TEST(CoverArt, EachContainerKeepsTheCoverInItsOwnPlace) {
  struct TCase {
    const char* Muxer;
    AVCodecID Picture;
    TCoverForm Form;
  };
  const TCase cases[] = {
      {"mp3", AV_CODEC_ID_PNG, TCoverForm::PictureStream},
      {"ipod", AV_CODEC_ID_MJPEG, TCoverForm::PictureStream},
      {"mp4", AV_CODEC_ID_GIF, TCoverForm::None},  // covr names JPEG, PNG and BMP only
      {"mov", AV_CODEC_ID_PNG, TCoverForm::None},  // no covr in QuickTime's own form
      {"flac", AV_CODEC_ID_GIF, TCoverForm::PictureStream},
      {"mp3", AV_CODEC_ID_WEBP, TCoverForm::None},
      {"matroska", AV_CODEC_ID_WEBP, TCoverForm::Attachment},
      {"matroska", AV_CODEC_ID_MJPEG, TCoverForm::Attachment},
      {"ogg", AV_CODEC_ID_PNG, TCoverForm::VorbisComment},
      {"opus", AV_CODEC_ID_PNG, TCoverForm::VorbisComment},
      {"asf", AV_CODEC_ID_MJPEG, TCoverForm::None},
      {"avi", AV_CODEC_ID_MJPEG, TCoverForm::None},
      {"mp3", AV_CODEC_ID_H264, TCoverForm::None},  // no still picture
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Muxer);
    // The form depends on the muxer and the picture codec together: PNG is a PictureStream for mp3
    // but a VorbisComment for ogg.
    EXPECT_EQ(CoverFormOf(av_guess_format(c.Muxer, nullptr, nullptr), c.Picture), c.Form);
  }
}

uint32_t BigEndian32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  // Reads 4 bytes at the given offset as an unsigned big-endian number, and bytes.at throws if the
  // block is too short, so a short block fails the test.
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes.at(at + i));
  return value;
}

TEST(CoverArt, OggCommentHoldsAFlacPictureBlockOfTheWholePicture) {
  media::OutputFormatPtr context(avformat_alloc_context());
  AVStream* cover = avformat_new_stream(context.get(), nullptr);
  ASSERT_NE(cover, nullptr);
  cover->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
  cover->codecpar->codec_id = AV_CODEC_ID_PNG;
  cover->codecpar->width = 300;
  cover->codecpar->height = 200;
  av_dict_set(&cover->metadata, "title", "Front", 0);
  // The picture is 8 header bytes followed by 1000 filler bytes, 1008 in all; it is only compared,
  // never decoded.
  const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(1000, '\x07');
  ASSERT_EQ(av_new_packet(&cover->attached_pic, static_cast<int>(picture.size())), 0);
  std::copy(picture.begin(), picture.end(), cover->attached_pic.data);

  const std::string text = VorbisCoverComment(*cover);
  // Base64 decodes to at most three quarters of its length, so text.size() bytes is enough room,
  // and the block is then trimmed to the decoded size.
  std::string block(text.size(), '\0');
  const int size = av_base64_decode(reinterpret_cast<uint8_t*>(block.data()), text.c_str(),
                                    static_cast<int>(block.size()));
  ASSERT_GT(size, 0);
  block.resize(static_cast<size_t>(size));
  EXPECT_EQ(BigEndian32(block, 0), 3u);  // front cover
  ASSERT_EQ(BigEndian32(block, 4), 9u);
  EXPECT_EQ(block.substr(8, 9), "image/png");
  ASSERT_EQ(BigEndian32(block, 17), 5u);
  EXPECT_EQ(block.substr(21, 5), "Front");
  EXPECT_EQ(BigEndian32(block, 26), 300u);
  EXPECT_EQ(BigEndian32(block, 30), 200u);
  // Layout: type at 0, MIME length 9 at 4, MIME at 8, description length 5 at 17, "Front" at 21,
  // width at 26 and height at 30. The two fields at 34 and 38 are not checked, and the data length
  // sits at 42 with the data itself from 46 to the end.
  EXPECT_EQ(BigEndian32(block, 42), picture.size());
  EXPECT_EQ(block.substr(46), picture);
  // The packet data comes from av_new_packet and is released here, before the context is freed.
  av_packet_unref(&cover->attached_pic);
}

TEST(CarriedTags, AMetadataMapToAFileThatIsNotThereFailsNamingIt) {
  struct TCase {
    const char* Map;
    const char* Error;
  };
  const TCase cases[] = {
      {"map_meta_data=1:0", "Invalid output file index 1 map_meta_data(1,0)"},
      {"map_meta_data=0:2", "Invalid input file index 2 map_meta_data(0,2)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Map);
    EngineHarness h;
    zanto::test::TempDir dir;
    TOutputOptions options;
    options.VideoCodec = "mpeg4";
    options.ExtOptions = c.Map;
    // The engine reports a bad index through the returned TTerminateInfo rather than by throwing
    // into the test. The message says which side is out of range and repeats the pair as written,
    // and each case uses a new harness and temporary folder.
    const TTerminateInfo end = h.Convert(zanto::test::Fixture("clip.mp4"), dir.File("out.mp4"), options);
    EXPECT_TRUE(end.Exception);
    EXPECT_EQ(end.ExceptionMsg, c.Error);
  }
}

}  // namespace
}  // namespace zanto::engine::test
