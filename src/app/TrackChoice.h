#pragma once
// The choice of a row's sound track and subtitles, without the window: the tracks a file has as
// the row's menu lists them, and what the row says about the choice.
#include <string>
#include <vector>

#include "app/FileRecord.h"
#include "media/MediaProbe.h"

namespace zanto::app {

// A track as the probe describes it, with a sound track's channels.
struct TTrack : media::TStreamInfo {
  int Channels = 0;  // sound only
};

// The sound or subtitle tracks of the probe's file, in order (the numbers a choice counts from 1).
std::vector<TTrack> TracksOf(media::TMediaProbe& probe, AVMediaType kind);

// The menu's text for track number (from 1): "2: jpn, Commentary, aac, 2 channels, default".
std::string TrackLabel(int number, const TTrack& track);

// What the row says of its choices, empty when it keeps the source's default sound track and
// its subtitles: "Sound track 2", "Sound track in jpn", "All sound tracks", "No subtitles",
// "Subtitles burnt in", "Subtitle track 2 burnt in", joined by "; ".
std::string TrackChoiceText(const TlvFilesRecord& record);

}  // namespace zanto::app
