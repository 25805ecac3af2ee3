#pragma once
// What the file information window shows, without the window: the shortened name, the length
// text, the container, the first video and audio streams' facts and a row for every stream, as
// the window's texts.
#include <cstdint>
#include <string>
#include <vector>

#include "media/MediaProbe.h"

namespace zanto::app {

// The name as the 270-pixel label shows it: unchanged up to 45 characters; a longer one is cut
// to its first 40 characters followed by "..", its extension with the dot and two blanks.
// Characters, not bytes: a UTF-8 name is never cut inside a character.
std::string FileInfoName(const std::string& fileName);

// A duration in microseconds as "<seconds>.<milliseconds> Second" ("60.500 Second").
std::string FileInfoSeconds(int64_t durationUs);

// The audio codec's name from a probe's description text: what follows the first "Audio: " up
// to the next comma. The codec tag some containers add ("aac (LC) ([255][0][0][0] / 0x00FF)")
// says nothing to a user, so it is left out and the readable name and profile remain ("aac
// (LC)"). Empty when the text has no audio line.
std::string AudioFormatFromInfoText(const std::string& infoText);

// The frames of a video stream: the count the container states, else its duration (the file's
// when the stream has none of its own) times its average frame rate, rounded; empty when
// neither is known.
std::string FileInfoFrameCount(const media::TVideoStreamInfo& video, int64_t fileDurationUs);

// One row of the stream list, every column as its text.
struct TFileInfoStream {
  std::string Index;     // the stream's number in the file, from "0"
  std::string Kind;      // "Video", "Audio", "Subtitle", "Data", "Attachment", else "Other"
  std::string Codec;     // "h264", "subrip"; empty when the file names no codec
  std::string Language;  // "eng"; empty when the stream has none
  std::string Title;
  // The picture's size of a video ("320x240") or the channels of a sound ("2 channels"), then
  // "default" for the track a player picks by itself and "cover picture" for an album cover,
  // separated by ", ".
  std::string Details;
};

// The row of stream index. video and audio are the stream's own facts when it is of that kind,
// else null.
TFileInfoStream FileInfoStreamRow(int index, const media::TStreamInfo& stream,
                                  const media::TVideoStreamInfo* video,
                                  const media::TAudioStreamInfo* audio);

struct TFileInfoFacts {
  // False when the file could not be read: every text is empty.
  bool Probed = false;
  std::string Name;    // FileInfoName of the file's name (without its folder)
  std::string Length;  // FileInfoSeconds of the file's duration
  std::string Format;  // the container's short name ("mov,mp4,m4a,3gp,3g2,mj2")

  // Empty when the file has no video stream.
  std::string Resolution;  // "320x240"
  std::string VideoBitRate;
  std::string FrameRate;   // the numerator of the stream's real base frame rate
  std::string TotalFrame;  // FileInfoFrameCount of the stream

  // Empty when the file has no audio stream.
  std::string AudioFormat;
  std::string AudioBitRate;
  std::string SampleRate;
  std::string Channels;

  // Every stream of the file in its order, whatever its kind.
  std::vector<TFileInfoStream> Streams;
};

// Reads the facts of file. fileProbe has loaded the file (counts, container name, description
// text); streamProbe describes the same file as an engine task's input (stream parameters), or
// is null when no task could be made, and fileProbe answers for it. A file whose probe found
// neither video nor audio counts as unreadable. A file without video still gets its name,
// length, container, audio facts and its stream list.
TFileInfoFacts ReadFileInfoFacts(const std::string& file, media::TMediaProbe& fileProbe,
                                 media::TMediaProbe* streamProbe);

}  // namespace zanto::app
