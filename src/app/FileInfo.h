#pragma once
// What the file information window shows, without the window: the shortened name, the length
// text, the container and the first video and audio streams' facts as the window's texts.
#include <cstdint>
#include <string>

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
  std::string TotalFrame;  // its denominator

  // Empty when the file has no audio stream.
  std::string AudioFormat;
  std::string AudioBitRate;
  std::string SampleRate;
  std::string Channels;
};

// Reads the facts of file. fileProbe has loaded the file (counts, container name, description
// text); streamProbe describes the same file as an engine task's input (stream parameters), or
// is null when no task could be made, and fileProbe answers for it. A file whose probe found
// neither video nor audio counts as unreadable. A file without video still gets its name,
// length, container and audio facts.
TFileInfoFacts ReadFileInfoFacts(const std::string& file, media::TMediaProbe& fileProbe,
                                 media::TMediaProbe* streamProbe);

}  // namespace zanto::app
