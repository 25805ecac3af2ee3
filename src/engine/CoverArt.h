#pragma once
// An album cover carried into the new file as a picture, in the form its container keeps one:
// never as a video stream of one frame, which players would show as a film.
#include <string>

#include "media/FFmpeg.h"

namespace zanto::engine {

enum class TCoverForm {
  None,           // the container has no place for a cover picture (or not in this image format)
  PictureStream,  // a stream marked as attached picture: ID3 APIC, MP4 covr, FLAC PICTURE
  Attachment,     // a Matroska attachment
  VorbisComment,  // METADATA_BLOCK_PICTURE in the comments of Ogg and Opus
};

TCoverForm CoverFormOf(const AVOutputFormat* format, AVCodecID picture);

// The picture's MIME type ("image/jpeg"), empty for a codec that is no still-image format.
const char* CoverMimeType(AVCodecID picture);

// The value of METADATA_BLOCK_PICTURE: a FLAC picture block (a front cover) in base64.
std::string VorbisCoverComment(const AVStream& cover);

}  // namespace zanto::engine
