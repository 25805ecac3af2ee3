#include "app/FileInfo.h"

#include <QString>

#include <cstdio>
#include <filesystem>

namespace zanto::app {

std::string FileInfoName(const std::string& fileName) {
  const QString name = QString::fromStdString(fileName);
  if (name.size() <= 45) return fileName;
  const std::string ext = std::filesystem::path(fileName).extension().string();
  return name.left(40).toStdString() + ".." + ext + "  ";
}

std::string FileInfoSeconds(int64_t durationUs) {
  char text[64];
  std::snprintf(text, sizeof text, "%d.%.3d Second", static_cast<int>(durationUs / 1000000),
                static_cast<int>((durationUs / 1000) % 1000));
  return text;
}

namespace {

// Drops every parenthesised part that is a codec tag ("(mp4a / 0x6134706D)"); other parts, such
// as the profile "(LC)", stay.
std::string WithoutCodecTags(std::string text) {
  size_t from = 0;
  while ((from = text.find('(', from)) != std::string::npos) {
    const size_t close = text.find(')', from);
    if (close == std::string::npos) break;
    const std::string part = text.substr(from, close - from + 1);
    if (part.find(" / 0x") == std::string::npos) {
      from = close + 1;
      continue;
    }
    size_t start = from;
    while (start > 0 && text[start - 1] == ' ') --start;  // the blank before the tag goes too
    text.erase(start, close + 1 - start);
    from = start;
  }
  return text;
}

}  // namespace

std::string AudioFormatFromInfoText(const std::string& infoText) {
  static const std::string kAudio = "Audio:";
  const size_t audio = infoText.find(kAudio);
  if (audio == std::string::npos) return {};
  const size_t comma = infoText.find(',', audio);
  const size_t nameStart = audio + kAudio.size() + 1;  // after "Audio: "
  if (comma == std::string::npos || comma < nameStart) return {};
  return WithoutCodecTags(infoText.substr(nameStart, comma - nameStart));
}

TFileInfoFacts ReadFileInfoFacts(const std::string& file, media::TMediaProbe& fileProbe,
                                 media::TMediaProbe* streamProbe) {
  TFileInfoFacts facts;
  if (fileProbe.VideoStreamCount() <= 0 && fileProbe.AudioStreamCount() <= 0) return facts;
  facts.Probed = true;
  media::TMediaProbe& streams = streamProbe ? *streamProbe : fileProbe;

  facts.Name = FileInfoName(std::filesystem::path(file).filename().string());
  media::TFileStreamInfo fileInfo;
  fileProbe.GetFileStreamInfo(fileInfo);
  facts.Length = FileInfoSeconds(fileInfo.Duration);
  facts.Format = fileProbe.FormatName();

  const int video = fileProbe.FirstVideoStream();
  media::TVideoStreamInfo videoInfo;
  if (video >= 0 && fileProbe.IsVideoStream(video) && streams.GetVideoStreamInfo(video, videoInfo)) {
    facts.Resolution = std::to_string(videoInfo.Width) + "x" + std::to_string(videoInfo.Height);
    facts.VideoBitRate = std::to_string(videoInfo.BitRate);
    facts.FrameRate = std::to_string(videoInfo.FrameRateNum);
    facts.TotalFrame = std::to_string(videoInfo.FrameRateDen);
  }

  const int audio = fileProbe.FirstAudioStream();
  media::TAudioStreamInfo audioInfo;
  if (audio >= 0 && fileProbe.IsAudioStream(audio) && streams.GetAudioStreamInfo(audio, audioInfo)) {
    facts.AudioBitRate = std::to_string(audioInfo.BitRate);
    facts.SampleRate = std::to_string(audioInfo.SampleRate);
    facts.Channels = std::to_string(audioInfo.Channels);
    facts.AudioFormat = AudioFormatFromInfoText(fileProbe.FormatInfoText());
  }
  return facts;
}

}  // namespace zanto::app
