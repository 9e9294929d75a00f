#!/usr/bin/env bash
# Delivery rate of a durable receiver against a plain one, in the same run: a client process
# (client.prg write) sends MESSAGES data blocks to a partner process (partner.prg count) in a
# folder of its own; the partner is plain or durable (QV_SVDURABLE), the two kinds alternating
# round by round. The time runs from the client's first line (printed before its first send) to
# the partner's last (printed once it has the last block and, when durable, has saved its
# position); start-up is never timed. Medians with min and max, and the ratio durable / plain
# paired per round (1.0: as fast; the goal is at least 0.8).
# Usage: bench/durable_bench.sh [BIN_DIR] [MESSAGES] [ROUNDS]
set -euo pipefail
bin=$(realpath "${1:-$(dirname "$0")/../build/bin}")
cd "$(dirname "$0")/.."
exec /usr/bin/python3 - "$bin" "${2:-1000}" "${3:-5}" tests/exchange/scripts <<'PY'
import os, select, shutil, statistics, subprocess, sys, tempfile, time

BIN, MESSAGES, ROUNDS, SCRIPTS = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
PATIENCE = 300.0
WORK = tempfile.mkdtemp(prefix="qv-durable-bench-")
now = time.monotonic


def stamped(args, tag):
    err = open(os.path.join(WORK, tag + ".err"), "w")
    p = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=err)
    os.set_blocking(p.stdout.fileno(), False)
    return {"p": p, "tag": tag, "lines": [], "pending": b"", "eof": False}


def pump(procs, done):
    give_up = now() + PATIENCE
    while not done():
        live = [x for x in procs if not x["eof"]]
        if not live or now() > give_up:
            sys.exit("gave up: " + "; ".join(f'{x["tag"]}: {x["lines"][-3:]}' for x in procs))
        ready, _, _ = select.select([x["p"].stdout.fileno() for x in live], [], [], 0.5)
        t = now()
        for x in live:
            if x["p"].stdout.fileno() not in ready:
                continue
            chunk = os.read(x["p"].stdout.fileno(), 65536)
            if not chunk:
                x["eof"] = True
                continue
            x["pending"] += chunk
            *whole, x["pending"] = x["pending"].split(b"\n")
            x["lines"] += [(t, line.decode()) for line in whole]


def has(x, prefix):
    return any(line.startswith(prefix) for _, line in x["lines"])


def first(x, prefix):
    return next(t for t, line in x["lines"] if line.startswith(prefix))


def one_round(kind, n):
    folder = os.path.join(WORK, f"{kind}-{n}")
    subprocess.run([BIN + "/qvtables", "create", folder], check=True, stdout=subprocess.DEVNULL)
    partner = stamped([BIN + "/qvrun", SCRIPTS + "/partner.prg", folder, "Sink", "count", str(MESSAGES), "0", kind],
                      f"partner-{kind}-{n}")
    pump([partner], lambda: has(partner, "ready"))
    client = stamped([BIN + "/qvrun", SCRIPTS + "/client.prg", folder, "Sink", "write", str(MESSAGES)],
                     f"client-{kind}-{n}")
    pump([partner, client], lambda: has(partner, "stopped") and client["eof"])
    for x in (partner, client):
        if x["p"].wait(timeout=PATIENCE) != 0:
            sys.exit(f'{x["tag"]} failed: ' + open(os.path.join(WORK, x["tag"] + ".err")).read())
    seconds = first(partner, "stopped") - first(client, "connection")
    if kind == "durable":
        listed = subprocess.run([BIN + "/qvtables", "list", folder + "/QVPOS.DBF"], check=True,
                                capture_output=True, text=True).stdout
        if "Sink" not in listed:
            sys.exit("the durable partner saved no position:\n" + listed)
    shutil.rmtree(folder)
    return MESSAGES / seconds


try:
    rates = {"plain": [], "durable": []}
    ratios = []
    for n in range(1, ROUNDS + 1):
        # Alternate which kind goes first, so neither always meets a warmer cache.
        order = ("plain", "durable") if n % 2 else ("durable", "plain")
        got = {kind: one_round(kind, n) for kind in order}
        for kind in got:
            rates[kind].append(got[kind])
        ratios.append(got["durable"] / got["plain"])
        print(f"round {n}: plain {got['plain']:.0f}/s, durable {got['durable']:.0f}/s, ratio {ratios[-1]:.2f}",
              flush=True)
    print(f"\n{MESSAGES} data blocks per round, {ROUNDS} rounds, medians [min, max]:")
    for kind in ("plain", "durable"):
        r = rates[kind]
        print(f"  {kind:8} {statistics.median(r):8.0f} blocks/s  [{min(r):.0f}, {max(r):.0f}]")
    print(f"  durable / plain: {statistics.median(ratios):.2f}  [{min(ratios):.2f}, {max(ratios):.2f}]")
finally:
    shutil.rmtree(WORK, ignore_errors=True)
PY
