#!/usr/bin/env bash
# Benchmarks of the movie program under a virtual display with openbox (figures, not tests):
#   1. time from process start to the mapped window (RUNS samples: median, min, max);
#   2. CPU seconds to play test.avi, against gst-launch-1.0 playbin of the same file with the same
#      sinks (videoconvert ! videoscale ! ximagesink at 400x300, same audio sink). Both sides are
#      measured over the same window of WINDOW_SECONDS from the moment playback is asked for (the
#      program: the Open and Play clicks in its running window; playbin: its launch), RUNS samples
#      taken in turn, alternating which side goes first; medians, min and max, and the ratio of
#      each round's pair.
# Usage: movie_bench.sh MOVIE_SAMPLE TEST_AVI [RUNS]
set -euo pipefail
BIN=$(realpath "$1")
AVI=$(realpath "$2")
RUNS=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../scripts/virtual-display.sh"

VIDEO_SECONDS=10        # length of the test video
END_MARGIN_SECONDS=1    # past the end, so the whole file plays inside the window
WINDOW_SECONDS=$((VIDEO_SECONDS + END_MARGIN_SECONDS))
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
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
ticks_to_seconds() { awk -v n="$1" -v t="$CLK_TCK" 'BEGIN { printf "%.2f", n / t }'; }
# "median M (min A, max B)" of the numbers given.
spread() {
  printf '%s\n' "$@" | sort -g | awk -v fmt="${SPREAD_FORMAT:-%.2f}" '{ a[NR] = $1 }
    END { m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
          printf "median " fmt " (min " fmt ", max " fmt ")", m, a[1], a[NR] }'
}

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
echo "start to mapped window over $RUNS runs: $(SPREAD_FORMAT=%d spread "${times[@]}") ms (${times[*]} ms)"

# --- 2. CPU to play the file -------------------------------------------------------------------------
# The same audio sink choice as the multimedia library: the default output, else a timed silent sink.
if gst-launch-1.0 -q audiotestsrc num-buffers=1 ! autoaudiosink >/dev/null 2>&1; then audio=autoaudiosink
else audio="fakesink sync=true"; fi

# The program's CPU from the clicks that open and play the file to the end of the window (in SAMPLE).
app_sample() {
  start_app
  wait_for window_shown
  local ox oy before after
  read -r ox oy < <(window_origin "$WIN")
  before=$(cpu_ticks "$APP_PID")
  xdotool mousemove $((ox + 60)) $((oy + 26)) click 1
  xdotool mousemove $((ox + 180)) $((oy + 26)) click 1
  sleep "$WINDOW_SECONDS"
  after=$(cpu_ticks "$APP_PID")
  stop_app
  SAMPLE=$(ticks_to_seconds $((after - before)))
}

# playbin's CPU from its launch to its end, or to the end of the window if it is still playing then
# (timeout ends it; its time still counts, as timeout waits for it). In SAMPLE.
gst_sample() {
  local TIMEFORMAT='%U %S'
  SAMPLE=$({ time timeout "$WINDOW_SECONDS" gst-launch-1.0 -q playbin uri="file://$work/test.avi" \
      video-sink="videoconvert ! videoscale ! video/x-raw,width=400,height=300 ! ximagesink force-aspect-ratio=false" \
      audio-sink="$audio" >/dev/null 2>&1 || true; } 2>&1 | tail -n1 | awk '{ printf "%.2f", $1 + $2 }')
}

app_cpu=() gst_cpu=() ratios=()
for ((r = 0; r < RUNS; r++)); do
  if ((r % 2 == 0)); then app_sample; a=$SAMPLE; gst_sample; g=$SAMPLE
  else gst_sample; g=$SAMPLE; app_sample; a=$SAMPLE; fi
  app_cpu+=("$a") gst_cpu+=("$g")
  ratios+=("$(awk -v a="$a" -v g="$g" 'BEGIN { if (g > 0) printf "%.2f", a / g; else print "inf" }')")
done
echo "CPU over the same ${WINDOW_SECONDS} s window, $RUNS rounds (audio sink: $audio):"
echo "  movie-sample            $(spread "${app_cpu[@]}") s (${app_cpu[*]})"
echo "  gst-launch-1.0 playbin  $(spread "${gst_cpu[@]}") s (${gst_cpu[*]})"
echo "  ratio per round         $(spread "${ratios[@]}") (${ratios[*]})"
