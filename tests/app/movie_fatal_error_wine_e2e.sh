#!/usr/bin/env bash
# A fatal error in the Windows movie program under Wine: pressing "[1] Open" of a program whose
# Open procedure calls a lost procedure writes ErrorLog.htm beside the program (not in the current
# folder), shows the stop box "Runtime Error" over the window, and, once the box is closed with
# Enter, ends the process with status 1.
# Usage: movie_fatal_error_wine_e2e.sh FATAL_CLICK_HELPER_EXE WINE_PREFIX   (exit 77: tools missing)
set -uo pipefail
HELPER=$(realpath "$1")
PREFIX=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=window_test_harness.sh
. "$here/window_test_harness.sh"
require_tools Xvfb openbox xdotool xwininfo import convert wine wineserver
# shellcheck source=wine_window_session.sh
. "$here/wine_window_session.sh"

begin_window_test stop_wine_session

mkdir -p "$work/program" "$work/current"
cp "$HELPER" "$work/program/movie-sample.exe"
start_wine_session "$work" "$PREFIX" "MessageBoxA" || { echo "no Wine session"; exit 1; }
(cd "$work/current" && exec wine "$work/program/movie-sample.exe") >"$work/app.log" 2>"$work/relay.log" &
APP_PID=$!

window_shown() { WIN=$(find_window "$1"); [ -n "$WIN" ] && xwininfo -id "$WIN" | grep -q IsViewable; }
WAIT_TRIES=300 wait_for window_shown "Movie Sample" || { fail "the window did not appear"; exit 1; }
read -r OX OY < <(window_origin "$WIN")
MAIN_WIN=$WIN

xdotool mousemove "$((OX + 30))" "$((OY + 26))" click 1   # [1] Open
WAIT_TRIES=100 wait_for window_shown "Runtime Error" || { fail "no stop box"; cat "$work/relay.log" | grep -a MessageBox; exit 1; }
BOX=$WIN
echo "ok: the stop box \"Runtime Error\" is shown"
kill -0 "$APP_PID" 2>/dev/null && echo "ok: the program waits while the box is open" || fail "ended before the box was closed"
check "the program's window is still there under the box" window_shown "Movie Sample"

# The stop icon: the box holds red pixels (Wine's stop sign).
read -r BX BY < <(window_origin "$BOX")
box_size=$(xwininfo -id "$BOX" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
import -window root "$work/box.png" 2>/dev/null
red=$(convert "$work/box.png" -crop "$box_size+$BX+$BY" +repage -fx 'r > 0.6 && g < 0.3 && b < 0.3 ? 1 : 0' \
  -format '%[fx:mean*w*h]' info:)
check "the box shows the stop icon (red pixels: $red)" awk -v n="$red" 'BEGIN { exit !(n >= 50) }'

# What the box was asked to show: Wine's relay trace of MessageBoxA gives the owner, the texts and
# the flags.
box_call=$(relay_calls "$work/relay.log" MessageBoxA | head -n1)
check "the box's title is \"Runtime Error\"" grep -q '"Runtime Error",' <<<"$box_call"
check "the box's text starts with the message" grep -q '"Error BASE/[0-9]*  Undefined function: LOSTPROCEDURE' <<<"$box_call"
flags=$(sed -E 's/.*,([0-9a-f]+)\) ret=.*/\1/' <<<"$box_call")
check "OK button and stop icon (flags $flags)" bash -c '(( (16#$0 & 0xf) == 0 && (16#$0 & 0xf0) == 0x10 ))' "$flags"
owner=$(sed -E 's/.*MessageBoxA\(([0-9a-f]+),.*/\1/' <<<"$box_call")
check "the box is owned by the program's window" bash -c '(( 16#$0 != 0 ))' "$owner"

xdotool windowactivate --sync "$BOX" key --clearmodifiers Return 2>/dev/null || xdotool key Return
ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
if WAIT_TRIES=200 wait_for ended; then
  wait "$APP_PID"; status=$?; APP_PID=
  check "exit status 1 after the fatal error" [ "$status" = 1 ]
else
  fail "the program did not end when the box was closed"
fi

log="$work/program/ErrorLog.htm"
check "ErrorLog.htm beside the program" [ -s "$log" ]
check "no log in the current folder" [ ! -e "$work/current/ErrorLog.htm" ]
if [ -s "$log" ]; then
  check "log header" grep -q '<H1 Align=Center>Runtime Errorlog File<br></H1><BR>' "$log"
  check "log message" grep -q 'Error BASE/[0-9]*  Undefined function: LOSTPROCEDURE</p>' "$log"
  check "log maps the loop's frame to its step" \
    grep -qF 'Called From:  Goal: Main Step: Activate window Resistance: Circuits\Main\Main\Main Line: 50 ( R8555908324_1() , 103 )' "$log"
  check "log lines end with CR LF" grep -q $'Error Details:\r' "$log"
  check "log ends with the closing tags" bash -c '[ "$(tail -c 14 "$0")" = "</BODY></HTML>" ]' "$log"
fi
[ "$failures" = 0 ] || { echo "program output:"; cat "$work/app.log"; [ -f "$log" ] && cat "$log"; }
echo "$failures failure(s)"
[ "$failures" = 0 ]
