#!/usr/bin/env bash
# Packs the Windows programs into build-windows/movie-sample-windows.zip: movie-sample.exe,
# qvrun.exe, qvtables.exe, a test.avi the system's player decodes, and a read-me. The programs are
# linked statically and import only DLLs that every Windows has, so the unpacked folder runs from
# anywhere. Before it says where the zip is, it unpacks it into an empty folder and runs each
# program from there under Wine (--version). Beside the zip it makes the installer
# build-windows/movie-sample-setup.exe (makensis, scripts/windows-installer.nsi) from the same files.
# Usage: package-windows.sh [--built DIR]   (--built: the programs are built in DIR already)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

build=$root/build-windows
if [ "${1:-}" = "--built" ]; then
  build=$(realpath "$2")
else
  scripts/install-windows-deps.sh
  scripts/build-windows.sh movie-sample qvrun qvtables
fi

name=movie-sample-windows
out=$build/package
stage=$out/$name
zip_file=$build/$name.zip
setup_file=$build/movie-sample-setup.exe
version=$(sed -n 's/^project(qvruntime VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
programs=(movie-sample.exe qvrun.exe qvtables.exe)
# What a plain Windows installation holds; anything else would have to travel in the zip.
system_dlls='^(kernel32|user32|gdi32|winmm|msvcrt|advapi32|ws2_32|shell32|ole32)\.dll$'

rm -rf "$out" "$zip_file" "$setup_file"
mkdir -p "$stage"
for p in "${programs[@]}"; do
  x86_64-w64-mingw32-strip -o "$stage/$p" "$build/bin/$p"
  while read -r dll; do
    if ! grep -qiE "$system_dlls" <<<"$dll"; then
      echo "package-windows.sh: $p needs $dll, which Windows does not bring" >&2
      exit 1
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$stage/$p" | awk '/DLL Name:/ { print $3 }')
done
scripts/make-test-avi.sh --uncompressed "$stage/test.avi"

# The read-me, with Windows line ends.
sed 's/$/\r/' >"$stage/README.txt" <<'TEXT'
Movie Sample for Windows (x64)

  movie-sample.exe  the Movie Sample window: its five buttons open, play, pause,
                    resume and close test.avi inside the window
  test.avi          a 10-second test video (uncompressed pictures, a 440 Hz tone)
  qvrun.exe         the runtime's script host:  qvrun FILE.prg [ARG...]
  qvtables.exe      the exchange-table tool:    qvtables create DIR | list FILE

Unpack the folder anywhere and start movie-sample.exe from it (a double-click
does). The video is opened from the current folder, which is the program's
folder when it is started from Explorer; another test.avi there plays instead.
Nothing needs installing: the programs need only what Windows brings.
movie-sample-setup.exe installs the same files for the current user, with a
Start-menu entry and an uninstaller (Settings, Apps); silently:
movie-sample-setup.exe /S [/D=FOLDER].

Closing the window ends the program. A run-time error is shown in a box and
appended to ErrorLog.htm beside movie-sample.exe.

On Linux, under Wine:  cd movie-sample-windows && wine movie-sample.exe
TEXT

(cd "$out" && zip -q -9 -r -X "$zip_file" "$name")
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup_file" scripts/windows-installer.nsi

# The zip on its own: unpacked into an empty folder, each program starts from there.
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
(cd "$check" && unzip -q "$zip_file")
export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix} WINEDEBUG=-all
for p in "${programs[@]}"; do
  answer=$(cd "$check/$name" && wine "./$p" --version | tr -d '\r')
  [ "$answer" = "${p%.exe} $version" ] || {
    echo "package-windows.sh: $p from the unpacked zip answered \"$answer\"" >&2
    exit 1
  }
done
echo "$zip_file ($(du -h "$zip_file" | cut -f1)): ${programs[*]} test.avi README.txt"
echo "$setup_file ($(du -h "$setup_file" | cut -f1)): the same files, a Start-menu entry, an uninstaller"
