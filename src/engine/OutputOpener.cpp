// Declaring an output file of a task and its streams. The streams are read from the option
// state now; the file itself is created only when the task runs, so a task that never runs
// leaves no empty file behind.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "engine/CodecAliases.h"
#include "engine/FFmpegException.h"
#include "engine/FFmpegTask.h"
#include "engine/SubtitleBurn.h"
#include "media/MediaUtils.h"
#include "platform/Paths.h"

namespace zanto::engine {

namespace {

// The error a later open for writing would meet, or 0: the folder must exist and be writable,
// an existing file must be writable.
int WriteProblem(const std::string& libraryName) {
  namespace fs = std::filesystem;
  const fs::path path(libraryName);
  std::error_code ec;
  if (fs::exists(path, ec)) {
    if (fs::is_directory(path, ec)) return AVERROR(EISDIR);
    return access(libraryName.c_str(), W_OK) == 0 ? 0 : AVERROR(errno);
  }
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ec)) return AVERROR(ENOENT);
  return access(folder.c_str(), W_OK) == 0 ? 0 : AVERROR(errno);
}

// Whether a subtitle request can carry a stream: a copy where the container takes its codec, an
// encoder of text from text and of pictures from pictures.
bool CarriesSubtitle(const TStreamRequest& request, const AVOutputFormat* format, const AVStream* stream) {
  const AVCodecID codec = stream->codecpar->codec_id;
  if (request.Copy) return avformat_query_codec(format, codec, FF_COMPLIANCE_NORMAL) != 0;
  const auto props = [](AVCodecID id) {
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
    return descriptor ? descriptor->props & (AV_CODEC_PROP_TEXT_SUB | AV_CODEC_PROP_BITMAP_SUB) : 0;
  };
  return request.Encoder && props(request.Encoder->id) != 0 && props(request.Encoder->id) == props(codec);
}

// The streams the output's last request (of kind) takes: the N-th stream of the kind over the
// inputs, or, for "all", one output stream for each that the request can carry, alike but for
// their source (none: the request goes). The added silence is no track to choose.
void ApplyTrackChoice(const std::string& choice, AVMediaType kind, const std::vector<TInputFile>& inputs,
                      TOutputFile& file, const std::function<void(const std::string&)>& log) {
  if (choice.empty() || file.Streams.empty()) return;
  if (choice != "all") {
    file.Streams.back().SourceTrack = std::stoi(choice);  // at most six digits
    return;
  }
  const TStreamRequest model = file.Streams.back();
  file.Streams.pop_back();
  int track = 0;
  for (const TInputFile& input : inputs) {
    if (input.Accompanies) continue;
    for (unsigned i = 0; i < input.Context->nb_streams; ++i) {
      const AVStream* st = input.Context->streams[i];
      if (st->codecpar->codec_type != kind) continue;
      if (kind != AVMEDIA_TYPE_SUBTITLE || CarriesSubtitle(model, file.Format, st)) {
        TStreamRequest request = model;
        request.SourceTrack = track;
        file.Streams.push_back(std::move(request));
      } else {
        log(file.FileName + ": subtitle track " + std::to_string(track + 1) + " (" +
            avcodec_get_name(st->codecpar->codec_id) + ") cannot go into the " + file.Format->name +
            " container as asked; it is left out");
      }
      ++track;
    }
  }
}

}  // namespace

TStreamRequest TCustomFFmpeg::CommonRequest(AVMediaType kind) {
  TStreamRequest request;
  request.Kind = kind;
  request.ThreadCount = State_.ThreadCount;
  request.GenericSettings = State_.Generic.Settings();
  if (const AVCodecContext* ctx = State_.Generic.CodecContext(kind))
    request.Strictness = ctx->strict_std_compliance;
  return request;
}

bool TCustomFFmpeg::OpenOutputFile(const std::string& fileName, bool join) {
  TOptionState& s = State_;
  if (JoinMode_) {
    LastErrorText_ = "Cannot join more than one output file.";
    return false;
  }
  const std::string libraryName = platform::ToLibraryName(fileName);
  const AVOutputFormat* format = nullptr;
  if (!s.ForcedFormat.empty()) {
    format = av_guess_format(s.ForcedFormat.c_str(), nullptr, nullptr);
    if (!format) {
      LastErrorText_ = FFmpegException::Format("Requested output format '%s' is not a suitable output format",
                                               s.ForcedFormat.c_str()).what();
      return false;
    }
    s.ForcedFormat.clear();
  } else {
    format = av_guess_format(nullptr, libraryName.c_str(), nullptr);
    if (!format) {
      LastErrorText_ = FFmpegException::Format("Unable to find a suitable output format for '%s'",
                                               fileName.c_str()).what();
      return false;
    }
  }

  // A subtitle file beside the source is one more input, whose subtitles count as the source's.
  const std::string subtitleFile = join ? std::string() : s.SubtitleFile;
  s.SubtitleFile.clear();
  if (!subtitleFile.empty()) {
    try {
      OpenSubtitleFileInput(subtitleFile);
    } catch (const FFmpegException& e) {
      LastErrorText_ = e.what();
      return false;
    }
  }

  // Which kinds of stream: asked for, or the container's default, and present in an input.
  // A container whose default picture codec is PNG (MP3) means cover art, not video.
  const bool defaultVideo = format->video_codec != AV_CODEC_ID_NONE && format->video_codec != AV_CODEC_ID_PNG;
  bool video = s.VideoStreamCopy || defaultVideo || !s.VideoCodecName.empty();
  bool audio = s.AudioStreamCopy || format->audio_codec != AV_CODEC_ID_NONE || !s.AudioCodecName.empty();
  // Subtitles are carried only when asked for by name (they are copied, not re-encoded).
  bool subtitle = s.SubtitleStreamCopy || !s.SubtitleCodecName.empty();
  const bool wantsAudio = audio;
  if (!Inputs_.empty()) {
    bool hasVideo = false, hasAudio = false, hasSubtitle = false;
    const size_t inputsToCheck = join ? 1 : Inputs_.size();
    for (size_t f = 0; f < inputsToCheck; ++f) {
      AVFormatContext* ic = Inputs_[f].Context.get();
      for (unsigned i = 0; i < ic->nb_streams; ++i) {
        switch (ic->streams[i]->codecpar->codec_type) {
          // An album cover beside the sound is no video to convert.
          case AVMEDIA_TYPE_VIDEO: hasVideo |= !media::IsCoverPicture(ic->streams[i]); break;
          case AVMEDIA_TYPE_AUDIO: hasAudio = true; break;
          case AVMEDIA_TYPE_SUBTITLE: hasSubtitle = true; break;
          default: break;
        }
      }
    }
    video &= hasVideo;
    audio &= hasAudio;
    subtitle &= hasSubtitle;
    // A copied stream goes into the file as it is: one the container cannot hold is left out
    // (with a line in the log), rather than failing the whole file when the header is written.
    AVFormatContext* first = Inputs_.front().Context.get();
    const auto containerHolds = [&](AVMediaType kind, const char* word) {
      for (unsigned i = 0; i < first->nb_streams; ++i) {
        const AVStream* st = first->streams[i];
        if (st->codecpar->codec_type != kind || media::IsCoverPicture(st)) continue;
        // 0: refused; a negative answer means the muxer keeps no list, and then it may.
        if (avformat_query_codec(format, st->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 0) return true;
        Log(media::llWarning, fileName + ": the " + format->name + " container cannot hold the " +
                                  avcodec_get_name(st->codecpar->codec_id) + " " + word +
                                  " stream of the source; it is left out");
        return false;
      }
      return true;
    };
    if (video && s.VideoStreamCopy) video = containerHolds(AVMEDIA_TYPE_VIDEO, "video");
    if (audio && s.AudioStreamCopy) audio = containerHolds(AVMEDIA_TYPE_AUDIO, "audio");
  }
  if (s.AudioDisable) audio = false;
  if (s.VideoDisable) video = false;
  if (s.SubtitleDisable) subtitle = false;
  // Pictures without sound, for a container that wants sound beside them: the sound is silence
  // as long as the pictures. Not in join mode, where each input brings its own streams.
  const bool silence = s.SilentAudio && wantsAudio && !audio && video && !s.AudioDisable &&
                       !s.AudioStreamCopy && !Inputs_.empty() && !join;
  s.SilentAudio = false;
  if (silence) audio = true;
  // Join mode takes each input's sound in turn, and added silence is no track to choose.
  const std::string audioTrack = join || silence ? std::string() : s.AudioTrack;
  s.AudioTrack.clear();
  const bool keepCover = s.KeepCover;
  s.KeepCover = false;
  const std::string subtitleTrack = join ? std::string() : s.SubtitleTrack;
  s.SubtitleTrack.clear();
  const int burnTrack = s.BurnSubtitles;
  const std::string burnFile = s.BurnSubtitlesFile;
  s.BurnSubtitles = -1;
  s.BurnSubtitlesFile.clear();

  // Source files are never written: an output naming one of the task's inputs is refused
  // before anything could truncate it.
  for (const TInputFile& input : Inputs_) {
    std::error_code ec;
    if (std::filesystem::equivalent(input.LibraryName, libraryName, ec)) {
      LastErrorText_ = fileName + ": the output file is an input file of the task";
      return false;
    }
  }
  if (const int problem = WriteProblem(libraryName)) {
    LastErrorText_ = media::ErrorMessage(fileName, problem);
    return false;
  }
  if ((format->flags & AVFMT_NEEDNUMBER) && !av_filename_number_test(libraryName.c_str())) {
    LastErrorText_ = fileName + ": Number syntax expected in filename";
    return false;
  }

  TOutputFile file;
  file.FileName = fileName;
  file.LibraryName = libraryName;
  file.Format = format;
  Outputs_.push_back(std::move(file));
  try {
    if (video) NewVideoStream();
  } catch (const FFmpegException& e) {
    Outputs_.pop_back();
    LastErrorText_ = std::string("new_video_stream fail: ") + e.what();
    return false;
  }
  const auto log = [this](const std::string& text) { Log(media::llWarning, text); };
  if (video && (burnTrack >= 0 || !burnFile.empty())) {
    try {
      BurnSubtitlesInto(Outputs_.back().Streams.back(), burnTrack, burnFile);
    } catch (const FFmpegException& e) {
      Outputs_.pop_back();
      LastErrorText_ = e.what();
      return false;
    }
  }
  try {
    if (audio) {
      NewAudioStream();
      ApplyTrackChoice(audioTrack, AVMEDIA_TYPE_AUDIO, Inputs_, Outputs_.back(), log);
    }
  } catch (const FFmpegException& e) {
    Outputs_.pop_back();
    LastErrorText_ = std::string("new_audio_stream fail: ") + e.what();
    return false;
  }
  try {
    if (subtitle) {
      NewSubtitleStream();
      ApplyTrackChoice(subtitleTrack, AVMEDIA_TYPE_SUBTITLE, Inputs_, Outputs_.back(), log);
    }
  } catch (const FFmpegException& e) {
    Outputs_.pop_back();
    LastErrorText_ = std::string("new_subtitle_stream fail: ") + e.what();
    return false;
  }
  if (silence) {
    try {
      OpenSilenceInput();
    } catch (const FFmpegException& e) {
      Outputs_.pop_back();
      LastErrorText_ = e.what();
      return false;
    }
  }

  TOutputFile& out = Outputs_.back();
  if (s.RecordingTimestampS != 0) out.TimestampUs = s.RecordingTimestampS * 1000000;
  out.Metadata = std::move(s.Metadata);
  out.KeepCover = keepCover;
  s.Metadata.clear();
  out.GenericSettings = s.Generic.Settings();
  out.MuxDelaySec = s.MuxMaxDelayS;
  out.MuxPreloadSec = s.MuxPreloadS;

  if (join && Inputs_.size() > 1) {
    // The inputs go one after another into this output.
    JoinMode_ = true;
    int64_t sum = 0;
    for (const TInputFile& in : Inputs_)
      if (in.DurationUs > 0) sum += in.DurationUs;
    TotalDuration_ = sum > 0 ? sum : -1;
  }
  return true;
}

void TCustomFFmpeg::BurnSubtitlesInto(TStreamRequest& video, int track, const std::string& file) {
  if (video.Copy) throw FFmpegException("Subtitles cannot be burnt into pictures that are copied");
  if (Inputs_.empty()) throw FFmpegException("Subtitles cannot be burnt in without an input");
  const TInputFile& source = Inputs_.front();
  const std::string chain =
      file.empty() ? EmbeddedSubtitleBurnChain(*source.Context, source.LibraryName, track)
                   : SubtitleFileBurnChain(platform::ToLibraryName(file),
                                           source.Context->start_time != AV_NOPTS_VALUE ? source.Context->start_time : 0);
  // Drawn last, on the picture as it is encoded: the letters come out sharp at its size.
  video.VideoFilters = video.VideoFilters.empty() ? chain : video.VideoFilters + "," + chain;
}

void TCustomFFmpeg::NewVideoStream() {
  TOptionState& s = State_;
  if (Outputs_.empty()) throw FFmpegException("Could not alloc stream");
  TOutputFile& file = Outputs_.back();
  TStreamRequest r = CommonRequest(AVMEDIA_TYPE_VIDEO);
  r.BitstreamFilters = std::move(s.VideoBitstreamFilters);
  s.VideoBitstreamFilters.clear();
  r.CodecTag = s.VideoCodecTag;
  r.GlobalHeader = (s.VideoGlobalHeader & 1) ||
                   (s.VideoGlobalHeader == 0 && (file.Format->flags & AVFMT_GLOBALHEADER));
  r.Copy = s.VideoStreamCopy;
  if (!r.Copy) {
    r.FrameRate = s.FrameRate.den > 0 && s.FrameRate.num > 0 ? s.FrameRate : AVRational{25, 1};
    r.ForceFps = s.ForceFps;
    if (!s.VideoCodecName.empty()) {
      const TEncoderName resolved = ResolveEncoderName(s.VideoCodecName);
      if (!FindCodec(resolved.Name, AVMEDIA_TYPE_VIDEO, true, r.Strictness, r.Encoder))
        throw FFmpegException(LastErrorText_);
      if (resolved.CodecTag && !r.CodecTag) r.CodecTag = resolved.CodecTag;
      if (resolved.Substituted &&
          std::find(LoggedAliases_.begin(), LoggedAliases_.end(), s.VideoCodecName) == LoggedAliases_.end()) {
        LoggedAliases_.push_back(s.VideoCodecName);
        Log(media::llInfo, "Encoder '" + s.VideoCodecName + "' is not available, using '" + resolved.Name + "'");
      }
      r.CodecName = s.VideoCodecName;
    } else {
      const AVCodecID id = av_guess_codec(file.Format, nullptr, file.LibraryName.c_str(), nullptr, AVMEDIA_TYPE_VIDEO);
      r.Encoder = id != AV_CODEC_ID_NONE ? avcodec_find_encoder(id) : nullptr;
    }
    r.Width = s.FrameWidth;
    r.Height = s.FrameHeight;
    r.PixelFormat = s.PixelFormat;
    r.AspectRatio = s.FrameAspectRatio;
    r.CropTop = s.CropTop;
    r.CropBottom = s.CropBottom;
    r.CropLeft = s.CropLeft;
    r.CropRight = s.CropRight;
    r.VideoFilters = s.VideoFilters;
    if (s.Deinterlace) r.VideoFilters = r.VideoFilters.empty() ? "yadif" : "yadif," + r.VideoFilters;
    r.VideoSync = s.VideoSyncMethod;
    r.VideoQScale = s.VideoQScale;
  }
  r.Language = s.VideoLanguage;
  file.Streams.push_back(std::move(r));
  s.VideoLanguage.clear();
  s.VideoDisable = false;
  s.VideoCodecName.clear();
  // The stream has taken its encoder's name; the context that checked the encoder's private
  // options (its private data: a quarter of a megabyte for some encoders) is not kept while the
  // task waits for its turn.
  s.Generic.SelectEncoder(AVMEDIA_TYPE_VIDEO, nullptr);
  s.VideoStreamCopy = false;
  s.PixelFormat = AV_PIX_FMT_NONE;
}

void TCustomFFmpeg::NewAudioStream() {
  TOptionState& s = State_;
  if (Outputs_.empty()) throw FFmpegException("Could not alloc stream");
  TOutputFile& file = Outputs_.back();
  TStreamRequest r = CommonRequest(AVMEDIA_TYPE_AUDIO);
  r.BitstreamFilters = std::move(s.AudioBitstreamFilters);
  s.AudioBitstreamFilters.clear();
  r.CodecTag = s.AudioCodecTag;
  r.GlobalHeader = (file.Format->flags & AVFMT_GLOBALHEADER) != 0;
  r.Copy = s.AudioStreamCopy;
  r.Volume = s.AudioVolume;
  if (!r.Copy) {
    if (!s.AudioCodecName.empty()) {
      const TEncoderName resolved = ResolveEncoderName(s.AudioCodecName);
      if (!FindCodec(resolved.Name, AVMEDIA_TYPE_AUDIO, true, r.Strictness, r.Encoder))
        throw FFmpegException(LastErrorText_);
      if (resolved.CodecTag && !r.CodecTag) r.CodecTag = resolved.CodecTag;
      if (resolved.Substituted &&
          std::find(LoggedAliases_.begin(), LoggedAliases_.end(), s.AudioCodecName) == LoggedAliases_.end()) {
        LoggedAliases_.push_back(s.AudioCodecName);
        Log(media::llInfo, "Encoder '" + s.AudioCodecName + "' is not available, using '" + resolved.Name + "'");
      }
      r.CodecName = s.AudioCodecName;
    } else {
      const AVCodecID id = av_guess_codec(file.Format, nullptr, file.LibraryName.c_str(), nullptr, AVMEDIA_TYPE_AUDIO);
      r.Encoder = id != AV_CODEC_ID_NONE ? avcodec_find_encoder(id) : nullptr;
    }
    r.SampleRate = s.AudioSampleRate;
    r.Channels = s.AudioChannels;
    r.SampleFormat = s.SampleFormat;
    r.AudioSync = s.AudioSyncMethod;
    r.AudioQScale = s.AudioQScale;
  }
  r.Language = s.AudioLanguage;
  file.Streams.push_back(std::move(r));
  s.AudioLanguage.clear();
  s.AudioDisable = false;
  s.AudioCodecName.clear();
  s.Generic.SelectEncoder(AVMEDIA_TYPE_AUDIO, nullptr);
  s.AudioStreamCopy = false;
}

void TCustomFFmpeg::NewSubtitleStream() {
  TOptionState& s = State_;
  if (Outputs_.empty()) throw FFmpegException("Could not alloc stream");
  TOutputFile& file = Outputs_.back();
  TStreamRequest r = CommonRequest(AVMEDIA_TYPE_SUBTITLE);
  r.BitstreamFilters = std::move(s.SubtitleBitstreamFilters);
  s.SubtitleBitstreamFilters.clear();
  r.CodecTag = s.SubtitleCodecTag;
  r.Copy = s.SubtitleStreamCopy;
  if (!r.Copy && !s.SubtitleCodecName.empty()) {
    if (!FindCodec(s.SubtitleCodecName, AVMEDIA_TYPE_SUBTITLE, true, r.Strictness, r.Encoder))
      throw FFmpegException(LastErrorText_);
    r.CodecName = s.SubtitleCodecName;
  }
  r.Language = s.SubtitleLanguage;
  file.Streams.push_back(std::move(r));
  s.SubtitleLanguage.clear();
  s.SubtitleDisable = false;
  s.SubtitleCodecName.clear();
  s.Generic.SelectEncoder(AVMEDIA_TYPE_SUBTITLE, nullptr);
  s.SubtitleStreamCopy = false;
}

}  // namespace zanto::engine
