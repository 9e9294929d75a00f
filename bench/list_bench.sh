#!/usr/bin/env bash
# `qvtables list` against a 20-line Python lister (bench/python_lister.py) in the same run, on a
# message table of RECORDS records made for the run: rounds interleaved, output to /dev/null.
# Reports the median time of each, the ratio Python / qvtables paired per round (above 1: qvtables
# is faster), each one's peak memory, and that both print the same lines.
# Usage: bench/list_bench.sh [BIN_DIR] [RECORDS] [ROUNDS]
set -euo pipefail
bin=$(realpath "${1:-$(dirname "$0")/../build/bin}")
cd "$(dirname "$0")/.."
exec /usr/bin/python3 - "$bin" "${2:-1000000}" "${3:-5}" <<'PY'
import hashlib, os, shutil, statistics, subprocess, sys, tempfile, time

BIN, RECORDS, ROUNDS = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
work = tempfile.mkdtemp(prefix="qv-list-bench-")
try:
    subprocess.run([BIN + "/qvtables", "create", work], check=True, stdout=subprocess.DEVNULL)
    sys.path.insert(0, "bench")
    from table_fixture import fill_message_table
    table = os.path.join(work, "QV2.DBF")
    fill_message_table(table, RECORDS)
    programs = {"qvtables": [BIN + "/qvtables", "list", table],
                "python": [sys.executable, "bench/python_lister.py", table]}

    memory = os.path.join(work, "peak")

    # Peak memory through /usr/bin/time, a small process of its own: a child of this (larger)
    # process would start with its footprint.
    def run(args, out):
        start = time.monotonic()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", memory] + args, stdout=out, check=True)
        took = time.monotonic() - start
        with open(memory) as m:
            return took, int(m.read().split()[-1]) / 1024

    outputs = {}
    for name, args in programs.items():
        path = os.path.join(work, name + ".out")
        with open(path, "wb") as out:
            run(args, out)
        outputs[name] = path
    def digest(path):
        h = hashlib.sha256()
        with open(path, "rb") as f:
            for chunk in iter(lambda: f.read(1 << 20), b""):
                h.update(chunk)
        return h.digest()

    same = digest(outputs["qvtables"]) == digest(outputs["python"])
    for path in outputs.values():
        os.remove(path)
    times = {n: [] for n in programs}
    peaks = {n: 0.0 for n in programs}
    ratios = []
    with open(os.devnull, "wb") as null:
        for r in range(ROUNDS):
            order = list(programs) if r % 2 == 0 else list(reversed(programs))
            took = {}
            for name in order:
                took[name], peak = run(programs[name], null)
                times[name].append(took[name])
                peaks[name] = max(peaks[name], peak)
            ratios.append(took["python"] / took["qvtables"])
    size = os.path.getsize(table) / 1e6
    print(f"table: {RECORDS} records, {size:.0f} MB; rounds: {ROUNDS}; same output: {same}")
    for name in programs:
        print(f"{name:9s} median {statistics.median(times[name]):.3f} s  "
              f"(min {min(times[name]):.3f}, max {max(times[name]):.3f})  peak memory {peaks[name]:.1f} MB")
    print(f"python / qvtables, paired per round: median {statistics.median(ratios):.2f} "
          f"(min {min(ratios):.2f}, max {max(ratios):.2f})")
finally:
    shutil.rmtree(work)
PY
