#!/usr/bin/env bash
# Runs a Windows test program that makes windows under Wine on a virtual display with openbox, in
# the window tests' prefix; its status is the status. Usage: wine_windowed_test.sh PREFIX PROGRAM
set -uo pipefail
PREFIX=$(realpath -m "$1")
PROGRAM=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb openbox wine wineserver; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
# shellcheck source=wine_window_session.sh
. "$here/wine_window_session.sh"
work=$(mktemp -d)
trap 'stop_wine_session; rm -rf "$work"' EXIT
start_wine_session "$work" "$PREFIX" "" || { echo "no Wine session"; exit 1; }
(cd "$work" && wine "$PROGRAM")
