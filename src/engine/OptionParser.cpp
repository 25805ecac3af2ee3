// The option dispatcher: one table of names in the order they are tested, each with its effect.
#include "engine/OptionParser.h"

#include <cfloat>
#include <cmath>
#include <ctime>
#include <unordered_map>

#include "engine/CodecAliases.h"
#include "engine/OptionValues.h"
#include "engine/StreamMaps.h"
#include "platform/Paths.h"

namespace zanto::engine {

namespace {

using media::TLogLevel;

// Bundles everything a handler needs for one option. All four members are references, so a
// TOptionCall is valid only while SetOption's arguments live, and handlers must not keep it.
struct TOptionCall {
  // Settings being collected, changed in place by the handlers.
  TOptionState& State;
  // Side effects that reach beyond the state: logging, output and input file counts, creating new
  // streams, and the total duration.
  IOptionActions& Actions;
  // The option name as given. Some handlers tell related options apart by it, such as "ab" against
  // "b", or the first letter of a bitstream filter option.
  const std::string& Name;
  // The raw argument text. Each handler parses it itself.
  const std::string& Value;
};

using TOptionHandler = void (*)(const TOptionCall&);

// One row of the table: an option name and the handler that applies it.
struct TOptionEntry {
  const char* Name;
  TOptionHandler Handler;
};

// Accepted options with no effect at this stage. Each still logs its name at info level, so it
// shows that the option was seen.
void DoNothing(const TOptionCall& c) { c.Actions.Log(media::llInfo, "Do nothing: option - " + c.Name); }

// Throws FFmpegException for text that is no integer, the same exception IntOrZero catches.
int Int(const TOptionCall& c) { return ParseInteger(c.Value); }
bool Switch(const TOptionCall& c) { return ParseSwitch(c.Value); }

// A track of the inputs counted from 0 (at most six digits), or "all" where allowed.
std::string TrackChoice(const TOptionCall& c, bool allowAll = true) {
  // Accepts "0" to "999999", leading zeros included, and returns the text unchanged. "007" stays
  // "007", while "", "-1" and "1234567" are rejected.
  const bool number = !c.Value.empty() && c.Value.size() <= 6 &&
                      c.Value.find_first_not_of("0123456789") == std::string::npos;
  if (!number && !(allowAll && c.Value == "all"))
    throw FFmpegException::Format("Invalid value \"%s\" for option \"%s\": a track number%s", c.Value.c_str(),
                                  c.Name.c_str(), allowAll ? " or \"all\"" : "");
  return c.Value;
}
// Single-precision settings: a number beyond its range is no valid value for them either.
float Decimal(const TOptionCall& c) {
  // Compared in double before narrowing, so "1e39" throws instead of silently becoming infinity as
  // a float.
  const double value = ParseDecimal(c.Value);
  if (std::fabs(value) > FLT_MAX) throw FFmpegException::Format("'%s' is not a valid floating point value", c.Value.c_str());
  return static_cast<float>(value);
}

// "b", "vb", "ab": the library takes bits/s; a value below 1000 almost always means kbit/s.
void SetBitRate(const TOptionCall& c) {
  // Only "ab" is audio. "b" and "vb" both set the generic "b" parameter on the video side.
  const bool audio = c.Name == "ab";
  // When the generic setter rejects the value, it returns without a warning.
  if (!SetGenericOption(c.State, audio ? "ab" : "b", c.Value)) return;
  int64_t bitRate = 0;
  // Reads the stored value back from the codec context of that kind. "-b 64" is stored as 64
  // bits/s and then draws the warning, while "-b 64k" reads back as 64000.
  av_opt_get_int(c.State.Generic.CodecContext(audio ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO), "b", 0, &bitRate);
  if (bitRate < 1000)
    c.Actions.Log(media::llWarning,
                  "WARNING: The bitrate parameter is set too low. It takes bits/s as argument, not kbits/s");
}

// "vcodec", "acodec", "scodec": "copy" sets the kind's copy flag (a later name keeps it),
// any other value becomes the codec name.
void SetCodecName(const TOptionCall& c, AVMediaType kind) {
  TOptionState& s = c.State;
  // References into the state, so the assignments below change the fields for that kind. Anything
  // other than video or audio, subtitle included, maps to the subtitle fields.
  std::string& name = kind == AVMEDIA_TYPE_VIDEO   ? s.VideoCodecName
                      : kind == AVMEDIA_TYPE_AUDIO ? s.AudioCodecName
                                                   : s.SubtitleCodecName;
  bool& copy = kind == AVMEDIA_TYPE_VIDEO   ? s.VideoStreamCopy
               : kind == AVMEDIA_TYPE_AUDIO ? s.AudioStreamCopy
                                            : s.SubtitleStreamCopy;
  // Cleared first, so "copy" also discards a codec name set earlier for this kind.
  name.clear();
  if (c.Value == "copy") {
    copy = true;
    return;
  }
  name = c.Value;
  // The encoder's private options (libx264's "coder", "level" ...) become known to the generic
  // setter, so presets that follow are checked against this very encoder.
  if (const AVCodec* codec = avcodec_find_encoder_by_name(ResolveEncoderName(name).Name.c_str()))
    if (codec->type == kind) s.Generic.SelectEncoder(kind, codec);
}

// Shared by "vtag", "atag" and "stag". The word only goes into the error message.
void SetTag(const TOptionCall& c, uint32_t& tag, const char* kindWord) {
  // Length is counted in bytes of the text. Exactly four are needed to build the code with
  // MakeTag.
  if (c.Value.size() != 4) throw FFmpegException::Format("%s tag parameter must be 4 chars", kindWord);
  tag = MakeTag(c.Value);
}

// The crop value is checked against the current frame extent, and that extent is then reduced, so
// later crops on the same axis see what is left.
void SetCrop(const TOptionCall& c, int& crop, bool vertical, const char* label) {
  const int value = Int(c);
  // Zero or negative values are ignored without a warning.
  if (value <= 0) return;
  int& extent = vertical ? c.State.FrameHeight : c.State.FrameWidth;
  // Example: with height 480, "-croptop 40" leaves 440, and a following "-cropbottom 440" throws.
  // If no size has been set yet and the extent is zero, any positive crop throws.
  if (value >= extent)
    throw FFmpegException(std::string(vertical ? "Vertical" : "Horizontal") +
                          " crop dimensions are outside the range of the original image.\n"
                          "Remember to crop first and scale second.");
  c.Actions.Log(media::llWarning, std::string(label) + " is deprecated in favor of the crop avfilter");
  crop = value;
  extent -= value;
}

// Integer text, 0 when it is no integer ("aspect" forgives its parts).
int IntOrZero(const std::string& text) {
  // Only FFmpegException is swallowed. Any other exception still propagates.
  try {
    return ParseInteger(text);
  } catch (const FFmpegException&) {
    return 0;
  }
}

void SetAspect(const TOptionCall& c) {
  double ratio = 0.0;
  // "w:h" form. "16:9" gives about 1.778. "4:0" and "abc:9" both give 0 and are rejected below.
  if (const size_t colon = c.Value.find(':'); colon != std::string::npos) {
    const int w = IntOrZero(c.Value.substr(0, colon));
    const int h = IntOrZero(c.Value.substr(colon + 1));
    ratio = h > 0 ? static_cast<double>(w) / h : 0.0;
  } else {
    // Plain decimal form such as "1.333". Text that does not parse becomes 0, which is then
    // rejected.
    try {
      ratio = ParseDecimal(c.Value);
    } catch (const FFmpegException&) {
      ratio = 0.0;
    }
  }
  // A negative ratio is as meaningless as zero.
  if (!(ratio > 0.0)) throw FFmpegException("Incorrect aspect ratio specification.");
  // Stored in single precision.
  c.State.FrameAspectRatio = static_cast<float>(ratio);
}

void ListPixelFormats(const TOptionCall& c) {
  char line[128];
  // Passing AV_PIX_FMT_NONE makes the library write the column header, which is logged before the
  // list.
  c.Actions.Log(media::llInfo, av_get_pix_fmt_string(line, sizeof line, AV_PIX_FMT_NONE));
  // Walks every pixel format descriptor the library knows and logs one formatted line for each.
  for (const AVPixFmtDescriptor* d = av_pix_fmt_desc_next(nullptr); d; d = av_pix_fmt_desc_next(d))
    c.Actions.Log(media::llInfo, av_get_pix_fmt_string(line, sizeof line, av_pix_fmt_desc_get_id(d)));
}

void ListSampleFormats(const TOptionCall& c) {
  char line[128];
  // Starts at -1, AV_SAMPLE_FMT_NONE, which yields the header line, then logs each format up to
  // the library's count.
  for (int fmt = -1; fmt < AV_SAMPLE_FMT_NB; ++fmt)
    c.Actions.Log(media::llInfo, av_get_sample_fmt_string(line, sizeof line, static_cast<AVSampleFormat>(fmt)));
}

void AddBitstreamFilter(const TOptionCall& c) {
  // An empty value, or one with no name before '=', is ignored silently.
  if (c.Value.empty() || c.Value[0] == '=') return;
  // Only the trimmed name before '=' is checked and stored. Any arguments after '=' are not kept.
  const std::string name = Trim(c.Value.substr(0, c.Value.find('=')));
  if (!av_bsf_get_by_name(name.c_str()))
    throw FFmpegException::Format("Unknown bitstream filter %s", Trim(c.Value).c_str());
  // Chosen by the first letter of the option: "vbsf" goes to video, "absf" to audio, and "sbsf",
  // like any other letter, to subtitle.
  auto& chain = c.Name[0] == 'v'   ? c.State.VideoBitstreamFilters
                : c.Name[0] == 'a' ? c.State.AudioBitstreamFilters
                                   : c.State.SubtitleBitstreamFilters;
  chain.push_back(name);
}

// Takes a pointer to the IOptionActions member that creates the stream, so "newvideo", "newaudio"
// and "newsubtitle" share this check.
void NewStream(const TOptionCall& c, void (IOptionActions::*create)()) {
  // A new stream attaches to an output, so one must already be counted before the option appears.
  if (c.Actions.OutputFileCount() <= 0) throw FFmpegException("At least one output file must be specified");
  (c.Actions.*create)();
}

std::string VideoStatsFileName() {
  // Named after the local wall clock time. At 14:03:07 this gives "vstats_140307.log" in the
  // program folder. Two calls within the same second give the same name.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r is the POSIX reentrant form, filling a local struct instead of shared static
  // storage.
  localtime_r(&now, &local);
  char clock[16];
  std::strftime(clock, sizeof clock, "%H%M%S", &local);
  return platform::ProgramFolder() + "vstats_" + clock + ".log";
}

// The vocabulary in the order the names are tested.
const std::vector<TOptionEntry>& OptionTable() {
  // Built once on first use. Function-local static initialization is thread-safe since C++11.
  static const std::vector<TOptionEntry> table = {
      {"L", DoNothing}, {"h", DoNothing}, {"version", DoNothing}, {"formats", DoNothing},
      {"codecs", DoNothing}, {"bsfs", DoNothing}, {"protocols", DoNothing}, {"filters", DoNothing},
      {"loglevel",
       [](const TOptionCall& c) {
         try {
           // Turns the logger's std::invalid_argument into the FFmpegException that the other
           // options throw.
           media::GetLogger().SetLogLevelByName(c.Value);
         } catch (const std::invalid_argument& e) {
           throw FFmpegException(e.what());
         }
       }},
      {"f",
       [](const TOptionCall& c) {
         // "pgmyuv" is rewritten to the "image2" format, with the compatibility flag set for later
         // use, and logged as deprecated.
         if (c.Value == "pgmyuv") {
           c.State.ForcedFormat = "image2";
           c.State.PgmYuvCompat = true;
           c.Actions.Log(media::llInfo, "pgmyuv format is deprecated, use image2");
         } else {
           c.State.ForcedFormat = c.Value;
         }
       }},
      {"i", DoNothing}, {"y", DoNothing},
      {"map",
       [](const TOptionCall& c) {
         // Checked before the push, so the list never holds more than kMaxStreamMaps entries.
         if (static_cast<int>(c.State.StreamMaps.size()) >= kMaxStreamMaps)
           throw FFmpegException::Format("max stream maps %d reached", kMaxStreamMaps);
         c.State.StreamMaps.push_back(ParseStreamMap(c.Value));
       }},
      {"map_meta_data", [](const TOptionCall& c) { c.State.MetadataMaps.push_back(ParseMetadataMap(c.Value)); }},
      {"t",
       [](const TOptionCall& c) {
         // Also passed to the actions as the total duration.
         c.State.RecordingTimeUs = ParseTimeUs(c.Name, c.Value, true);
         c.Actions.SetTotalDuration(c.State.RecordingTimeUs);
       }},
      {"fs", [](const TOptionCall& c) { c.State.FileSizeLimitBytes = ParseInteger64(c.Value); }},
      {"ss", [](const TOptionCall& c) { c.State.StartTimeUs = ParseTimeUs(c.Name, c.Value, true); }},
      {"itsoffset", [](const TOptionCall& c) { c.State.InputTsOffsetUs = ParseTimeUs(c.Name, c.Value, true); }},
      {"itsscale",
       [](const TOptionCall& c) {
         const auto [stream, scale] = ParseTimestampScale(c.Value);
         // Applies to the next input; a task with every input slot taken has none to come.
         const int file = c.Actions.InputFileCount();
         // The stream index comes from ParseTimestampScale as it is. Only the file index is
         // range-checked here.
         if (file >= 0 && file < kMaxFiles) c.State.InputTsScale[file][stream] = scale;
       }},
      {"timestamp",
       [](const TOptionCall& c) {
         // Microseconds to whole seconds. llround rounds halves away from zero, so 1500000 becomes
         // 2 and 1499999 becomes 1.
         c.State.RecordingTimestampS = std::llround(ParseTimeUs(c.Name, c.Value, false) / 1000000.0);
       }},
      {"metadata",
       [](const TOptionCall& c) {
         // Splits at the first '=', so "title=a=b" gives key "title" and value "a=b". "=x" gives
         // an empty key.
         const size_t eq = c.Value.find('=');
         if (eq == std::string::npos) throw FFmpegException("Missing =");
         c.State.Metadata.emplace_back(c.Value.substr(0, eq), c.Value.substr(eq + 1));
       }},
      {"dframes", [](const TOptionCall& c) { c.State.MaxFrames[AVMEDIA_TYPE_DATA] = Int(c); }},
      {"benchmark", DoNothing},
      {"timelimit",
       [](const TOptionCall& c) { c.Actions.Log(media::llWarning, "Warning: -timelimit not implemented on Windows"); }},
      {"dump", [](const TOptionCall& c) { c.State.PacketDump = Switch(c); }},
      {"hex", [](const TOptionCall& c) { c.State.HexDump = Switch(c); }},
      {"re", [](const TOptionCall& c) { c.State.RateEmulation = Switch(c); }},
      {"loop_input", [](const TOptionCall& c) { c.State.LoopInput = Switch(c); }},
      {"loop_output", [](const TOptionCall& c) { c.State.LoopOutput = Int(c); }},
      {"v", [](const TOptionCall& c) { c.State.Verbosity = Int(c); }},
      {"target",
       [](const TOptionCall& c) {
         // Strips one leading "pal-", "ntsc-" or "film-" and passes it as the norm without the
         // dash. "pal-dvd" gives norm "pal" and type "dvd". With no prefix the norm stays "auto".
         std::string type = Trim(c.Value);
         std::string norm = "auto";
         for (const char* prefix : {"pal-", "ntsc-", "film-"}) {
           const std::string p = prefix;
           if (type.compare(0, p.size(), p) == 0) {
             norm = p.substr(0, p.size() - 1);
             type = type.substr(p.size());
             break;
           }
         }
         ApplyTarget(c.State, c.Actions, type, norm, "ntsc");
       }},
      {"threads",
       [](const TOptionCall& c) {
         // 0 lets the codecs choose; "auto" says the same.
         c.State.ThreadCount = Trim(c.Value) == "auto" ? 0 : std::max(0, Int(c));
       }},
      {"vsync", [](const TOptionCall& c) { c.State.VideoSyncMethod = Int(c); }},
      {"async", [](const TOptionCall& c) { c.State.AudioSyncMethod = Int(c); }},
      {"adrift_threshold", [](const TOptionCall& c) { c.State.AudioDriftThresholdS = Decimal(c); }},
      {"vglobal", [](const TOptionCall& c) { c.State.VideoGlobalHeader = Int(c); }},
      {"copyts", [](const TOptionCall& c) { c.State.CopyTimestamps = true; }},
      {"shortest", [](const TOptionCall& c) { c.State.Shortest = Switch(c); }},
      {"dts_delta_threshold", [](const TOptionCall& c) { c.State.DtsDeltaThresholdS = Decimal(c); }},
      {"programid", [](const TOptionCall& c) { c.State.ProgramId = Int(c); }},
      {"xerror", [](const TOptionCall& c) { c.State.ExitOnError = true; }},
      {"copyinkf", [](const TOptionCall& c) { c.State.CopyInitialNonKeyframes = Int(c); }},
      {"b", SetBitRate}, {"vb", SetBitRate},
      {"vframes", [](const TOptionCall& c) { c.State.MaxFrames[AVMEDIA_TYPE_VIDEO] = Int(c); }},
      {"r", [](const TOptionCall& c) { c.State.FrameRate = ParseFrameRate(c.Value); }},
      {"s",
       [](const TOptionCall& c) {
         int w = 0, h = 0;
         // Accepts "WxH" and the library's named sizes such as "vga". Both dimensions are replaced
         // together, and nothing is changed on failure.
         if (av_parse_video_size(&w, &h, c.Value.c_str()) < 0) throw FFmpegException("Incorrect frame size");
         c.State.FrameWidth = w;
         c.State.FrameHeight = h;
       }},
      {"aspect", SetAspect},
      {"pix_fmt",
       [](const TOptionCall& c) {
         // "list" only prints the formats and leaves PixelFormat unchanged.
         if (c.Value == "list") return ListPixelFormats(c);
         const AVPixelFormat fmt = av_get_pix_fmt(c.Value.c_str());
         if (fmt == AV_PIX_FMT_NONE)
           throw FFmpegException::Format("Unknown pixel format requested: %s", c.Value.c_str());
         c.State.PixelFormat = fmt;
       }},
      {"croptop", [](const TOptionCall& c) { SetCrop(c, c.State.CropTop, true, "CropTop"); }},
      {"cropbottom", [](const TOptionCall& c) { SetCrop(c, c.State.CropBottom, true, "CropBottom"); }},
      {"cropleft", [](const TOptionCall& c) { SetCrop(c, c.State.CropLeft, false, "CropLeft"); }},
      {"cropright", [](const TOptionCall& c) { SetCrop(c, c.State.CropRight, false, "CropRight"); }},
      {"padtop", [](const TOptionCall&) { throw FFmpegException("Please use vfilters=pad"); }},
      {"padbottom", [](const TOptionCall&) { throw FFmpegException("Please use vfilters=pad"); }},
      {"padleft", [](const TOptionCall&) { throw FFmpegException("Please use vfilters=pad"); }},
      {"padright", [](const TOptionCall&) { throw FFmpegException("Please use vfilters=pad"); }},
      {"padcolor", [](const TOptionCall&) { throw FFmpegException("Please use vfilters=pad"); }},
      {"intra", [](const TOptionCall& c) { c.State.IntraOnly = Switch(c); }},
      {"vn", [](const TOptionCall& c) { c.State.VideoDisable = Switch(c); }},
      {"vdt", [](const TOptionCall& c) { c.State.VideoDiscard = Int(c); }},
      {"qscale",
       [](const TOptionCall& c) {
         const float q = Decimal(c);
         // The negated form rejects NaN too. Example: "0" and "300" throw, while "0.5" and "255"
         // pass.
         if (!(q > 0.0f && q <= 255.0f)) throw FFmpegException("qscale must be > 0.0 and <= 255");
         c.State.VideoQScale = q;
       }},
      {"rc_override", [](const TOptionCall& c) { c.State.RcOverride = c.Value; }},
      {"vcodec", [](const TOptionCall& c) { SetCodecName(c, AVMEDIA_TYPE_VIDEO); }},
      {"me_threshold", [](const TOptionCall& c) { c.State.MeThreshold = Int(c); }},
      {"sameq", [](const TOptionCall& c) { c.State.SameQuality = Switch(c); }},
      {"deinterlace", [](const TOptionCall& c) { c.State.Deinterlace = Switch(c); }},
      {"psnr", [](const TOptionCall& c) { c.State.DoPsnr = Switch(c); }},
      {"pass",
       [](const TOptionCall& c) {
         const int pass = Int(c);
         // Any other integer, including 0, throws.
         if (pass != 1 && pass != 2) throw FFmpegException("pass number can be only 1 or 2");
         c.State.PassNumber = pass;
       }},
      {"passlogfile", [](const TOptionCall& c) { c.State.PassLogFilePrefix = c.Value; }},
      {"vstats", [](const TOptionCall& c) { c.State.VideoStatsFileName = VideoStatsFileName(); }},
      {"vstats_file", [](const TOptionCall& c) { c.State.VideoStatsFileName = c.Value; }},
      {"vhook",
       [](const TOptionCall& c) {
         // The flag is set only after the hook is added, so a failure leaves UsingFrameHooks as it
         // was.
         if (!c.State.FrameHooks.Add(c.Value))
           throw FFmpegException("Failed to add video hook function: " + c.Value);
         c.State.UsingFrameHooks = true;
       }},
      {"vfilters", [](const TOptionCall& c) { if (!c.Value.empty()) c.State.VideoFilters = c.Value; }},
      {"vf", [](const TOptionCall& c) { if (!c.Value.empty()) c.State.VideoFilters = c.Value; }},
      {"intra_matrix", [](const TOptionCall& c) { c.State.IntraMatrix = ParseQuantMatrix(c.Value); }},
      {"inter_matrix", [](const TOptionCall& c) { c.State.InterMatrix = ParseQuantMatrix(c.Value); }},
      {"top", [](const TOptionCall& c) { c.State.TopFieldFirst = Int(c); }},
      {"dc", [](const TOptionCall& c) { c.State.IntraDcPrecision = Int(c); }},
      {"vtag", [](const TOptionCall& c) { SetTag(c, c.State.VideoCodecTag, "video"); }},
      {"newvideo", [](const TOptionCall& c) { NewStream(c, &IOptionActions::NewVideoStream); }},
      {"vlang", [](const TOptionCall& c) { c.State.VideoLanguage = c.Value; }},
      {"qphist", [](const TOptionCall& c) { c.State.QpHistogram = Switch(c); }},
      {"force_fps", [](const TOptionCall& c) { c.State.ForceFps = Switch(c); }},
      {"streamid",
       [](const TOptionCall& c) {
         const auto [index, id] = ParseStreamId(c.Name, c.Value);
         // A second "-streamid" for the same index replaces the earlier id.
         c.State.StreamIdMap[index] = id;
       }},
      {"ab", SetBitRate},
      {"aframes", [](const TOptionCall& c) { c.State.MaxFrames[AVMEDIA_TYPE_AUDIO] = Int(c); }},
      {"aq", [](const TOptionCall& c) { c.State.AudioQScale = Decimal(c); }},
      {"ar", [](const TOptionCall& c) { if (const int v = Int(c); v > 0) c.State.AudioSampleRate = v; }},
      {"ac", [](const TOptionCall& c) { if (const int v = Int(c); v > 0) c.State.AudioChannels = v; }},
      {"an", [](const TOptionCall& c) { c.State.AudioDisable = Switch(c); }},
      {"silent_audio", [](const TOptionCall& c) { c.State.SilentAudio = Switch(c); }},
      {"audio_track", [](const TOptionCall& c) { c.State.AudioTrack = TrackChoice(c); }},
      {"keep_cover", [](const TOptionCall& c) { c.State.KeepCover = Switch(c); }},
      {"subtitle_track", [](const TOptionCall& c) { c.State.SubtitleTrack = TrackChoice(c); }},
      {"subtitle_file", [](const TOptionCall& c) { c.State.SubtitleFile = c.Value; }},
      {"burn_subtitles", [](const TOptionCall& c) { c.State.BurnSubtitles = std::stoi(TrackChoice(c, false)); }},
      {"burn_subtitles_file", [](const TOptionCall& c) { c.State.BurnSubtitlesFile = c.Value; }},
      {"acodec", [](const TOptionCall& c) { SetCodecName(c, AVMEDIA_TYPE_AUDIO); }},
      {"atag", [](const TOptionCall& c) { SetTag(c, c.State.AudioCodecTag, "audio"); }},
      {"vol", [](const TOptionCall& c) { c.State.AudioVolume = Int(c); }},
      {"newaudio", [](const TOptionCall& c) { NewStream(c, &IOptionActions::NewAudioStream); }},
      {"alang", [](const TOptionCall& c) { c.State.AudioLanguage = c.Value; }},
      {"sample_fmt",
       [](const TOptionCall& c) {
         if (c.Value == "list") return ListSampleFormats(c);
         c.State.SampleFormat = av_get_sample_fmt(c.Value.c_str());  // unknown: none
       }},
      {"sn", [](const TOptionCall& c) { c.State.SubtitleDisable = Switch(c); }},
      {"scodec", [](const TOptionCall& c) { SetCodecName(c, AVMEDIA_TYPE_SUBTITLE); }},
      {"newsubtitle", [](const TOptionCall& c) { NewStream(c, &IOptionActions::NewSubtitleStream); }},
      {"slang", [](const TOptionCall& c) { c.State.SubtitleLanguage = c.Value; }},
      {"stag", [](const TOptionCall& c) { SetTag(c, c.State.SubtitleCodecTag, "subtitle"); }},
      {"vc", [](const TOptionCall& c) { c.State.VideoChannel = Int(c); }},
      {"tvstd", [](const TOptionCall& c) { c.State.VideoStandard = c.Value; }},
      {"isync", [](const TOptionCall& c) { c.State.InputSync = Switch(c); }},
      {"muxdelay", [](const TOptionCall& c) { c.State.MuxMaxDelayS = Decimal(c); }},
      {"muxpreload", [](const TOptionCall& c) { c.State.MuxPreloadS = Decimal(c); }},
      {"absf", AddBitstreamFilter}, {"vbsf", AddBitstreamFilter}, {"sbsf", AddBitstreamFilter},
      {"apre", [](const TOptionCall& c) { ApplyPreset(c.State, c.Actions, c.Name, c.Value); }},
      {"vpre", [](const TOptionCall& c) { ApplyPreset(c.State, c.Actions, c.Name, c.Value); }},
      {"spre", [](const TOptionCall& c) { ApplyPreset(c.State, c.Actions, c.Name, c.Value); }},
      {"fpre", [](const TOptionCall& c) { ApplyPreset(c.State, c.Actions, c.Name, c.Value); }},
  };
  // Insertion order is the testing order that OptionIndex relies on.
  return table;
}

// Name -> handler; the first entry of a name wins, as in the ordered table.
const std::unordered_map<std::string, TOptionHandler>& OptionIndex() {
  // Built once from the table. emplace does not replace a key that is already present, which keeps
  // the first entry for a name.
  static const std::unordered_map<std::string, TOptionHandler> index = [] {
    std::unordered_map<std::string, TOptionHandler> map;
    for (const TOptionEntry& entry : OptionTable()) map.emplace(entry.Name, entry.Handler);
    return map;
  }();
  return index;
}

}  // namespace

// An exact, case-sensitive lookup of the name. Handlers may throw FFmpegException, which passes on
// to the caller.
void SetOption(TOptionState& state, IOptionActions& actions, const std::string& name, const std::string& value) {
  const auto& index = OptionIndex();
  // A known name runs only its handler and is never also passed to the generic setter. SetBitRate
  // does that itself.
  if (const auto it = index.find(name); it != index.end()) {
    it->second(TOptionCall{state, actions, name, value});
    return;
  }
  // Anything else is a parameter of the library's tables; an unknown name changes nothing.
  SetGenericOption(state, name, value);
}

// Returns true only when the generic tables report the value as set. Any other result leaves the
// log level alone.
bool SetGenericOption(TOptionState& state, const std::string& name, const std::string& value) {
  if (state.Generic.Set(name, value) != TGenericResult::Set) return false;
  const AVCodecContext* video = state.Generic.CodecContext(AVMEDIA_TYPE_VIDEO);
  const AVFormatContext* format = state.Generic.FormatContext();
  // If a debug flag is on in the video codec context or in the format context after the set,
  // logging is raised to debug level. It is never lowered here.
  if ((video && video->debug) || (format && format->debug)) media::GetLogger().SetLogLevel(media::llDebug);
  return true;
}

}  // namespace zanto::engine
