#!/usr/bin/env bash
# The Windows build's dispatch figures under Wine beside the Linux build's, in one run: the two
# programs alternate for several rounds, and each figure is the median over the rounds.
# Usage: bench/windows_dispatch_bench.sh [LINUX_BIN] [WINDOWS_BUILD] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
linux_bin=${1:-build/bin}
windows_build=${2:-build-windows}
rounds=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export WINEPREFIX=${WINEPREFIX:-$PWD/$windows_build/wine-prefix} WINEDEBUG=-all
for round in $(seq "$rounds"); do
  "$linux_bin/dispatch_figures" > "$work/linux.$round"
  wine "$windows_build/bin/dispatch_figures.exe" | tr -d '\r' > "$work/windows.$round"
done

python3 - "$work" "$rounds" <<'PY'
import statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
def figures(kind):
    runs = {}
    for r in range(1, rounds + 1):
        for line in open(f"{work}/{kind}.{r}"):
            name, ns = line.split()
            runs.setdefault(name, []).append(float(ns))
    return {name: statistics.median(v) for name, v in runs.items()}
linux, windows = figures("linux"), figures("windows")
print(f"{'workload':32} {'Linux ns':>10} {'Wine ns':>10} {'Wine/Linux':>10}")
for name in linux:
    print(f"{name:32} {linux[name]:10.1f} {windows[name]:10.1f} {windows[name] / linux[name]:10.2f}")
PY
