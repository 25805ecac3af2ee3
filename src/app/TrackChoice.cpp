/*
 * Lists a probed file's streams of one kind as menu tracks and builds the text for a track entry.
 * It also builds the row's summary of its sound track and subtitle choices from the file record.
 */
#include "app/TrackChoice.h"

#include <cctype>

namespace zanto::app {

std::vector<TTrack> TracksOf(media::TMediaProbe& probe, AVMediaType kind) {
  std::vector<TTrack> tracks;
  // Stream indices run over every stream, and streams of other kinds are skipped, so track numbers
  // count only the chosen kind.
  for (int i = 0; i < probe.StreamCount(); ++i) {
    media::TStreamInfo stream;
    if (!probe.GetStreamInfo(i, stream) || stream.Kind != kind) continue;
    TTrack track;
    // Copies the probe's stream description into the track's base part; Channels keeps its default
    // of 0.
    static_cast<media::TStreamInfo&>(track) = stream;
    media::TAudioStreamInfo sound;
    // Channels are filled only for sound streams whose audio details could be read; otherwise they
    // stay 0 and the label leaves them out.
    if (kind == AVMEDIA_TYPE_AUDIO && probe.GetAudioStreamInfo(i, sound)) track.Channels = sound.Channels;
    tracks.push_back(std::move(track));
  }
  return tracks;
}

std::string TrackLabel(int number, const TTrack& track) {
  std::string text = std::to_string(number) + ":";
  // The mutable flag puts a space before the first part and ", " before later ones; empty parts
  // add nothing.
  auto add = [&text, first = true](const std::string& part) mutable {
    if (part.empty()) return;
    text += (first ? " " : ", ") + part;
    first = false;
  };
  // "und" is the containers' way of saying nothing.
  if (track.Language != "und") add(track.Language);
  add(track.Title);
  add(track.Codec);
  // One channel reads "mono", and 6 reads "6 channels".
  if (track.Channels > 0) add(track.Channels == 1 ? "mono" : std::to_string(track.Channels) + " channels");
  if (track.Default) add("default");
  return text;
}

std::string TrackChoiceText(const TlvFilesRecord& record) {
  std::string text;
  const std::string& choice = record.AudioTrack;
  if (choice == "all") {
    text = "All sound tracks";
  } else if (!choice.empty() && std::isdigit(static_cast<unsigned char>(choice[0]))) {
    text = "Sound track " + choice;
  } else if (!choice.empty()) {
    text = "Sound track in " + choice;
  }
  std::string subtitles;
  // Subtitle values other than these three forms add no text.
  if (record.Subtitles == "none") subtitles = "No subtitles";
  else if (record.Subtitles == "burn") subtitles = "Subtitles burnt in";
  else if (record.Subtitles.rfind("burn:", 0) == 0) subtitles = "Subtitle track " + record.Subtitles.substr(5) + " burnt in";
  // The two parts are joined with "; " only when both exist, for example "Sound track 2; No
  // subtitles".
  if (!subtitles.empty()) text += text.empty() ? subtitles : "; " + subtitles;
  return text;
}

}  // namespace zanto::app
