#include "formats/OptionBuilder.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "formats/H264Extras.h"
#include "formats/NumberText.h"
#include "formats/TextCase.h"
#include "formats/VideoGeometry.h"

namespace zanto::formats {
namespace {

using engine::TOutputOptions;


std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool IsOneOf(const std::string& value, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return value == n; });
}

// One more "name=value" line of the options passed on as they are.
void AddExtOption(const std::string& option, TOutputOptions& out) {
  if (!out.ExtOptions.empty()) out.ExtOptions += "\n";
  out.ExtOptions += option;
}

// Disc targets selected by the Format keyword.
void ApplyTarget(const std::string& format, const std::string& videoSize, TOutputOptions& out) {
  struct TTarget {
    const char* Keyword;
    int Type, Norm;
    const char* WideSize;  // the size stored for a 16:9 disc, or nullptr
  };
  static constexpr TTarget kTargets[] = {
      {"ntsc-dvd", 3, 2, "720x480"}, {"pal-dvd", 3, 1, "720x576"}, {"ntsc-vcd", 1, 2, nullptr},
      {"pal-vcd", 1, 1, nullptr},    {"ntsc-svcd", 2, 2, nullptr}, {"pal-svcd", 2, 1, nullptr}};
  for (const auto& target : kTargets) {
    if (format != target.Keyword) continue;
    out.TargetType = target.Type;
    out.TargetNorm = target.Norm;
    out.FrameAspectRatio = target.WideSize && videoSize == target.WideSize ? "16:9" : "4:3";
  }
}

// A missing volume leaves the sound as it is: reading it as a tiny gain would make every output
// of a hand-written or older settings section nearly silent.
constexpr const char* kUnchangedVolume = "256";

// Stored volume: anything but "256" (unchanged) is passed on and must be a whole number.
void ApplyVolume(const std::string& volume, TOutputOptions& out) {
  if (volume == kUnchangedVolume) return;
  if (!IsWholeNumber(volume)) throw TOptionError("'" + volume + "' is not a valid integer value");
  out.AudioVolume = WholeNumberValue(volume);
}

void ApplyPositiveWhole(const std::string& value, int& field) {
  if (value != "as source" && IsWholeNumber(value) && WholeNumberValue(value) > 0)
    field = WholeNumberValue(value);
}

// A whole or decimal number ("$10" is whole but no decimal).
bool IsNumber(const std::string& text) { return IsWholeNumber(text) || IsDecimalNumber(text); }
double NumberValue(const std::string& text) {
  return IsWholeNumber(text) ? WholeNumberValue(text) : DecimalNumberValue(text);
}

void ApplyAudioBitRate(const std::string& value, TOutputOptions& out) {
  if (value == "as source" || !IsNumber(value)) return;
  const double bits = NumberValue(value) * 1000;
  if (bits > 0 && bits < 2147483648.0) out.AudioBitrate = static_cast<int>(std::trunc(bits));
}

std::string AudioEncoder(const TFormatStore& store, int code, const std::string& defaultValue) {
  const std::string encoder = store.ReadChoice(code, "paraAudioEncoder", defaultValue);
  return encoder == "libamr_nb" ? "libopencore_amrnb" : encoder;
}

void BuildAudioOnly(const TFormatStore& store, int code, TOutputOptions& out,
                    engine::TInputOptions& input) {
  out.AudioCodec = AudioEncoder(store, code, "libfaac");
  ApplyPositiveWhole(store.ReadChoice(code, "paraChannel", "2"), out.AudioChannels);
  ApplyPositiveWhole(store.ReadChoice(code, "paraSampleRate", "44100"), out.AudioSampleRate);
  ApplyAudioBitRate(store.ReadChoice(code, "paraAudioBitRate", "128"), out);
  ApplyVolume(store.ReadChoice(code, "paraVolume", kUnchangedVolume), out);
  // The source's video is not even decoded.
  input.ExtOptions = "vn=1";
  out.DisableVideo = true;
  out.DisableSubtitle = true;
}

void BuildAudioOfVideo(const TFormatStore& store, int code, TOutputOptions& out) {
  out.AudioCodec = AudioEncoder(store, code, "");
  if (Trim(out.AudioCodec).empty()) out.DisableAudio = true;
  ApplyPositiveWhole(store.ReadChoice(code, "paraChannel", "2"), out.AudioChannels);
  ApplyVolume(store.ReadChoice(code, "paraVolume", kUnchangedVolume), out);
  ApplyPositiveWhole(store.ReadChoice(code, "paraSampleRate", "44100"), out.AudioSampleRate);
  ApplyAudioBitRate(store.ReadChoice(code, "paraAudioBitRate", "128"), out);
}

// Sets VideoCodec (and the preset and limits of H.264). Any other name ("3gp", "mov", "wmv3",
// ...) leaves the codec unset, so the engine uses the container's own video encoder.
void ApplyVideoEncoder(const TFormatStore& store, int code, const std::string& encoder,
                       TOutputOptions& out) {
  if (IsOneOf(encoder, {"mpeg4", "libxvid", "mpeg1video", "msmpeg4", "msmpeg4v1", "msmpeg4v2",
                        "huffyuv", "dvvideo", "rawvideo", "h263p", "h263", "rv10", "rv20",
                        "ljpeg", "mjpeg", "svq1", "zlib", "wmv1", "wmv2"})) {
    out.VideoCodec = encoder;
  } else if (encoder == "mpeg2video") {
    out.VideoCodec = encoder;
    // MPEG-2 goes out as a DVD stream unless the format already chose its disc (an SVCD keeps
    // its own target).
    if (out.TargetType == 0) out.TargetType = 3;
  } else if (encoder == "libx265") {
    out.VideoCodec = encoder;
    // Apple's players take HEVC in MP4 only under this tag (the muxer would write hev1).
    out.VideoTag = "hvc1";
  } else if (IsOneOf(encoder, {"libsvtav1", "libvpx-vp9"})) {
    out.VideoCodec = encoder;
  } else if (encoder == "libx264") {
    out.VideoCodec = encoder;
    const std::string format = Lower(store.Format(code));
    // The web's MP4 takes the encoder's own speed preset, whose High profile browsers play,
    // rather than the device presets' limits.
    out.VideoPreset = format == "psp"    ? "libx264-psp"
                      : format == "ipod" ? "libx264-ipod"
                      : format == "ps3"  ? "libx264-ps3"
                      : format == "web"  ? "libx264-faster"
                                         : "libx264-mp4";
    // The preset is shared by every format; the format's own limits follow it.
    ApplyH264Extras(store, code, out);
  }
}

// What a format's data passes on to its encoders and muxer ("EncoderOptions", options separated
// by "|"): today's encoders' speed and profile, an MP4's index at the front of the file.
void ApplyEncoderOptions(const TFormatStore& store, int code, TOutputOptions& out) {
  const std::string text = store.PresetValue(code, "EncoderOptions", "");
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('|', from);
    if (end == std::string::npos) end = text.size();
    const std::string option = Trim(text.substr(from, end - from));
    if (!option.empty()) AddExtOption(option, out);
    from = end + 1;
  }
}

// Formats whose container is named by their Format keyword rather than by the file extension.
void ApplyContainer(const std::string& format, TOutputOptions& out) {
  if (IsOneOf(Lower(format), {"ipod", "3gp", "3g2", "avi", "psp", "mov", "vcd", "flv", "mpegts", "vob"}))
    out.FileFormat = format;
}

// The source's video and audio go into the new container as they are: nothing is decoded, so
// no size, rate or volume applies.
void BuildStreamCopy(const TFormatStore& store, int code, const TSourceVideo& source,
                     TOutputOptions& out) {
  out.VideoCodec = "copy";
  out.AudioCodec = "copy";
  if (source.VideoStreamCount < 1) out.DisableVideo = true;
  ApplyEncoderOptions(store, code, out);
}

// DV fixes the chroma sampling by its norm: 4:1:1 for the 480-line (NTSC) frame, 4:2:0 for the
// 576-line (PAL) one, as the DV targets set it. The zoom may scale to an inner size and pad to
// the DV frame, so the encoder cannot tell the norm from the scaled size alone.
void ApplyDvSampling(const std::string& codec, const TTargetSize& target, TOutputOptions& out) {
  if (codec != "dvvideo" || target.Width != 720) return;
  const char* format = target.Height == 480 ? "yuv411p" : target.Height == 576 ? "yuv420p" : nullptr;
  if (!format) return;
  AddExtOption(std::string("pix_fmt=") + format, out);
}

// The stream tag an MPEG-4 row promises players: its own (DX50 for a DivX row, whose MPEG-4
// encoder would write FMP4; XVID for an Xvid row), and XVID for the Xvid encoder, whose wrapper
// writes the lower-case "xvid" that some players do not take.
void ApplyVideoTag(const TFormatStore& store, int code, TOutputOptions& out) {
  std::string tag = store.PresetValue(code, "VideoTag", "");
  if (out.VideoCodec == "libxvid") tag = "XVID";
  else if (out.VideoCodec != "mpeg4") return;
  if (tag.size() == 4) out.VideoTag = tag;
}

// The PSP's container holds pictures only beside sound: pictures without sound get a silent
// track (the engine adds it only when the source really has none).
void ApplySilentTrack(const std::string& format, const TSourceVideo& source, TOutputOptions& out) {
  if (Lower(format) == "psp" && source.AudioStreamCount < 1) AddExtOption("silent_audio=1", out);
}

// Containers that hold sound only beside pictures: DV's frames carry the sound inside them.
bool NeedsPictures(const TFormatStore& store, int code) {
  return Lower(store.FileExt(code)) == "dv" || Lower(store.Format(code)) == "dv";
}

// Containers that hold several sound tracks for a player to choose from.
bool HoldsSeveralTracks(const std::string& ext) { return IsOneOf(ext, {"mkv", "mp4", "mov", "m4v"}); }

// The sound track the row asks for. A number beyond the source's tracks goes to the engine as
// it is, which refuses the file saying how many it has; a language no track has leaves the
// choice to the source.
void ApplyAudioTrack(const std::string& choice, const TSourceVideo& source, const std::string& ext,
                     TOutputOptions& out) {
  if (choice.empty() || out.DisableAudio) return;
  if (choice == "all") {
    if (source.AudioLanguages.size() > 1 && HoldsSeveralTracks(ext)) AddExtOption("audio_track=all", out);
    return;
  }
  if (IsWholeNumber(choice)) {
    if (WholeNumberValue(choice) > 0)
      AddExtOption("audio_track=" + std::to_string(WholeNumberValue(choice) - 1), out);
    return;
  }
  for (size_t i = 0; i < source.AudioLanguages.size(); ++i) {
    if (Lower(source.AudioLanguages[i]) == Lower(choice)) {
      AddExtOption("audio_track=" + std::to_string(i), out);
      return;
    }
  }
}

// The subtitle codec a container keeps the source's track in: as it is where it takes it, else
// as its own text form; empty for a picture track it cannot take, or a container without any.
std::string SubtitleCodecFor(const std::string& ext, const std::string& source) {
  const bool text = IsOneOf(source, {"subrip", "srt", "ass", "ssa", "webvtt", "mov_text", "text"});
  const bool picture = IsOneOf(source, {"dvd_subtitle", "hdmv_pgs_subtitle", "dvb_subtitle"});
  if (ext == "mkv") return IsOneOf(source, {"subrip", "srt", "ass", "ssa", "webvtt"}) || picture ? "copy" : text ? "subrip" : "";
  if (IsOneOf(ext, {"mp4", "mov", "m4v"})) return source == "mov_text" ? "copy" : text ? "mov_text" : "";
  if (ext == "webm") return source == "webvtt" ? "copy" : text ? "webvtt" : "";
  return "";
}

// Text subtitles drawn into the pictures: track N counted from 1 over the source's own tracks
// and then the file beside it; 0 for the default track (or the file when the source has none).
void ApplyBurntSubtitles(size_t track, const TSourceVideo& source, TOutputOptions& out) {
  const size_t own = source.SubtitleCodecs.size();
  if (track == 0) {
    if (own > 0) track = source.DefaultSubtitle + 1;
    else if (!source.SubtitleFile.empty()) track = 1;
    else return;  // nothing to draw
  }
  if (track == own + 1 && !source.SubtitleFile.empty())
    AddExtOption("burn_subtitles_file=" + source.SubtitleFile, out);
  else  // beyond the tracks: the engine refuses the file saying how many there are
    AddExtOption("burn_subtitles=" + std::to_string(track - 1), out);
}

void ApplySubtitles(const TRowEdits& row, const TSourceVideo& source, const std::string& ext,
                    TOutputOptions& out) {
  if (out.DisableSubtitle) return;
  out.DisableSubtitle = true;
  const std::string& mode = row.Subtitles;
  if (out.DisableVideo || mode == "none") return;
  if (mode == "burn" || mode.rfind("burn:", 0) == 0) {
    const std::string number = mode.size() > 5 ? mode.substr(5) : "0";
    if (IsWholeNumber(number) && WholeNumberValue(number) >= 0)
      ApplyBurntSubtitles(static_cast<size_t>(WholeNumberValue(number)), source, out);
    return;
  }
  const bool own = !source.SubtitleCodecs.empty();
  if (!own && source.SubtitleFile.empty()) return;
  const std::string& sourceCodec =
      own ? source.SubtitleCodecs[std::min(source.DefaultSubtitle, source.SubtitleCodecs.size() - 1)]
          : source.SubtitleFileCodec;
  // Device containers (the PSP's, the iPod's) name their own muxer and take no subtitles.
  const bool plainContainer = out.FileFormat.empty() || Lower(out.FileFormat) == "mov";
  const std::string codec = plainContainer ? SubtitleCodecFor(ext, sourceCodec) : std::string();
  if (codec.empty()) return;
  out.DisableSubtitle = false;
  out.SubtitleCodec = codec;
  if (!own) {
    AddExtOption("subtitle_file=" + source.SubtitleFile, out);
    out.SubtitleLanguage = source.SubtitleFileLanguage;
  } else if (source.SubtitleCodecs.size() > 1) {
    // Every track the container can take, each with its own language.
    AddExtOption("subtitle_track=all", out);
  }
}

// What the output keeps of what the source carries beside its pictures and sound: its tags,
// its cover picture, the sound track asked for and its subtitles.
void ApplyCarriedContent(const TFormatStore& store, int code, const TRowEdits& row,
                         const TSourceVideo& source, TOutputOptions& out) {
  AddExtOption("map_meta_data=0:0", out);
  AddExtOption("keep_cover=1", out);
  const std::string ext = Lower(store.FileExt(code));
  // Most players and file managers read ID3v2.3; the library writes 2.4 unless told.
  if (ext == "mp3" && (out.FileFormat.empty() || Lower(out.FileFormat) == "mp3"))
    AddExtOption("id3v2_version=3", out);
  ApplyAudioTrack(row.AudioTrack, source, ext, out);
  ApplySubtitles(row, source, ext, out);
}

void BuildStreams(const TFormatStore& store, int code, const TRowEdits& row,
                  const TSourceVideo& source, engine::TOutputOptions& out,
                  engine::TInputOptions& input);

}  // namespace

bool IsSoundOnlyFormat(const TFormatStore& store, int code) {
  return Trim(store.ReadChoice(code, "paraVideoEncoder", "")).empty();
}

std::string CannotHoldReason(const TFormatStore& store, int code, const TSourceVideo& source) {
  const bool pictures = source.VideoStreamCount > 0;
  const bool sound = source.AudioStreamCount != 0;  // unknown: it may have sound
  if (!pictures && !sound) {
    return source.CoverOnly ? "The source holds a still picture and no sound: there is nothing to convert."
                            : "The source has neither pictures nor sound to convert.";
  }
  if (IsSoundOnlyFormat(store, code))
    return sound ? "" : "The source has no sound, and this format holds sound only.";
  if (!pictures && NeedsPictures(store, code)) {
    return source.CoverOnly
               ? "DV holds pictures with sound: the source is a song whose cover picture is no "
                 "video, so it cannot be converted to it."
               : "DV holds pictures with sound: a source without pictures cannot be converted to it.";
  }
  return "";
}

void BuildConversionOptions(const TFormatStore& store, int code, const TRowEdits& row,
                            const TSourceVideo& source, engine::TOutputOptions& out,
                            engine::TInputOptions& input) {
  BuildStreams(store, code, row, source, out, input);
  ApplyCarriedContent(store, code, row, source, out);
}

namespace {

void BuildStreams(const TFormatStore& store, int code, const TRowEdits& row,
                  const TSourceVideo& source, engine::TOutputOptions& out,
                  engine::TInputOptions& input) {
  const std::string format = store.Format(code);
  ApplyTarget(Lower(format), store.ReadChoice(code, "paraVideoSize", "null"), out);

  const std::string encoder = store.ReadChoice(code, "paraVideoEncoder", "");
  if (IsSoundOnlyFormat(store, code)) {
    BuildAudioOnly(store, code, out, input);
    ApplyEncoderOptions(store, code, out);
    return;
  }
  if (encoder == "copy") {
    BuildStreamCopy(store, code, source, out);
    return;
  }
  ApplyVideoEncoder(store, code, encoder, out);
  ApplyEncoderOptions(store, code, out);

  if (source.VideoStreamCount < 1) {
    out.DisableVideo = true;
    if (out.TargetType > 0) {
      // A disc target left to find its television norm would look for it in the source's frame
      // rate, which a source without video does not have, and refuse the conversion. The norm
      // only decides the picture's settings: the discs take the same sound in either.
      if (out.TargetNorm == 0) out.TargetNorm = 1;
      // The target also names the disc's muxer, which only the format's own container replaces:
      // an MPEG-2 transport stream row must not write a DVD program stream into its .ts file.
      ApplyContainer(format, out);
    }
  } else {
    const std::string bitRate = store.ReadChoice(code, "paraVideoBitRate", "512");
    if (bitRate != "as source" && IsWholeNumber(bitRate)) {
      const long long bits = 1000LL * WholeNumberValue(bitRate);
      if (bits > 0 && bits <= 2147483647LL) out.VideoBitrate = static_cast<int>(bits);
    } else if (source.BitRate > 0 && source.BitRate <= 2147483647LL) {
      out.VideoBitrate = static_cast<int>(source.BitRate);
    }

    const std::string frameRate = store.ReadChoice(code, "paraFrameRate", "29.97");
    if (frameRate != "as source" && IsNumber(frameRate) && NumberValue(frameRate) > 0)
      out.FrameRate = frameRate;

    ApplyContainer(format, out);
    ApplySilentTrack(format, source, out);

    // "as source" means the size the source shows at.
    const TTargetSize shown = DisplaySize(source.Width, source.Height, source.SampleAspect);
    const TTargetSize target =
        ResolveTargetSize(store.ReadChoice(code, "paraVideoSize", "null"), out.VideoCodec,
                          shown.Width, shown.Height);
    // Disc standards and DV are shown at a fixed shape whatever their pixel size.
    TFrameShape shape = out.TargetType > 0 ? FrameShapeOf(out.FrameAspectRatio) : TFrameShape{};
    if (out.VideoCodec == "dvvideo") shape = {4, 3};
    ApplyZoom(row, source.Width, source.Height, source.SampleAspect, target, shape, out);
    ApplyVideoTag(store, code, out);
    ApplyDvSampling(out.VideoCodec, target, out);
  }

  BuildAudioOfVideo(store, code, out);
}

}  // namespace

}  // namespace zanto::formats
