#!/usr/bin/env bash
# The Windows movie program under Wine, on a virtual display with openbox: the window, the buttons
# by position, hot-tracking, the exact command texts that reach the system's mciSendStringA (Wine's
# relay trace), the video in the window, the reason shown when test.avi is missing, and the exit
# status when the window closes.
# Usage: movie_window_wine_e2e.sh MOVIE_SAMPLE_EXE TEST_AVI WINE_PREFIX   (exit 77: tools missing)
#
# Wine's player differs from Windows in three ways this test states rather than hides: it does not
# know "put ... window client" (error 261, so the video keeps its own place and size, 320x240 at the
# client area's top left, over the first buttons), it reports a paused AVI as stopped, and "resume"
# does not move it again. The command texts still arrive exactly.
set -uo pipefail
EXE=$(realpath "$1")
AVI=$(realpath "$2")
PREFIX=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=window_test_harness.sh
. "$here/window_test_harness.sh"
require_tools Xvfb openbox xdotool xwininfo xprop import convert compare wine wineserver
# shellcheck source=wine_window_session.sh
. "$here/wine_window_session.sh"

begin_window_test stop_wine_session

cp "$AVI" "$work/test.avi"
start_wine_session "$work" "$PREFIX" "mciSendStringA;CreateWindowExA;LoadLibraryA" || { echo "no Wine session"; exit 1; }
(cd "$work" && exec wine "$EXE") >"$work/app.log" 2>"$work/relay.log" &
APP_PID=$!

window_shown() { WIN=$(find_window "Movie Sample"); [ -n "$WIN" ] && xwininfo -id "$WIN" | grep -q IsViewable; }
WAIT_TRIES=300 wait_for window_shown || { fail "the window did not appear"; cat "$work/app.log"; exit 1; }
read -r OX OY < <(window_origin "$WIN")

# --- the window ------------------------------------------------------------------------------
info=$(xwininfo -id "$WIN")
check "title" grep -q '"Movie Sample"' <<<"$info"
check "client width 636" grep -q 'Width: 636$' <<<"$info"
check "client height 400" grep -q 'Height: 400$' <<<"$info"
hints=$(xprop -id "$WIN" WM_NORMAL_HINTS _MOTIF_WM_HINTS _NET_WM_ALLOWED_ACTIONS _NET_WM_ICON)
check "fixed size" grep -q 'minimum size: 636 by 400' <<<"$hints"
check "fixed size (maximum)" grep -q 'maximum size: 636 by 400' <<<"$hints"
# flags functions|decorations; functions move|close; decorations border|title|menu.
check "frame hints: no minimize, maximize or sizing" grep -q '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0x1a' <<<"$hints"
check "window manager offers close" grep -q '_NET_WM_ACTION_CLOSE' <<<"$hints"
check "window manager offers no maximize" bash -c '! grep -q "_NET_WM_ACTION_MAXIMIZE" <<<"$0"' "$hints"
check "window manager offers no resize" bash -c '! grep -q "_NET_WM_ACTION_RESIZE" <<<"$0"' "$hints"
check "icon TELXICON" grep -q 'Icon (32 x 32)' <<<"$hints"

shot() { import -window root "$1" 2>/dev/null; }
# Mean brightness (0..1) of a rectangle (left top width height, client coordinates) of a picture.
mean_of() { convert "$1" -crop "$4x$5+$((OX + $2))+$((OY + $3))" +repage -format '%[fx:mean]' info:; }
# The colour of one pixel (client coordinates).
pixel_of() { convert "$1" -crop "1x1+$((OX + $2))+$((OY + $3))" +repage -format '%[pixel:p{0,0}]' info:; }
# The part of the video rectangle (90 50 400 300) that Wine's player covers (0 0 320 240), 4 pixels in.
VIDEO=(94 54 222 182)
video_of() { convert "$1" -crop "${VIDEO[2]}x${VIDEO[3]}+$((OX + VIDEO[0]))+$((OY + VIDEO[1]))" +repage "$2"; }
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# --- the buttons, left to right -----------------------------------------------------------------
LEFTS=(10 130 250 368 498)
WIDTHS=(100 100 98 110 100)
xdotool mousemove 5 5   # off the window: no button is hot
sleep 0.3
shot "$work/window.png"
for i in "${!LEFTS[@]}"; do
  l=${LEFTS[$i]} w=${WIDTHS[$i]}
  check "button $((i + 1)) face at left $l, top 10" above "$(mean_of "$work/window.png" "$((l + 3))" 13 "$((w - 6))" 27)" 0.3
  check "black gap before button $((i + 1))" bash -c '[ "$0" = 0 ]' "$(mean_of "$work/window.png" "$((l - 4))" 10 3 33)"
  caption=$(convert "$work/window.png" -crop "${w}x33+$((OX + l))+$((OY + 10))" +repage -fuzz 25% -fill white \
    -opaque 'rgb(0,128,64)' -fill black +opaque white -format '%[fx:mean]' info:)
  check "button $((i + 1)) has a caption in (0,128,64)" above "$caption" 0.005
done

# --- hot-tracking: the face under the mouse changes, and changes back when the mouse leaves -------------
FACE_SPOT=(5 17)  # inside the bevel, left of the caption
face_at() { pixel_of "$1" "$((LEFTS[$2] + FACE_SPOT[0]))" "${FACE_SPOT[1]}"; }
normal_face=$(face_at "$work/window.png" 3)
xdotool mousemove "$((OX + LEFTS[3] + 55))" "$((OY + 26))"
hot_shown() { shot "$work/hot.png"; [ "$(face_at "$work/hot.png" 3)" != "$normal_face" ]; }
check "the button under the mouse is drawn hot" wait_for hot_shown
check "the other buttons stay as they were" bash -c '[ "$0" = "$1" ]' "$(face_at "$work/hot.png" 4)" "$normal_face"
xdotool mousemove 5 5
cold_again() { shot "$work/cold.png"; [ "$(face_at "$work/cold.png" 3)" = "$normal_face" ]; }
check "the face returns when the mouse leaves" wait_for cold_again

# --- pressing by position --------------------------------------------------------------------------
# Click spots: Wine's video covers the client area up to x 320, y 240 while it is open, so Pause is
# pressed right of it.
press() { xdotool mousemove "$((OX + $1))" "$((OY + 26))" click 1; }
trace_lines() { relay_calls "$work/relay.log" mciSendStringA | wc -l; }
has_lines() { [ "$(trace_lines)" -ge "$1" ]; }
press_and_wait() { local want=$(($(trace_lines) + $2)); press "$1"; wait_for has_lines "$want" || fail "no command after pressing at $1"; }

two_shots() { shot "$work/a.png"; sleep 0.5; shot "$work/b.png"; video_of "$work/a.png" "$work/va.png"; video_of "$work/b.png" "$work/vb.png"; }
moving() { two_shots; [ "$(differing "$work/va.png" "$work/vb.png")" -gt 0 ] && above "$(mean_of "$work/b.png" "${VIDEO[@]}")" 0.05; }
still() { two_shots; [ "$(differing "$work/va.png" "$work/vb.png")" = 0 ] && above "$(mean_of "$work/b.png" "${VIDEO[@]}")" 0.05; }
black() { shot "$work/c.png"; [ "$(mean_of "$work/c.png" "${VIDEO[@]}")" = 0 ]; }

press_and_wait 150 2  # Play before Open
press_and_wait 30 1   # Open
press_and_wait 150 2  # Play
WAIT_TRIES=20 wait_for moving && echo "ok: playing pictures change and are not black" || fail "video does not play"
press_and_wait 330 1  # Pause
WAIT_TRIES=20 wait_for still && echo "ok: paused pictures stay" || fail "video does not pause"
press_and_wait 388 1  # Resume
if WAIT_TRIES=10 wait_for moving; then echo "note: resumed pictures move again"
else echo "note: resumed pictures stay still (Wine's player does not resume a paused AVI)"; fi
press_and_wait 518 1  # Close
WAIT_TRIES=20 wait_for black && echo "ok: closed video leaves the rectangle black" || fail "rectangle not black after close"
press_and_wait 30 1   # Open again after Close
kill -0 "$APP_PID" 2>/dev/null && echo "ok: still running" || fail "the program ended"

# --- test.avi missing: the window says why nothing plays -------------------------------------------
# The reason stands in the video's rectangle (90 50 400 300) as white text on dark slate (48,48,64).
share_of() {  # share_of PICTURE COLOUR [FUZZ]: the share of the rectangle's pixels (4 in) near that colour
  convert "$1" -crop "392x292+$((OX + 94))+$((OY + 54))" +repage -fuzz "${3:-0}" \
    -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:mean]' info:
}
reason_shown() {
  shot "$work/m.png"
  above "$(share_of "$work/m.png" 'rgb(48,48,64)')" 0.6 && above "$(share_of "$work/m.png" white 25%)" 0.002
}
press_and_wait 518 1  # Close
rm "$work/test.avi"
press_and_wait 30 1   # Open: no test.avi
WAIT_TRIES=30 wait_for reason_shown && echo "ok: the rectangle says why nothing plays" ||
  fail "no reason in the rectangle after Open without test.avi"
press_and_wait 150 2  # Play: nothing opened, the reason stays
WAIT_TRIES=30 wait_for reason_shown && echo "ok: the reason stays after Play" || fail "the reason went away after Play"

# --- what reached mciSendStringA ----------------------------------------------------------------------
# The main window's handle: the result of the kit's CreateWindowExA for "Movie Sample".
hwnd_hex=$(awk '/Call [A-Za-z0-9_]*\.CreateWindowExA\(.*"Movie Sample"/ { want = 1; next }
                want && /Ret  [A-Za-z0-9_]*\.CreateWindowExA\(\)/ { sub(/.*retval=/, ""); print $1; exit }' "$work/relay.log")
hwnd=$((16#${hwnd_hex:-0}))
check "the main window's handle is known" [ "$hwnd" -gt 0 ]
expected=$(printf '%s\n' \
  "put mymovie window client at 90 50 400 300 " "play mymovie" \
  "open \"test.avi\" type AVIvideo  alias mymovie style child parent $hwnd" \
  "put mymovie window client at 90 50 400 300 " "play mymovie" \
  "pause mymovie" "resume mymovie" "close mymovie" \
  "open \"test.avi\" type AVIvideo  alias mymovie style child parent $hwnd" "close mymovie" \
  "open \"test.avi\" type AVIvideo  alias mymovie style child parent $hwnd" \
  "put mymovie window client at 90 50 400 300 " "play mymovie")
calls=$(relay_calls "$work/relay.log" mciSendStringA)
actual=$(while IFS= read -r line; do relay_string "$line"; done <<<"$calls")
check "command texts in order" bash -c '[ "$0" = "$1" ]' "$expected" "$actual"
numbers=$(sed -E 's/.*",([0-9a-f]+),([0-9a-f]+),([0-9a-f]+)\) ret=.*/\1 \2 \3/' <<<"$calls" | sort -u)
check "every command with no buffer, length 128, no window" [ "$numbers" = "00000000 00000080 00000000" ]
results=$(relay_results "$work/relay.log" mciSendStringA | while read -r r; do echo $((16#$r)); done | tr '\n' ' ')
echo "results: $results(Wine: 261 for the place command)"
check "Play before Open fails; open, play, pause, resume, close succeed" \
  bash -c '[[ "$0" =~ ^[1-9][0-9]*\ [1-9][0-9]*\ 0\ [0-9]+\ 0\ 0\ 0\ 0\ 0\ 0\  ]]' "$results"
check "Open without test.avi fails, and so do the place and play commands after it" \
  bash -c '[[ "$0" =~ \ 0\ [1-9][0-9]*\ [1-9][0-9]*\ [1-9][0-9]*\ $ ]]' "$results"
loads=$(relay_calls "$work/relay.log" LoadLibraryA)
check "winmm.dll is never loaded by a call (the program imports it)" bash -c '! grep -qi winmm <<<"$0"' "$loads"
[ "$failures" = 0 ] || { echo "relay trace:"; grep -a -E 'mciSendStringA|CreateWindowExA|LoadLibraryA' "$work/relay.log" | head -50; }

# --- closing the window ends the program with status 0 (a movie is open) ------------------------------
close_window "$WIN"
ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
if WAIT_TRIES=200 wait_for ended; then
  wait "$APP_PID"; status=$?; APP_PID=
  check "exit status 0 after closing the window" [ "$status" = 0 ]
else
  fail "the program did not end when its window closed"
fi
[ -s "$work/app.log" ] && { echo "program output:"; cat "$work/app.log"; }
echo "$failures failure(s)"
[ "$failures" = 0 ]
