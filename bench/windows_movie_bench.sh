#!/usr/bin/env bash
# Start-up of the Windows movie program under Wine against a minimal Win32 window program under
# Wine (bench/minimal_window_win.cpp: same frame and client size, nothing else), in one run: time
# from launching the process to its window mapped on a virtual display with openbox. The two
# alternate for ROUNDS rounds (which one goes first alternates too) after one unmeasured warm-up
# each, with one Wine server kept running for all; medians, min and max, and each round's ratio.
# Usage: bench/windows_movie_bench.sh [WINDOWS_BUILD] [ROUNDS]
# WINDOWS_BUILD/bin holds the two programs and WINDOWS_BUILD/wine-prefix-display the prefix. The
# build's movie-sample.exe carries its debugging information (about 86 MB), which Wine maps at
# start; to measure the program as the zip ships it, point WINDOWS_BUILD at a folder whose bin holds
# stripped copies (x86_64-w64-mingw32-strip) and whose wine-prefix-display links to the build's.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
windows_build=$(realpath "${1:-build-windows}")
rounds=${2:-5}
movie=$windows_build/bin/movie-sample.exe
minimal=$windows_build/bin/minimal_window.exe
prefix=$windows_build/wine-prefix-display
for f in "$movie" "$minimal"; do
  [ -f "$f" ] || { echo "missing $f: scripts/build-windows.sh movie-sample minimal_window" >&2; exit 1; }
done
[ -d "$prefix" ] || tests/app/wine_display_prefix.sh "$prefix"

# shellcheck source=../tests/app/wine_window_session.sh
. "$root/tests/app/wine_window_session.sh"
work=$(mktemp -d)
APP_PID=
trap '[ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null; stop_wine_session; rm -rf "$work"' EXIT
start_wine_session "$work" "$prefix" "" >/dev/null
# One server for the whole run, so that no round pays for starting it.
wineserver --persistent

window_shown() { WIN=$(find_window "$1"); [ -n "$WIN" ] && xwininfo -id "$WIN" 2>/dev/null | grep -q IsViewable; }
# Milliseconds from launch to the mapped window of program $1 titled $2, in SAMPLE.
sample() {
  local t0 t1
  t0=$(date +%s%N)
  (cd "$work" && exec wine "$1") >/dev/null 2>&1 &
  APP_PID=$!
  WAIT_STEP=0.005 WAIT_TRIES=4000 wait_for window_shown "$2" || { echo "$1: no window" >&2; exit 1; }
  t1=$(date +%s%N)
  SAMPLE=$(((t1 - t0) / 1000000))
  # Only the start counts: the program is ended by its process id, not through its window.
  kill "$APP_PID" 2>/dev/null
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=
}
# "median M (min A, max B)" of the numbers given.
spread() {
  printf '%s\n' "$@" | sort -g | awk -v fmt="${SPREAD_FORMAT:-%.2f}" '{ a[NR] = $1 }
    END { m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
          printf "median " fmt " (min " fmt ", max " fmt ")", m, a[1], a[NR] }'
}

sample "$movie" "Movie Sample"
sample "$minimal" "Minimal Window"
movie_ms=() minimal_ms=() ratios=()
for ((r = 0; r < rounds; r++)); do
  if ((r % 2 == 0)); then sample "$movie" "Movie Sample"; m=$SAMPLE; sample "$minimal" "Minimal Window"; n=$SAMPLE
  else sample "$minimal" "Minimal Window"; n=$SAMPLE; sample "$movie" "Movie Sample"; m=$SAMPLE; fi
  movie_ms+=("$m") minimal_ms+=("$n")
  ratios+=("$(awk -v a="$m" -v b="$n" 'BEGIN { printf "%.2f", a / b }')")
done
echo "launch to mapped window under Wine, $rounds rounds:"
echo "  movie-sample.exe    $(SPREAD_FORMAT=%d spread "${movie_ms[@]}") ms (${movie_ms[*]})"
echo "  minimal_window.exe  $(SPREAD_FORMAT=%d spread "${minimal_ms[@]}") ms (${minimal_ms[*]})"
echo "  ratio per round     $(spread "${ratios[@]}") (${ratios[*]})"
