// The transcode set-up: stream tables, mapping, codec parameters, encoders and decoders, the
// output files and their headers, the mapping report; and the tear-down.
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "engine/CarriedTags.h"
#include "engine/CodecSetup.h"
#include "engine/CoverArt.h"
#include "engine/FFmpegException.h"
#include "engine/OrderedWorker.h"  // the transcoder's destructor ends its worker
#include "engine/TranscodeHost.h"
#include "engine/Transcoder.h"
#include "media/CodecLock.h"
#include "media/MediaUtils.h"

namespace zanto::engine {

namespace {

// Sets up a transcode run before its loop starts and takes it apart afterwards. Input streams of
// all files form one table, with the first index of each file kept; output streams of all output
// files form another. MapStreams gives each output stream a source and a sync input stream and
// marks the source as used. ConfigureStream then copies codec parameters or sets up an encoder,
// marking the source for decoding. Decoders must open before encoders, since a subtitle encoder
// reads its decoder; WriteHeaders adds tags, covers and chapters, opens the files and writes their
// headers. TearDown closes the codecs, drops failed or empty files and clears every table.
std::string KindName(AVMediaType kind) { return media::StreamKindName(kind); }

}  // namespace

// Join_ is set only when more than one input is given, so a single input never runs the joined
// mapping. An empty hook chain is stored as null, so later code needs only a null test.
TTranscoder::TTranscoder(std::vector<TInputFile>& inputs, std::vector<TOutputFile>& outputs,
                         const TOptionValues& options, int scalerFlags, bool join,
                         ITranscodeHost& host, int64_t totalDurationUs, int64_t progressIntervalUs,
                         const TFrameHookChain* frameHooks)
    : Inputs_(inputs),
      Outputs_(outputs),
      Options_(options),
      ScalerFlags_(scalerFlags),
      Join_(join && inputs.size() > 1),
      FrameHooks_(frameHooks && !frameHooks->Empty() ? frameHooks : nullptr),
      Host_(host),
      TotalDurationUs_(totalDurationUs),
      ProgressIntervalUs_(progressIntervalUs) {}

// TearDown clears every table it walks, so running it here after an explicit call finds nothing
// left to close or remove.
TTranscoder::~TTranscoder() { TearDown(); }

// Uses the first output that is present, checked in the order video, audio, subtitle; a copied
// stream has none of these and reports CopyTimeSec.
double TOutputStream::OutputTimeSec() const {
  if (Video) return Video->OutputTimeSec();
  if (Audio) return Audio->OutputTimeSec();
  if (Subtitle) return Subtitle->OutputTimeSec();
  return CopyTimeSec;
}

// A copied stream compares its copied packet count with the limit for its media kind. For example,
// a copied audio stream (kind 1) with MaxFrames[1] = 100 reaches its limit once 100 packets have
// been copied. Kinds outside 0 to 3, or a stream with no request, never reach a limit.
bool TOutputStream::LimitReached(const TOptionValues& options) const {
  if (Video) return Video->LimitReached();
  if (Audio) return Audio->LimitReached();
  const int kind = Request ? Request->Kind : -1;
  return kind >= 0 && kind < 4 && CopiedFrames >= options.MaxFrames[static_cast<size_t>(kind)];
}

void TTranscoder::BuildInputStreams() {
  for (size_t f = 0; f < Inputs_.size(); ++f) {
    AVFormatContext* ic = Inputs_[f].Context.get();
    // Records where this file's streams begin in the global table. For example, if file 0 has 3
    // streams, file 1 starts at 3 and its stream #1.2 is entry 5. MapStreams and ChosenTrack rely
    // on this indexing.
    FirstStreamOfFile_.push_back(static_cast<int>(InputStreams_.size()));
    for (unsigned s = 0; s < ic->nb_streams; ++s) {
      TInputStream ist;
      ist.FileIndex = static_cast<int>(f);
      ist.StreamIndex = static_cast<int>(s);
      ist.Stream = ic->streams[s];
      // Only video streams get an upright stage, built from the rotation the stream declares.
      if (ist.Stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
        ist.Upright = TUprightStage(media::UprightRotation(ist.Stream));
      // Rate emulation measures time from this moment, once for each stream.
      if (Options_.RateEmulation) ist.StartWallUs = av_gettime_relative();
      InputStreams_.push_back(std::move(ist));
    }
  }
  // Holds one end flag for each input file, all cleared at the start.
  FileEnded_.assign(Inputs_.size(), false);
}

void TTranscoder::CreateOutputs() {
  for (size_t o = 0; o < Outputs_.size(); ++o) {
    TOutputFile& file = Outputs_[o];
    AVFormatContext* raw = nullptr;
    // The muxer is chosen from file.Format if one is given; otherwise it is guessed from the name.
    int ret = avformat_alloc_output_context2(&raw, file.Format, nullptr, file.LibraryName.c_str());
    if (ret < 0 || !raw) throw FFmpegException("avformat_alloc_context failed");
    TOutputContext out;
    out.File = &file;
    out.Context.reset(raw);
    // A file with no streams is dumped for the log before the error, so the user can see which
    // output it was.
    if (file.Streams.empty()) {
      av_dump_format(raw, static_cast<int>(o), file.LibraryName.c_str(), 1);
      throw FFmpegException::Format("Output file #%d does not contain any stream", static_cast<int>(o));
    }
    for (size_t s = 0; s < file.Streams.size(); ++s) {
      AVStream* st = avformat_new_stream(raw, nullptr);
      if (!st) throw FFmpegException("Could not alloc stream");
      // StreamIdMap is indexed by a stream's position within its own file, so the same ids apply
      // to every output file. A zero entry leaves the id the muxer assigns.
      if (s < Options_.StreamIdMap.size() && Options_.StreamIdMap[s]) st->id = Options_.StreamIdMap[s];
      TOutputStream ost;
      ost.FileIndex = static_cast<int>(o);
      ost.Index = static_cast<int>(s);
      ost.Stream = st;
      ost.Request = &file.Streams[s];
      ost.Copy = file.Streams[s].Copy;
      if (!file.Streams[s].Language.empty())
        av_dict_set(&st->metadata, "language", file.Streams[s].Language.c_str(), 0);
      OutputStreams_.push_back(std::move(ost));
    }
    // Metadata pairs: set from the last to the first, so the first of equal keys wins.
    for (auto it = file.Metadata.rbegin(); it != file.Metadata.rend(); ++it)
      av_dict_set(&raw->metadata, it->first.c_str(), it->second.c_str(), 0);
    if (file.TimestampUs != kNoTime) {
      // Whole seconds only: the microseconds are dropped and ".000000" is written literally into
      // the text.
      const time_t seconds = static_cast<time_t>(file.TimestampUs / 1000000);
      std::tm utc{};
      gmtime_r(&seconds, &utc);
      char text[64];
      std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000000Z", &utc);
      av_dict_set(&raw->metadata, "creation_time", text, 0);
    }
    if (file.PacketSize > 0) raw->packet_size = static_cast<unsigned>(file.PacketSize);
    // Seconds are rounded to microseconds; for example 0.7 s gives 0.7 * 1000000 + 0.5, which
    // becomes 700000.
    raw->max_delay = static_cast<int>(file.MuxDelaySec * AV_TIME_BASE + 0.5);
    // Private options exist only for muxers that have them. Preload is always set there, muxrate
    // only when it is positive.
    if (raw->priv_data) {
      if (file.MuxRate > 0) av_opt_set_int(raw->priv_data, "muxrate", file.MuxRate, 0);
      av_opt_set_int(raw->priv_data, "preload", static_cast<int64_t>(file.MuxPreloadSec * AV_TIME_BASE + 0.5), 0);
    }
    OutputContexts_.push_back(std::move(out));
  }
}

// An output stream gets its source in one of three ways: from explicit maps, from a requested
// source track, or by choosing a stream of its kind.
void TTranscoder::MapStreams() {
  const auto& maps = Options_.StreamMaps;
  if (!maps.empty()) {
    // The maps are positional across all output files: maps[i] belongs to OutputStreams_[i], so
    // their counts must match exactly.
    if (maps.size() != OutputStreams_.size())
      throw FFmpegException("Number of stream maps must match number of output streams");
    for (const TStreamMap& m : maps) {
      if (m.FileIndex < 0 || m.FileIndex >= static_cast<int>(Inputs_.size()) || m.StreamIndex < 0 ||
          m.StreamIndex >= static_cast<int>(Inputs_[m.FileIndex].Context->nb_streams))
        throw FFmpegException::Format("Could not find input stream #%d.%d", m.FileIndex, m.StreamIndex);
      // All maps are checked before any stream is linked, so a bad map fails before any input
      // stream is marked as used.
      if (m.SyncFileIndex < 0 || m.SyncFileIndex >= static_cast<int>(Inputs_.size()) ||
          m.SyncStreamIndex < 0 ||
          m.SyncStreamIndex >= static_cast<int>(Inputs_[m.SyncFileIndex].Context->nb_streams))
        throw FFmpegException::Format("Could not find sync stream #%d.%d", m.FileIndex, m.StreamIndex);
    }
  }
  for (size_t i = 0; i < OutputStreams_.size(); ++i) {
    TOutputStream& ost = OutputStreams_[i];
    const AVMediaType kind = ost.Request->Kind;
    if (!maps.empty()) {
      const TStreamMap& m = maps[i];
      const int source = FirstStreamOfFile_[m.FileIndex] + m.StreamIndex;
      const AVMediaType inKind = InputStreams_[source].Stream->codecpar->codec_type;
      // The output's format is dumped before the error, so the log shows the declared streams.
      if (inKind != kind) {
        av_dump_format(OutputContexts_[ost.FileIndex].Context.get(), ost.FileIndex,
                       Outputs_[ost.FileIndex].LibraryName.c_str(), 1);
        throw FFmpegException::Format("Codec type mismatch for mapping #%d.%d (%s) -> #%d.%d (%s)",
                                      m.FileIndex, m.StreamIndex, KindName(inKind).c_str(),
                                      ost.FileIndex, ost.Index, KindName(kind).c_str());
      }
      ost.Source = source;
      // The sync stream can differ from the source. Only the source is marked as used below.
      ost.Sync = FirstStreamOfFile_[m.SyncFileIndex] + m.SyncStreamIndex;
    } else if (ost.Request->SourceTrack >= 0) {
      ost.Source = ost.Sync = ChosenTrack(ost);
    } else {
      // The first unused stream of the kind that is marked as the default (a film's second
      // sound may be the one meant to be heard), else the first unused one; without one, the
      // last of the kind even if used.
      int chosen = -1, marked = -1, fallback = -1;
      // Example: the first output wants audio, and the input has an unused #0.1 and an unused
      // default #0.2. Then marked = 2 and #0.2 is chosen. The next audio output finds only #0.1
      // unused and takes it. A third falls back to the last audio stream, #0.2, even though it is
      // already used. When joining, there is no fallback, so a third audio output fails.
      for (size_t s = 0; s < InputStreams_.size(); ++s) {
        const TInputStream& ist = InputStreams_[s];
        // Streams the demuxer is told to discard entirely cannot be sources.
        if (ist.Stream->discard == AVDISCARD_ALL || ist.Stream->codecpar->codec_type != kind) continue;
        if (media::IsCoverPicture(ist.Stream)) continue;  // an album cover is no video
        if (Join_ && ist.FileIndex != 0) continue;  // joined: the first input decides
        fallback = static_cast<int>(s);
        if (ist.Discard && chosen < 0) chosen = static_cast<int>(s);
        if (ist.Discard && marked < 0 && (ist.Stream->disposition & AV_DISPOSITION_DEFAULT))
          marked = static_cast<int>(s);
      }
      if (marked >= 0) chosen = marked;
      if (chosen < 0 && !Join_) chosen = fallback;
      if (chosen < 0) {
        av_dump_format(OutputContexts_[ost.FileIndex].Context.get(), ost.FileIndex,
                       Outputs_[ost.FileIndex].LibraryName.c_str(), 1);
        throw FFmpegException::Format("Could not find input stream matching output stream #%d.%d (%s)",
                                      ost.FileIndex, ost.Index, KindName(kind).c_str());
      }
      ost.Source = ost.Sync = chosen;
    }
    // Clearing Discard marks the stream as used for later choices. Outputs lists every output
    // stream index that this input stream feeds.
    InputStreams_[ost.Source].Discard = false;
    InputStreams_[ost.Source].Outputs.push_back(static_cast<int>(i));
  }
  // The first input is mapped by this point; later inputs are attached to the same output streams.
  if (Join_) MapJoinedInputs();
}

// SourceTrack counts from zero among streams of the requested kind, skipping every file marked
// Accompanies. Used or discarded streams are not skipped, so two requests for the same track share
// one stream.
int TTranscoder::ChosenTrack(const TOutputStream& ost) {
  // Counted over the inputs in order: the source's own tracks, then a subtitle file's.
  const int wanted = ost.Request->SourceTrack;
  int seen = 0;
  for (size_t s = 0; s < InputStreams_.size(); ++s) {
    const TInputStream& ist = InputStreams_[s];
    if (Inputs_[ist.FileIndex].Accompanies || ist.Stream->codecpar->codec_type != ost.Request->Kind) continue;
    // Example: audio streams at global entries 1 and 2, with SourceTrack 1. Entry 1 sees seen = 0,
    // entry 2 sees seen = 1 and is returned.
    if (seen++ == wanted) return static_cast<int>(s);
  }
  // The report is printed before the error: output streams already mapped are listed, and this
  // stream, whose Source is still unset, is left out.
  MappingReport();
  // The track is reported counting from one, together with how many tracks of that kind were
  // found.
  throw FFmpegException::Format("The source has no %s track %d (it has %d)",
                                ost.Request->Kind == AVMEDIA_TYPE_AUDIO ? "audio" : "subtitle", wanted + 1, seen);
}

void TTranscoder::MapJoinedInputs() {
  // Each later input feeds the same output streams from its streams of the same kinds, in order.
  for (size_t f = 1; f < Inputs_.size(); ++f) {
    // Reset for each file, so each of the file's streams feeds at most one output stream.
    std::vector<bool> taken(InputStreams_.size(), false);
    for (size_t o = 0; o < OutputStreams_.size(); ++o) {
      TOutputStream& ost = OutputStreams_[o];
      // Takes the first untaken, non-discarded stream of the same kind in this file. If there is
      // none, this output stream gets nothing from this file. The output stream's Source and Sync
      // stay on the first input.
      for (size_t s = 0; s < InputStreams_.size(); ++s) {
        TInputStream& ist = InputStreams_[s];
        if (ist.FileIndex != static_cast<int>(f) || taken[s] || ist.Stream->discard == AVDISCARD_ALL ||
            ist.Stream->codecpar->codec_type != ost.Request->Kind)
          continue;
        taken[s] = true;
        ist.Discard = false;
        ist.Outputs.push_back(static_cast<int>(o));
        // A joined stream feeding an encoded output must be decoded too; ConfigureStream marks
        // only the first input's source.
        if (!ost.Copy) ist.Decoding = true;
        break;
      }
    }
  }
}

void TTranscoder::ConfigureStream(TOutputStream& ost) {
  TInputStream& ist = InputStreams_[ost.Source];
  const TStreamRequest& request = *ost.Request;
  AVStream* st = ost.Stream;
  AVFormatContext* oc = OutputContexts_[ost.FileIndex].Context.get();
  // The source's tags are added without overwriting, so tags already set on the stream, such as
  // the requested language, are kept.
  av_dict_copy(&st->metadata, ist.Stream->metadata, AV_DICT_DONT_OVERWRITE);
  // A stream encoded anew is not what the source's encoder made.
  if (!ost.Copy) av_dict_set(&st->metadata, "encoder", nullptr, 0);
  // The disposition is copied as is, with no change made for a copy or for re-encoding.
  st->disposition = ist.Stream->disposition;
  const AVCodecParameters* inPar = ist.Stream->codecpar;

  // A copied stream's packets are never decoded, so any option that needs frames or samples is
  // refused here. Kinds other than video, audio and subtitle cannot be copied.
  if (ost.Copy) {
    if (request.Kind == AVMEDIA_TYPE_VIDEO) {
      if (Host_.HookRequested())
        throw FFmpegException("-vcodec copy and CustomHook are incompatible (frames are not decoded)");
      if (Options_.UsingFrameHooks)
        throw FFmpegException("-vcodec copy and -vhook are incompatible (frames are not decoded)");
      if (Host_.PreviewWanted())
        throw FFmpegException("-vcodec copy and PostHooks are incompatible (frames are not decoded)");
    } else if (request.Kind == AVMEDIA_TYPE_AUDIO) {
      // A volume request other than 256 would need decoded samples.
      if (request.Volume != 256)
        throw FFmpegException("-acodec copy and -vol are incompatible (frames are not decoded)");
    } else if (request.Kind != AVMEDIA_TYPE_SUBTITLE) {
      throw FFmpegException("invalid codec_type of output stream");
    }
    if (avcodec_parameters_copy(st->codecpar, inPar) < 0) throw FFmpegException("Could not copy the stream parameters");
    // Keep the input's tag only where the container agrees on what it means.
    uint32_t tag = request.CodecTag;
    // With no requested tag, the input's tag is kept when the muxer has no tag table, when its
    // table maps that tag back to the same codec, or when it has no tag for the codec. Otherwise
    // the tag stays zero for the muxer to fill in.
    if (!tag) {
      const AVCodecTag* const* table = oc->oformat->codec_tag;
      unsigned outTag = 0;
      if (!table || av_codec_get_id(table, inPar->codec_tag) == inPar->codec_id ||
          !av_codec_get_tag2(table, inPar->codec_id, &outTag))
        tag = inPar->codec_tag;
    }
    st->codecpar->codec_tag = tag;
    // For MP3 with block_align 1, and for any AC3, the block alignment is cleared instead of
    // copied.
    if (request.Kind == AVMEDIA_TYPE_AUDIO &&
        ((inPar->codec_id == AV_CODEC_ID_MP3 && inPar->block_align == 1) || inPar->codec_id == AV_CODEC_ID_AC3))
      st->codecpar->block_align = 0;
    // The copied stream starts with the source's time base and rates, which the copy path later
    // works from.
    st->time_base = ist.Stream->time_base;
    st->avg_frame_rate = ist.Stream->avg_frame_rate;
    st->r_frame_rate = ist.Stream->r_frame_rate;
    st->sample_aspect_ratio = ist.Stream->sample_aspect_ratio;
    return;
  }

  // Encoding: the encoder by name, else the container's choice for this file name.
  TStreamRequest& editable = const_cast<TStreamRequest&>(request);
  // A guessed encoder is written back into the request, so later reads of the request see the same
  // encoder.
  if (!editable.Encoder) {
    const AVCodecID id = av_guess_codec(oc->oformat, nullptr, oc->url, nullptr, request.Kind);
    editable.Encoder = id != AV_CODEC_ID_NONE ? avcodec_find_encoder(id) : nullptr;
    if (!editable.Encoder) {
      // The report and the log line come before the throw, so the mapping is on record even if the
      // exception text is lost.
      MappingReport();
      const std::string text = FFmpegException::Format(
          "Encoder (codec id %d) not found for output stream #%d.%d (%s)", static_cast<int>(id),
          ost.FileIndex, ost.Index, KindName(request.Kind).c_str()).what();
      Host_.Log(media::llError, text);
      throw FFmpegException(text);
    }
  }
  // Any encoded output needs decoded input, so its source stream gets a decoder in OpenDecoders.
  ist.Decoding = true;
  char label[32];
  // Names the source as "#file.stream", for example "#0.1", in the encoder's messages.
  std::snprintf(label, sizeof label, "#%d.%d", ist.FileIndex, ist.StreamIndex);
  if (request.Kind == AVMEDIA_TYPE_VIDEO) {
    TVideoOutputSetup setup;
    setup.Request = &request;
    setup.Source = ist.Stream;
    setup.Rotation = ist.Upright.Rotation();
    setup.Format = oc->oformat;
    setup.Stream = st;
    setup.ScalerFlags = ScalerFlags_;
    setup.StartTimeUs = Options_.StartTimeUs;
    setup.MaxFrames = Options_.MaxFrames[AVMEDIA_TYPE_VIDEO];
    setup.Verbosity = Options_.Verbosity;
    setup.Label = label;
    setup.Pass = Options_.PassNumber;
    // Example: with two streams in the first output file, the first stream of the second file is
    // entry 2, so its log file is "ffmpeg2pass-2.log". Paths are cut to 1023 characters.
    if (setup.Pass == 1 || setup.Pass == 2) {
      // "prefix-N.log", N counting output streams over all outputs.
      const int number = static_cast<int>(&ost - OutputStreams_.data());
      std::string prefix = Options_.PassLogFilePrefix.empty() ? "ffmpeg2pass" : Options_.PassLogFilePrefix;
      setup.PassLogFile = (prefix + "-" + std::to_string(number) + ".log").substr(0, 1023);
    }
    if (!Options_.VideoStatsFileName.empty()) {
      // One stats file is created on first use and shared by every video output of the run.
      if (!VideoStats_) VideoStats_ = std::make_shared<TVideoStatsFile>(Options_.VideoStatsFileName);
      setup.Stats = VideoStats_;
    }
    ost.Video = std::make_unique<TVideoOutput>();
    ost.Video->Configure(setup);
  } else if (request.Kind == AVMEDIA_TYPE_AUDIO) {
    TAudioOutputSetup setup;
    setup.Request = &request;
    setup.Source = ist.Stream;
    setup.Stream = st;
    setup.StartTimeUs = Options_.StartTimeUs;
    setup.MaxFrames = Options_.MaxFrames[AVMEDIA_TYPE_AUDIO];
    setup.Verbosity = Options_.Verbosity;
    setup.DriftThresholdSec = Options_.AudioDriftThresholdS;
    ost.Audio = std::make_unique<TAudioOutput>();
    ost.Audio->Configure(setup, Host_);
  } else if (request.Kind == AVMEDIA_TYPE_SUBTITLE) {
    // Configured when the decoders are open: text encoders take the decoder's style header.
    ost.Subtitle = std::make_unique<TSubtitleOutput>();
  } else {
    throw FFmpegException("invalid codec_type of output stream");
  }
}

// This must run after OpenDecoders, because a subtitle encoder is configured from its source's
// decoder, which is still null before then. Copied streams are skipped.
void TTranscoder::OpenEncoders() {
  for (TOutputStream& ost : OutputStreams_) {
    if (ost.Copy) continue;
    if (ost.Subtitle)
      ost.Subtitle->Configure(*ost.Request, InputStreams_[ost.Source].Decoder.get(), ost.Stream);
    // The code opens whichever of video, audio or subtitle the stream holds.
    const int ret = ost.Video ? ost.Video->Open() : ost.Audio ? ost.Audio->Open() : ost.Subtitle->Open();
    if (ret < 0) {
      MappingReport();
      Host_.Log(media::llError, media::ErrorText(ret));
      const std::string text = FFmpegException::Format(
          "Error while opening encoder for output stream #%d.%d (%s) - maybe incorrect parameters "
          "such as bit_rate, rate, width or height. Please check error log message to find out "
          "more detail information.",
          ost.FileIndex, ost.Index, KindName(ost.Request->Kind).c_str()).what();
      Host_.Log(media::llError, text);
      throw FFmpegException(text);
    }
  }
}

// Example: with 8 cores and a share of 3, decoders get 3 threads; with a share of 8 or more they
// get 0, which lets the codec choose. A nonzero option always wins.
int TTranscoder::DecoderThreadCount() const {
  if (Options_.ThreadCount != 0) return Options_.ThreadCount;
  // Left to itself a frame-threaded decoder takes one thread more than there are cores. With
  // tasks side by side the cores are shared: one thread per core of this run's share keeps
  // them as busy with fewer pictures in memory and less switching between threads. A run alone
  // keeps the codec's choice: with two threads instead of three beside the outputs' thread a
  // 1080p conversion needs 8 MB less but takes about 4% longer.
  const int share = std::max(1, Host_.CoreShare());
  return share < av_cpu_count() ? share : 0;
}

void TTranscoder::OpenDecoders() {
  for (TInputStream& ist : InputStreams_) {
    // Only streams marked by ConfigureStream or MapJoinedInputs get a decoder.
    if (!ist.Decoding) continue;
    const AVCodecParameters* par = ist.Stream->codecpar;
    const TInputFile& file = Inputs_[ist.FileIndex];
    // A decoder forced for this stream index takes the place of the default decoder for its codec
    // id.
    const AVCodec* codec = static_cast<size_t>(ist.StreamIndex) < file.ForcedDecoders.size()
                               ? file.ForcedDecoders[ist.StreamIndex]
                               : nullptr;
    if (!codec) codec = avcodec_find_decoder(par->codec_id);
    const std::string kind = KindName(par->codec_type);
    if (!codec) {
      MappingReport();
      throw FFmpegException::Format("Decoder (codec id %d) not found for input stream #%d.%d (%s)",
                                    static_cast<int>(par->codec_id), ist.FileIndex, ist.StreamIndex,
                                    kind.c_str());
    }
    media::CodecContextPtr dec(avcodec_alloc_context3(codec));
    // A failed allocation is treated as ENOMEM and goes down the same error path as a failed open.
    // The smart pointer frees a context that did not open.
    int ret = dec ? avcodec_parameters_to_context(dec.get(), par) : AVERROR(ENOMEM);
    if (ret >= 0) {
      // Packet timestamps arrive in the stream's time base, so the decoder is told that base
      // before it opens.
      dec->pkt_timebase = ist.Stream->time_base;
      dec->thread_count = DecoderThreadCount();
      ret = OpenCodecLocked(dec.get(), codec);
    }
    if (ret < 0) {
      MappingReport();
      throw FFmpegException::Format("Error while opening decoder for input stream #%d.%d (%s)",
                                    ist.FileIndex, ist.StreamIndex, kind.c_str());
    }
    ist.Decoder = std::move(dec);
  }
}

void TTranscoder::CarryMetadata() {
  for (const TMetadataMap& map : Options_.MetadataMaps) {
    // The file indexes of each map are checked before use. A bad index prints the report and
    // throws; maps before it are already applied.
    if (map.OutFile < 0 || map.OutFile >= static_cast<int>(OutputContexts_.size())) {
      MappingReport();
      throw FFmpegException::Format("Invalid output file index %d map_meta_data(%d,%d)", map.OutFile,
                                    map.OutFile, map.InFile);
    }
    if (map.InFile < 0 || map.InFile >= static_cast<int>(Inputs_.size())) {
      MappingReport();
      throw FFmpegException::Format("Invalid input file index %d map_meta_data(%d,%d)", map.InFile,
                                    map.OutFile, map.InFile);
    }
    AVFormatContext* oc = OutputContexts_[map.OutFile].Context.get();
    const AVFormatContext* ic = Inputs_[map.InFile].Context.get();
    CarryFileTags(ic->metadata, &oc->metadata, oc->oformat);
    // Ogg keeps a song's tags with its sound stream (Vorbis comments), not with the file.
    if (ic->iformat && std::strcmp(ic->iformat->name, "ogg") == 0) {
      for (unsigned i = 0; i < ic->nb_streams; ++i) {
        if (ic->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        CarryFileTags(ic->streams[i]->metadata, &oc->metadata, oc->oformat);
        break;
      }
    }
  }
  // Covers are added after all tag maps, once for each output that asks for one.
  for (TOutputContext& out : OutputContexts_)
    if (out.File->KeepCover) AddCover(out);
}

void TTranscoder::AddCover(TOutputContext& out) {
  const AVStream* source = nullptr;
  for (const TInputStream& ist : InputStreams_)
    if (ist.FileIndex == 0 && media::IsCoverPicture(ist.Stream) && ist.Stream->attached_pic.size > 0) {
      source = ist.Stream;
      break;
    }
  if (!source) return;
  AVFormatContext* oc = out.Context.get();
  const AVCodecID codec = source->codecpar->codec_id;
  // CoverFormOf decides from the muxer and the picture codec whether the picture becomes a tag, an
  // attached file, a picture stream, or is left out.
  switch (CoverFormOf(oc->oformat, codec)) {
    case TCoverForm::None:
      Host_.Log(media::llInfo, out.File->FileName + ": the " + oc->oformat->name +
                                   " container keeps no cover picture of this kind; it is left out");
      return;
    case TCoverForm::VorbisComment:
      av_dict_set(&oc->metadata, "METADATA_BLOCK_PICTURE", VorbisCoverComment(*source).c_str(), 0);
      return;
    case TCoverForm::Attachment: {
      AVStream* st = avformat_new_stream(oc, nullptr);
      if (!st) throw FFmpegException("Could not alloc stream");
      st->codecpar->codec_type = AVMEDIA_TYPE_ATTACHMENT;
      st->codecpar->codec_id = codec;
      // The buffer is zeroed and padded, because codec parameter extradata must carry that padding
      // after its bytes.
      st->codecpar->extradata =
          static_cast<uint8_t*>(av_mallocz(static_cast<size_t>(source->attached_pic.size) + AV_INPUT_BUFFER_PADDING_SIZE));
      if (!st->codecpar->extradata) throw FFmpegException("Could not allocate the cover picture");
      std::memcpy(st->codecpar->extradata, source->attached_pic.data, static_cast<size_t>(source->attached_pic.size));
      st->codecpar->extradata_size = source->attached_pic.size;
      // Players look for the cover under this name.
      av_dict_set(&st->metadata, "filename", codec == AV_CODEC_ID_PNG ? "cover.png" : "cover.jpg", 0);
      av_dict_set(&st->metadata, "mimetype", CoverMimeType(codec), 0);
      return;
    }
    // The picture stream is created now so the header includes it. Its single packet is written by
    // WriteCover once the header is out.
    case TCoverForm::PictureStream: {
      AVStream* st = avformat_new_stream(oc, nullptr);
      if (!st) throw FFmpegException("Could not alloc stream");
      if (avcodec_parameters_copy(st->codecpar, source->codecpar) < 0)
        throw FFmpegException("Could not copy the cover picture's parameters");
      st->codecpar->codec_tag = 0;
      st->disposition = AV_DISPOSITION_ATTACHED_PIC;
      st->time_base = {1, 90000};
      av_dict_copy(&st->metadata, source->metadata, 0);
      out.Cover = st;
      out.CoverSource = source;
      return;
    }
  }
}

// This must follow avformat_write_header. The cover packet does not go through a stream writer: it
// is written directly at time zero as a key frame.
void TTranscoder::WriteCover(TOutputContext& out) {
  if (!out.Cover) return;
  media::PacketPtr picture(av_packet_clone(&out.CoverSource->attached_pic));
  if (!picture) throw FFmpegException("Could not allocate the cover picture");
  picture->stream_index = out.Cover->index;
  picture->pts = picture->dts = 0;
  picture->duration = 0;
  picture->flags |= AV_PKT_FLAG_KEY;
  const int ret = av_interleaved_write_frame(out.Context.get(), picture.get());
  if (ret < 0) throw FFmpegException(media::ErrorMessage(out.File->FileName, ret));
}

// Steps run in order: tags and covers, then chapters, then for each file the file itself, the
// writers, the header and the cover. Streams and tags must exist before the header is written.
void TTranscoder::WriteHeaders() {
  CarryMetadata();
  // Chapters of every input go into every output.
  for (TOutputContext& out : OutputContexts_) {
    AVFormatContext* oc = out.Context.get();
    for (const TInputFile& in : Inputs_) {
      // Chapters are appended with their own times unchanged. Two inputs with three chapters each
      // give every output six chapters.
      for (unsigned c = 0; c < in.Context->nb_chapters; ++c) {
        const AVChapter* source = in.Context->chapters[c];
        auto* chapter = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (!chapter) throw FFmpegException("av_mallocz fail");
        chapter->id = source->id;
        chapter->time_base = source->time_base;
        chapter->start = source->start;
        chapter->end = source->end;
        av_dict_copy(&chapter->metadata, source->metadata, 0);
        // If growing the array fails, the new chapter is freed. Chapters already appended belong
        // to the output context.
        void* grown = av_realloc_array(oc->chapters, oc->nb_chapters + 1, sizeof(AVChapter*));
        if (!grown) {
          av_dict_free(&chapter->metadata);
          av_free(chapter);
          throw FFmpegException("av_realloc fail");
        }
        oc->chapters = static_cast<AVChapter**>(grown);
        oc->chapters[oc->nb_chapters++] = chapter;
      }
    }
  }
  // The files are created now, when the task runs, not when the outputs were declared.
  for (size_t o = 0; o < OutputContexts_.size(); ++o) {
    TOutputContext& out = OutputContexts_[o];
    AVFormatContext* oc = out.Context.get();
    // Muxers that write no file of their own get no opened file, so TearDown never removes
    // anything for them.
    if (!(oc->oformat->flags & AVFMT_NOFILE)) {
      const int ret = avio_open2(&oc->pb, out.File->LibraryName.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr);
      if (ret < 0) throw FFmpegException(media::ErrorMessage(out.File->FileName, ret));
    }
    for (TOutputStream& ost : OutputStreams_) {
      if (ost.FileIndex != static_cast<int>(o)) continue;
      const AVCodec* codec = ost.Video      ? ost.Video->Encoder()->codec
                             : ost.Audio    ? ost.Audio->Encoder()->codec
                             : ost.Subtitle ? ost.Subtitle->Encoder()->codec
                                            : nullptr;
      // Cover streams are not in OutputStreams_ and get no writer. Each writer is named after its
      // encoder, or "copy".
      ost.Writer.Init(oc, ost.Stream, ost.Request->BitstreamFilters, codec ? codec->name : "copy");
    }
    // Only generic settings aimed at the format are passed to the header.
    AVDictionary* options = nullptr;
    for (const TGenericSetting& setting : out.File->GenericSettings)
      if (setting.Target == TGenericTarget::Format)
        av_dict_set(&options, setting.Name.c_str(), setting.Value.c_str(), 0);
    // avformat_write_header leaves the entries it did not use in the dictionary; the owner frees
    // them on every path.
    media::DictionaryPtr optionsOwner;
    const int ret = avformat_write_header(oc, &options);
    optionsOwner.reset(options);
    if (ret < 0) {
      MappingReport();
      Host_.Log(media::llError, media::ErrorText(ret));
      const std::string text = FFmpegException::Format(
          "Could not write header for output file #%d (incorrect codec parameters ?)", static_cast<int>(o)).what();
      Host_.Log(media::llError, text);
      throw FFmpegException(text);
    }
    // Set only after a successful header.
    out.HeaderWritten = true;
    WriteCover(out);
  }
}

// Every output's format is dumped whatever the verbosity. The mapping list is logged only when
// verbosity is zero or more.
void TTranscoder::MappingReport() {
  for (size_t o = 0; o < OutputContexts_.size(); ++o)
    av_dump_format(OutputContexts_[o].Context.get(), static_cast<int>(o),
                   Outputs_[o].LibraryName.c_str(), 1);
  if (Options_.Verbosity < 0) return;
  Host_.Log(media::llVerbose, "Stream mapping:");
  for (const TOutputStream& ost : OutputStreams_) {
    // Can be called partway through mapping, so output streams not yet given a source are skipped.
    if (ost.Source < 0) continue;
    const TInputStream& ist = InputStreams_[ost.Source];
    Host_.Log(media::llVerbose,
              FFmpegException::Format("  Stream #%d.%d -> #%d.%d (%s)", ist.FileIndex, ist.StreamIndex,
                                      ost.FileIndex, ost.Index,
                                      KindName(ost.Request->Kind).c_str()).what());
    // A sync stream is shown only when it differs from the source.
    if (ost.Sync >= 0 && ost.Sync != ost.Source) {
      const TInputStream& sync = InputStreams_[ost.Sync];
      Host_.Log(media::llVerbose, FFmpegException::Format(" [sync #%d.%d (%s)]", sync.FileIndex,
                                                          sync.StreamIndex,
                                                          KindName(ost.Request->Kind).c_str()).what());
    }
  }
}

void TTranscoder::TearDown() {
  // Encoders and decoders close under the codec lock, encoders first.
  {
    // Encoders and decoders close in that order while the codec lock is held.
    std::lock_guard lock(media::CodecLock());
    for (TOutputStream& ost : OutputStreams_) {
      ost.Video.reset();
      ost.Audio.reset();
      ost.Subtitle.reset();
    }
    for (TInputStream& ist : InputStreams_) ist.Decoder.reset();
  }
  for (size_t o = 0; o < OutputContexts_.size(); ++o) {
    TOutputContext& out = OutputContexts_[o];
    if (!out.Context) continue;
    int64_t packets = 0;
    for (const TOutputStream& ost : OutputStreams_)
      if (ost.FileIndex == static_cast<int>(o)) packets += ost.Writer.PacketsWritten();
    // Only an output whose file was opened can leave a file behind; this is checked before the
    // context is destroyed.
    const bool createdFile = out.Context->pb != nullptr;
    out.Context.reset();  // closes the file
    // An output that received nothing, or that could not be finished (a failed write, a run
    // that ended in an error before its trailer), is not left behind: it would not play.
    if (createdFile && (packets == 0 || !out.Complete)) {
      std::error_code ignored;
      std::filesystem::remove(out.File->LibraryName, ignored);
    }
  }
  // Emptying the tables makes any later TearDown call do nothing.
  OutputStreams_.clear();
  OutputContexts_.clear();
  InputStreams_.clear();
}

}  // namespace zanto::engine
