/*
 * Holds the three format tables as static vectors of string views and hands each one out as a span
 * over its vector, valid for the whole run of the program. Every caption is text that the
 * catalogue copies into its entries and that the settings store keeps as FormatName, so editing a
 * caption changes which saved choice it matches. The WMV MP4 table reuses two row lists of the
 * video converter table, and the stream-copy test checks codes against the modern table.
 */
#include "formats/CatalogueTables.h"

namespace zanto::formats {
namespace {

// Captions as the program has always shown them, misspellings included: users know the entries
// by these names and their settings files store them as FormatName.
const std::vector<TCategoryDef> kVideoConverter = {
    {"Apple iPod",
     {"iPod Video MPEG-4 (*.mp4)", "iPod Video H.264 (*.mp4)",
      "iPod MPEG-4 Excellent (320 x 240)(*.mp4)", "iPod MPEG-4 Normal (320 x 240)(*.mp4)",
      "iPod MPEG-4 Mini (320 x 240)(*.mp4)", "iPod Touch MPEG-4 Excellent (*.mp4)",
      "iPod Touch MPEG-4 (480 x 320) (*.mp4)", "iPod Touch MPEG-4 (320 x 240) (*.mp4)",
      "iPod Touch MPEG-4 Wide Screen (*.mp4)"}},
    {"Apple iPhone",
     {"iPhone MPEG-4 Extra Video (*.mp4)", "iPhone MPEG-4 Wide Screen (*.mp4)",
      "iPhone MPEG-4 Movie (*.mp4)", "iPhone Movie for 480p TV Out (*.mp4)",
      "iPhone Movie for 576p TV Out (*.mp4)"}},
    {"Apple TV",
     {"Apple TV (640 x 480) MPEG-4 Excellent (*.mp4)", "Apple TV (640 x 480) MPEG-4 Normal (*.mp4)",
      "Apple TV (640 x 480) MPEG-4 Mini (*.mp4)", "Apple H.264 (320 x 240) (*.mp4)",
      "Apple H.264 480P (640 x 480) (*.mp4)", "Apple H.264 720p (1280 x 720) (*.mp4)"}},
    {"GPhone", {"GPhone MPEG-4 Movie (*.mp4)"}},
    {"Sony PSP",
     {"PSP MPEG-4 Excellent Quality (*.mp4)", "PSP MPEG-4 Normal Quality (*.mp4)",
      "PSP MPEG-4 Mini Size (*.mp4)", "PSP H.264/AVC Video (*.mp4)", "PSP Video (480P) (*.mp4)"}},
    {"Sony PS3",
     {"PS3 MPEG-4 Video (480P) (*.mp4)", "PS3 MPEG-4 Video (480P) Excellent (*.mp4)",
      "PS3 MPEG-4 Video (720P) (*.mp4)", "PS3 MPEG-4 Video (1080P) (*.mp4)"}},
    {"Microsoft Zune",
     {"Microsoft Zune MPEG-4 Video (*.mp4)", "Microsoft Zune MPEG-4 AVC Video (*.mp4)",
      "Microsoft Zune Windows Media Video (*.wmv)"}},
    {"Sony Walkman",
     {"Sony Walkman MPEG-4 Video (*.mp4)", "Sony Walkman AVC Video (*.mp4)",
      "Sony Walkman WMV Video (*.wmv)"}},
    {"Archos",
     {"Archos H.264 Video (*.mp4)", "Archos MPEG4 Video (*.mp4)", "Archos 105 Video (*.wmv)",
      "Archos 404/405 Video (*.avi)", "Archos 504/604 Video (*.avi)",
      "Archos 605/705/TV+ Video (*.avi)", "Archos AV500/700 Video (*.avi)"}},
    {"Creative Zen",
     {"Creative Zen H.264 Video (*.mp4)", "Creative Zen MPEG4 Video (*.mp4)",
      "Creative Zen Xvid Video (*.avi)", "Creative Zen X-Fi Video (*.avi)",
      "Creative Zen Vison Video (*.avi)", "Creative Zen Vison M Video (*.avi)",
      "Creative Zen Vison W Video (*.avi)"}},
    {"iRiver",
     {"iRiver H.264 Video (*.mp4)", "iRiver MPEG4 Video (*.mp4)", "iRiver WMV Video (*.wmv)",
      "iRiver Xvid Video (*.avi)", "iRiver E10 Video (*.avi)", "iRiver U10/Clix Video (*.avi)",
      "iRiver B20/X20/Clix 2/E100/Lplayer Video (*.avi)",
      "iRiver Spinn/D28/DICPLE D30 Video (*.avi)", "iRiver P10/P20 Video (*.avi)",
      "iRiver PMP-120/140/IMP-1000/1100 Video (*.avi)"}},
    {"Sandisk Sansa",
     {"Sandisk Sansa AVI Video (*.avi)", "Sandisk Sansa WMV Video (*.wmv)",
      "Sandisk Sansa MPEG-4 Video (*.mp4)"}},
    {"Microsoft xbox 360",
     {"Microsoft Xbox WMV Video (*.wmv)", "Microsoft Xbox AVI Video (*.avi)",
      "Microsoft Xbox MPEG-4 Video (*.mp4)"}},
    {"Nitendeo WII", {"Nitendeo Wii AVI Video (*.avi)", "Nitendeo Wii MOV Video (*.mov)"}},
    {"Mobile Phone",
     {"Mobile Phone 3GP h263 Video(*.3gp)", "Mobile Phone 3GP MPEG-4 Video(*.3gp)",
      "Mobile Phone 3GP2 h263 Video(*.3gp)", "Mobile Phone 3GP2 MPEG-4 Video(*.3gp)",
      "Mobile Phone MPEG-4 Video(*.mp4)", "Nokia N Series MPEG-4 Video(*.mp4)"}},
    {"BlackBerry", {"BlackBerry MPEG-4 Video(*.mp4)"}},
    {"Nokia", {"Nokia N Series MPEG-4 Video (*.mp4)"}},
    {"Windows Mobile",
     {"Dell Axim 51 Video (*.wmv)", "Dell Axim 51V Video (*.wmv)",
      "HP iPAQ hw6500 Series Video (*.wmv)", "HP iPAQ hx2000/rx3000/rx1900 Series Video (*.wmv)",
      "HP iPAQ hx4700 Series Video (*.wmv)", "Palm Treo Series Video (*.wmv)",
      "HTC Touch Diamond Video (*.wmv)", "General Pocket PC Video (*.wmv)"}},
    {"Quick Time Video - MOV", {"MOV - Quick Time Video (*.mov)"}},
    {"Flash Video", {"Flash Video Format (*.flv)", "Flash SWF Format (*.swf)"}},
    {"Toshiba Gigabeat", {"Toshiba Gigabeat WMV Movie (*.wmv)"}},
    {"HD Video",
     {"HD AVI Video (*.avi)", "HD Divx Video (*.avi)", "HD H.264/MPEG-4 AVC Video (*.mp4)",
      "HD MOV Video (*.mov)", "HD WMV Video (*.wmv)", "HD MPEG-4 Video (*.mp4)",
      "HD Xvid Video (*.avi)", "HD MPEG2-PS Video (*.mpg)", "HD MPEG2-TS Video (*.ts)"}},
    {"DVD Video", {"DVD - NTSC MPEG-2 Moive (*.mpg)", "DVD - PAL MPEG-2 Moive (*.mpg)"}},
    {"SVCD Video", {"SVCD - NTSC MPEG-2 Moive (*.mpg)", "SVCD - PAL MPEG-2 Moive (*.mpg)"}},
    {"VCD Video", {"VCD - NTSC MPEG-1 Moive (*.mpg)", "VCD - PAL MPEG-1 Moive (*.mpg)"}},
    {"Matroska Video - MKV", {"MKV - Matroska Video (*.mkv)"}},
    {"General Video formates",
     {"MPEG-1 Video (*.mpg)", "MPEG-2 Video (*.mpg)", "MPEG-4 Video (*.mp4)",
      "H.264/MPEG-4 AVC Video (*.mp4)", "AVI Video (*.avi)", "WMV Video (*.wmv)",
      "Divx Video (*.avi)", "Xvid Video (*.avi)", "DV - NTSC -Digital Video Format (*.dv)",
      "DV - PAL -Digital Video Format (*.dv)"}},
    {"General Audio formates",
     {"MP3 MPEG Layer-3 Audio (*.mp3)", "AAC Advenced Audio Codec (*.aac)",
      "M4A MPEG-4 Audio (*.m4a)", "WMA - Windows Meida Audio (*.wma)",
      "WAV - Waveform Audio (*.wav)", "OGG Vorbis Audio Codec (*.ogg)",
      "AC-3 Audio Codec (*.ac3)"}},
};

// Must stay defined after kVideoConverter: it copies that table's row lists while it is being
// built, and both are initialized in definition order within this file. Indexes 26 and 27 are the
// General Video and General Audio categories, the last two of its 28, so inserting or moving a
// category there shifts them. Through the catalogue's merge, these four categories overwrite cells
// 0 to 3. Category 1 keeps iPhone rows 2 to 4 behind the two MPEG-4 rows, while the ten General
// Video rows cover all six Apple TV rows of category 2.
const std::vector<TCategoryDef> kWmvMp4 = {
    {"Windows Meida Video", {"WMV Video(*.wmv)"}},
    {"MPEG-4 Video Formates", {"MPEG-4 Video(*.mp4)", "H.264/MPEG-4 AVC Video(*.mp4)"}},
    // The general video and audio categories offer the same rows as the video converter's.
    {"General Video formates", kVideoConverter[26].Rows},
    {"General Audio formates", kVideoConverter[27].Rows},
};

// Phones, the web and archives today: HEVC, AV1, VP9 with Opus, lossless audio, an MP4 that
// plays while it downloads, and the streams copied into another container.
const std::vector<TCategoryDef> kModern = {
    {"Modern Video and Audio",
     {"H.265/HEVC Video (*.mp4)", "AV1 Video (*.mkv)", "AV1 Video (*.mp4)",
      "WebM VP9 Video (*.webm)", "MP4 for the Web (*.mp4)", "FLAC Lossless Audio (*.flac)",
      "Opus Audio (*.opus)", "Apple Lossless Audio (*.m4a)",
      "Same Streams, MP4 Container (*.mp4)", "Same Streams, Matroska Container (*.mkv)"}},
};

// Rows 8 and 9 of the modern category, the two Same Streams entries, are the stream-copy rows. The
// test runs to the table's end, so rows appended after them would count as stream copies too.
constexpr int kFirstCopyRow = 8;

}  // namespace

// One category, which the catalogue places at index kModernCategory (28), right after the video
// converter table's 28 categories, so its codes run from 2800 to 2809.
std::span<const TCategoryDef> ModernCatalogue() { return kModern; }

// Splits the code back into a category (code / 100) and a row (code % 100). Example: 2808 gives 28
// and 8, so it is true, and 2809 is the last true code. 2810 fails the row-count test and 2807
// fails the first-row test. Codes such as 808 or -2808 (which gives -28) fail the category test.
bool IsStreamCopyCode(int code) {
  return code / 100 == kModernCategory && code % 100 >= kFirstCopyRow &&
         code % 100 < static_cast<int>(kModern[0].Rows.size());
}

// This span holds 28 categories, which kModernCategory relies on: the modern category is numbered
// right after them.
std::span<const TCategoryDef> VideoConverterCatalogue() { return kVideoConverter; }
std::span<const TCategoryDef> WmvMp4Catalogue() { return kWmvMp4; }

}  // namespace zanto::formats
