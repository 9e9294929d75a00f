#!/usr/bin/env bash
# Installs the Debian packages the Windows cross build and its tests need: MinGW-w64 (the
# POSIX-threads flavour) and Wine; GoogleTest's sources come from the googletest package; Python
# draws the program's icon; zip packs the programs and nsis (makensis) makes their installer
# (scripts/package-windows.sh).
set -euo pipefail

packages=(g++-mingw-w64-x86-64-posix wine wine64 googletest cmake ninja-build python3 zip unzip nsis)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
