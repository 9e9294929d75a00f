#!/usr/bin/env bash
# A soak of the README's demo pair: partner.prg echoes every block that client.prg bounces to it,
# round trip after round trip, for SECONDS (default 600). Every 5 seconds it reads each process's
# resident memory; at the end it gives, per process, the peak (VmHWM) at the end of the first
# minute (or of the first sixth of a shorter run) and at the end, and their difference. Both
# programs free the blocks they have read (ARRIVED in the scripts), so the peak should stay flat:
# the goal is within 10 MB of the first minute's. Also reports the round trips made.
# Usage: bench/demo_soak.sh [BIN_DIR] [SECONDS]
set -euo pipefail
bin=$(realpath "${1:-$(dirname "$0")/../build/bin}")
cd "$(dirname "$0")/.."
exec /usr/bin/python3 - "$bin" "${2:-600}" tests/exchange/scripts <<'PY'
import os, shutil, subprocess, sys, tempfile, time

BIN, SECONDS, SCRIPTS = sys.argv[1], float(sys.argv[2]), sys.argv[3]
SAMPLE = 5.0
ENDLESS = "1000000000"
WORK = tempfile.mkdtemp(prefix="qv-demo-soak-")


def memory_kib(pid, key):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def round_trips(path):
    # The partner prints a line per block it echoes.
    with open(path, "rb") as out:
        return sum(1 for line in out if line.startswith(b"data b-"))


procs = []
try:
    folder = os.path.join(WORK, "talk")
    subprocess.run([BIN + "/qvtables", "create", folder], check=True, stdout=subprocess.DEVNULL)
    partner_out = os.path.join(WORK, "partner.out")
    partner = subprocess.Popen([BIN + "/qvrun", SCRIPTS + "/partner.prg", folder, "Echo", "echo"],
                               stdout=open(partner_out, "w"), stderr=subprocess.STDOUT)
    procs.append(partner)
    while b"ready" not in open(partner_out, "rb").read():
        if partner.poll() is not None:
            sys.exit("partner ended before it was ready:\n" + open(partner_out).read())
        time.sleep(0.05)
    client = subprocess.Popen([BIN + "/qvrun", SCRIPTS + "/client.prg", folder, "Echo", "bounce", ENDLESS],
                              stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
    procs.append(client)
    named = {"partner": partner, "client": client}
    start = time.monotonic()
    first_part = min(60.0, SECONDS / 6)
    first_peak = {}
    samples = []
    while time.monotonic() - start < SECONDS:
        time.sleep(SAMPLE)
        t = time.monotonic() - start
        for name, p in named.items():
            if p.poll() is not None:
                sys.exit(f"{name} ended early ({p.returncode})")
        row = {name: (memory_kib(p.pid, "VmRSS"), memory_kib(p.pid, "VmHWM")) for name, p in named.items()}
        samples.append((t, row))
        if not first_peak and t >= first_part:
            first_peak = {name: row[name][1] for name in named}
        print(f"{t:6.0f} s  " + "  ".join(f"{n} rss {r[0] / 1024:.1f} MB peak {r[1] / 1024:.1f} MB"
                                          for n, r in row.items()), flush=True)
    final = samples[-1][1]
    trips = round_trips(partner_out)
    print(f"\n{SECONDS:.0f} s, {trips} round trips ({trips / SECONDS:.0f}/s)")
    for name in named:
        grew = (final[name][1] - first_peak[name]) / 1024
        print(f"  {name:8} peak after {first_part:.0f} s {first_peak[name] / 1024:.1f} MB, at the end "
              f"{final[name][1] / 1024:.1f} MB: {grew:+.1f} MB ({'within' if grew <= 10 else 'over'} 10 MB)")
finally:
    for p in procs:
        if p.poll() is None:
            p.kill()
            p.wait()
    shutil.rmtree(WORK, ignore_errors=True)
PY
