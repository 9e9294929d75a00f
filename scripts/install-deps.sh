#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; skips what is present.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config git
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev python3 python3-dbfread ffmpeg
  # dynamic calls
  libffi-dev
  # the script benchmark's references (bench/script_bench.py)
  lua5.4
  # line editing and history at qvrun's prompt
  libedit-dev
  # the live view of a folder, qvtables watch
  libncurses-dev
  # the network gateway (standalone Asio, header-only)
  libasio-dev
  # GUI kit and video
  libfltk1.3-dev libx11-dev libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-x
  # decoders for the video and sound formats users bring (MPEG-4, DivX, H.264, AAC, MP3, ...)
  gstreamer1.0-libav gstreamer1.0-plugins-ugly gstreamer1.0-plugins-bad
  # sound output on plain ALSA and on a sound server
  gstreamer1.0-alsa gstreamer1.0-pulseaudio
  fonts-liberation
  # a virtual display for tests and for running without one
  xvfb openbox xdotool x11-utils imagemagick
)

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
