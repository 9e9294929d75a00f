#!/usr/bin/env bash
# Makes a fresh Wine prefix for the tests that open windows, apart from the prefix of the other
# Windows tests: Wine picks its display for a prefix from the process that starts its server, so
# window tests keep a prefix of their own and each one ends that server when it is done.
# Usage: wine_display_prefix.sh PREFIX
set -euo pipefail
prefix=$(realpath -m "$1")
export WINEPREFIX=$prefix WINEDEBUG=-all
unset DISPLAY
wineserver --kill 2>/dev/null || true
rm -rf "$prefix"
wineboot --init
wineserver --wait
