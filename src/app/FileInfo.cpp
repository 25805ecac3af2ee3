/*
 * Turns what media probes report into the texts of the file information window. ReadFileInfoFacts
 * is the entry point: it gives up when the file probe finds no video and no audio stream. It takes
 * counts, the container name and the description text from fileProbe, and stream parameters from
 * streamProbe when one is given. The helpers shorten the name, format seconds and frame counts,
 * pull the audio codec name out of the description, and build one row for each stream.
 */
#include "app/FileInfo.h"

#include <QString>

#include <cstdio>
#include <filesystem>

namespace zanto::app {

std::string FileInfoName(const std::string& fileName) {
  const QString name = QString::fromStdString(fileName);
  // The length and the cut are counted in QString units, not in the UTF-8 bytes of fileName. A
  // 50-character "….mkv" becomes its first 40 characters + ".." + ".mkv" + two blanks.
  if (name.size() <= 45) return fileName;
  const std::string ext = std::filesystem::path(fileName).extension().string();
  return name.left(40).toStdString() + ".." + ext + "  ";
}

std::string FileInfoSeconds(int64_t durationUs) {
  char text[64];
  // Whole seconds, then milliseconds padded to three digits: 60500000 gives "60.500 Second" and
  // 5000 gives "0.005 Second".
  std::snprintf(text, sizeof text, "%d.%.3d Second", static_cast<int>(durationUs / 1000000),
                static_cast<int>((durationUs / 1000) % 1000));
  return text;
}

namespace {

// Drops every parenthesised part that is a codec tag ("(mp4a / 0x6134706D)"); other parts, such
// as the profile "(LC)", stay.
std::string WithoutCodecTags(std::string text) {
  size_t from = 0;
  // For "aac (LC) (mp4a / 0x6134706D)", "(LC)" has no " / 0x" and is skipped. The second part is
  // erased together with the blank before it, which leaves "aac (LC)".
  while ((from = text.find('(', from)) != std::string::npos) {
    const size_t close = text.find(')', from);
    // A "(" that is never closed ends the scan, and the rest stays as it is.
    if (close == std::string::npos) break;
    const std::string part = text.substr(from, close - from + 1);
    if (part.find(" / 0x") == std::string::npos) {
      from = close + 1;
      continue;
    }
    size_t start = from;
    while (start > 0 && text[start - 1] == ' ') --start;  // the blank before the tag goes too
    text.erase(start, close + 1 - start);
    // The search resumes where the erased text began, so a tag that now follows directly is still
    // checked.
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
  // For "Stream #0:1: Audio: aac (LC), 44100 Hz" the name is "aac (LC)". A comma right after
  // "Audio:" gives an empty result instead of a negative length.
  if (comma == std::string::npos || comma < nameStart) return {};
  return WithoutCodecTags(infoText.substr(nameStart, comma - nameStart));
}

std::string FileInfoFrameCount(const media::TVideoStreamInfo& video, int64_t fileDurationUs) {
  if (video.FrameCount > 0) return std::to_string(video.FrameCount);
  // Matroska and MPEG-TS state no count; a constant-rate stream's length times its rate comes
  // within a frame of it, and is all that can be told without decoding the whole file.
  const int64_t durationUs = video.Duration > 0 ? video.Duration : fileDurationUs;
  // Duration × rate ÷ 1000000, rounded to nearest without an overflowing product. 10000000 µs at
  // 30000/1001 gives 300000/1001 = 299.7, shown as "300".
  if (durationUs <= 0 || video.AvgFrameRateNum <= 0 || video.AvgFrameRateDen <= 0) return {};
  // Integer arithmetic: a long file at a fine rate keeps every frame.
  return std::to_string(av_rescale_rnd(durationUs, video.AvgFrameRateNum,
                                       int64_t{video.AvgFrameRateDen} * 1000000, AV_ROUND_NEAR_INF));
}

namespace {

std::string KindName(AVMediaType kind) {
  switch (kind) {
    case AVMEDIA_TYPE_VIDEO: return "Video";
    case AVMEDIA_TYPE_AUDIO: return "Audio";
    case AVMEDIA_TYPE_SUBTITLE: return "Subtitle";
    case AVMEDIA_TYPE_DATA: return "Data";
    case AVMEDIA_TYPE_ATTACHMENT: return "Attachment";
    default: return "Other";
  }
}

void AppendDetail(std::string& details, const std::string& detail) {
  if (!details.empty()) details += ", ";
  details += detail;
}

}  // namespace

TFileInfoStream FileInfoStreamRow(int index, const media::TStreamInfo& stream,
                                  const media::TVideoStreamInfo* video,
                                  const media::TAudioStreamInfo* audio) {
  TFileInfoStream row;
  row.Index = std::to_string(index);
  row.Kind = KindName(stream.Kind);
  row.Codec = stream.Codec;
  row.Language = stream.Language;
  row.Title = stream.Title;
  if (video && video->Width > 0 && video->Height > 0)
    row.Details = std::to_string(video->Width) + "x" + std::to_string(video->Height);
  if (audio && audio->Channels > 0)
    row.Details = std::to_string(audio->Channels) + (audio->Channels == 1 ? " channel" : " channels");
  if (stream.Default) AppendDetail(row.Details, "default");
  if (stream.AttachedPicture) AppendDetail(row.Details, "cover picture");
  return row;
}

namespace {

std::vector<TFileInfoStream> StreamRows(media::TMediaProbe& probe) {
  std::vector<TFileInfoStream> rows;
  for (int i = 0; i < probe.StreamCount(); ++i) {
    media::TStreamInfo stream;
    // An unreadable stream is skipped, but the other rows keep their own index i, so the numbers
    // show a gap instead of shifting.
    if (!probe.GetStreamInfo(i, stream)) continue;
    media::TVideoStreamInfo video;
    media::TAudioStreamInfo audio;
    // Each kind check comes first, so a stream is asked only for the facts of its own kind; a
    // failed read gives a null pointer and a row without size or channels.
    const bool isVideo = stream.Kind == AVMEDIA_TYPE_VIDEO && probe.GetVideoStreamInfo(i, video);
    const bool isAudio = stream.Kind == AVMEDIA_TYPE_AUDIO && probe.GetAudioStreamInfo(i, audio);
    rows.push_back(FileInfoStreamRow(i, stream, isVideo ? &video : nullptr, isAudio ? &audio : nullptr));
  }
  return rows;
}

}  // namespace

TFileInfoFacts ReadFileInfoFacts(const std::string& file, media::TMediaProbe& fileProbe,
                                 media::TMediaProbe* streamProbe) {
  TFileInfoFacts facts;
  // An unreadable file returns with Probed false and every text empty.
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
  // The index comes from fileProbe and the parameters from streams; both describe the same file,
  // so the indexes match.
  if (video >= 0 && fileProbe.IsVideoStream(video) && streams.GetVideoStreamInfo(video, videoInfo)) {
    facts.Resolution = std::to_string(videoInfo.Width) + "x" + std::to_string(videoInfo.Height);
    facts.VideoBitRate = std::to_string(videoInfo.BitRate);
    // Only the numerator is shown: 30000/1001 appears as "30000".
    facts.FrameRate = std::to_string(videoInfo.FrameRateNum);
    // The file's duration stands in when the stream states no duration of its own.
    facts.TotalFrame = FileInfoFrameCount(videoInfo, fileInfo.Duration);
  }

  const int audio = fileProbe.FirstAudioStream();
  media::TAudioStreamInfo audioInfo;
  if (audio >= 0 && fileProbe.IsAudioStream(audio) && streams.GetAudioStreamInfo(audio, audioInfo)) {
    facts.AudioBitRate = std::to_string(audioInfo.BitRate);
    facts.SampleRate = std::to_string(audioInfo.SampleRate);
    facts.Channels = std::to_string(audioInfo.Channels);
    // The codec name always comes from fileProbe's description text, even when a stream probe was
    // given.
    facts.AudioFormat = AudioFormatFromInfoText(fileProbe.FormatInfoText());
  }
  facts.Streams = StreamRows(streams);
  return facts;
}

}  // namespace zanto::app
