#!/usr/bin/env bash
# Playback CPU of the multimedia library against GStreamer's own player, in the same run
# (figures, not a test). Each file plays to its end in a 400x300 window on a private Xvfb:
#   library   WINMM_PLAY (platform/winmm/tools/winmm_play.cpp): open with a parent window,
#             put the video window at 0 0 400 300, play wait, close
#   playbin   gst-launch-1.0 playbin with its default flags, the same video sinks
#             (videoconvert ! videoscale ! ximagesink, scaled to 400x300) and the same sound sink
# CPU is user + system seconds of the whole process, start-up included, as the shell's time
# reports it. Rounds alternate which side goes first; medians, min and max, and the ratio of
# each round's pair (library / playbin; the goal is at most 1.1).
# Files, both of which GStreamer's own player can play: 20 s of 640x480 MJPEG at 25 frames per
# second with PCM sound, and the 10 s uncompressed 32-bit test video
# (scripts/make-test-avi.sh --uncompressed: 320x240 at 15 frames per second, PCM).
# Usage: winmm_playback_bench.sh WINMM_PLAY [RUNS]     (e.g. build/bin/winmm_play 5)
set -euo pipefail
PLAY=$(realpath "$1")
RUNS=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
XVFB_PID=
trap '[ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; rm -rf "$work"' EXIT

gst-launch-1.0 -q -e avimux name=mux ! filesink location="$work/mjpeg.avi" \
  videotestsrc pattern=smpte horizontal-speed=4 num-buffers=500 ! video/x-raw,width=640,height=480,framerate=25/1 \
  ! jpegenc ! mux. \
  audiotestsrc wave=sine num-buffers=200 samplesperbuffer=2205 ! audio/x-raw,format=S16LE,rate=22050,channels=1 ! mux.
"$here/../scripts/make-test-avi.sh" --uncompressed "$work/raw32.avi" >/dev/null

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

# The library's choice of sound sink: the default output, else a silent sink in real time.
if gst-launch-1.0 -q audiotestsrc num-buffers=1 ! autoaudiosink >/dev/null 2>&1; then audio=autoaudiosink
else audio="fakesink sync=true"; fi

cpu_of() {  # cpu_of COMMAND...: prints the user + system seconds the command took
  local TIMEFORMAT='%U %S'
  { time "$@" >/dev/null 2>&1; } 2>&1 | tail -n1 | awk '{ printf "%.2f", $1 + $2 }'
}
library() { cpu_of "$PLAY" "$1" 400 300; }
playbin() {
  cpu_of gst-launch-1.0 -q playbin uri="file://$1" \
    video-sink="videoconvert ! videoscale ! video/x-raw,width=400,height=300 ! ximagesink force-aspect-ratio=false" \
    audio-sink="$audio"
}
# "median M (min A, max B)" of the numbers given.
spread() {
  printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 }
    END { m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
          printf "median %.2f (min %.2f, max %.2f)", m, a[1], a[NR] }'
}

echo "CPU seconds to play each file to its end, $RUNS rounds (sound sink: $audio):"
for file in mjpeg raw32; do
  lib=() gst=() ratios=()
  for ((r = 0; r < RUNS; r++)); do
    if ((r % 2 == 0)); then a=$(library "$work/$file.avi"); g=$(playbin "$work/$file.avi")
    else g=$(playbin "$work/$file.avi"); a=$(library "$work/$file.avi"); fi
    lib+=("$a") gst+=("$g")
    ratios+=("$(awk -v a="$a" -v g="$g" 'BEGIN { if (g > 0) printf "%.2f", a / g; else print "inf" }')")
  done
  echo "$file:"
  echo "  library (winmm_play)    $(spread "${lib[@]}") s (${lib[*]})"
  echo "  gst-launch-1.0 playbin  $(spread "${gst[@]}") s (${gst[*]})"
  echo "  ratio per round         $(spread "${ratios[@]}") (${ratios[*]})"
done
