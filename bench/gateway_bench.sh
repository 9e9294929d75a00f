#!/usr/bin/env bash
# A script talking to a TCP echo server through the gateway, against a client talking to the same
# echo server directly over TCP, interleaved in one run (several rounds, medians):
#  1. round trips per second: a 32-byte block sent and waited for, ROUNDTRIPS times;
#  2. bytes per second: BLOCKS blocks of 250 bytes sent at once, all waited for;
#  3. the idle gateway's CPU share over IDLE seconds with no traffic.
# With REFERENCE_GATEWAY (another qvgateway binary, an earlier build, say), 1 and 2 also run
# through it, in a folder of its own, interleaved in the same rounds, and the ratios of this
# gateway to it are shown.
# Usage: bench/gateway_bench.sh [BIN_DIR] [ROUNDTRIPS] [BLOCKS] [ROUNDS] [IDLE] [REFERENCE_GATEWAY]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bin=$(cd "${1:-build/bin}" && pwd)
roundtrips=${2:-100}
blocks=${3:-200}
rounds=${4:-3}
idle=${5:-10}
reference=${6:-}
client="$root/tests/gateway/scripts/tcp_client.prg"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

wait_for() {  # file text: bounded wait for a line
  for _ in $(seq 600); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.05; done
  echo "timed out waiting for '$2' in $1" >&2; exit 1
}

# The echo server and the direct client, on 127.0.0.1 only.
cat > "$work/tcp.py" <<'PY'
import socket, sys, threading, time
def echo_server():
    s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", 0)); s.listen()
    print(s.getsockname()[1], flush=True)
    def serve(c):
        c.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        while (d := c.recv(65536)):
            c.sendall(d)
        c.close()
    while True:
        c, _ = s.accept(); threading.Thread(target=serve, args=(c,), daemon=True).start()
def direct(port, mode, count, data):
    start = time.perf_counter()
    c = socket.create_connection(("127.0.0.1", port)); c.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    def wait_back(n):
        got = 0
        while got < n: got += len(c.recv(65536))
    if mode == "bounce":
        for _ in range(count): c.sendall(data); wait_back(len(data))
    else:
        for _ in range(count): c.sendall(data)
        wait_back(len(data) * count)
    c.close()
    print(time.perf_counter() - start)
if sys.argv[1] == "serve": echo_server()
else: direct(int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), sys.argv[5].encode())
PY

python3 "$work/tcp.py" serve > "$work/port" &
wait_for "$work/port" '[0-9]'
port=$(cat "$work/port")
mkdir "$work/site" "$work/site/tables"
"$bin/qvtables" create "$work/site/tables" > /dev/null
echo "$work/site/tables" > "$work/site/VETOPATH.TXT"
"$bin/qvgateway" "$work/site/tables" > "$work/gateway.out" 2> "$work/gateway.log" &
gateway=$!
wait_for "$work/gateway.out" ready
if [ -n "$reference" ]; then
  mkdir "$work/ref" "$work/ref/tables"
  "$bin/qvtables" create "$work/ref/tables" > /dev/null
  echo "$work/ref/tables" > "$work/ref/VETOPATH.TXT"
  "$reference" "$work/ref/tables" > "$work/reference.out" 2> /dev/null &
  reference_gateway=$!
  wait_for "$work/reference.out" ready
fi

small=0123456789abcdef0123456789abcdef
large=$(python3 -c "print('x' * 250)")
through() {  # mode count data [site]: seconds through the gateway of the site
  local start end
  start=$(date +%s.%N)
  (cd "${4:-$work/site}" && "$bin/qvrun" "$client" 127.0.0.1 "$port" "$3" "$2" "$1" > "$work/client.out")
  end=$(date +%s.%N)
  grep -q "^back $(( ${#3} * $2 ))" "$work/client.out" || { echo "the script did not get all bytes back" >&2; exit 1; }
  python3 -c "print($end - $start)"
}
direct() { python3 "$work/tcp.py" direct "$port" "$1" "$2" "$3"; }
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

g_rt=(); d_rt=(); g_bw=(); d_bw=(); r_rt=(); r_bw=()
for _ in $(seq "$rounds"); do
  g_rt+=("$(through bounce "$roundtrips" "$small")")
  d_rt+=("$(direct bounce "$roundtrips" "$small")")
  g_bw+=("$(through stream "$blocks" "$large")")
  d_bw+=("$(direct stream "$blocks" "$large")")
  if [ -n "$reference" ]; then
    r_rt+=("$(through bounce "$roundtrips" "$small" "$work/ref")")
    r_bw+=("$(through stream "$blocks" "$large" "$work/ref")")
  fi
done
cpu_ticks() { awk '{print $14 + $15}' "/proc/$gateway/stat"; }
sleep 1
idle_start=$(cpu_ticks)
sleep "$idle"
idle_cpu=$(python3 -c "print(f'{100 * ($(cpu_ticks) - $idle_start) / $(getconf CLK_TCK) / $idle:.2f}')")
kill -TERM "$gateway"; wait "$gateway"
echo "idle gateway CPU over ${idle} s:              ${idle_cpu} %"

python3 - "$roundtrips" "$blocks" "$(median "${g_rt[@]}")" "$(median "${d_rt[@]}")" \
  "$(median "${g_bw[@]}")" "$(median "${d_bw[@]}")" <<'PY'
import sys
trips, blocks = int(sys.argv[1]), int(sys.argv[2])
g_rt, d_rt, g_bw, d_bw = map(float, sys.argv[3:7])
bytes_ = blocks * 250
print(f"round trips per second, through the gateway: {trips / g_rt:10.0f}")
print(f"round trips per second, direct TCP:          {trips / d_rt:10.0f}")
print(f"ratio gateway / direct:                      {d_rt / g_rt:10.4f}")
print(f"bytes per second, through the gateway:       {bytes_ / g_bw:10.0f}")
print(f"bytes per second, direct TCP:                {bytes_ / d_bw:10.0f}")
print(f"ratio gateway / direct:                      {d_bw / g_bw:10.4f}")
PY
if [ -n "$reference" ]; then
  kill -TERM "$reference_gateway"; wait "$reference_gateway" || true
  python3 - "$roundtrips" "$blocks" "$(median "${g_rt[@]}")" "$(median "${r_rt[@]}")" \
    "$(median "${g_bw[@]}")" "$(median "${r_bw[@]}")" <<'PY'
import sys
trips, blocks = int(sys.argv[1]), int(sys.argv[2])
g_rt, r_rt, g_bw, r_bw = map(float, sys.argv[3:7])
print(f"round trips per second, reference gateway:   {trips / r_rt:10.0f}")
print(f"ratio this gateway / reference:              {r_rt / g_rt:10.4f}")
print(f"bytes per second, reference gateway:         {blocks * 250 / r_bw:10.0f}")
print(f"ratio this gateway / reference:              {r_bw / g_bw:10.4f}")
PY
fi
