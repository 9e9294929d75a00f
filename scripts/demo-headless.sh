#!/usr/bin/env bash
# Runs the movie program under a virtual display with openbox, presses "[1] Open" and "[2] Play",
# saves a screenshot, closes the window and prints where the picture is.
# Usage: demo-headless.sh MOVIE_SAMPLE WORKDIR   (WORKDIR holds test.avi; the PNG goes there too)
set -euo pipefail
BIN=$(realpath "$1")
WORK=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=virtual-display.sh
. "$here/virtual-display.sh"

OPEN_LEFT=10
PLAY_LEFT=130
BUTTON_MIDDLE_X=50
BUTTON_MIDDLE_Y=26
PICTURE="$WORK/movie-sample.png"

APP_PID=
trap '[ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null; stop_virtual_display' EXIT
start_virtual_display "$WORK"
(cd "$WORK" && exec "$BIN") >"$WORK/movie-sample.log" 2>&1 &
APP_PID=$!

window_shown() { WIN=$(find_window "Movie Sample"); [ -n "$WIN" ] && xwininfo -id "$WIN" | grep -q IsViewable; }
wait_for window_shown || { echo "demo-headless: the window did not appear" >&2; cat "$WORK/movie-sample.log" >&2; exit 1; }
read -r OX OY < <(window_origin "$WIN")

press() { xdotool mousemove "$((OX + $1 + BUTTON_MIDDLE_X))" "$((OY + BUTTON_MIDDLE_Y))" click 1; }
press "$OPEN_LEFT"
press "$PLAY_LEFT"
# Let the video run for a moment: wait until the picture's middle is no longer black.
video_shown() {
  import -window root "$PICTURE" 2>/dev/null &&
    [ "$(convert "$PICTURE" -crop "40x40+$((OX + 270))+$((OY + 180))" +repage -format '%[fx:mean>0]' info:)" = 1 ]
}
wait_for video_shown || echo "demo-headless: the video did not appear; the picture shows the window without it" >&2
import -window root "$PICTURE"

close_window "$WIN"
ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
wait_for ended && { wait "$APP_PID" || true; APP_PID=; }
echo "Screenshot: $PICTURE"
