# Shared by the benchmark scripts (sourced, not run).

# make_1080p_source FILE: 30 s of 1920x1080 30 fps H.264 + AAC stereo made with the ffmpeg
# program, once; an existing file is reused.
make_1080p_source() {
  local src=$1
  [ -s "$src" ] && return 0
  echo "making the 30 s 1080p source..." >&2
  ffmpeg -nostdin -hide_banner -loglevel error -y \
    -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=30 \
    -f lavfi -i sine=frequency=440:sample_rate=48000:duration=30 -ac 2 \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -b:v 8M -c:a aac -b:a 192k -shortest "$src.tmp.mp4"
  mv "$src.tmp.mp4" "$src"
}

# bench_setup BUILD_DIR TARGET WORK_DIR: builds TARGET in BUILD_DIR and makes the work folder
# (ZANTO_BENCH_DIR instead of WORK_DIR when set); sets build and work for the caller.
# shellcheck disable=SC2034  # build and work are the calling script's
bench_setup() {
  build=$1
  cmake --build "$build" --target "$2" >/dev/null
  work=${ZANTO_BENCH_DIR:-$3}
  mkdir -p "$work"
}

# measure COMMAND...: runs it under GNU time with its output in $work (the caller's work
# folder) and prints "seconds peak_kb"; a failure is reported on standard error with the
# command's own messages.
# shellcheck disable=SC2154  # $work is the calling script's folder
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" ||
    { echo "failed: $*" >&2; cat "$work/stderr.txt" >&2; }
  tail -1 "$work/time.txt"
}

# median: the median of the numbers on standard input, one a line.
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
