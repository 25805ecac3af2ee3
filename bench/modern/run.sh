#!/usr/bin/env bash
# Today's encoders at 1080p: the command-line converter with the catalogue's HEVC and AV1 rows
# against the ffmpeg program doing the same work, side by side, alternating. Prints per case the
# median wall time of each, the ratio ours/ffmpeg and the speed against real time (source length
# / wall time; 1.0 or more means the conversion keeps up with playback).
#
#   bench/modern/run.sh [BUILD_DIR] [RUNS]     (defaults: build, 3)
#
# The source is the shared 30 s 1920x1080 30 fps H.264 + AAC clip (bench/common.sh); the rows
# keep its size and rate ("as source"), as their initial settings do.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../common.sh
source "$root/bench/common.sh"
bench_setup "${1:-$root/build}" zanto-convert /tmp/zanto-modern-bench
runs=${2:-3}
convert=$build/bin/zanto-convert
src=$work/source_1080p30.mp4
make_1080p_source "$src"
seconds=30

# name | catalogue code | output extension | the ffmpeg program's options for the same work
cases=(
  "hevc_mp4|2800|mp4|-c:v libx265 -preset ultrafast -x265-params log-level=error -b:v 2000k -tag:v hvc1 -c:a aac -b:a 128k"
  "av1_mkv|2801|mkv|-c:v libsvtav1 -preset 10 -b:v 2000k -c:a libopus -b:a 128k"
  "av1_mp4|2802|mp4|-c:v libsvtav1 -preset 10 -b:v 2000k -c:a aac -b:a 128k"
)

printf "%-10s %8s %9s %7s %14s %17s\n" case ours_s ffmpeg_s ratio ours_realtime ffmpeg_realtime
for entry in "${cases[@]}"; do
  IFS='|' read -r name code ext theirs <<<"$entry"
  ours_times=() their_times=()
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/out" "$work/settings.ini"
    read -r t _ < <(measure "$convert" --settings "$work/settings.ini" --format "$code" \
      --output-dir "$work/out" "$src")
    ours_times+=("$t")
    # shellcheck disable=SC2086
    read -r t _ < <(measure ffmpeg -nostdin -y -i "$src" $theirs "$work/theirs.$ext")
    their_times+=("$t")
  done
  ours=$(printf "%s\n" "${ours_times[@]}" | median)
  theirs_s=$(printf "%s\n" "${their_times[@]}" | median)
  awk -v n="$name" -v o="$ours" -v t="$theirs_s" -v s="$seconds" \
    'BEGIN {printf "%-10s %8.2f %9.2f %7.2f %14.2f %17.2f\n", n, o, t, o / t, s / o, s / t}'
done
