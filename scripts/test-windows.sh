#!/usr/bin/env bash
# The Windows suite: cross-builds with MinGW-w64 (scripts/build-windows.sh) and runs every test
# program once under Wine, in a fresh Wine prefix inside build-windows/.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$(date +%s)
scripts/build-windows.sh

export WINEPREFIX=$PWD/build-windows/wine-prefix WINEDEBUG=-all
rm -rf "$WINEPREFIX"
echo "== making the Wine prefix"
wineboot --init
wineserver --wait

echo "== Windows tests under Wine"
ctest --test-dir build-windows --output-on-failure -j "$(nproc)" --timeout 900
wineserver --kill || true
echo "== Windows step took $(( $(date +%s) - started )) s"
