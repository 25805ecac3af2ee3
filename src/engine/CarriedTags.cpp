/*
 * Copies a source file's tags into a target dictionary for a new container, never replacing a tag
 * the target already holds. CarryFileTags walks every source entry once. It skips the tags that
 * describe the old file and every track or disc number and total key. It renames a few tagger
 * aliases to common names and adds the rest. CarryCounted then rebuilds track and disc:
 * Vorbis-comment containers get the bare number plus a separate TRACKTOTAL or DISCTOTAL, and other
 * containers get a single "n/total".
 */
#include "engine/CarriedTags.h"

#include <cstring>
#include <string>

namespace zanto::engine {
namespace {

// Tags that describe the old file rather than its content: the new file gets its own.
bool DescribesOldFile(const char* key) {
  // Compared without regard to case, so "ENCODER" stays behind too.
  for (const char* own : {"encoder", "major_brand", "minor_version", "compatible_brands", "duration"})
    if (av_strcasecmp(key, own) == 0) return true;
  return false;
}

const char* Value(const AVDictionary* tags, const char* key) {
  const AVDictionaryEntry* entry = av_dict_get(tags, key, nullptr, 0);
  // An empty value counts as absent, so it never supplies a number or a total.
  return entry && *entry->value ? entry->value : nullptr;
}

// A number and its total ("track" with "TRACKTOTAL" or "TOTALTRACKS"; "disc" with "DISCTOTAL"
// or "TOTALDISCS") as the container keeps them.
struct TCounted {
  const char* Key;
  const char* TotalKeys[2];
  const char* VorbisTotal;
};
constexpr TCounted kCounted[] = {{"track", {"TRACKTOTAL", "TOTALTRACKS"}, "TRACKTOTAL"},
                                 {"disc", {"DISCTOTAL", "TOTALDISCS"}, "DISCTOTAL"}};

// Names some taggers use for a common tag the muxers know under its own name.
struct TAlias {
  const char* Alias;
  const char* Name;
};
constexpr TAlias kAliases[] = {{"COMMENTS", "comment"}, {"YEAR", "date"}, {"ALBUM ARTIST", "album_artist"}};

const char* CommonName(const char* key) {
  for (const TAlias& alias : kAliases)
    if (av_strcasecmp(key, alias.Alias) == 0) return alias.Name;
  return key;
}

bool IsTotalKey(const char* key) {
  for (const TCounted& counted : kCounted)
    for (const char* total : counted.TotalKeys)
      if (av_strcasecmp(key, total) == 0) return true;
  return false;
}

void CarryCounted(const TCounted& counted, const AVDictionary* source, AVDictionary** target,
                  bool vorbis) {
  // A number already in target is left as it is, and no total is carried beside it.
  if (av_dict_get(*target, counted.Key, nullptr, 0)) return;
  const char* number = Value(source, counted.Key);
  const char* total = Value(source, counted.TotalKeys[0]);
  if (!total) total = Value(source, counted.TotalKeys[1]);
  if (!number) {
    // A total without a number survives only as a Vorbis comment; "n/total" needs a number, so
    // other containers get nothing.
    if (total && vorbis) av_dict_set(target, counted.VorbisTotal, total, AV_DICT_DONT_OVERWRITE);
    return;
  }
  std::string n = number, of = total ? total : "";
  // A number "3/12" with no total key gives n "3" and of "12"; with TRACKTOTAL "10" present, of
  // stays "10" and n is still cut to "3".
  if (const size_t slash = n.find('/'); slash != std::string::npos) {
    if (of.empty()) of = n.substr(slash + 1);
    n.erase(slash);
  }
  if (vorbis) {
    av_dict_set(target, counted.Key, n.c_str(), 0);
    if (!of.empty()) av_dict_set(target, counted.VorbisTotal, of.c_str(), AV_DICT_DONT_OVERWRITE);
  } else {
    av_dict_set(target, counted.Key, (of.empty() ? n : n + "/" + of).c_str(), 0);
  }
}

}  // namespace

bool KeepsVorbisComments(const AVOutputFormat* format) {
  if (!format) return false;
  for (const char* name : {"ogg", "oga", "opus", "spx", "flac", "ogv"})
    if (std::strcmp(format->name, name) == 0) return true;
  return false;
}

void CarryFileTags(const AVDictionary* source, AVDictionary** target, const AVOutputFormat* format) {
  const bool vorbis = KeepsVorbisComments(format);
  const AVDictionaryEntry* entry = nullptr;
  while ((entry = av_dict_get(source, "", entry, AV_DICT_IGNORE_SUFFIX))) {
    if (DescribesOldFile(entry->key) || IsTotalKey(entry->key)) continue;
    bool counted = false;
    // Number keys are left to CarryCounted, which reads them together with their totals.
    for (const TCounted& c : kCounted) counted |= av_strcasecmp(entry->key, c.Key) == 0;
    if (counted) continue;
    // With AV_DICT_DONT_OVERWRITE the first source entry to reach a name wins, so with both "date"
    // and "YEAR" only the one met first is kept.
    av_dict_set(target, CommonName(entry->key), entry->value, AV_DICT_DONT_OVERWRITE);
  }
  for (const TCounted& counted : kCounted) CarryCounted(counted, source, target, vorbis);
}

}  // namespace zanto::engine
