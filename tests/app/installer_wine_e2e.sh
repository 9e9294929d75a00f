#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix: a silent install into a folder of the test's
# choosing; the files, the Start-menu entry and the uninstall entry it leaves; qvrun.exe and the
# movie window run from the installed folder (the window test's own checks); a silent uninstall
# that leaves nothing in the folder, the Start menu or the uninstall key.
# Usage: installer_wine_e2e.sh SETUP_EXE PREFIX   (exit 77: tools missing)
set -uo pipefail
SETUP=$(realpath "$1")
PREFIX=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=window_test_harness.sh
. "$here/window_test_harness.sh"
require_tools Xvfb openbox xdotool xwininfo xprop import convert compare wine wineserver

# Windows paths: /D= takes the rest of the command line, unquoted, so the folder has no blank.
INSTALL_WIN='C:\Apps\MovieSample'
KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\MovieSample'
INSTALL=$PREFIX/drive_c/Apps/MovieSample
FILES=(movie-sample.exe qvrun.exe qvtables.exe test.avi README.txt uninstall.exe)

"$here/wine_display_prefix.sh" "$PREFIX" || { echo "no Wine prefix"; exit 1; }
export WINEPREFIX=$PREFIX WINEDEBUG=-all
# Installing needs no display; the window test makes its own.
unset DISPLAY
# Wine would copy Start-menu entries into the desktop's own menu, outside the prefix.
export WINEDLLOVERRIDES=winemenubuilder.exe=d
trap 'WINEDEBUG=-all wineserver --kill 2>/dev/null; rm -rf "$PREFIX"' EXIT

menu_entry() { find "$PREFIX/drive_c/users" -path '*/Start Menu/Programs/Movie Sample/Movie Sample.lnk' 2>/dev/null; }
uninstall_value() { wine reg query "$KEY" /v "$1" 2>/dev/null | tr -d '\r' | awk -v v="$1" '$1 == v { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'; }

# --- install ----------------------------------------------------------------------------------
wine "$SETUP" /S "/D=$INSTALL_WIN"
status=$?
wineserver --wait
check "the installer ends with status 0" [ "$status" = 0 ]
for f in "${FILES[@]}"; do check "installed $f" [ -s "$INSTALL/$f" ]; done
check "a Start-menu entry for Movie Sample" [ -n "$(menu_entry)" ]
check "the entry starts the installed movie-sample.exe" grep -aq 'MovieSample\\movie-sample.exe' "$(menu_entry)"
check "the uninstall key names the program" [ "$(uninstall_value DisplayName)" = "Movie Sample" ]
check "the uninstall key runs the installed uninstaller" \
  [ "$(uninstall_value UninstallString)" = "\"$INSTALL_WIN\\uninstall.exe\"" ]

# --- the programs from the installed folder ------------------------------------------------------
work=$(mktemp -d)
answer=$(cd "$work" && wine "$INSTALL_WIN\\qvrun.exe" -e 'UPPER("installed") + STR(6 * 7, 3)' | tr -d '\r')
check "qvrun.exe runs from the installed folder" [ "$answer" = "INSTALLED 42" ]
rm -rf "$work"
# The player finds a test.avi in the program's own folder too (so does Windows' file search): for
# the window test's check of a missing video, the installed copy waits elsewhere while it runs.
aside=$(mktemp -d)
mv "$INSTALL/test.avi" "$aside/test.avi"
"$here/movie_window_wine_e2e.sh" "$INSTALL/movie-sample.exe" "$aside/test.avi" "$PREFIX"
check "the movie window from the installed folder passes the window test" [ $? = 0 ]
mv "$aside/test.avi" "$INSTALL/test.avi" && rmdir "$aside"
export WINEPREFIX=$PREFIX WINEDEBUG=-all

# --- uninstall ----------------------------------------------------------------------------------
# The uninstaller runs a copy of itself from the temporary folder and returns at once: the Wine
# server ends when that copy has.
wine "$INSTALL_WIN\\uninstall.exe" /S
wineserver --wait
check "nothing left in the install folder" bash -c '[ ! -e "$0" ] || [ -z "$(ls -A "$0")" ]' "$INSTALL"
check "no Start-menu entry left" [ -z "$(menu_entry)" ]
check "the uninstall key is gone" bash -c '! wine reg query "$0" >/dev/null 2>&1' "$KEY"

echo "$failures failure(s)"
[ "$failures" = 0 ]
