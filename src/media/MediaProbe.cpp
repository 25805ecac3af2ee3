/*
 * Describes one AVFormatContext at a time. LoadFile opens a file and takes ownership of the
 * context; AttachContext borrows one it will never close. Both first call CheckLibraries and then
 * CloseFile, so no answer from an earlier file survives. ScanStreams then caches the size, the
 * counts and the first stream of each kind. Every getter checks that a context exists, and on any
 * failure reports through SetError, which stores the text and logs it with the probe as sender.
 * FormatInfoText builds its text from the other getters and helpers.
 */
#include "media/MediaProbe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "media/CodecLock.h"
#include "media/MediaLoader.h"
#include "media/MediaLogger.h"
#include "media/MediaProbeText.h"
#include "media/MediaUtils.h"
#include "platform/Paths.h"

namespace zanto::media {
namespace {

constexpr const char* kNotLoaded = "file not loaded.";
// Target time base for av_rescale_q: a start_time of 90000 in a 1/90000 time base becomes 1000000
// microseconds.
constexpr AVRational kMicroseconds{1, 1000000};

// Text longer than the 1023 characters the buffer holds is cut off. Arguments are not checked
// against the format at compile time.
std::string Format(const char* format, auto... args) {
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// Keeps 64-bit library values in the int32 fields: a bit rate of 5000000000 becomes 2147483647,
// and large negatives become INT32_MIN.
int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The leading number of a tag such as "2001-05-01" or "7/12"; 0 when there is none.
int32_t LeadingNumber(const AVDictionary* metadata, const char* key) {
  // strtoll reads only the leading digits: "2001-05-01" gives 2001, "7/12" gives 7, and text
  // without leading digits gives 0.
  const auto* entry = av_dict_get(metadata, key, nullptr, 0);
  if (!entry) return 0;
  return ClampToInt32(std::strtoll(entry->value, nullptr, 10));
}

// The creation time tag ("2024-01-02T03:04:05.000000Z") as seconds since 1970; 0 when none.
int64_t CreationTime(const AVDictionary* metadata) {
  const auto* entry = av_dict_get(metadata, "creation_time", nullptr, 0);
  int64_t us = 0;
  // With the duration flag 0, av_parse_time reads the text as a date. A tag it cannot parse counts
  // as missing and gives 0. The division drops the fractional seconds.
  if (!entry || av_parse_time(&us, entry->value, 0) < 0) return 0;
  return us / 1000000;
}

std::string Tag(const AVDictionary* metadata, const char* key) {
  const auto* entry = av_dict_get(metadata, key, nullptr, 0);
  // A missing tag and a tag with an empty value both give an empty string.
  return entry ? entry->value : std::string();
}

// A program's name pieces: the older key first, then the one present demuxers write.
std::string ProgramTag(const AVDictionary* metadata, const char* key, const char* presentKey) {
  std::string value = Tag(metadata, key);
  if (value.empty()) value = Tag(metadata, presentKey);
  // When both keys are missing or empty, the text becomes "N/A", so the "Program %d %s@%s" line
  // never has an empty side.
  return value.empty() ? "N/A" : value;
}

// Start and duration of a stream, raw and in microseconds. The time base is repaired in place
// first so that a demuxer's 1/0 never reaches a division.
template <typename TInfo>
void FillStreamTimes(AVStream* stream, TInfo& info) {
  // A 1/0 time base becomes 1/1. A 0/0 one first stays 0/0, and the next line turns it into 0/1.
  if (stream->time_base.den == 0) stream->time_base.den = stream->time_base.num;
  if (stream->time_base.den == 0) stream->time_base.den = 1;
  info.StreamStartTime = stream->start_time;
  info.StreamDuration = stream->duration;
  // AV_NOPTS_VALUE leaves StartTime and Duration at their default -1. The raw fields still keep
  // the library's value.
  if (stream->start_time != AV_NOPTS_VALUE)
    info.StartTime = av_rescale_q(stream->start_time, stream->time_base, kMicroseconds);
  if (stream->duration != AV_NOPTS_VALUE)
    info.Duration = av_rescale_q(stream->duration, stream->time_base, kMicroseconds);
}

}  // namespace

TCustomMediaProbe::TCustomMediaProbe() = default;

TCustomMediaProbe::~TCustomMediaProbe() {
  // Only an owned context is closed; an attached one belongs to whoever attached it.
  OwnedContext_.reset();
  FormatContext_ = nullptr;
}

void TCustomMediaProbe::CheckLibraries() {
  struct TRequired {
    const char* Name;
    const char* Message;
  };
  // Checked in this order, so the message thrown names the first missing library in the list.
  static constexpr TRequired kRequired[] = {
      {"avcodec", "LibAVCodec not loaded."},
      {"avformat", "LibAVFormat not loaded."},
      {"avutil", "LibAVUtil not loaded."},
      {"swscale", "LibSwScale not loaded."},
  };
  // The libraries are linked; "loaded" means the one the process runs with has the major
  // version the program was built against.
  const auto set = MediaLibrarySet();
  for (const auto& required : kRequired) {
    const auto item = std::find_if(set.begin(), set.end(),
                                   [&](const TLibraryItem& i) { return i.Name == required.Name; });
    // A missing RuntimeVersion function counts as not loaded. The shift takes the major number of
    // an AV_VERSION_INT value (major<<16 | minor<<8 | micro): 61.3.100 gives 61.
    if (item == set.end() || !item->RuntimeVersion ||
        static_cast<int>(item->RuntimeVersion() >> 16) != item->Version)
      throw std::runtime_error(required.Message);
  }
}

void TCustomMediaProbe::SetError(int level, const std::string& text) {
  LastErrorMessage_ = text;
  // Library levels become TLogLevel: 24 gives llWarning and 16 gives llError. The logger delivers
  // the line only when that level passes its own filter.
  GetLogger().LogMessage(this, LogLevelFromLibrary(level), text);
}

bool TCustomMediaProbe::LoadFile(const std::string& fileName, const std::string& formatName) {
  CheckLibraries();
  // Run before anything can fail, so a failed load leaves an empty probe rather than the previous
  // file.
  CloseFile();

  const AVInputFormat* inputFormat = nullptr;
  if (!formatName.empty()) {
    inputFormat = av_find_input_format(formatName.c_str());
    if (!inputFormat) {
      // Stored without logging, unlike the errors passed through SetError.
      LastErrorMessage_ = "Unknown input format: " + formatName;
      return false;
    }
  }

  AVFormatContext* context = avformat_alloc_context();
  if (!context) {
    SetError(AV_LOG_ERROR, ErrorMessage(fileName, AVERROR(ENOMEM)));
    return false;
  }
  // On failure the library frees the context and clears the pointer.
  const std::string libraryName = platform::ToLibraryName(fileName);
  // The name is converted with platform::ToLibraryName; the error text keeps the caller's original
  // spelling.
  const int opened = avformat_open_input(&context, libraryName.c_str(), inputFormat, nullptr);
  if (opened < 0) {
    SetError(AV_LOG_ERROR, ErrorMessage(fileName, opened));
    // Nothing is owned yet here. The call only resets the counts and the forced format name.
    CloseFile();
    return false;
  }
  // Ownership is taken before avformat_find_stream_info, so the CloseFile on its failure closes
  // this context.
  OwnedContext_.reset(context);
  FormatContext_ = context;
  OwnsContext_ = true;

  int found;
  {
    // The lock is scoped to this one call, so it is released before any error handling.
    std::lock_guard lock(CodecLock());
    found = avformat_find_stream_info(context, nullptr);
  }
  if (found < 0) {
    // Set directly, so this failure is not logged.
    LastErrorMessage_ = fileName + ": could not find codec parameters";
    CloseFile();
    return false;
  }

  ScanStreams();
  // Set only after success, because every CloseFile above clears it.
  ForcedFormatName_ = formatName;
  return true;
}

void TCustomMediaProbe::AttachContext(AVFormatContext* context) {
  CheckLibraries();
  CloseFile();
  FormatContext_ = context;
  OwnsContext_ = false;
  // With a null context, ScanStreams returns early and leaves every count at -1.
  ScanStreams();
}

void TCustomMediaProbe::CloseFile() {
  ForcedFormatName_.clear();
  OwnedContext_.reset();  // closes the context only when it is the probe's own
  FormatContext_ = nullptr;
  OwnsContext_ = false;
  // With the context gone, this puts every size, count and index back to -1.
  ScanStreams();
}

void TCustomMediaProbe::ScanStreams() {
  // Reset before the null check, so no stale numbers outlive a closed file.
  FileSize_ = -1;
  StreamCount_ = ProgramCount_ = -1;
  AudioStreamCount_ = VideoStreamCount_ = SubtitleStreamCount_ = -1;
  FirstAudioStream_ = FirstVideoStream_ = FirstSubtitleStream_ = -1;
  AVFormatContext* context = FormatContext_;
  if (!context) return;

  // A pipe or a custom reader cannot tell the size; the file on disk still can.
  int64_t contextSize = context->pb ? avio_size(context->pb) : -1;
  // A negative avio_size (an error) becomes -1. Any result that is not positive then falls back to
  // the file on disk. If there is no name, or no such file exists, the result stays -1 or 0.
  if (contextSize < 0) contextSize = -1;
  if (contextSize > 0) {
    FileSize_ = contextSize;
  } else {
    const std::string name = context->url ? platform::FromLibraryName(context->url) : "";
    FileSize_ = !name.empty() && platform::FileExists(name) ? platform::FileSize(name)
                                                              : contextSize;
  }

  StreamCount_ = static_cast<int>(context->nb_streams);
  ProgramCount_ = static_cast<int>(context->nb_programs);
  // Set to 0 only when a context exists, so -1 means "no file" and 0 means "no streams of that
  // kind".
  AudioStreamCount_ = VideoStreamCount_ = SubtitleStreamCount_ = 0;
  // The scan goes in index order, so each First...Stream_ is the lowest index of its kind.
  for (int i = 0; i < StreamCount_; ++i) {
    switch (context->streams[i]->codecpar->codec_type) {
      case AVMEDIA_TYPE_VIDEO:
        ++VideoStreamCount_;
        if (FirstVideoStream_ < 0) FirstVideoStream_ = i;
        break;
      case AVMEDIA_TYPE_AUDIO:
        ++AudioStreamCount_;
        if (FirstAudioStream_ < 0) FirstAudioStream_ = i;
        break;
      case AVMEDIA_TYPE_SUBTITLE:
        ++SubtitleStreamCount_;
        if (FirstSubtitleStream_ < 0) FirstSubtitleStream_ = i;
        break;
      default:  // data and attachments count only as streams
        break;
    }
  }
}

std::string TCustomMediaProbe::FileName() {
  if (!FormatContext_) {
    SetError(AV_LOG_WARNING, kNotLoaded);
    return std::string();
  }
  return FormatContext_->url ? platform::FromLibraryName(FormatContext_->url) : std::string();
}

std::string TCustomMediaProbe::FormatName() {
  if (!FormatContext_) {
    SetError(AV_LOG_WARNING, kNotLoaded);
    return std::string();
  }
  return FormatContext_->iformat ? FormatContext_->iformat->name : std::string();
}

void TCustomMediaProbe::GetFileStreamInfo(TFileStreamInfo& info) {
  // Cleared first, so with no file every field keeps its default.
  info = TFileStreamInfo();
  if (!FormatContext_) {
    SetError(AV_LOG_WARNING, kNotLoaded);
    return;
  }
  const AVFormatContext* context = FormatContext_;
  const AVDictionary* metadata = context->metadata;
  // Container times come in AV_TIME_BASE units, which are microseconds.
  info.StartTime = context->start_time == AV_NOPTS_VALUE ? -1 : context->start_time;
  info.Duration = context->duration == AV_NOPTS_VALUE ? -1 : context->duration;
  info.DurationGuessed = context->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
  info.BitRate = ClampToInt32(context->bit_rate);
  // The creation time, year and track now live in the metadata rather than in fields.
  info.TimeStamp = CreationTime(metadata);
  // A "date" tag wins whenever it exists, even one without leading digits, and then the result is
  // 0 without a try of "year".
  info.Year = LeadingNumber(metadata, av_dict_get(metadata, "date", nullptr, 0) ? "date" : "year");
  info.Track = LeadingNumber(metadata, "track");
  info.Title = Tag(metadata, "title");
  // Present demuxers name the author "artist"; an "author" tag still wins when a file has one.
  info.Author = Tag(metadata, "author");
  if (info.Author.empty()) info.Author = Tag(metadata, "artist");
  info.Copyright = Tag(metadata, "copyright");
  info.Comment = Tag(metadata, "comment");
  info.Album = Tag(metadata, "album");
  info.Genre = Tag(metadata, "genre");
}

AVStream* TCustomMediaProbe::StreamForInfo(int index, AVMediaType kind) {
  const bool video = kind == AVMEDIA_TYPE_VIDEO;
  if (!FormatContext_) {
    SetError(AV_LOG_WARNING, kNotLoaded);
    return nullptr;
  }
  // StreamCount_ is at least 0 here, since the context exists. The upper bound is checked before a
  // negative index is replaced, so the replacement needs no check of its own.
  if (index >= StreamCount_) {
    SetError(AV_LOG_ERROR, Format("stream index #%d is invalid.", index));
    return nullptr;
  }
  if (index < 0) {
    index = video ? FirstVideoStream_ : FirstAudioStream_;
    if (index < 0) {
      SetError(AV_LOG_ERROR, video ? "no video stream." : "no audio stream.");
      return nullptr;
    }
  }
  AVStream* stream = FormatContext_->streams[index];
  // A stream picked by explicit index must still be of the requested kind.
  if (stream->codecpar->codec_type != kind) {
    SetError(AV_LOG_ERROR, Format(video ? "stream #%d is not video stream."
                                        : "stream #%d is not audio stream.",
                                  index));
    return nullptr;
  }
  return stream;
}

bool TCustomMediaProbe::GetVideoStreamInfo(int index, TVideoStreamInfo& info) {
  info = TVideoStreamInfo();
  AVStream* stream = StreamForInfo(index, AVMEDIA_TYPE_VIDEO);
  if (!stream) return false;
  const AVCodecParameters* par = stream->codecpar;
  info.Language = Tag(stream->metadata, "language");
  info.CodecName = CodecDescription(par);
  FillStreamTimes(stream, info);
  info.BitRate = ClampToInt32(par->bit_rate);
  info.Height = par->height;
  info.Width = par->width;
  // A picture without height has no aspect ratio; 0 rather than a division by zero.
  info.DisplayAspectRatio =
      par->sample_aspect_ratio.num == 0 || par->sample_aspect_ratio.den == 0 || par->height <= 0
          ? 0.0f
          : static_cast<float>(av_q2d(par->sample_aspect_ratio) * par->width / par->height);
  // The stream's own ratio wins when it is valid; otherwise the codec's is used. When neither is
  // valid, both fields stay 0.
  const AVRational sar = stream->sample_aspect_ratio.num > 0 && stream->sample_aspect_ratio.den > 0
                            ? stream->sample_aspect_ratio
                            : par->sample_aspect_ratio;
  if (sar.num > 0 && sar.den > 0) {
    info.SampleAspectNum = sar.num;
    info.SampleAspectDen = sar.den;
  }
  info.Rotation = UprightRotation(stream);
  info.PixelFormat = par->format;
  info.FrameRateNum = stream->r_frame_rate.num;
  info.FrameRateDen = stream->r_frame_rate.den;
  info.AvgFrameRateNum = stream->avg_frame_rate.num;
  info.AvgFrameRateDen = stream->avg_frame_rate.den;
  // The library keeps 0 for "not stated"; no real video stream has no frames.
  if (stream->nb_frames > 0) info.FrameCount = stream->nb_frames;
  info.AttachedPicture = IsCoverPicture(stream);
  return true;
}

bool TCustomMediaProbe::GetAudioStreamInfo(int index, TAudioStreamInfo& info) {
  info = TAudioStreamInfo();
  AVStream* stream = StreamForInfo(index, AVMEDIA_TYPE_AUDIO);
  if (!stream) return false;
  const AVCodecParameters* par = stream->codecpar;
  info.Language = Tag(stream->metadata, "language");
  info.CodecName = CodecDescription(par);
  FillStreamTimes(stream, info);
  info.BitRate = ClampToInt32(par->bit_rate);
  // The channel count comes from the channel layout.
  info.Channels = par->ch_layout.nb_channels;
  info.SampleRate = par->sample_rate;
  info.SampleFormat = par->format;
  return true;
}

const AVStream* TCustomMediaProbe::StreamAt(int index) {
  if (!FormatContext_) {
    SetError(AV_LOG_WARNING, kNotLoaded);
    return nullptr;
  }
  // Unlike StreamForInfo, a negative index is an error here.
  if (index < 0 || index >= StreamCount_) {
    SetError(AV_LOG_ERROR, Format("stream index #%d is invalid.", index));
    return nullptr;
  }
  return FormatContext_->streams[index];
}

bool TCustomMediaProbe::GetStreamInfo(int index, TStreamInfo& info) {
  info = TStreamInfo();
  const AVStream* stream = StreamAt(index);
  if (!stream) return false;
  const AVCodecParameters* par = stream->codecpar;
  info.Kind = par->codec_type;
  // The library names an unknown codec "none"; an attachment of plain text has no codec at all.
  if (par->codec_id != AV_CODEC_ID_NONE) info.Codec = avcodec_get_name(par->codec_id);
  info.Language = Tag(stream->metadata, "language");
  info.Title = Tag(stream->metadata, "title");
  info.Default = (stream->disposition & AV_DISPOSITION_DEFAULT) != 0;
  info.AttachedPicture = IsCoverPicture(stream);
  return true;
}

bool TCustomMediaProbe::IsAudioStream(int index) {
  const AVStream* stream = StreamAt(index);
  // A bad index logs an error and reads as false.
  return stream && stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
}

bool TCustomMediaProbe::IsVideoStream(int index) {
  const AVStream* stream = StreamAt(index);
  return stream && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
}

std::string TCustomMediaProbe::FormatInfoText() {
  if (!FormatContext_) {
    SetError(AV_LOG_WARNING, kNotLoaded);
    return std::string();
  }
  const AVFormatContext* context = FormatContext_;
  std::vector<std::string> lines;
  // The context was checked above, so FileName and FormatName cannot hit their not-loaded branch
  // here.
  lines.push_back("File Name: " + FileName());
  lines.push_back("Format Name: " + FormatName());
  lines.push_back(std::string("Format Long Name: ") +
                  (context->iformat && context->iformat->long_name ? context->iformat->long_name
                                                                   : ""));
  lines.push_back("File Size: " + SizeToText(FileSize_));

  TFileStreamInfo info;
  GetFileStreamInfo(info);
  lines.push_back(info.Duration < 0 ? "Duration: N/A" : "Duration: " + DurationToText(info.Duration));
  if (info.StartTime >= 0) lines.push_back("StartTime: " + SecondsText(info.StartTime));
  // 128000 bits/s is shown as "128 kb/s". A bit rate of 0 or below is shown as "N/A".
  lines.push_back(info.BitRate < 1 ? "Bit Rate: N/A"
                                   : Format("Bit Rate: %d kb/s", info.BitRate / 1000));
  if (info.TimeStamp > 0) lines.push_back("Time Stamp: " + LocalTimeText(info.TimeStamp));
  AppendMetadataBlock(lines, context->metadata, "");

  // Streams are listed under each program that names them, so a stream shared by two programs
  // appears twice. Indexes past nb_streams are skipped, and streams in no program follow at the
  // end.
  std::vector<bool> listed(context->nb_streams, false);
  for (unsigned p = 0; p < context->nb_programs; ++p) {
    const AVProgram* program = context->programs[p];
    lines.push_back(Format("Program %d %s@%s", program->id,
                           ProgramTag(program->metadata, "provider_name", "service_provider").c_str(),
                           ProgramTag(program->metadata, "name", "service_name").c_str()));
    AppendMetadataBlock(lines, program->metadata, "  ");
    for (unsigned k = 0; k < program->nb_stream_indexes; ++k) {
      const unsigned index = program->stream_index[k];
      if (index >= context->nb_streams) continue;
      listed[index] = true;
      AppendStreamLines(lines, context, static_cast<int>(index));
    }
  }
  for (unsigned i = 0; i < context->nb_streams; ++i)
    if (!listed[i]) AppendStreamLines(lines, context, static_cast<int>(i));

  std::string text;
  // Lines are joined with '\n', with no newline after the last one.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += '\n';
    text += lines[i];
  }
  return text;
}

}  // namespace zanto::media
