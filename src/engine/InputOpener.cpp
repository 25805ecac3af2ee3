// Opening an input file of a task, and finding codecs by name.
#include <cstring>
#include <mutex>

#include "engine/FFmpegException.h"
#include "engine/FFmpegTask.h"
#include "media/CodecLock.h"
#include "media/MediaUtils.h"
#include "platform/Paths.h"

namespace zanto::engine {

namespace {

// Lets a stop request interrupt a blocking open or read.
int InterruptCallback(void* opaque) {
  // The library polls this during blocking opens and reads, and a nonzero return aborts them.
  // opaque is the task that is set on the context before the open.
  return static_cast<const TCustomFFmpeg*>(opaque)->StopRequested() ? 1 : 0;
}

// The silent input's reader: zeros, without end.
int ReadSilence(void*, uint8_t* buffer, int size) {
  // Every requested byte is zeroed and reported as read, so the stream never reaches end of file.
  // Read as s16le samples, zeros are silence.
  std::memset(buffer, 0, static_cast<size_t>(size));
  return size;
}

}  // namespace

// The checks run in order: the name is known, the codec's media type matches kind, and
// experimental status is allowed by strictness. On any failure codec stays nullptr and
// LastErrorText_ holds the reason.
bool TCustomFFmpeg::FindCodec(const std::string& name, AVMediaType kind, bool encoder,
                              int strictness, const AVCodec*& codec) {
  codec = nullptr;
  if (name.empty()) return true;
  const char* role = encoder ? "encoder" : "decoder";
  const AVCodec* found = encoder ? avcodec_find_encoder_by_name(name.c_str())
                                 : avcodec_find_decoder_by_name(name.c_str());
  if (!found) {
    LastErrorText_ = FFmpegException::Format("Unknown %s '%s'", role, name.c_str()).what();
    return false;
  }
  if (found->type != kind) {
    LastErrorText_ = FFmpegException::Format("Invalid %s type '%s'", role, name.c_str()).what();
    return false;
  }
  // Experimental codecs pass only at FF_COMPLIANCE_EXPERIMENTAL or lower; the normal strictness 0
  // refuses them.
  if ((found->capabilities & AV_CODEC_CAP_EXPERIMENTAL) && strictness > FF_COMPLIANCE_EXPERIMENTAL) {
    std::string text = FFmpegException::Format(
        "%s '%s' is experimental and might produce bad results.\r\nAdd '-strict experimental' if "
        "you want to use it.", role, name.c_str()).what();
    // The library's default codec for the same codec id is offered as an alternative only when it
    // is not experimental itself.
    const AVCodec* other = encoder ? avcodec_find_encoder(found->id) : avcodec_find_decoder(found->id);
    if (other && !(other->capabilities & AV_CODEC_CAP_EXPERIMENTAL))
      text += FFmpegException::Format("\r\nOr use the non experimental %s '%s'.", role, other->name).what();
    LastErrorText_ = text;
    return false;
  }
  codec = found;
  return true;
}

// One-shot settings are consumed: the forced format, program id, start time, codec names and video
// channel apply to this input only. The stream properties found are then written back into State_.
// Ordinary failures return false and leave a message in LastErrorText_. An unknown forced format,
// a failed allocation or an unknown stream type throw FFmpegException instead.
bool TCustomFFmpeg::OpenInputFile(const std::string& fileName) {
  TOptionState& s = State_;
  const AVInputFormat* forced = nullptr;
  if (!s.ForcedFormat.empty()) {
    forced = av_find_input_format(s.ForcedFormat.c_str());
    if (!forced) throw FFmpegException::Format("Unknown input format: \"%s\"", s.ForcedFormat.c_str());
    s.ForcedFormat.clear();
  }
  // cleanUp runs on every false return below and on success, so decoder names never carry over to
  // the next input.
  auto cleanUp = [&s] {
    s.VideoCodecName.clear();
    s.AudioCodecName.clear();
    s.SubtitleCodecName.clear();
    s.VideoChannel = 0;
  };

  // Decoders forced by name.
  auto strictness = [&s](AVMediaType kind) {
    // Each kind's strictness comes from the generic codec context of that kind, or is 0 when there
    // is none.
    const AVCodecContext* ctx = s.Generic.CodecContext(kind);
    return ctx ? ctx->strict_std_compliance : 0;
  };
  const AVCodec* videoDecoder = nullptr;
  const AVCodec* audioDecoder = nullptr;
  const AVCodec* subtitleDecoder = nullptr;
  if (!FindCodec(s.VideoCodecName, AVMEDIA_TYPE_VIDEO, false, strictness(AVMEDIA_TYPE_VIDEO), videoDecoder) ||
      !FindCodec(s.AudioCodecName, AVMEDIA_TYPE_AUDIO, false, strictness(AVMEDIA_TYPE_AUDIO), audioDecoder) ||
      !FindCodec(s.SubtitleCodecName, AVMEDIA_TYPE_SUBTITLE, false, strictness(AVMEDIA_TYPE_SUBTITLE),
                 subtitleDecoder)) {
    cleanUp();
    return false;
  }

  // The context is made before the open so the interrupt callback already works during the open
  // itself.
  AVFormatContext* raw = avformat_alloc_context();
  if (!raw) throw FFmpegException("avformat_alloc_context failed");
  raw->interrupt_callback.callback = InterruptCallback;
  raw->interrupt_callback.opaque = this;
  // Raw formats read their parameters from these; other demuxers ignore them.
  AVDictionary* options = nullptr;
  if (s.AudioSampleRate > 0) av_dict_set_int(&options, "sample_rate", s.AudioSampleRate, 0);
  if (s.AudioChannels > 0) av_dict_set_int(&options, "channels", s.AudioChannels, 0);
  if (s.FrameRate.den > 0 && s.FrameRate.num > 0) {
    char rate[64];
    std::snprintf(rate, sizeof rate, "%d/%d", s.FrameRate.num, s.FrameRate.den);
    av_dict_set(&options, "framerate", rate, 0);
  }
  if (s.FrameWidth > 0 && s.FrameHeight > 0) {
    char size[64];
    std::snprintf(size, sizeof size, "%dx%d", s.FrameWidth, s.FrameHeight);
    av_dict_set(&options, "video_size", size, 0);
  }
  if (s.PixelFormat != AV_PIX_FMT_NONE)
    av_dict_set(&options, "pixel_format", av_get_pix_fmt_name(s.PixelFormat), 0);
  if (!s.VideoStandard.empty()) av_dict_set(&options, "standard", s.VideoStandard.c_str(), 0);
  // Format settings with no flags, or with the decoding flag, are passed to the demuxer; the
  // dictionary is freed after the open whatever it consumed.
  for (const TGenericSetting& setting : s.Generic.Settings())
    if (setting.Target == TGenericTarget::Format && (!setting.Flags || (setting.Flags & AV_OPT_FLAG_DECODING_PARAM)))
      av_dict_set(&options, setting.Name.c_str(), setting.Value.c_str(), 0);
  if (s.PgmYuvCompat) raw->video_codec_id = AV_CODEC_ID_PGMYUV;

  const std::string libraryName = platform::ToLibraryName(fileName);
  int ret = avformat_open_input(&raw, libraryName.c_str(), forced, &options);
  av_dict_free(&options);
  if (ret < 0) {
    // avformat_open_input frees the context on failure.
    LastErrorText_ = media::ErrorMessage(fileName, ret);
    cleanUp();
    return false;
  }
  media::InputFormatPtr ic(raw);

  if (s.ProgramId != 0) {
    bool found = false;
    // Every stream is discarded first; only the streams of the matching program are enabled again
    // below.
    for (unsigned i = 0; i < ic->nb_streams; ++i) ic->streams[i]->discard = AVDISCARD_ALL;
    for (unsigned p = 0; p < ic->nb_programs; ++p) {
      AVProgram* program = ic->programs[p];
      if (program->id == s.ProgramId) {
        found = true;
        program->discard = AVDISCARD_DEFAULT;
        for (unsigned i = 0; i < program->nb_stream_indexes; ++i)
          ic->streams[program->stream_index[i]]->discard = AVDISCARD_DEFAULT;
      } else {
        program->discard = AVDISCARD_ALL;
      }
    }
    if (!found) {
      LastErrorText_ = "Specified program id not found";
      cleanUp();
      return false;
    }
    s.ProgramId = 0;
  }

  {
    // The shared codec lock is held while probing, which opens decoders.
    std::lock_guard lock(media::CodecLock());
    ret = avformat_find_stream_info(ic.get(), nullptr);
  }
  // The probe failure is fatal only when Verbosity is 0 or more; with a negative verbosity the
  // open goes on with whatever was found.
  if (ret < 0 && s.Verbosity >= 0) {
    LastErrorText_ = FFmpegException::Format("%s: could not find codec parameters", fileName.c_str()).what();
    Log(media::llVerbose, LastErrorText_);
    cleanUp();
    return false;
  }

  // Start time: seek before the first packet is read.
  int64_t target = s.StartTimeUs;
  // The seek target is in microseconds from the file's own start; e.g. a StartTimeUs of 10 s on a
  // file starting at 1.4 s seeks to 11.4 s. BACKWARD lands on a position at or before the target.
  if (ic->start_time != AV_NOPTS_VALUE) target += ic->start_time;
  if (s.StartTimeUs != 0) {
    ret = av_seek_frame(ic.get(), -1, target, AVSEEK_FLAG_BACKWARD);
    if (ret < 0 && s.Verbosity > 0)
      Log(media::llVerbose, FFmpegException::Format("%s: could not seek to position %0.3f",
                                                    fileName.c_str(), target / 1e6).what());
  }
  // The start time is cleared whether or not it was used, so it applies to this input only.
  s.StartTimeUs = 0;

  TInputFile file;
  file.FileName = fileName;
  file.LibraryName = libraryName;
  // One slot per stream; nullptr means the library's default decoder.
  file.ForcedDecoders.assign(ic->nb_streams, nullptr);
  for (unsigned i = 0; i < ic->nb_streams; ++i) {
    AVStream* st = ic->streams[i];
    const AVCodecParameters* par = st->codecpar;
    switch (par->codec_type) {
      case AVMEDIA_TYPE_VIDEO: {
        // The picture as it is shown: a stream stored on its side is turned before anything
        // crops or scales it, so its sides and pixels' shape swap.
        const bool turned = media::UprightRotation(st) % 180 == 90;
        s.FrameWidth = turned ? par->height : par->width;
        s.FrameHeight = turned ? par->width : par->height;
        AVRational sar = st->sample_aspect_ratio.num ? st->sample_aspect_ratio : par->sample_aspect_ratio;
        // A turned pixel shape is inverted; e.g. a 4/3 aspect becomes 3/4.
        if (turned && sar.num > 0) sar = av_inv_q(sar);
        // The aspect is the pixel aspect times width over height; e.g. square pixels at 1080x1920
        // give 0.5625. With no size and no pixel aspect it falls back to 4:3; with an aspect but
        // no size the previous value stays.
        if (par->width > 0 && par->height > 0)
          s.FrameAspectRatio = static_cast<float>((sar.num > 0 ? av_q2d(sar) : 1.0) * s.FrameWidth / s.FrameHeight);
        else if (sar.num <= 0)
          s.FrameAspectRatio = 4.0f / 3.0f;
        s.PixelFormat = par->format >= 0 ? static_cast<AVPixelFormat>(par->format) : AV_PIX_FMT_YUV420P;
        const AVRational rate = av_guess_frame_rate(ic.get(), st, nullptr);
        if (rate.num > 0 && rate.den > 0) s.FrameRate = rate;
        file.ForcedDecoders[i] = videoDecoder;
        if (s.VideoDisable)
          st->discard = AVDISCARD_ALL;
        else if (s.VideoDiscard)
          st->discard = static_cast<AVDiscard>(s.VideoDiscard);
        break;
      }
      case AVMEDIA_TYPE_AUDIO:
        s.AudioChannels = par->ch_layout.nb_channels;
        // A channel mask exists only for native order; any other order leaves the layout at 0.
        s.AudioChannelLayout = par->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? par->ch_layout.u.mask : 0;
        s.AudioSampleRate = par->sample_rate;
        s.SampleFormat = static_cast<AVSampleFormat>(par->format);
        file.ForcedDecoders[i] = audioDecoder;
        if (s.AudioDisable) st->discard = AVDISCARD_ALL;
        break;
      case AVMEDIA_TYPE_SUBTITLE:
        file.ForcedDecoders[i] = subtitleDecoder;
        if (s.SubtitleDisable) st->discard = AVDISCARD_ALL;
        break;
      case AVMEDIA_TYPE_DATA:
      case AVMEDIA_TYPE_ATTACHMENT:
      case AVMEDIA_TYPE_UNKNOWN:
        break;
      default:
        throw FFmpegException("invalid codec_type");
    }
  }

  // TotalDuration_ keeps the longest input seen; inputs of 30 s and 45 s leave 45 s.
  if (ic->duration != AV_NOPTS_VALUE && ic->duration > TotalDuration_) TotalDuration_ = ic->duration;
  file.DurationUs = ic->duration != AV_NOPTS_VALUE ? ic->duration : -1;
  // Unless timestamps are copied, the seek target is subtracted so output starts near zero; e.g.
  // no user offset and an 11.4 s target give -11.4 s.
  file.TsOffsetUs = s.InputTsOffsetUs - (s.CopyTimestamps ? 0 : target);
  // The dump's index is this input's position in Inputs_.
  if (s.Verbosity >= 0) av_dump_format(ic.get(), static_cast<int>(Inputs_.size()), libraryName.c_str(), 0);
  file.Context = std::move(ic);
  Inputs_.push_back(std::move(file));
  cleanUp();
  return true;
}

// The buffer is handed to the I/O context, which owns it from then on. Only when that context
// cannot be made is the buffer freed by hand.
void TCustomFFmpeg::OpenSilenceInput() {
  const TOptionState& s = State_;
  constexpr int kBufferSize = 16384;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
  media::IoContextPtr reader(
      buffer ? avio_alloc_context(buffer, kBufferSize, 0, nullptr, &ReadSilence, nullptr, nullptr) : nullptr);
  if (!reader) {
    av_free(buffer);
    throw FFmpegException(media::ErrorText(AVERROR(ENOMEM)));
  }
  AVFormatContext* raw = avformat_alloc_context();
  if (!raw) throw FFmpegException("avformat_alloc_context failed");
  raw->pb = reader.get();
  raw->flags |= AVFMT_FLAG_CUSTOM_IO;
  AVDictionary* options = nullptr;
  // 44100 Hz and 2 channels are used when the option state holds none; the channel count is turned
  // into a default layout name, such as "stereo" for 2.
  av_dict_set_int(&options, "sample_rate", s.AudioSampleRate > 0 ? s.AudioSampleRate : 44100, 0);
  AVChannelLayout layout{};
  av_channel_layout_default(&layout, s.AudioChannels > 0 ? s.AudioChannels : 2);
  char layoutName[64] = "";
  av_channel_layout_describe(&layout, layoutName, sizeof layoutName);
  av_channel_layout_uninit(&layout);
  av_dict_set(&options, "ch_layout", layoutName, 0);
  // Forcing s16le skips probing; "silence" is only a name, since reading goes through the custom
  // reader.
  const int ret = avformat_open_input(&raw, "silence", av_find_input_format("s16le"), &options);
  av_dict_free(&options);
  // avformat_open_input frees the context on failure; the reader stays ours.
  if (ret < 0) throw FFmpegException(media::ErrorMessage("silence", ret));

  TInputFile file;
  file.FileName = "silence";
  file.Reader = std::move(reader);
  file.Context.reset(raw);
  file.Accompanies = true;
  file.ForcedDecoders.assign(file.Context->nb_streams, nullptr);
  Inputs_.push_back(std::move(file));
}

// Every failure here throws rather than returning false, and the option state is not read. A file
// is accepted when any one of its streams is a subtitle stream.
void TCustomFFmpeg::OpenSubtitleFileInput(const std::string& fileName) {
  const std::string libraryName = platform::ToLibraryName(fileName);
  AVFormatContext* raw = nullptr;
  int ret = avformat_open_input(&raw, libraryName.c_str(), nullptr, nullptr);
  if (ret < 0) throw FFmpegException(media::ErrorMessage(fileName, ret));
  media::InputFormatPtr context(raw);
  {
    std::lock_guard lock(media::CodecLock());
    ret = avformat_find_stream_info(context.get(), nullptr);
  }
  if (ret < 0) throw FFmpegException(media::ErrorMessage(fileName, ret));
  bool subtitles = false;
  for (unsigned i = 0; i < context->nb_streams; ++i)
    subtitles |= context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE;
  if (!subtitles) throw FFmpegException(fileName + ": the file holds no subtitles");
  TInputFile file;
  file.FileName = fileName;
  file.LibraryName = libraryName;
  file.Context = std::move(context);
  file.ForcedDecoders.assign(file.Context->nb_streams, nullptr);
  Inputs_.push_back(std::move(file));
}

}  // namespace zanto::engine
