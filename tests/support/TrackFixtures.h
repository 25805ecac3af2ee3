#pragma once
// Small files with several tracks for the tests of per-stream facts, made by the ffmpeg program
// into a folder the test owns.
//
//   tracks.mkv  #0 MPEG-4 video 64x48, 10 fps, 1 s, marked default, no frame count stated
//               #1 PCM stereo, language "eng", title "Commentary", not default
//               #2 FLAC mono, language "jpn", title "日本語", marked default
//               #3 SubRip subtitles, language "eng", title "Signs", not default
//               #4 a 16x16 PNG attached as a file, which the Matroska reader gives as a cover
//   frames.mp4  MPEG-4 video 64x48, 7 frames at 5 fps; MP4's index states the count
//   cover.mp3   MP3 mono 1 s with a 16x16 PNG cover picture (#1)
#include <string>
#include <vector>

#include "support/FFprobe.h"
#include "support/TempDir.h"

namespace zanto::test {

// The stream list's rows for tracks.mkv (number, kind, codec, language, title, details).
inline const std::vector<std::vector<std::string>> kTracksMkvRows = {
    {"0", "Video", "mpeg4", "", "", "64x48, default"},
    {"1", "Audio", "pcm_s16le", "eng", "Commentary", "2 channels"},
    {"2", "Audio", "flac", "jpn", "日本語", "1 channel, default"},
    {"3", "Subtitle", "subrip", "eng", "Signs", ""},
    {"4", "Video", "png", "", "", "16x16, cover picture"},
};

// Makes name in folder; returns the file's path, or "" when ffmpeg failed.
inline std::string MakeTrackFixture(const std::string& folder, const std::string& name) {
  const std::string ffmpeg = "ffmpeg -nostdin -loglevel error -y ";
  const std::string path = folder + "/" + name;
  const std::string png = folder + "/track_cover.png";
  if (RunCommand(ffmpeg + "-f lavfi -i color=c=red:size=16x16 -frames:v 1 " + ShellQuote(png)) != 0)
    return {};
  std::string command;
  if (name == "tracks.mkv") {
    const std::string srt = folder + "/track_signs.srt";
    WriteFileBytes(srt, "1\n00:00:00,000 --> 00:00:00,500\nSigns\n");
    command = ffmpeg +
              "-f lavfi -i color=size=64x48:rate=10:duration=1 "
              "-f lavfi -i sine=frequency=440:sample_rate=8000:duration=1 "
              "-f lavfi -i sine=frequency=880:sample_rate=8000:duration=1 -i " + ShellQuote(srt) +
              " -map 0 -map 1 -map 2 -map 3 -c:v mpeg4 -c:a:0 pcm_s16le -ac:a:0 2 -c:a:1 flac -c:s srt"
              " -metadata:s:a:0 language=eng -metadata:s:a:0 title=Commentary"
              " -metadata:s:a:1 language=jpn -metadata:s:a:1 title=日本語"
              " -metadata:s:s:0 language=eng -metadata:s:s:0 title=Signs"
              " -disposition:v:0 default -disposition:a:0 0 -disposition:a:1 default -disposition:s:0 0"
              " -attach " + ShellQuote(png) + " -metadata:s:t mimetype=image/png ";
  } else if (name == "frames.mp4") {
    command = ffmpeg + "-f lavfi -i color=size=64x48:rate=5 -frames:v 7 -c:v mpeg4 ";
  } else if (name == "cover.mp3") {
    command = ffmpeg + "-f lavfi -i sine=duration=1 -i " + ShellQuote(png) +
              " -map 0 -map 1 -c:a libmp3lame -c:v png -disposition:v attached_pic ";
  } else {
    return {};
  }
  return RunCommand(command + ShellQuote(path)) == 0 ? path : std::string();
}

}  // namespace zanto::test
