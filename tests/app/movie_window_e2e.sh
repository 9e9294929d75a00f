#!/usr/bin/env bash
# The movie program under a virtual display with openbox: window, buttons by position, the
# commands they send, the video in the window, the reason shown when test.avi is missing, and
# the exit status when the window closes.
# Usage: movie_window_e2e.sh MOVIE_SAMPLE TEST_AVI      (exit 77: tools missing, skipped)
set -uo pipefail
BIN=$(realpath "$1")
AVI=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=window_test_harness.sh
. "$here/window_test_harness.sh"
require_tools Xvfb openbox xdotool xwininfo xprop import convert compare
# shellcheck source=../../scripts/virtual-display.sh
. "$here/../../scripts/virtual-display.sh"

begin_window_test stop_virtual_display

cp "$AVI" "$work/test.avi"
start_virtual_display "$work" || exit 1
(cd "$work" && WINMM_TRACE="$work/trace.txt" exec "$BIN") >"$work/app.log" 2>&1 &
APP_PID=$!

window_shown() { WIN=$(find_window "Movie Sample"); [ -n "$WIN" ] && xwininfo -id "$WIN" | grep -q IsViewable; }
wait_for window_shown || { fail "the window did not appear"; cat "$work/app.log"; exit 1; }
read -r OX OY < <(window_origin "$WIN")

# --- the window ------------------------------------------------------------------------------
info=$(xwininfo -id "$WIN")
check "title" grep -q '"Movie Sample"' <<<"$info"
check "client width 636" grep -q 'Width: 636$' <<<"$info"
check "client height 400" grep -q 'Height: 400$' <<<"$info"
hints=$(xprop -id "$WIN" WM_NORMAL_HINTS _MOTIF_WM_HINTS _NET_WM_ALLOWED_ACTIONS _NET_WM_ICON WM_CLASS)
check "fixed size" grep -q 'minimum size: 636 by 400' <<<"$hints"
check "fixed size (maximum)" grep -q 'maximum size: 636 by 400' <<<"$hints"
# flags functions|decorations; functions move|close; decorations border|title|menu.
check "frame hints: no minimize, maximize or sizing" grep -q '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0x1a' <<<"$hints"
check "window manager offers close" grep -q '_NET_WM_ACTION_CLOSE' <<<"$hints"
check "window manager offers no maximize" bash -c '! grep -q "_NET_WM_ACTION_MAXIMIZE" <<<"$0"' "$hints"
check "window manager offers no resize" bash -c '! grep -q "_NET_WM_ACTION_RESIZE" <<<"$0"' "$hints"
check "icon" grep -q 'Icon (32 x 32)' <<<"$hints"

shot() { import -window root "$1" 2>/dev/null; }
# Mean brightness (0..1) of a rectangle (left top width height, client coordinates) of a picture.
mean_of() { convert "$1" -crop "$4x$5+$((OX + $2))+$((OY + $3))" +repage -format '%[fx:mean]' info:; }
# Pixels that differ between two pictures inside the video rectangle.
VIDEO=(94 54 392 292)  # the video's rectangle, 4 pixels inside its edges
video_of() { convert "$1" -crop "${VIDEO[2]}x${VIDEO[3]}+$((OX + VIDEO[0]))+$((OY + VIDEO[1]))" +repage "$2"; }
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# --- the buttons, left to right -----------------------------------------------------------------
LEFTS=(10 130 250 368 498)
WIDTHS=(100 100 98 110 100)
shot "$work/window.png"
for i in "${!LEFTS[@]}"; do
  l=${LEFTS[$i]} w=${WIDTHS[$i]}
  check "button $((i + 1)) face at left $l, top 10" above "$(mean_of "$work/window.png" "$((l + 3))" 13 "$((w - 6))" 27)" 0.3
  check "black gap before button $((i + 1))" bash -c '[ "$0" = 0 ]' "$(mean_of "$work/window.png" "$((l - 4))" 10 3 33)"
  caption=$(convert "$work/window.png" -crop "${w}x33+$((OX + l))+$((OY + 10))" +repage -fuzz 25% -fill white \
    -opaque 'rgb(0,128,64)' -fill black +opaque white -format '%[fx:mean]' info:)
  check "button $((i + 1)) has a caption in (0,128,64)" above "$caption" 0.005
done

press() { xdotool mousemove "$((OX + $1 + 20))" "$((OY + 26))" click 1; }
trace_lines() { [ -f "$work/trace.txt" ] && wc -l <"$work/trace.txt" || echo 0; }
has_lines() { [ "$(trace_lines)" -ge "$1" ]; }
press_and_wait() { local want=$(($(trace_lines) + $2)); press "$1"; wait_for has_lines "$want" || fail "no command after pressing at $1"; }

two_shots() { shot "$work/a.png"; sleep 0.5; shot "$work/b.png"; video_of "$work/a.png" "$work/va.png"; video_of "$work/b.png" "$work/vb.png"; }
moving() { two_shots; [ "$(differing "$work/va.png" "$work/vb.png")" -gt 0 ] && above "$(mean_of "$work/b.png" "${VIDEO[@]}")" 0.05; }
still() { two_shots; [ "$(differing "$work/va.png" "$work/vb.png")" = 0 ] && above "$(mean_of "$work/b.png" "${VIDEO[@]}")" 0.05; }
black() { shot "$work/c.png"; [ "$(mean_of "$work/c.png" "${VIDEO[@]}")" = 0 ]; }

# --- pressing by position --------------------------------------------------------------------------
press_and_wait 130 2  # Play before Open
press_and_wait 10 1   # Open
press_and_wait 130 2  # Play
WAIT_TRIES=20 wait_for moving && echo "ok: playing pictures change and are not black" || fail "video does not play"
press_and_wait 250 1  # Pause
WAIT_TRIES=20 wait_for still && echo "ok: paused pictures stay" || fail "video does not pause"
press_and_wait 368 1  # Resume
WAIT_TRIES=20 wait_for moving && echo "ok: resumed pictures change" || fail "video does not resume"
press_and_wait 498 1  # Close
WAIT_TRIES=20 wait_for black && echo "ok: closed video leaves the rectangle black" || fail "rectangle not black after close"
press_and_wait 10 1   # Open again after Close
kill -0 "$APP_PID" 2>/dev/null && echo "ok: still running" || fail "the program ended"

# --- test.avi missing: the window says why nothing plays -------------------------------------------
# The reason stands in the video's rectangle as light text on the dark slate (48,48,64).
share_of() {  # share_of PICTURE COLOUR [FUZZ]: the share of the video rectangle's pixels near that colour
  convert "$1" -crop "${VIDEO[2]}x${VIDEO[3]}+$((OX + VIDEO[0]))+$((OY + VIDEO[1]))" +repage -fuzz "${3:-0}" \
    -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:mean]' info:
}
reason_shown() {
  shot "$work/m.png"
  above "$(share_of "$work/m.png" 'rgb(48,48,64)')" 0.6 && above "$(share_of "$work/m.png" white 25%)" 0.002
}
press_and_wait 498 1  # Close
rm "$work/test.avi"
press_and_wait 10 1   # Open: no test.avi
WAIT_TRIES=20 wait_for reason_shown && echo "ok: the rectangle says why nothing plays" ||
  fail "no reason in the rectangle after Open without test.avi"
press_and_wait 130 2  # Play: nothing opened, the reason stays
WAIT_TRIES=20 wait_for reason_shown && echo "ok: the reason stays after Play" || fail "the reason went away after Play"
check "the trace names the missing file" grep -qP '\t275\tno such file: .*/test\.avi$' "$work/trace.txt"

xid=$((WIN))
expected=$(printf '%s\n' \
  "put mymovie window client at 90 50 400 300 " "play mymovie" \
  "open \"test.avi\" type AVIvideo  alias mymovie style child parent $xid" \
  "put mymovie window client at 90 50 400 300 " "play mymovie" \
  "pause mymovie" "resume mymovie" "close mymovie" \
  "open \"test.avi\" type AVIvideo  alias mymovie style child parent $xid" "close mymovie" \
  "open \"test.avi\" type AVIvideo  alias mymovie style child parent $xid" \
  "put mymovie window client at 90 50 400 300 " "play mymovie")
actual=$(cut -f1 "$work/trace.txt")
check "command texts in order" bash -c '[ "$0" = "$1" ]' "$expected" "$actual"
results=$(cut -f2 "$work/trace.txt" | tr '\n' ' ')
check "Play before Open fails, later commands succeed" bash -c '[[ "$0" =~ ^[1-9][0-9]*\ [1-9][0-9]*\ (0\ ){8} ]]' "$results"
check "Open without test.avi is 275, then Play finds no device" bash -c '[[ "$0" =~ \ 0\ 275\ 263\ 263\ $ ]]' "$results"
[ "$failures" = 0 ] || { echo "trace:"; cat "$work/trace.txt"; }

# --- closing the window ends the program with status 0 -------------------------------------------------
close_window "$WIN"
ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
if wait_for ended; then
  wait "$APP_PID"; status=$?; APP_PID=
  check "exit status 0 after closing the window" [ "$status" = 0 ]
else
  fail "the program did not end when its window closed"
fi
[ -s "$work/app.log" ] && { echo "program output:"; cat "$work/app.log"; }
echo "$failures failure(s)"
[ "$failures" = 0 ]
