#pragma once
// Carrying a file's tags into another container: what the old file said about itself (its
// encoder, its brand) stays behind, and track and disc totals take the form the new container
// keeps them in. The muxers themselves turn the common names (title, artist, album_artist,
// track, date, ...) into their own frames and atoms.
#include "media/FFmpeg.h"

namespace zanto::engine {

// Whether the container keeps its tags as Vorbis comments (Ogg, Opus, FLAC), where a track's
// number and the number of tracks are two comments rather than one "n/total".
bool KeepsVorbisComments(const AVOutputFormat* format);

// Copies the file tags of source into *target without replacing a tag target already has.
void CarryFileTags(const AVDictionary* source, AVDictionary** target, const AVOutputFormat* format);

}  // namespace zanto::engine
