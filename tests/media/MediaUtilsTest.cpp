/*
 * Checks the media helpers that turn library values into text, namely durations, sizes, error
 * codes, stream kinds, codec descriptions and metadata, and the conversion of decoded frames into
 * 24-bit bitmaps. The text tests pin exact strings for edge values such as no timestamp, unit
 * boundaries and unknown codes. The bitmap tests fill frames with known colours and read the last
 * pixel back, reusing one converter across frames of changing size and format. They also run
 * swscale in both directions and into odd-sized bitmaps, so that any write past a row's or a
 * bitmap's end shows up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "media/FFmpeg.h"
#include "media/MediaUtils.h"

namespace zanto::media {
namespace {

// The input is in microseconds: 3723004000 µs is 1 h, 2 min, 3.004 s, printed as hh:mm:ss.mmm.
TEST(MediaUtils, DurationText) {
  EXPECT_EQ(DurationToText(3723004000LL), "01:02:03.004");
  EXPECT_EQ(DurationToText(0), "00:00:00.000");
  EXPECT_EQ(DurationToText(100LL * 3600 * 1000000), "100:00:00.000");  // hours not wrapped
  EXPECT_EQ(DurationToText(AV_NOPTS_VALUE), "N/A");
}

TEST(MediaUtils, SizeText) {
  EXPECT_EQ(SizeToText(1536), "1.50 KB");
  EXPECT_EQ(SizeToText(1024), "1024 Byte");
  EXPECT_EQ(SizeToText(0), "0 Byte");
  EXPECT_EQ(SizeToText(3 * 1048576 / 2), "1.50 MB");
  EXPECT_EQ(SizeToText(1048576), "1024.00 KB");
  EXPECT_EQ(SizeToText(5LL * 1073741824), "5.00 GB");
}

// The codes listed here get the helper's own wording; EACCES falls through to the library's text.
// ErrorMessage puts the path and a colon before that text.
TEST(MediaUtils, ErrorTextsByMeaning) {
  EXPECT_EQ(ErrorText(AVERROR(ENOENT)), "No such file or directory");
  EXPECT_EQ(ErrorText(AVERROR(EIO)), "I/O error");
  EXPECT_EQ(ErrorText(AVERROR(ENOMEM)), "Not enough memory");
  EXPECT_EQ(ErrorText(AVERROR_INVALIDDATA), "Invalid data found when processing input");
  EXPECT_EQ(ErrorText(AVERROR_EOF), "End of file");
  EXPECT_EQ(ErrorText(AVERROR(EILSEQ)), "Unknown format");
  EXPECT_EQ(ErrorText(AVERROR(EPROTONOSUPPORT)), "Unsupported network protocol");
  EXPECT_EQ(ErrorText(AVERROR_PATCHWELCOME), "Not yet implemented in FFmpeg");
  EXPECT_EQ(ErrorText(AVERROR(EACCES)), "Permission denied");  // the library's own text
  EXPECT_EQ(ErrorMessage("/x/a.mp4", AVERROR(ENOENT)), "/x/a.mp4: No such file or directory");
}

// Values past the known media types, and negative ones, read "Unknown".
TEST(MediaUtils, StreamKindNames) {
  EXPECT_EQ(StreamKindName(AVMEDIA_TYPE_VIDEO), "Video");
  EXPECT_EQ(StreamKindName(AVMEDIA_TYPE_AUDIO), "Audio");
  EXPECT_EQ(StreamKindName(AVMEDIA_TYPE_DATA), "Data");
  EXPECT_EQ(StreamKindName(AVMEDIA_TYPE_SUBTITLE), "Subtitle");
  EXPECT_EQ(StreamKindName(AVMEDIA_TYPE_ATTACHMENT), "Attachment");
  EXPECT_EQ(StreamKindName(7), "Unknown");
  EXPECT_EQ(StreamKindName(-1), "Unknown");
}

// A known codec reads as name(long name), or as the name alone. With no codec id, a printable tag
// gives its four characters and its hex value; MKTAG puts 'a' in the low byte, hence 0x64636261. A
// non-printable tag gives four hex digits only.
TEST(MediaUtils, CodecDescriptions) {
  AVCodecParameters* par = avcodec_parameters_alloc();
  par->codec_id = AV_CODEC_ID_H264;
  EXPECT_EQ(CodecDescription(par), "h264(H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10)");
  par->codec_id = AV_CODEC_ID_MPEG2TS;
  EXPECT_EQ(CodecDescription(par), "mpeg2ts");
  par->codec_id = AV_CODEC_ID_NONE;
  par->codec_tag = MKTAG('a', 'b', 'c', 'd');
  EXPECT_EQ(CodecDescription(par), "abcd / 0x64636261");
  par->codec_tag = 0x0102;
  EXPECT_EQ(CodecDescription(par), "0x0102");
  avcodec_parameters_free(&par);
}

// A missing key returns the default that the call passes in.
TEST(MediaUtils, MetadataLookup) {
  AVDictionary* d = nullptr;
  av_dict_set(&d, "title", "Clip", 0);
  EXPECT_EQ(MetadataValue(d, "title"), "Clip");
  EXPECT_EQ(MetadataValue(d, "artist", "none"), "none");
  av_dict_free(&d);
}

// YUV444P has no chroma subsampling, so every pixel carries the red values; the 5-pixel width is
// odd.
TEST(MediaUtils, FrameToBitmapConvertsColoursAndKeepsOddSizes) {
  FramePtr frame = MakeFrame();
  frame->format = AV_PIX_FMT_YUV444P;
  frame->width = 5;
  frame->height = 3;
  ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
  // Pure red in limited-range BT.601: Y 81, U 90, V 240.
  for (int y = 0; y < 3; ++y) {
    memset(frame->data[0] + y * frame->linesize[0], 81, 5);
    memset(frame->data[1] + y * frame->linesize[1], 90, 5);
    memset(frame->data[2] + y * frame->linesize[2], 240, 5);
  }
  platform::TBitmap24 bmp;
  TFrameToBitmap converter;
  ASSERT_TRUE(converter.Convert(frame.get(), bmp));
  ASSERT_EQ(bmp.Width(), 5);
  ASSERT_EQ(bmp.Height(), 3);
  // Three bytes per pixel in BGR order, so 4 * 3 is the last pixel of the last row.
  const uint8_t* px = bmp.ScanLine(2) + 4 * 3;
  EXPECT_LE(px[0], 10);   // B
  EXPECT_LE(px[1], 10);   // G
  EXPECT_GE(px[2], 245);  // R
  // A second frame of another size reuses the converter.
  frame = MakeFrame();
  frame->format = AV_PIX_FMT_GRAY8;
  frame->width = 4;
  frame->height = 2;
  ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
  for (int y = 0; y < 2; ++y) memset(frame->data[0] + y * frame->linesize[0], 255, 4);
  ASSERT_TRUE(converter.Convert(frame.get(), bmp));
  EXPECT_EQ(bmp.Width(), 4);
  EXPECT_GE(bmp.ScanLine(1)[9], 250);
  // A null frame is refused with false.
  EXPECT_FALSE(converter.Convert(nullptr, bmp));
}

// swscale's vector code fills and reads whole blocks of pixels; at widths that are not a multiple
// of its block it went past the bitmap's last row (a heap overrun the sanitizer run reports).
// Every width from 1 to 64, both ways, and scaled into the bitmap as the preview does.
TEST(MediaUtils, BitmapConversionsStayInsideTheBitmapAtEveryWidth) {
  // One converter handles all 256 size combinations, so each change of size has to rebuild its
  // scaling state.
  TFrameToBitmap converter;
  for (int width = 1; width <= 64; ++width) {
    for (int height : {1, 2, 3, 16}) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
      FramePtr frame = MakeFrame();
      frame->format = AV_PIX_FMT_YUV420P;
      frame->width = width;
      frame->height = height;
      ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
      // White: Y 235, U and V 128.
      for (int y = 0; y < height; ++y) memset(frame->data[0] + y * frame->linesize[0], 235, width);
      // The 4:2:0 chroma planes are (w+1)/2 by (h+1)/2; for 5x3 that is 3x2.
      for (int y = 0; y < (height + 1) / 2; ++y) {
        memset(frame->data[1] + y * frame->linesize[1], 128, (width + 1) / 2);
        memset(frame->data[2] + y * frame->linesize[2], 128, (width + 1) / 2);
      }
      platform::TBitmap24 bmp;
      ASSERT_TRUE(converter.Convert(frame.get(), bmp));
      // The last pixel of the last row is where an overrun would show first; white needs both blue
      // and red at 245 or more.
      const uint8_t* last = bmp.ScanLine(height - 1) + (width - 1) * 3;
      EXPECT_GE(last[0], 245);
      EXPECT_GE(last[2], 245);

      // Back from the bitmap into a picture of the same size, as the frame hook does.
      FramePtr back = MakeFrame();
      back->format = AV_PIX_FMT_YUV420P;
      back->width = width;
      back->height = height;
      ASSERT_GE(av_frame_get_buffer(back.get(), 0), 0);
      // The bitmap is one packed BGR24 plane, so only the first pointer and stride are set.
      ScalerPtr fromBitmap(sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height,
                                          AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
      ASSERT_TRUE(fromBitmap);
      const uint8_t* src[4] = {bmp.ScanLine(0), nullptr, nullptr, nullptr};
      const int srcStride[4] = {bmp.Stride(), 0, 0, 0};
      sws_scale(fromBitmap.get(), src, srcStride, 0, height, back->data, back->linesize);
      // The luma of the last pixel must come back within 3 of the white level 235.
      EXPECT_NEAR(back->data[0][(height - 1) * back->linesize[0] + width - 1], 235, 3);

      // Scaled into a bitmap of another odd size, as the preview panel draws.
      platform::TBitmap24 scaled(width * 2 + 1, height + 1);
      ScalerPtr toScaled(sws_getContext(width, height, AV_PIX_FMT_YUV420P, scaled.Width(),
                                        scaled.Height(), AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr,
                                        nullptr, nullptr));
      ASSERT_TRUE(toScaled);
      uint8_t* dst[4] = {scaled.ScanLine(0), nullptr, nullptr, nullptr};
      const int dstStride[4] = {scaled.Stride(), 0, 0, 0};
      sws_scale(toScaled.get(), frame->data, frame->linesize, 0, height, dst, dstStride);
      // The green byte of the scaled bitmap's last pixel has to be filled, which shows the scaler
      // reached the end.
      EXPECT_GE(scaled.ScanLine(scaled.Height() - 1)[(scaled.Width() - 1) * 3 + 1], 240);
    }
  }
}

}  // namespace
}  // namespace zanto::media
