#!/usr/bin/env bash
# Benchmarks of the movie program under a virtual display with openbox (figures, not tests):
#   1. time from process start to the mapped window (median of RUNS runs);
#   2. CPU seconds to play test.avi in the window, against gst-launch-1.0 playbin of the same
#      file with the same sinks (videoconvert ! videoscale ! ximagesink at 400x300, same audio sink).
# Usage: movie_bench.sh MOVIE_SAMPLE TEST_AVI [RUNS]
set -euo pipefail
BIN=$(realpath "$1")
AVI=$(realpath "$2")
RUNS=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../scripts/virtual-display.sh"

VIDEO_SECONDS=10        # length of the test video
END_MARGIN_SECONDS=1    # wait past the end so the whole file has played
CLK_TCK=$(getconf CLK_TCK)
work=$(mktemp -d)
APP_PID=
trap '[ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null; stop_virtual_display; rm -rf "$work"' EXIT
cp "$AVI" "$work/test.avi"
start_virtual_display "$work"

window_shown() { WIN=$(find_window "Movie Sample"); [ -n "$WIN" ] && xwininfo -id "$WIN" | grep -q IsViewable; }
ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
start_app() { (cd "$work" && exec "$BIN") >/dev/null 2>&1 & APP_PID=$!; }
stop_app() { close_window "$WIN"; wait_for ended; wait "$APP_PID" || true; APP_PID=; }
cpu_seconds() { awk -v t="$CLK_TCK" '{ printf "%.2f", ($14 + $15) / t }' "/proc/$1/stat"; }

# --- 1. start to mapped window ---------------------------------------------------------------------
WAIT_STEP=0.005 WAIT_TRIES=2000
times=()
for ((r = 0; r < RUNS; r++)); do
  t0=$(date +%s%N)
  start_app
  wait_for window_shown
  t1=$(date +%s%N)
  times+=($(((t1 - t0) / 1000000)))
  stop_app
done
WAIT_STEP=0.1 WAIT_TRIES=100
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "start to mapped window: median ${median} ms over $RUNS runs (${times[*]} ms)"

# --- 2. CPU to play the file -------------------------------------------------------------------------
start_app
wait_for window_shown
read -r OX OY < <(window_origin "$WIN")
xdotool mousemove $((OX + 60)) $((OY + 26)) click 1
xdotool mousemove $((OX + 180)) $((OY + 26)) click 1
sleep $((VIDEO_SECONDS + END_MARGIN_SECONDS))
app_cpu=$(cpu_seconds "$APP_PID")
stop_app

# The same audio sink choice as the multimedia library: the default output, else a timed silent sink.
if gst-launch-1.0 -q audiotestsrc num-buffers=1 ! autoaudiosink >/dev/null 2>&1; then audio=autoaudiosink
else audio="fakesink sync=true"; fi
TIMEFORMAT='%U %S'
gst_cpu=$( { time gst-launch-1.0 -q playbin uri="file://$work/test.avi" \
  video-sink="videoconvert ! videoscale ! video/x-raw,width=400,height=300 ! ximagesink force-aspect-ratio=false" \
  audio-sink="$audio" >/dev/null 2>&1; } 2>&1 | tail -n1 | awk '{ printf "%.2f", $1 + $2 }')
ratio=$(awk -v a="$app_cpu" -v g="$gst_cpu" 'BEGIN { if (g > 0) printf "%.2f", a / g; else print "n/a" }')
echo "CPU to play test.avi: movie-sample ${app_cpu} s, gst-launch-1.0 playbin ${gst_cpu} s, ratio ${ratio} (audio sink: $audio)"
