#!/usr/bin/env bash
# The installation as a package stages it (cmake --install with DESTDIR): every file in its
# place, the desktop files accepted by their validators, and the installed programs working
# from there alone, with their settings in the user's configuration folder.
#   staged_install.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1 app_id=$2 version=$3

tmp=$(mktemp -d)
watcher=""
program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  [ -n "$watcher" ] && kill "$watcher" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

DESTDIR=$tmp/stage cmake --install "$build" --prefix /usr >/dev/null
root=$tmp/stage/usr
data=$root/share/zanto-converter

for f in bin/zanto-converter bin/zanto-convert \
         share/zanto-converter/zantowmvmp4format.ini \
         share/zanto-converter/zantowmvmp4converter.default.ini \
         share/zanto-converter/sample.mp4 \
         share/zanto-converter/skin/wmvmp4cover.jpg \
         share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$app_id.svg share/man/man1/zanto-convert.1; do
  [ -f "$root/$f" ] || fail "$f is not installed"
done
for size in 48 128 256; do
  png=$root/share/icons/hicolor/${size}x$size/apps/$app_id.png
  got=$(ffprobe -v error -show_entries stream=width,height -of csv=p=0 "$png" 2>/dev/null || true)
  [ "$got" = "$size,$size" ] || fail "icon $png is '$got', not $size,$size"
done

# The desktop files as the desktop reads them.
desktop=$root/share/applications/$app_id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry names another icon"
grep -q '^Exec=zanto-converter .*%F' "$desktop" || fail "Exec takes no file list"
metainfo=$root/share/metainfo/$app_id.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the release is not $version"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo launches another desktop entry"

# The manual page describes every option --help names.
man_text=$(sed 's/\\-/-/g' "$root/share/man/man1/zanto-convert.1")
for option in $("$root/bin/zanto-convert" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$option" <<<"$man_text" || fail "the manual page does not describe $option"
done

# The programs run from the staged tree as a user runs them: a home of their own, nothing of
# the build folder on any path.
# A runtime folder of its own: the window program must not hand its start over to a copy that
# runs elsewhere on this machine.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/runtime
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$HOME"
before=$(cd "$root" && find . | sort)
if "$root/bin/zanto-convert" --format 2 --output-dir "$tmp/out" "$data/sample.mp4" >"$tmp/convert.log" 2>&1; then
  out=$tmp/out/sample_\(new\).mp4
  probe() { ffprobe -v error -show_entries "$1" -of csv=p=0 "$2"; }
  [ "$(probe stream=codec_type,width,height "$out" | head -1)" = "video,320,240" ] ||
    fail "the converted clip is not a 320x240 video: $(probe stream=codec_type,width,height "$out")"
  probe stream=codec_type "$out" | grep -qx audio || fail "the converted clip has no sound"
  source_seconds=$(probe format=duration "$data/sample.mp4")
  output_seconds=$(probe format=duration "$out")
  awk -v a="$source_seconds" -v b="$output_seconds" 'BEGIN { d = a - b; exit !(d < 0.2 && d > -0.2) }' ||
    fail "the clip lasts $output_seconds s, its source $source_seconds s"
else
  fail "zanto-convert from the staged tree: $(cat "$tmp/convert.log")"
fi
[ -f "$XDG_CONFIG_HOME/zanto/zantowmvmp4converter.ini" ] ||
  fail "zanto-convert kept no settings in the user's configuration folder"
[ "$(cd "$root" && find . | sort)" = "$before" ] || fail "running the programs changed the installed tree"

# The window program starts from the staged tree: its first start copies the initial settings
# into the user's folder (written in place or renamed into place). The watch is up before
# the program starts, so no write is missed.
rm -rf "$XDG_CONFIG_HOME"
mkdir -p "$XDG_CONFIG_HOME/zanto"
mkfifo "$tmp/events"
inotifywait -m -e close_write,moved_to --format %f "$XDG_CONFIG_HOME/zanto" >"$tmp/events" 2>&1 &
watcher=$!
exec 3<"$tmp/events"
read -r -t 60 _ <&3 && read -r -t 60 _ <&3  # "Setting up watches." "Watches established."
"$root/bin/zanto-converter" >"$tmp/window.log" 2>&1 &
program=$!
written=""
while read -r -t 120 name <&3; do
  if [ "$name" = zantowmvmp4converter.ini ]; then written=yes; break; fi
done
if [ -n "$written" ] && kill -0 "$program" 2>/dev/null; then
  [ -s "$XDG_CONFIG_HOME/zanto/zantowmvmp4converter.ini" ] || fail "the window program's settings are empty"
else
  fail "the window program did not start from the staged tree: $(cat "$tmp/window.log")"
fi

# Nothing is read from the build folder. The catalogue's captions are built in, but a format's
# settings come from the format file: with the data folder moved away, format 2 must find no
# video settings anywhere (the build folder has them), and the conversion must be refused with
# a word on the missing settings instead of writing something else than the format says. The
# output is captured first: with pipefail, a grep that stops reading early would turn a found
# line into a failed pipeline.
# The window program is done with; it must not look for its folder while it is away.
kill "$program" 2>/dev/null
wait "$program" 2>/dev/null || true
program=""
sample_options() { "$root/bin/zanto-convert" --print-options --format 2 "$1" 2>/dev/null || true; }
options=$(sample_options "$data/sample.mp4")
grep -q "vcodec=mpeg4" <<<"$options" || fail "the staged format file gives format 2 no video: $options"
mv "$data" "$data.away"
options=$(sample_options "$data.away/sample.mp4")
if grep -q "vcodec=" <<<"$options"; then
  fail "zanto-convert found a format file outside the staged tree: $options"
fi
if "$root/bin/zanto-convert" --format 2 --output-dir "$tmp/away" "$data.away/sample.mp4" >"$tmp/away.log" 2>&1; then
  fail "zanto-convert converted without its format file: $(cat "$tmp/away.log")"
else
  grep -q "settings of format 2 are missing" "$tmp/away.log" ||
    fail "zanto-convert did not say the format's settings are missing: $(cat "$tmp/away.log")"
fi
[ -z "$(ls -A "$tmp/away" 2>/dev/null)" ] || fail "zanto-convert wrote a file without its format file"
mv "$data.away" "$data"

[ "$failures" -eq 0 ] && echo "staged install: all checks passed"
exit $((failures > 0))
