# Sourced by scripts that need a virtual X display with a window manager:
#   start_virtual_display DIR   sets DISPLAY (Xvfb on a free number) and starts openbox
#   wait_for CMD...             runs CMD until it succeeds, at most WAIT_TRIES times
#   stop_virtual_display        ends what start_virtual_display started
WAIT_TRIES=${WAIT_TRIES:-100}
WAIT_STEP=${WAIT_STEP:-0.1}

wait_for() {
  local i
  for ((i = 0; i < WAIT_TRIES; i++)); do
    "$@" && return 0
    sleep "$WAIT_STEP"
  done
  return 1
}

_display_number_written() { [ -s "$1" ]; }
_window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

start_virtual_display() {
  local dir=$1
  local numfile="$dir/display-number"
  : >"$numfile"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numfile" >"$dir/xvfb.log" 2>&1 &
  XVFB_PID=$!
  wait_for _display_number_written "$numfile" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$numfile")"
  openbox >"$dir/openbox.log" 2>&1 &
  WM_PID=$!
  wait_for _window_manager_running || { echo "openbox did not start" >&2; return 1; }
}

stop_virtual_display() {
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  WM_PID= XVFB_PID=
}

# The first window whose title is exactly $1.
find_window() { xdotool search --name "^$1\$" 2>/dev/null | head -n1; }

# Client-area origin of a window on the screen: prints "X Y".
window_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}

# Asks the window manager to close a window, as its close box does.
close_window() {
  xdotool windowactivate --sync "$1" key --clearmodifiers alt+F4
}
