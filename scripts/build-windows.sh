#!/usr/bin/env bash
# Cross-builds the Windows x64 programs with MinGW-w64 into build-windows/ (programs and tests
# in build-windows/bin/, the movie program movie-sample.exe among them). Extra arguments are build
# targets (default: everything).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-windows-deps.sh

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# QV_BUILD_GUI on: folders configured before the Windows kit existed have it off in their cache.
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DQV_BUILD_GUI=ON \
  "${launcher[@]}"
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build-windows -j "$(nproc)" "${targets[@]}"
