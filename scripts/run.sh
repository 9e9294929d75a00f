#!/usr/bin/env bash
# Builds the movie program (only its own target: no tests, no benchmarks; what is built already is
# reused), makes test.avi if it is missing and runs the program from that folder.
# Without a display it runs the program under a virtual one, presses "[1] Open" and "[2] Play",
# saves a screenshot and prints where it is.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)" --target movie-sample

work="$root/out"
mkdir -p "$work"
[ -f "$work/test.avi" ] || scripts/make-test-avi.sh "$work/test.avi"
cd "$work"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$root/build/bin/movie-sample"
fi
exec "$root/scripts/demo-headless.sh" "$root/build/bin/movie-sample" "$work"
