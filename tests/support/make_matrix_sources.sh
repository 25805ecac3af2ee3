#!/usr/bin/env bash
# Makes the source matrix: one short file for each kind of source that ordinary users bring,
# into the folder given (make_fixtures.sh calls it for fixtures/matrix). Each is about 1 s of a
# test pattern (testsrc2) and/or a tone; the names say what is special about them.
#
#   w426.mp4 w636.mp4 w854.mp4   H.264 at the widths of 240p, 360p and 480p web video
#   w853.mkv h271.mkv            odd sizes 853x480 and 480x271 (FFV1: H.264 takes no odd sizes)
#   tiny1x1.mkv tiny2x2.mkv      a one-pixel and a four-pixel picture
#   pal_16x15.mp4 pal_64x45.mp4  720x576 with DVD pixel shapes (4:3 and 16:9 pictures)
#   ntsc_32x27.mp4               720x480 at 30000/1001 with 16:9 NTSC pixels
#   rot90.mp4 rot270.mp4         640x360 phone video with a display matrix of a quarter turn
#   interlaced.mpg               interlaced MPEG-2 720x576 + MP2 in a program stream
#   vfr.mkv                      variable frame rate: 30 fps, then every third picture
#   h264_10bit.mkv hevc_10bit.mp4  10-bit H.264 and HEVC (hvc1)
#   yuv422p.mkv yuv444p.mkv rgb.mov  4:2:2 and 4:4:4 H.264, an RGB QuickTime Animation source
#   audio51.mp4                  5.1 AAC beside the picture
#   mono8k.mkv                   mono 8 kHz sound
#   hires.mkv                    96 kHz 24-bit PCM sound
#   twoaudio.mkv                 two audio tracks
#   noaudio.mp4                  no sound at all
#   audio_only.m4a               AAC, no picture
#   cover.mp3                    MP3 with a cover picture (an attached PNG "video" stream)
#   ts10.ts                      time stamps that start at 10 s
#   midgop.ts                    an MPEG-TS cut in the middle of a group of pictures
set -euo pipefail
out=${1:?usage: make_matrix_sources.sh OUTPUT_DIR}
mkdir -p "$out"

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
clip() {
  local name=$1; shift
  local tmp="$out/.tmp.$name"
  ff "$@" "$tmp"
  mv -f "$tmp" "$out/$name"
}
pattern() { echo "-f lavfi -i testsrc2=size=$1:rate=${2:-25}:duration=${3:-1}"; }
tone() { echo "-f lavfi -i sine=frequency=440:sample_rate=${1:-44100}:duration=${2:-1}"; }
h264=(-c:v libx264 -preset veryfast -pix_fmt yuv420p)
aac=(-c:a aac -b:a 96k -ac 2)

# shellcheck disable=SC2046  # the lavfi inputs are split into words on purpose
{
clip w426.mp4 $(pattern 426x240) $(tone) "${h264[@]}" "${aac[@]}" -shortest
clip w636.mp4 $(pattern 636x360) $(tone) "${h264[@]}" "${aac[@]}" -shortest
clip w854.mp4 $(pattern 854x480) $(tone) "${h264[@]}" "${aac[@]}" -shortest
# testsrc2 draws even sizes only: the odd ones are scaled from the next even size.
clip w853.mkv $(pattern 854x480) $(tone) -vf scale=853:480,setsar=1 -c:v ffv1 -pix_fmt yuv420p "${aac[@]}" -shortest
clip h271.mkv $(pattern 480x272) $(tone) -vf scale=480:271,setsar=1 -c:v ffv1 -pix_fmt yuv420p "${aac[@]}" -shortest
clip tiny1x1.mkv -f lavfi -i color=c=red:size=16x16:rate=25:duration=1,scale=1:1 $(tone) \
  -c:v ffv1 -pix_fmt yuv420p "${aac[@]}" -shortest
clip tiny2x2.mkv -f lavfi -i color=c=red:size=16x16:rate=25:duration=1,scale=2:2 $(tone) \
  -c:v ffv1 -pix_fmt yuv420p "${aac[@]}" -shortest
clip pal_16x15.mp4 $(pattern 720x576) $(tone 48000) -vf setsar=16/15 "${h264[@]}" "${aac[@]}" -shortest
clip pal_64x45.mp4 $(pattern 720x576) $(tone 48000) -vf setsar=64/45 "${h264[@]}" "${aac[@]}" -shortest
clip ntsc_32x27.mp4 $(pattern 720x480 30000/1001) $(tone 48000) -vf setsar=32/27 "${h264[@]}" \
  "${aac[@]}" -shortest
clip .land.mp4 $(pattern 640x360) $(tone) "${h264[@]}" "${aac[@]}" -shortest
clip rot90.mp4 -i "$out/.land.mp4" -c copy -metadata:s:v:0 rotate=90
clip rot270.mp4 -i "$out/.land.mp4" -c copy -metadata:s:v:0 rotate=270
rm -f "$out/.land.mp4"
clip interlaced.mpg $(pattern 720x576) $(tone 48000) -vf interlace -c:v mpeg2video -b:v 4M \
  -flags +ilme+ildct -top 1 -c:a mp2 -b:a 192k -shortest
clip vfr.mkv $(pattern 320x240 30) $(tone) -vf "select='lt(t,0.5)+not(mod(n,3))'" -fps_mode vfr \
  "${h264[@]}" "${aac[@]}" -shortest
clip h264_10bit.mkv $(pattern 640x360) $(tone) -c:v libx264 -preset veryfast -pix_fmt yuv420p10le \
  "${aac[@]}" -shortest
clip hevc_10bit.mp4 $(pattern 640x360) $(tone) -c:v libx265 -preset ultrafast -pix_fmt yuv420p10le \
  -x265-params log-level=error -tag:v hvc1 "${aac[@]}" -shortest
clip yuv422p.mkv $(pattern 640x360) $(tone) -c:v libx264 -preset veryfast -pix_fmt yuv422p \
  "${aac[@]}" -shortest
clip yuv444p.mkv $(pattern 640x360) $(tone) -c:v libx264 -preset veryfast -pix_fmt yuv444p \
  "${aac[@]}" -shortest
clip rgb.mov $(pattern 320x240) $(tone) -c:v qtrle -pix_fmt rgb24 -c:a pcm_s16le -shortest
clip audio51.mp4 $(pattern 320x240) $(tone 48000) "${h264[@]}" -c:a aac -b:a 256k \
  -af "pan=5.1|FL=c0|FR=c0|FC=c0|LFE=c0|BL=c0|BR=c0" -shortest
clip mono8k.mkv $(pattern 320x240) $(tone 8000) "${h264[@]}" -c:a pcm_s16le -ac 1 -shortest
clip hires.mkv $(pattern 320x240) $(tone 96000) "${h264[@]}" -c:a pcm_s24le -ac 2 -shortest
clip twoaudio.mkv $(pattern 320x240) $(tone) -f lavfi -i sine=frequency=880:duration=1 \
  -map 0:v -map 1:a -map 2:a "${h264[@]}" "${aac[@]}" -shortest
clip noaudio.mp4 $(pattern 320x240) "${h264[@]}"
clip audio_only.m4a $(tone) "${aac[@]}"
ff -f lavfi -i color=c=blue:size=300x300 -frames:v 1 "$out/.tmp.cover.png"
clip cover.mp3 $(tone) -i "$out/.tmp.cover.png" -map 0:a -map 1:v -c:a libmp3lame -b:a 96k \
  -c:v png -disposition:v attached_pic -id3v2_version 3
rm -f "$out/.tmp.cover.png"
clip ts10.ts $(pattern 320x240) $(tone) "${h264[@]}" "${aac[@]}" -shortest -output_ts_offset 10
# Two seconds with a key picture every second, then the first 40 % of the packets dropped: the
# file starts with the later pictures of a group, whose reference is gone.
clip .gop.ts $(pattern 320x240 25 2) $(tone 44100 2) "${h264[@]}" -g 25 -bf 0 "${aac[@]}" -shortest
size=$(stat -c %s "$out/.gop.ts")
tail -c +$(( (size * 4 / 10) / 188 * 188 + 1 )) "$out/.gop.ts" > "$out/.tmp.midgop.ts"
mv -f "$out/.tmp.midgop.ts" "$out/midgop.ts"
rm -f "$out/.gop.ts"
}
