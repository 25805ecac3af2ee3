#include "engine/CoverArt.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zanto::engine {
namespace {

bool NamedOneOf(const AVOutputFormat* format, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (std::strcmp(format->name, name) == 0) return true;
  return false;
}

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutText(std::vector<uint8_t>& out, const char* text) {
  const size_t length = std::strlen(text);
  PutBigEndian32(out, static_cast<uint32_t>(length));
  out.insert(out.end(), text, text + length);
}

}  // namespace

const char* CoverMimeType(AVCodecID picture) {
  switch (picture) {
    case AV_CODEC_ID_MJPEG: return "image/jpeg";
    case AV_CODEC_ID_PNG: return "image/png";
    case AV_CODEC_ID_BMP: return "image/bmp";
    case AV_CODEC_ID_GIF: return "image/gif";
    case AV_CODEC_ID_TIFF: return "image/tiff";
    case AV_CODEC_ID_WEBP: return "image/webp";
    default: return "";
  }
}

TCoverForm CoverFormOf(const AVOutputFormat* format, AVCodecID picture) {
  if (!format || !*CoverMimeType(picture)) return TCoverForm::None;
  // MP4's covr atom names JPEG, PNG and BMP only; ID3 and FLAC name any image by its type.
  // QuickTime's own form has no covr atom: the library drops a cover there.
  if (NamedOneOf(format, {"mp4", "ipod"}))
    return picture == AV_CODEC_ID_MJPEG || picture == AV_CODEC_ID_PNG || picture == AV_CODEC_ID_BMP
               ? TCoverForm::PictureStream
               : TCoverForm::None;
  // The muxers refuse a picture whose type they cannot name, and then the whole file: only the
  // kinds both name for certain go that way (WebP goes into Ogg and Matroska).
  if (NamedOneOf(format, {"mp3", "flac"}))
    return picture == AV_CODEC_ID_WEBP ? TCoverForm::None : TCoverForm::PictureStream;
  if (NamedOneOf(format, {"matroska"})) return TCoverForm::Attachment;
  if (NamedOneOf(format, {"ogg", "oga", "opus", "spx"})) return TCoverForm::VorbisComment;
  return TCoverForm::None;
}

std::string VorbisCoverComment(const AVStream& cover) {
  const AVPacket& picture = cover.attached_pic;
  std::vector<uint8_t> block;
  PutBigEndian32(block, 3);  // front cover
  PutText(block, CoverMimeType(cover.codecpar->codec_id));
  const AVDictionaryEntry* title = av_dict_get(cover.metadata, "title", nullptr, 0);
  PutText(block, title ? title->value : "");
  PutBigEndian32(block, static_cast<uint32_t>(std::max(cover.codecpar->width, 0)));
  PutBigEndian32(block, static_cast<uint32_t>(std::max(cover.codecpar->height, 0)));
  PutBigEndian32(block, 24);  // colour depth
  PutBigEndian32(block, 0);   // not an indexed picture
  PutBigEndian32(block, static_cast<uint32_t>(picture.size));
  block.insert(block.end(), picture.data, picture.data + picture.size);
  std::string text(AV_BASE64_SIZE(block.size()), '\0');
  av_base64_encode(text.data(), static_cast<int>(text.size()), block.data(), static_cast<int>(block.size()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

}  // namespace zanto::engine
