#!/usr/bin/env bash
# Level-2 exchange between real processes, in one run:
#  1. records delivered per second from one process's appends to another process's exchange step,
#     beside a plain append-plus-fdatasync loop on the same folder (the reference);
#  2. round trips per second of a data block sent and echoed back by the partner.
# Usage: bench/exchange_bench.sh [BIN_DIR] [RECORDS]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin}
records=${2:-1000}
scripts=tests/exchange/scripts
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

now() { date +%s.%N; }
wait_for() {  # file text: bounded wait for a line
  for _ in $(seq 600); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.05; done
  echo "timed out waiting for '$2' in $1" >&2; exit 1
}
rate() { python3 -c "print(f'{$1 / ($3 - $2):.0f}')"; }

# 1. Delivery.
mkdir "$work/delivery"
"$bin/qvtables" create "$work/delivery" > /dev/null
"$bin/qvrun" "$scripts/partner.prg" "$work/delivery" Reader count "$records" > "$work/reader.out" &
reader=$!
wait_for "$work/reader.out" ready
start=$(now)
"$bin/qvrun" "$scripts/client.prg" "$work/delivery" Reader write "$records" Writer > /dev/null
wait "$reader"
end=$(now)
delivered=$(rate "$records" "$start" "$end")

# The reference: the same number of records of the message table's length, each appended and
# made durable with fdatasync, in the same folder.
reference=$(python3 - "$work/delivery/reference.bin" "$records" <<'PY'
import os, sys, time
path, n = sys.argv[1], int(sys.argv[2])
record = b" " * 453  # the length of one message record
fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644)
start = time.perf_counter()
for _ in range(n):
    os.write(fd, record)
    os.fdatasync(fd)
print(f"{n / (time.perf_counter() - start):.0f}")
PY
)

# 2. Round trips.
mkdir "$work/bounce"
"$bin/qvtables" create "$work/bounce" > /dev/null
trips=$(( records / 5 ))
"$bin/qvrun" "$scripts/partner.prg" "$work/bounce" Echo echo > "$work/echo.out" &
echo_pid=$!
wait_for "$work/echo.out" ready
start=$(now)
"$bin/qvrun" "$scripts/client.prg" "$work/bounce" Echo bounce "$trips" > "$work/bounce.out"
end=$(now)
wait "$echo_pid"
grep -q "bounced $trips" "$work/bounce.out" || { echo "round trips did not complete" >&2; exit 1; }
round_trips=$(rate "$trips" "$start" "$end")

echo "records delivered per second:      $delivered"
echo "append+fdatasync per second (ref):  $reference"
echo "ratio to the reference:            $(python3 -c "print(f'{$delivered / $reference:.2f}')")"
echo "round trips per second:            $round_trips"
