#!/usr/bin/env bash
# What `qvtables watch` costs: (1) delivery between a client process (client.prg write) and a
# partner (partner.prg count) with a watch of their folder running on a pseudo-terminal, against
# the same without one, rounds interleaved, medians and the ratio with / without paired per round
# (the goal: at least 0.95); (2) the watch's peak memory (VmHWM) on a message table of RECORDS
# records made for the run, after it has looked at it for a few seconds (the goal: under 20 MB).
# Usage: bench/watch_bench.sh [BIN_DIR] [MESSAGES] [ROUNDS] [RECORDS]
set -euo pipefail
bin=$(realpath "${1:-$(dirname "$0")/../build/bin}")
cd "$(dirname "$0")/.."
exec /usr/bin/python3 - "$bin" "${2:-1000}" "${3:-5}" "${4:-1000000}" tests/exchange/scripts <<'PY'
import os, pty, shutil, statistics, subprocess, sys, tempfile, threading, time

BIN, MESSAGES, ROUNDS, RECORDS, SCRIPTS = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
WORK = tempfile.mkdtemp(prefix="qv-watch-bench-")
PATIENCE = 300


def start_watch(folder):
    """qvtables watch on a pseudo-terminal whose output is read (and dropped) as it comes."""
    master, slave = pty.openpty()
    env = dict(os.environ, TERM="xterm", LINES="40", COLUMNS="120")
    p = subprocess.Popen([BIN + "/qvtables", "watch", folder], stdin=slave, stdout=slave, stderr=slave, env=env,
                         close_fds=True)
    os.close(slave)

    def drain():
        try:
            while os.read(master, 65536):
                pass
        except OSError:
            pass
    threading.Thread(target=drain, daemon=True).start()
    return p, master


def stop_watch(p, master):
    p.kill()
    p.wait()
    os.close(master)


def delivery(watched, n):
    folder = os.path.join(WORK, f"pair-{n}-{watched}")
    subprocess.run([BIN + "/qvtables", "create", folder], check=True, stdout=subprocess.DEVNULL)
    watch = start_watch(folder) if watched else None
    if watch:
        time.sleep(0.5)  # running: its start is not what is measured
    partner = subprocess.Popen([BIN + "/qvrun", SCRIPTS + "/partner.prg", folder, "Sink", "count", str(MESSAGES)],
                               stdout=subprocess.PIPE, text=True)
    assert partner.stdout.readline().startswith("ready")
    start = time.monotonic()
    client = subprocess.run([BIN + "/qvrun", SCRIPTS + "/client.prg", folder, "Sink", "write", str(MESSAGES)],
                            stdout=subprocess.DEVNULL, timeout=PATIENCE)
    for line in partner.stdout:
        if line.startswith("stopped"):
            break
    took = time.monotonic() - start
    partner.wait(timeout=PATIENCE)
    assert client.returncode == 0 and partner.returncode == 0
    if watch:
        stop_watch(*watch)
    shutil.rmtree(folder)
    return MESSAGES / took


def peak_memory_of_watch():
    folder = os.path.join(WORK, "big")
    subprocess.run([BIN + "/qvtables", "create", folder], check=True, stdout=subprocess.DEVNULL)
    sys.path.insert(0, "bench")
    from table_fixture import fill_message_table
    fill_message_table(os.path.join(folder, "QV2.DBF"), RECORDS)
    p, master = start_watch(folder)
    time.sleep(4)  # several looks over the whole table
    with open(f"/proc/{p.pid}/status") as status:
        peak = next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))
    stop_watch(p, master)
    return peak / 1024, os.path.getsize(os.path.join(folder, "QV2.DBF")) / 1e6


try:
    rates = {False: [], True: []}
    ratios = []
    for n in range(1, ROUNDS + 1):
        order = (False, True) if n % 2 else (True, False)
        got = {w: delivery(w, n) for w in order}
        for w in got:
            rates[w].append(got[w])
        ratios.append(got[True] / got[False])
        print(f"round {n}: without {got[False]:.0f}/s, with watch {got[True]:.0f}/s, ratio {ratios[-1]:.2f}", flush=True)
    print(f"\n{MESSAGES} data blocks per round, {ROUNDS} rounds, medians [min, max]:")
    for w, name in ((False, "without"), (True, "with watch")):
        print(f"  {name:10} {statistics.median(rates[w]):8.0f} blocks/s  [{min(rates[w]):.0f}, {max(rates[w]):.0f}]")
    print(f"  with / without: {statistics.median(ratios):.2f}  [{min(ratios):.2f}, {max(ratios):.2f}]")
    peak, size = peak_memory_of_watch()
    print(f"watch on {RECORDS} records ({size:.0f} MB): peak memory {peak:.1f} MB")
finally:
    shutil.rmtree(WORK, ignore_errors=True)
PY
