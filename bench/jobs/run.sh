#!/usr/bin/env bash
# A batch of eight files: the command-line converter with --jobs 2 against the ffmpeg program
# converting the same eight files one after another, side by side, alternating. Prints per
# format the median wall time of each side, the ratio ours/ffmpeg and the peak memory of ours
# (the whole batch in one process) and of one ffmpeg run.
#
#   bench/jobs/run.sh [BUILD_DIR] [RUNS] [JOBS]     (defaults: build, 3, 2)
#
# Sources: eight 30 s 640x480 30 fps H.264 + AAC clips made once with the ffmpeg program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../common.sh
source "$root/bench/common.sh"
bench_setup "${1:-$root/build}" zanto-convert /tmp/zanto-jobs-bench
runs=${2:-3}
jobs=${3:-2}
convert=$build/bin/zanto-convert
mkdir -p "$work/src"
sources=()
for i in 0 1 2 3 4 5 6 7; do
  src=$work/src/clip$i.mp4
  if [ ! -s "$src" ]; then
    ffmpeg -nostdin -hide_banner -loglevel error -y \
      -f lavfi -i "testsrc2=size=640x480:rate=30:duration=30" \
      -f lavfi -i "sine=frequency=$((300 + 50 * i)):sample_rate=48000:duration=30" -ac 2 \
      -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$src.tmp.mp4"
    mv "$src.tmp.mp4" "$src"
  fi
  sources+=("$src")
done

# name | catalogue code | output extension | the ffmpeg program's options for the same work
cases=(
  "wmv|205|wmv|-c:v wmv2 -r 29.97 -s 640x480 -b:v 1000k -c:a wmav2 -ac 2 -ar 44100 -b:a 128k"
  "ipod_mpeg4|2|mp4|-f ipod -c:v mpeg4 -r 29.97 -s 320x240 -b:v 2500k -c:a aac -ac 2 -ar 44100 -b:a 160k"
)

# The ffmpeg program on every source in turn, as a user's shell loop would run it.
their_batch() {
  local ext=$1 theirs=$2 src
  for src in "${sources[@]}"; do
    # shellcheck disable=SC2086
    ffmpeg -nostdin -y -loglevel error -i "$src" $theirs "$work/theirs/$(basename "$src" .mp4).$ext"
  done
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores, --jobs $jobs, $runs runs"
printf "%-11s %8s %9s %7s %13s %16s\n" format ours_s ffmpeg_s ratio ours_peak_MB ffmpeg_peak_MB
for entry in "${cases[@]}"; do
  IFS='|' read -r name code ext theirs <<<"$entry"
  ours_times=() their_times=() ours_mem=()
  for ((r = 0; r < runs; r++)); do
    rm -rf "$work/out" "$work/theirs" "$work/settings.ini"
    mkdir -p "$work/theirs"
    read -r t m < <(measure "$convert" --settings "$work/settings.ini" --format "$code" \
      --jobs "$jobs" --output-dir "$work/out" "${sources[@]}")
    ours_times+=("$t")
    ours_mem+=("$m")
    read -r t _ < <(measure bash -c "sources=(${sources[*]}); work=$work; $(declare -f their_batch); their_batch $ext '$theirs'")
    their_times+=("$t")
  done
  # One ffmpeg run's peak: the loop's children are not counted by GNU time's %M.
  # shellcheck disable=SC2086
  read -r _ their_mem < <(measure ffmpeg -nostdin -y -loglevel error -i "${sources[0]}" $theirs "$work/theirs/one.$ext")
  ours=$(printf "%s\n" "${ours_times[@]}" | median)
  theirs_s=$(printf "%s\n" "${their_times[@]}" | median)
  mem=$(printf "%s\n" "${ours_mem[@]}" | median)
  awk -v n="$name" -v o="$ours" -v t="$theirs_s" -v m="$mem" -v tm="$their_mem" \
    'BEGIN {printf "%-11s %8.2f %9.2f %7.2f %13.1f %16.1f\n", n, o, t, o / t, m / 1024, tm / 1024}'
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
