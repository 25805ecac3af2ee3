#!/usr/bin/env bash
# corpus-check.sh DIR [OUTDIR] - converts every media file in DIR (not recursive) with
# zanto-convert into a few catalogue formats and checks each result against what the ffmpeg and
# ffprobe programs say about the source and the output.
#
#   DIR              folder of sources; files that are not media (README, images...) are skipped
#   OUTDIR           where results go: OUTDIR/<code>/ per format, OUTDIR/logs/ with the
#                    converter's messages (default: a new folder under ${TMPDIR:-/tmp})
#   ZANTO_CONVERT    converter to test (default: build/bin/zanto-convert of this repository)
#   CORPUS_FORMATS   catalogue codes to convert into (default "1 207 300": H.264 MP4, Xvid AVI,
#                    MP3 audio - one of each family)
#   CORPUS_TIMEOUT   seconds one conversion may take before it counts as hung (default 300)
#
# Prints one line per (file, format):  PASS|FAIL|REFUSED|SKIP  code  file  detail
# and ends with "N passed, M failed, K skipped". Exit status 0 only when nothing failed.
# Needs ffmpeg, ffprobe, python3 and coreutils' timeout. Conversions run one at a time.
set -u

SCRIPT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO_DIR=$(dirname "$SCRIPT_DIR")
ZC=${ZANTO_CONVERT:-$REPO_DIR/build/bin/zanto-convert}
FORMATS=${CORPUS_FORMATS:-"1 207 300"}
TIMEOUT=${CORPUS_TIMEOUT:-300}

# Tolerances.
AUDIO_DUR_TOL=0.050     # audio ends within 50 ms (plus one codec frame) of the source audio
UNEQUAL_SLACK=0.100     # extra allowance when the source's streams end at different times
AV_START_TOL=0.050      # audio and video of an output start together
DAR_TOL=0.01            # inner picture aspect within 1 %
BLACK_SHARE=0.5         # more than half of the frames black: cropdetect cannot be trusted

# Extensions we treat as media even when ffprobe cannot open the file: a damaged clip must be
# converted (or refused) like any other, not skipped as "not media".
MEDIA_EXT="3g2 3gp aac ac3 aif aifc aiff amr asf avi caf dv f4v flac flv m1v m2ts m2v m4a m4v mka
mkv mov mp2 mp3 mp4 mpeg mpg mpv mts mxf oga ogg ogv opus rm rmvb spx ts vob wav webm wma wmv"

die() { echo "corpus-check: $*" >&2; exit 2; }

# ---------------------------------------------------------------------------------------------
# python helpers: JSON and floating point are painful in bash, so these small commands do it.
# ---------------------------------------------------------------------------------------------
read -r -d '' PYHELP <<'PY'
import sys, json, math, re

def ratio(s, default=None):
    """'16:9' or '30000/1001' -> float; '0:1', '0/0', 'N/A' -> default."""
    m = re.match(r'^\s*(-?\d+(?:\.\d+)?)\s*[:/]\s*(\d+(?:\.\d+)?)\s*$', str(s or ''))
    if not m or float(m.group(1)) == 0 or float(m.group(2)) == 0:
        return default
    return float(m.group(1)) / float(m.group(2))

def hms(s):
    """Matroska's per-stream DURATION tag: '00:00:05.000000000' -> seconds."""
    m = re.match(r'^(\d+):(\d+):(\d+(?:\.\d+)?)$', str(s or '').strip())
    return int(m.group(1)) * 3600 + int(m.group(2)) * 60 + float(m.group(3)) if m else None

def num(s):
    try:
        v = float(s)
        return v if math.isfinite(v) else None
    except (TypeError, ValueError):
        return None

def rotation(st):
    for sd in st.get('side_data_list', []) or []:
        if 'rotation' in sd:
            return int(round(float(sd['rotation']))) % 360
    r = num((st.get('tags') or {}).get('rotate'))
    return int(round(r)) % 360 if r is not None else 0

def probe():
    """ffprobe -of json on stdin -> key=value lines about the first video and audio stream."""
    try:
        j = json.load(sys.stdin)
    except ValueError:
        j = {}
    fmt = j.get('format', {}) or {}
    fdur = num(fmt.get('duration'))
    out = {'format_name': fmt.get('format_name', ''), 'fdur': fdur, 'v': 0, 'a': 0}
    for st in j.get('streams', []) or []:
        kind = st.get('codec_type')
        # A cover picture is a one-frame "video" stream; it does not make a file a video.
        if kind == 'video' and (st.get('disposition') or {}).get('attached_pic'):
            continue
        if kind not in ('video', 'audio'):
            continue
        k = kind[0]
        if out[k]:
            continue
        out[k] = 1
        out[k + '_index'] = st.get('index')
        out[k + '_codec'] = st.get('codec_name', '?')
        dur = num(st.get('duration'))
        if dur is None:
            dur = hms((st.get('tags') or {}).get('DURATION'))
        if dur is None:
            dur = fdur
        out[k + '_dur'] = dur
        out[k + '_start'] = num(st.get('start_time'))
        if k == 'v':
            out['v_w'] = st.get('width')
            out['v_h'] = st.get('height')
            out['v_sar'] = ratio(st.get('sample_aspect_ratio'), 1.0)
            out['v_dar'] = ratio(st.get('display_aspect_ratio'))
            out['v_rot'] = rotation(st)
            out['v_fps'] = ratio(st.get('avg_frame_rate')) or ratio(st.get('r_frame_rate'))
        else:
            out['a_channels'] = st.get('channels')
            out['a_rate'] = st.get('sample_rate')
    for k, v in out.items():
        if v is None:
            v = ''
        elif isinstance(v, float):
            v = '%.6f' % v
        print('%s=%s' % (k, v))

def extent():
    """ffmpeg -f framecrc on stdin (one stream) -> 'frames span sum': the frames decoded, the
    time from the first to the end of the last, and the sum of their own durations (they differ
    when the timestamps jump)."""
    tb, frames, first, end, total = None, 0, None, None, 0
    for line in sys.stdin:
        if line.startswith('#tb'):
            tb = ratio(line.split(':', 1)[1])
            continue
        if line.startswith('#'):
            continue
        f = [x.strip() for x in line.split(',')]
        if len(f) < 4:
            continue
        pts, dur = int(f[2]), int(f[3])
        frames += 1
        total += dur
        first = pts if first is None else min(first, pts)
        end = pts + dur if end is None else max(end, pts + dur)
    span = (end - first) * tb if frames and tb else 0.0
    print('%d %.6f %.6f' % (frames, span, total * tb if tb else 0.0))

def calc():
    """Evaluates an arithmetic expression of our own making; prints floats with 6 decimals.
    On a malformed expression (a missing figure) it prints nothing, which every caller treats as
    "check not passed"."""
    names = {'__builtins__': {'abs': abs, 'max': max, 'min': min, 'round': round}}
    try:
        v = eval(sys.argv[2], names)
    except Exception as e:
        sys.stderr.write('corpus-check: cannot compute %r: %s\n' % (sys.argv[2], e))
        return
    print(int(v) if isinstance(v, bool) else ('%.6f' % v if isinstance(v, float) else v))

{'probe': probe, 'extent': extent, 'calc': calc}[sys.argv[1]]()
PY

# The system python starts in a few milliseconds; wrappers such as pyenv's shims take far longer,
# and we call python a few dozen times per conversion.
PYTHON=${PYTHON:-$(command -v /usr/bin/python3 || command -v python3)}
py() { "$PYTHON" -c "$PYHELP" "$@"; }
calc() { py calc "$*"; }
# is EXPR: true only when the (python) condition holds; a condition that cannot be computed is
# false, so checks are written as "this is fine" conditions and a missing figure fails them.
is() { [ "$(py calc "$*")" = 1 ]; }
ms() { py calc "round(($1) * 1000)"; }

# probe_into ARRAY FILE: fills the associative array with the probe() keys for FILE.
probe_into() {
  local -n _arr=$1
  local k v
  _arr=()
  while IFS='=' read -r k v; do _arr[$k]=$v; done < <(
    timeout "$TIMEOUT" ffprobe -v error -of json -show_format -show_streams -- "$2" 2>/dev/null |
      py probe)
}

# decoded_extent FILE STREAM_INDEX -> "frames span sum errors": what ffmpeg decodes from that
# stream, and how many error lines it printed on the way (a damaged source explains a lot).
# Timestamps are taken as decoded (passthrough), so nothing is dropped or duplicated.
decoded_extent() {
  local errs figures
  errs=$(mktemp)
  figures=$(timeout "$TIMEOUT" ffmpeg -nostdin -v error -noautorotate -i "$1" -map "0:$2" \
    -fps_mode passthrough -f framecrc - 2> "$errs" | py extent)
  echo "$figures $(grep -c . "$errs")"
  rm -f "$errs"
}

# crop_box FILE [STREAM] -> "w h black": cropdetect's final box (it grows over the whole clip, so
# the last line covers every frame) and the number of frames blackframe calls black. w/h are 0
# when cropdetect found no picture at all. The frames are measured as stored (no autorotation):
# the callers turn the result by the stream's rotation themselves.
crop_box() {
  local map=${2:-0:v:0}
  timeout "$TIMEOUT" ffmpeg -nostdin -hide_banner -noautorotate -i "$1" -map "$map" -an \
    -fps_mode passthrough \
    -vf cropdetect=limit=24:round=2,blackframe=amount=90:threshold=24 -f null - 2>&1 | awk '
      /crop=/   { if (match($0, / w:-?[0-9]+ h:-?[0-9]+ /)) {
                    split(substr($0, RSTART + 1, RLENGTH - 2), p, /[ :]/); w = p[2]; h = p[4] } }
      /pblack:/ { black++ }
      END       { if (w < 0 || h < 0) { w = 0; h = 0 }
                  printf "%d %d %d\n", w, h, black }'
}

# ---------------------------------------------------------------------------------------------
# format facts
# ---------------------------------------------------------------------------------------------
# The catalogue's preset file lies next to the converter; a format without video settings is
# audio-only (MP3, AAC, ...).
format_is_audio_only() {
  local ini
  ini=$(dirname "$ZC")/zantowmvmp4format.ini
  [ -f "$ini" ] || return 1
  ! awk -v sec="[formatInfo$1]" '
      $0 == sec { inside = 1; next }  /^\[/ { inside = 0 }
      inside && /^VideoEncoder=/ && $0 !~ /=(null)?\r?$/ { found = 1 }  END { exit !found }' "$ini"
}

# How the format fits the picture (lbox/full/pan), from the settings file the converter wrote.
format_zoom() {
  [ -f "$SETTINGS" ] || return 0
  awk -F= -v sec="[formatInfo$1]" '
      $0 == sec { inside = 1; next }  /^\[/ { inside = 0 }
      inside && $1 == "paraZoom" { print $2; exit }' "$SETTINGS" | tr -d '\r'
}

# ---------------------------------------------------------------------------------------------
# sources
# ---------------------------------------------------------------------------------------------
has_media_ext() {
  local ext=${1##*.}
  [ "$ext" != "$1" ] || return 1
  ext=$(printf '%s' "$ext" | tr 'A-Z' 'a-z')
  [[ " $(echo $MEDIA_EXT) " == *" $ext "* ]]
}

# is_media FILE: a known media extension, or anything ffprobe opens as audio/video - except the
# demuxers that accept any text or picture file.
is_media() {
  local -A p=()
  has_media_ext "$1" && return 0
  probe_into p "$1"
  case ${p[format_name]:-} in ''|tty|image2|*_pipe) return 1 ;; esac
  [ "${p[v]:-0}" = 1 ] || [ "${p[a]:-0}" = 1 ]
}

# analyse_source FILE: fills SRC with probe facts plus what ffmpeg really decodes:
#   v_frames/v_decoded, a_frames/a_decoded   frames and seconds decoded per stream: for pictures
#                                            first to last, for sound the samples (a timestamp
#                                            jump in the sound is no sound)
#   errors                                   error lines ffmpeg printed while decoding them
#   crop_w crop_h black                      picture box and black frame count (video only)
declare -A SRC=()
analyse_source() {
  local f=$1 n span sum errs
  probe_into SRC "$f"
  SRC[v_frames]=0; SRC[a_frames]=0; SRC[errors]=0
  if [ "${SRC[v]:-0}" = 1 ]; then
    read -r n span sum errs < <(decoded_extent "$f" "${SRC[v_index]}")
    SRC[v_frames]=${n:-0}; SRC[v_decoded]=${span:-0}; SRC[errors]=${errs:-0}
  fi
  if [ "${SRC[a]:-0}" = 1 ]; then
    read -r n span sum errs < <(decoded_extent "$f" "${SRC[a_index]}")
    SRC[a_frames]=${n:-0}; SRC[a_decoded]=${sum:-0}; SRC[errors]=$(( SRC[errors] + ${errs:-0} ))
  fi
  if [ "${SRC[v_frames]}" -gt 0 ]; then
    read -r SRC[crop_w] SRC[crop_h] SRC[black] < <(crop_box "$f" "0:${SRC[v_index]}")
  fi
}


# ---------------------------------------------------------------------------------------------
# one conversion
# ---------------------------------------------------------------------------------------------
PASSED=0; FAILED=0; SKIPPED=0
report() {   # report STATUS CODE FILE DETAIL
  printf '%-7s %-5s %s  %s\n' "$1" "$2" "$3" "$4"
  case $1 in PASS|REFUSED) PASSED=$((PASSED + 1)) ;; FAIL) FAILED=$((FAILED + 1)) ;;
             SKIP) SKIPPED=$((SKIPPED + 1)) ;; esac
}

# failure_message LOG NAME: the converter's line that names the file and says what went wrong
# (empty when there is none). Progress lines end in \r, so those become lines of their own.
failure_message() {
  tr '\r' '\n' < "$1" | grep -F -- "$2" |
    grep -Ei 'fail|error|invalid|cannot|unsupported|not |no ' | tail -n1 | cut -c1-200
}

# last_words LOG: the converter's last non-empty line, for failures it did not explain.
last_words() {
  tr '\r' '\n' < "$1" | grep -v '^[[:space:]]*$' | tail -n1 | cut -c1-200
}

# exit_reason RC: words for an exit status that is neither success nor an ordinary failure.
exit_reason() {
  case $1 in
    124|137) echo "hung: killed after ${TIMEOUT} s" ;;
    *) if [ "$1" -gt 128 ]; then echo "crashed: exit $1 (signal $(( $1 - 128 )))"; else echo "exit $1"; fi ;;
  esac
}

# new_files DIR BEFORE_LIST -> files in DIR that were not in the listing BEFORE_LIST
new_files() {
  comm -13 "$2" <(ls -1A "$1" 2>/dev/null | LC_ALL=C sort)
}

# The checks below collect their findings here: failures ';'-separated, facts ','-separated.
CHECK_FAIL=""; CHECK_INFO=""
fail() { CHECK_FAIL+="${CHECK_FAIL:+; }$*"; }
info() { CHECK_INFO+="${CHECK_INFO:+, }$*"; }

# check_output OUT AUDIO_ONLY CODE: every check of one converted file.
declare -A OUTP=()
check_output() {
  local out=$1 audio_only=$2 code=$3 err
  CHECK_FAIL=""; CHECK_INFO=""

  [ -s "$out" ] || { fail "output is empty"; return; }

  # Whatever ffmpeg stumbles over in our output, a player will too.
  err=$(timeout "$TIMEOUT" ffmpeg -nostdin -v error -xerror -i "$out" -f null - 2>&1 >/dev/null)
  local rc=$?
  if [ $rc -ne 0 ] || [ -n "$err" ]; then
    fail "ffmpeg decode errors in output (exit $rc): $(printf '%s' "$err" | head -n1 | cut -c1-120)"
  fi

  probe_into OUTP "$out"
  local want_v=0 want_a=${SRC[a_frames]:-0}
  [ "$audio_only" = 1 ] || want_v=${SRC[v_frames]:-0}
  [ "$want_v" -gt 0 ] && [ "${OUTP[v]:-0}" != 1 ] && fail "no video stream in output"
  [ "$want_a" -gt 0 ] && [ "${OUTP[a]:-0}" != 1 ] && fail "no audio stream in output"
  [ "${OUTP[v]:-0}" = 1 ] || [ "${OUTP[a]:-0}" = 1 ] || { fail "ffprobe finds no stream in output"; return; }

  check_duration "$audio_only"
  check_start
  if [ "$audio_only" != 1 ] && [ "${OUTP[v]:-0}" = 1 ] && [ "$want_v" -gt 0 ]; then
    check_aspect "$out" "$code"
  fi
}

# audio_frame_secs: length of one frame of the output's audio codec. Encoders round the stream
# up to whole frames, and MP3 (outside an .mp3 file's gapless header) keeps the encoder's start-up
# delay of about one frame, which ffprobe counts as length; the ffmpeg program's own MP3 and
# MP3-in-AVI files come out just as long.
audio_frame_secs() {
  local samples
  case ${OUTP[a_codec]:-} in
    mp3|mp2|mp1) samples=1152 ;;  aac) samples=1024 ;;  ac3|eac3) samples=1536 ;;
    opus) samples=960 ;;  pcm_*) samples=0 ;;  flac) samples=4608 ;;  *) samples=2048 ;;
  esac
  calc "$samples / ${OUTP[a_rate]:-44100}"
}

# check_stream_duration KIND K OUT TOL WHY: one output stream's length against the source's
# stream K (a/v). The source's length is ffprobe's stream duration; where ffmpeg decodes a
# different length, that counts as well: ffprobe may only have estimated it from the bit rate
# (ADTS AAC, AMR, MPEG-PS) or the file is cut short, and what decodes is what a converter can
# deliver. The detail names the nearer of the two.
check_stream_duration() {
  local kind=$1 k=$2 out=$3 tol=$4 why=$5 hdr dec src diff
  hdr=${SRC[${k}_dur]:-}; dec=${SRC[${k}_decoded]:-0}
  [ -n "$hdr" ] || hdr=$dec
  if [ -z "$out" ]; then fail "output $kind stream has no duration"; return; fi
  src=$hdr
  is "abs($out - $dec) < abs($out - $hdr)" && src=$dec
  diff=$(calc "$out - $src")
  local of="source $src"
  is "abs($hdr - $dec) <= 0.001" || of="source $src (ffprobe $hdr, decodes $dec)"
  if is "abs($diff) <= $tol"; then
    info "$kind $(printf '%.3f' "$out")/$(printf '%.3f' "$src") s"
  elif is "$diff < 0"; then
    fail "$kind duration short by $(calc "-($diff)") s: $out vs $of, tolerance $tol$why"
  else
    fail "$kind duration long by $diff s: $out vs $of, tolerance $tol$why"
  fi
}

# Output length against the source, stream by stream (ffprobe's stream durations; the format's
# duration when the container keeps none per stream): pictures within a frame, sound within
# 50 ms plus the codec's frame rounding.
check_duration() {
  local audio_only=$1 sv="" sa="" frame slack=0 why=""
  [ "$audio_only" != 1 ] && [ "${SRC[v_frames]:-0}" -gt 0 ] && sv=${SRC[v_decoded]}
  [ "${SRC[a_frames]:-0}" -gt 0 ] && sa=${SRC[a_decoded]}
  # "A frame" when the frame rate changes: the source's last picture lasts one source frame, and
  # resampling to the output rate may hold it for up to one output frame more. The ffmpeg
  # program itself turns a 6 s 25 fps clip into 6.073 s of 29.97 fps AVI, so one frame of
  # either rate alone would be stricter than the reference. A source frame is its nominal
  # period or, for clips that skip frames (old AVIs store "no change" frames as nothing), the
  # real average time between the pictures that decode.
  local sf=${SRC[v_fps]:-} of=${OUTP[v_fps]:-} period
  [ -n "$sf" ] || sf=25; [ -n "$of" ] || of=$sf
  period=$(calc "1.0 / $sf")
  if [ -n "$sv" ] && [ "${SRC[v_frames]}" -gt 1 ]; then
    period=$(calc "max(1.0 / $sf, $sv / ${SRC[v_frames]})")
  fi
  frame=$(calc "$period + 1.0 / $of")
  # When audio and video of the source end at different times, a converter closes each stream
  # near, not exactly at, the other's end (the last audio frame is padded or cut to sit with the
  # last picture, the muxer interleaves up to the longer one); a tenth of a second on top covers
  # that without hiding a lost scene.
  if [ -n "$sv" ] && [ -n "$sa" ] && ! is "abs($sv - $sa) <= $period"; then
    slack=$UNEQUAL_SLACK; why=" (source streams differ: v $sv, a $sa)"
  fi
  if [ -n "$sv" ] && [ "${OUTP[v]:-0}" = 1 ]; then
    check_stream_duration video v "${OUTP[v_dur]:-${OUTP[fdur]:-}}" "$(calc "$frame + $slack")" "$why"
  fi
  if [ -n "$sa" ] && [ "${OUTP[a]:-0}" = 1 ]; then
    check_stream_duration audio a "${OUTP[a_dur]:-${OUTP[fdur]:-}}" \
      "$(calc "$AUDIO_DUR_TOL + $(audio_frame_secs) + $slack")" "$why"
  fi
}

check_start() {
  [ "${OUTP[v]:-0}" = 1 ] && [ "${OUTP[a]:-0}" = 1 ] || return 0
  local vs=${OUTP[v_start]:-} as=${OUTP[a_start]:-}
  if is "abs($vs - $as) <= $AV_START_TOL"; then
    info "av start $(ms "$as - $vs") ms"
  else
    fail "audio/video start apart: v '$vs' s, a '$as' s"
  fi
}

# display_dar W H SAR ROT: shape of a W x H picture as shown, turned by a 90/270 rotation.
display_dar() {
  case $4 in 90|270) calc "$2 / ($1 * $3)" ;; *) calc "$1 * $3 / $2" ;; esac
}

# The picture must keep its shape. Letter-boxing puts it into the format's frame with black
# bars, so the shape we compare is the non-black box cropdetect finds, in display units, against
# the same box measured in the source: where the source has no bars that is its whole frame
# (width * SAR / height); where it has bars of its own (a film letter-boxed in a TV frame) they
# stay in the picture, and its inner box is what must survive. Both sides are measured alike, so
# dark picture edges do not count against the converter.
check_aspect() {
  local out=$1 code=$2 zoom reason=""
  zoom=$(format_zoom "$code")
  local sw=${SRC[v_w]:-0} sh=${SRC[v_h]:-0} cw=${SRC[crop_w]:-0} ch=${SRC[crop_h]:-0}
  if [ "$sw" -le 0 ] || [ "$sh" -le 0 ]; then reason="source size unknown"
  elif ! is "${SRC[black]:-0} <= $BLACK_SHARE * ${SRC[v_frames]}"; then
    reason="source mostly black (${SRC[black]}/${SRC[v_frames]} frames), cropdetect unreliable"
  elif [ "$cw" -le 0 ] || [ "$ch" -le 0 ]; then
    reason="cropdetect finds no picture box in the source"
  elif [ -n "$zoom" ] && [ "$zoom" != lbox ]; then
    reason="format fits the picture with zoom=$zoom, which does not keep the shape"
  fi
  if [ -n "$reason" ]; then info "aspect skipped: $reason"; return; fi

  # Display shapes of the source, turned when the clip is shown rotated.
  local sar=${SRC[v_sar]:-1} rot=${SRC[v_rot]:-0} src_dar inner_dar src_text
  src_dar=$(display_dar "$sw" "$sh" "$sar" "$rot")
  inner_dar=$(display_dar "$cw" "$ch" "$sar" "$rot")
  src_text="source ${sw}x${sh}"
  [ "$cw" = "$sw" ] && [ "$ch" = "$sh" ] || src_text+=" inner ${cw}x${ch}"
  [ "$rot" = 0 ] || src_text+=" rot $rot"
  [ "$sar" = 1.000000 ] || src_text+=" sar $(printf '%.4f' "$sar")"

  local ow=${OUTP[v_w]:-0} oh=${OUTP[v_h]:-0} osar=${OUTP[v_sar]:-1} orot=${OUTP[v_rot]:-0}
  local frame_dar osar_text
  frame_dar=$(display_dar "$ow" "$oh" "$osar" "$orot")
  osar_text="sar $(printf '%.4f' "$osar")$([ "$orot" = 0 ] || echo " rot $orot")"

  # A box that reaches neither pair of frame edges is the outline of bright content floating in
  # black (a logo), not a picture edge: its soft outline measures differently after scaling.
  # Then only a format whose frame has the source's shape can be judged, by the frame itself.
  if is "$cw < 0.98 * $sw and $ch < 0.98 * $sh"; then
    local text="frame ${ow}x${oh} ${osar_text}: dar $(printf '%.4f' "$frame_dar") vs ${src_text} $(printf '%.4f' "$src_dar")"
    if is "abs($frame_dar / $src_dar - 1) > $DAR_TOL"; then
      info "aspect skipped: content floats in black (${src_text}), cropdetect unreliable and the frame is another shape"
    else
      info "$text (content floats in black, frame compared)"
    fi
    return
  fi

  local bw bh dar
  read -r bw bh _ < <(crop_box "$out")
  if [ "${bw:-0}" -le 0 ] || [ "${bh:-0}" -le 0 ]; then
    fail "output picture is entirely black (cropdetect finds nothing)"; return
  fi
  dar=$(display_dar "$bw" "$bh" "$osar" "$orot")
  local text="inner ${bw}x${bh} of ${ow}x${oh} ${osar_text}: dar $(printf '%.4f' "$dar")"
  text+=" vs ${src_text} $(printf '%.4f' "$inner_dar") (frame $(printf '%.4f' "$frame_dar"))"
  if is "abs($dar / $inner_dar - 1) <= $DAR_TOL"; then
    info "$text"
  else
    fail "wrong DAR: $text, off by $(printf '%.1f' "$(calc "abs($dar / $inner_dar - 1) * 100")")%"
  fi
}

# convert_one FILE CODE: one conversion, judged and reported.
convert_one() {
  local src=$1 code=$2 name dir log before rc audio_only=0 decodes
  name=$(basename "$src")
  dir=$OUTDIR/$code
  log=$OUTDIR/logs/$code/$name.log
  mkdir -p "$dir" "$(dirname "$log")"
  format_is_audio_only "$code" && audio_only=1

  # What would ffmpeg make of it? The streams this format can carry must decode, at least one.
  decodes=${SRC[a_frames]:-0}
  [ "$audio_only" = 1 ] || decodes=$(( decodes + ${SRC[v_frames]:-0} ))

  before=$(mktemp "$OUTDIR/.before.XXXXXX")
  ls -1A "$dir" | LC_ALL=C sort > "$before"
  timeout -k 10 "$TIMEOUT" "$ZC" --settings "$SETTINGS" --format "$code" --output-dir "$dir" \
    -- "$src" < /dev/null > "$log" 2>&1
  rc=$?
  local -a made=()
  mapfile -t made < <(new_files "$dir" "$before")
  rm -f "$before"

  if [ "$decodes" -eq 0 ]; then
    # ffmpeg decodes nothing here: the converter has to say so, fail the file and leave no
    # empty file behind.
    local msg f empty=""
    msg=$(failure_message "$log" "$name")
    for f in "${made[@]}"; do [ -s "$dir/$f" ] || empty+=" $f"; done
    if [ $rc -eq 0 ]; then
      report FAIL "$code" "$name" "converted (exit 0, made: ${made[*]:-nothing}) although ffmpeg decodes no stream"
    elif [ $rc -ge 124 ]; then
      report FAIL "$code" "$name" "$(exit_reason $rc) instead of refusing (ffmpeg decodes no stream)"
    elif [ -n "$empty" ]; then
      report FAIL "$code" "$name" "refused but left empty output:$empty"
    elif [ -z "$msg" ]; then
      report FAIL "$code" "$name" "exit $rc without a message naming the file; last output: $(last_words "$log")"
    else
      report REFUSED "$code" "$name" "refused, as ffmpeg (exit $rc): $msg"
    fi
    return
  fi

  if [ $rc -ne 0 ]; then
    local why
    why=$(failure_message "$log" "$name"); [ -n "$why" ] || why=$(last_words "$log")
    report FAIL "$code" "$name" "$(exit_reason $rc): $why"
    return
  fi
  if [ ${#made[@]} -ne 1 ]; then
    report FAIL "$code" "$name" "exit 0 but ${#made[@]} new files in $dir: ${made[*]:-none}"
    return
  fi
  check_output "$dir/${made[0]}" "$audio_only" "$code"
  if [ -n "$CHECK_FAIL" ]; then
    [ "${SRC[errors]:-0}" = 0 ] || CHECK_FAIL+=" [ffmpeg reports ${SRC[errors]} decode errors in the source]"
    report FAIL "$code" "$name" "$CHECK_FAIL"
  else
    report PASS "$code" "$name" "$CHECK_INFO"
  fi
}

describe_source() {
  local d=""
  [ "${SRC[v]:-0}" = 1 ] && d+="video ${SRC[v_codec]} ${SRC[v_w]}x${SRC[v_h]} sar ${SRC[v_sar]} rot ${SRC[v_rot]}: ${SRC[v_frames]} frames decode, ${SRC[v_decoded]:-0} s (ffprobe ${SRC[v_dur]:-?} s); "
  [ "${SRC[a]:-0}" = 1 ] && d+="audio ${SRC[a_codec]} ${SRC[a_channels]}ch ${SRC[a_rate]} Hz: ${SRC[a_decoded]:-0} s decode (ffprobe ${SRC[a_dur]:-?} s)"
  [ -n "$d" ] || d="ffprobe finds no audio or video"
  [ "${SRC[errors]:-0}" = 0 ] || d+="; ${SRC[errors]} decode error lines"
  echo "$d"
}

# ---------------------------------------------------------------------------------------------
main() {
  [ $# -ge 1 ] && [ $# -le 2 ] || die "usage: corpus-check.sh DIR [OUTDIR]"
  local in=$1
  [ -d "$in" ] || die "$in is not a folder"
  [ -x "$ZC" ] || die "converter not found: $ZC (set ZANTO_CONVERT)"
  for t in ffmpeg ffprobe "$PYTHON" timeout; do
    command -v $t > /dev/null || die "'$t' is missing"
  done
  OUTDIR=${2:-$(mktemp -d "${TMPDIR:-/tmp}/corpus-check.XXXXXX")}
  mkdir -p "$OUTDIR" || die "cannot create $OUTDIR"
  OUTDIR=$(cd "$OUTDIR" && pwd)
  # A settings file of our own: the run starts from the program's defaults and never touches the
  # user's or the build folder's settings.
  SETTINGS=$OUTDIR/settings.ini
  rm -f "$SETTINGS"
  trap 'rm -f "$SETTINGS"' EXIT
  echo "# converter $ZC, formats $FORMATS, results in $OUTDIR"

  local f name code
  while IFS= read -r -d '' f; do
    name=$(basename "$f")
    case $name in .*) continue ;; esac
    if ! is_media "$f"; then
      report SKIP - "$name" "not a media file"
      continue
    fi
    analyse_source "$f"
    echo "# $name: $(describe_source)"
    for code in $FORMATS; do
      convert_one "$f" "$code"
    done
  done < <(find "$in" -mindepth 1 -maxdepth 1 -type f -print0 | LC_ALL=C sort -z)

  if [ "$SKIPPED" -gt 0 ]; then
    echo "$PASSED passed, $FAILED failed, $SKIPPED skipped"
  else
    echo "$PASSED passed, $FAILED failed"
  fi
  [ "$FAILED" -eq 0 ]
}

main "$@"
