#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while
# (FUZZ_SECONDS, default 20; FUZZ_JOBS, build jobs, default all cores). Inputs that crash are
# kept in build-fuzz/artifacts/TARGET/ (a target may change its current folder while it runs).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-20}
build=${FUZZ_BUILD_DIR:-build-fuzz}
targets=(fuzz_evaluator fuzz_script_loader fuzz_table_reader fuzz_framework_script)

if ! command -v clang++ >/dev/null; then
  echo "fuzz-smoke: clang++ is needed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

# The whole build is instrumented for coverage; only the fuzz targets link the fuzzer's main.
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DQV_FUZZ=ON -DQV_BUILD_BENCH=OFF -DQV_BUILD_GUI=OFF
cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" --target "${targets[@]}"

for target in "${targets[@]}"; do
  # Absolute: the framework target runs each input in a folder of its own.
  corpus="$(realpath -m "$build/corpus/$target")"
  artifacts="$(realpath -m "$build/artifacts/$target")"
  mkdir -p "$corpus" "$artifacts"
  seeds=()
  [ -d "tests/fuzz/seeds/$target" ] && seeds=("tests/fuzz/seeds/$target")
  echo "== $target for ${seconds}s"
  # Arrays are reference-counted: an input that puts an array inside itself leaks by design,
  # so neither libFuzzer's per-input check nor the sanitizer's check at exit looks for leaks.
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
  "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}"
done
