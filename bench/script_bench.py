#!/usr/bin/env python3
"""Script host against Lua 5.4 and CPython on equivalent programs (bench/scripts/NAME.prg, .lua, .py).

Every round runs each program once per interpreter, interleaved: qvrun, lua, python3, then the
next program. Each program prints one result line; the three outputs must be equal, and a program
whose outputs differ (or whose run fails) gets no ratio. Per program and interpreter the table
shows the median time over the rounds with min..max; the ratios are medians of the per-round
ratios (qvrun's time over the other interpreter's time in the same round).

"net" columns subtract start-up: every round also runs the empty program (scripts/empty.*) of each
interpreter, and a program's net time in a round is its time minus the median empty-program time
of the same interpreter. Programs this short are dominated by start-up, so read both columns.

Usage: bench/script_bench.py [--rounds N] [--bin DIR] [--lua PATH] [--python PATH]
                             [--only NAME,NAME] [--clock wall|cpu] [--timeout SECONDS]
Nothing here is a test: no figure is compared with a threshold.
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(HERE, "scripts")
PROGRAMS = ["count", "fib", "text50k", "text100k", "array", "strings", "sort", "closures"]
EMPTY = "empty"
LANGS = ["qvrun", "lua", "python3"]
EXT = {"qvrun": "prg", "lua": "lua", "python3": "py"}
RETRIES = 5          # qvrun may be missing or half-written while the lead engineer relinks it
RETRY_PAUSE = 3.0


def parse_args():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--rounds", type=int, default=int(os.environ.get("ROUNDS", 7)))
    ap.add_argument("--bin", default=os.path.join(HERE, "..", "build", "bin"),
                    help="folder holding qvrun (default: build/bin)")
    ap.add_argument("--lua", default=shutil.which("lua5.4") or "lua5.4")
    # The distribution's python by default: a version manager's shim (e.g. pyenv) is a shell script
    # whose own start-up would be counted as python's.
    ap.add_argument("--python", default="/usr/bin/python3" if os.path.exists("/usr/bin/python3")
                    else sys.executable)
    ap.add_argument("--only", default="", help="comma-separated programs (default: all)")
    ap.add_argument("--clock", choices=["wall", "cpu"], default="wall",
                    help="wall: elapsed time (default); cpu: the child's user+system time")
    ap.add_argument("--timeout", type=float, default=600.0, help="seconds per run before it is killed")
    a = ap.parse_args()
    if a.rounds < 1:
        ap.error("--rounds must be at least 1")
    a.qvrun = os.path.realpath(os.path.join(a.bin, "qvrun"))
    a.programs = [p for p in a.only.split(",") if p] or PROGRAMS
    for p in a.programs:
        if p not in PROGRAMS:
            ap.error("unknown program %r (known: %s)" % (p, ", ".join(PROGRAMS)))
    return a


def command(args, lang, name):
    path = os.path.join(SCRIPTS, "%s.%s" % (name, EXT[lang]))
    return [{"qvrun": args.qvrun, "lua": args.lua, "python3": args.python}[lang], path]


def normalise(text):
    return "\n".join(line.rstrip() for line in text.strip().splitlines())


def run_once(cmd, timeout):
    """(seconds wall, seconds cpu, exit status, stdout, stderr) of one run."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.perf_counter()
    try:
        p = subprocess.run(cmd, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, None, "timed out after %gs" % timeout, "", ""
    except OSError as e:
        return None, None, str(e), "", ""
    wall = time.perf_counter() - t0
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, p.returncode, p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace")


def run(args, lang, name):
    """(seconds, output) or (None, reason)."""
    cmd = command(args, lang, name)
    for attempt in range(RETRIES):
        wall, cpu, status, out, err = run_once(cmd, args.timeout)
        if status == 0:
            return (wall if args.clock == "wall" else cpu), normalise(out)
        reason = "%s: %s %s" % (" ".join(cmd), "exit %d" % status if isinstance(status, int) else status,
                                err.strip()[-300:])
        if wall is None and "timed out" in str(status):
            break
        if attempt + 1 < RETRIES:
            print("  retrying (%s)" % reason, file=sys.stderr, flush=True)
            time.sleep(RETRY_PAUSE)
    return None, reason


def build_stamp(qvrun):
    """Modification times of qvrun and the shared libraries beside it (build/lib): a rebuild during
    the run would mix two builds in the figures."""
    paths = [qvrun]
    lib = os.path.join(os.path.dirname(qvrun), "..", "lib")
    if os.path.isdir(lib):
        paths += sorted(os.path.join(lib, f) for f in os.listdir(lib) if ".so" in f)
    stamp = {}
    for p in paths:
        try:
            stamp[os.path.realpath(p)] = os.stat(p).st_mtime_ns
        except OSError:
            stamp[os.path.realpath(p)] = None
    return stamp


def version(cmd):
    try:
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=30)
        return (p.stdout + p.stderr).strip().splitlines()[0]
    except (OSError, IndexError, subprocess.TimeoutExpired) as e:
        return "? (%s)" % e


def fmt_t(values):
    if not values:
        return "failed"
    return "%.3f (%.3f-%.3f)" % (statistics.median(values), min(values), max(values))


def fmt_r(r, shaky=False):
    return ("%.2f" % r + ("*" if shaky else "")) if r is not None else "n/a"


def paired_ratio(times, empty_med, prog, other, net):
    """Median over rounds of qvrun's time over other's time in the same round (None if no round counts)."""
    ratios = []
    for q, o in zip(times[prog]["qvrun"], times[prog][other]):
        if q is None or o is None:
            continue
        if net:
            q, o = q - empty_med["qvrun"], o - empty_med[other]
            if q <= 0 or o <= 0:  # within start-up noise: no meaningful ratio for this round
                continue
        ratios.append(q / o)
    return statistics.median(ratios) if ratios else None


def main():
    args = parse_args()
    names = [EMPTY] + args.programs
    for name in names:
        for lang in LANGS:
            path = command(args, lang, name)[1]
            if not os.path.exists(path):
                sys.exit("missing %s" % path)

    print("Scripts against Lua and CPython: bench/scripts/NAME.{prg,lua,py}")
    print("  qvrun:   %s  [%s]" % (version([args.qvrun, "--version"]), args.qvrun))
    print("  lua:     %s  [%s]" % (version([args.lua, "-v"]), args.lua))
    print("  python3: %s  [%s]" % (version([args.python, "--version"]), args.python))
    print("  rounds: %d, interleaved (each round: every program, qvrun then lua then python3); "
          "clock: %s; load average before: %s" % (args.rounds, args.clock,
                                                   " ".join("%.2f" % x for x in os.getloadavg())))
    sys.stdout.flush()

    stamp = build_stamp(args.qvrun)

    # Untimed warm-up: loads each interpreter into the page cache.
    for lang in LANGS:
        run(args, lang, EMPTY)

    # times[name][lang] = per-round seconds (None for a failed run); outputs[name][lang] = set of outputs
    times = {n: {l: [] for l in LANGS} for n in names}
    outputs = {n: {l: set() for l in LANGS} for n in names}
    failures = {n: [] for n in names}
    for r in range(args.rounds):
        t_round = time.perf_counter()
        for name in names:
            for lang in LANGS:
                t, out = run(args, lang, name)
                if t is None:
                    failures[name].append("round %d %s: %s" % (r + 1, lang, out))
                else:
                    outputs[name][lang].add(out)
                times[name][lang].append(t)
        print("  round %d/%d done in %.0fs" % (r + 1, args.rounds, time.perf_counter() - t_round),
              file=sys.stderr, flush=True)

    ok = {}
    problems = []
    changed = [p for p, t in build_stamp(args.qvrun).items() if stamp.get(p) != t]
    if changed:
        problems.append("rebuilt during the run, the figures may mix two builds: " + ", ".join(changed))
    for name in names:
        outs = set().union(*outputs[name].values())
        # A failed run only drops its round from the figures; differing outputs refuse the ratio.
        ok[name] = len(outs) == 1
        for f in failures[name]:
            problems.append("%s: %s" % (name, f))
        if len(outs) > 1:
            problems.append("%s: outputs differ, no ratio: %s" % (name, "; ".join(
                "%s %r" % (l, sorted(outputs[name][l])) for l in LANGS)))

    def good(name, lang):
        return [t for t in times[name][lang] if t is not None]

    empty_med = {l: statistics.median(good(EMPTY, l)) if good(EMPTY, l) else 0.0 for l in LANGS}

    def shaky(name, other):
        """True when start-up is more than half of a run of either interpreter."""
        return any(good(name, l) and statistics.median(good(name, l)) - empty_med[l] < empty_med[l]
                   for l in ("qvrun", other))

    print()
    print("Seconds: median (min-max) over %d rounds. Ratios: median of the per-round ratios qvrun/other." % args.rounds)
    print("  Rounds where a run failed are left out (see Problems at the end).")
    print("  raw = whole runs; net = start-up subtracted (each run minus that interpreter's median "
          "empty-program time)")
    head = "%-9s %-22s %-22s %-22s | %-15s | %-15s | %s"
    print(head % ("program", "qvrun s", "lua s", "python3 s", "qvrun/lua", "qvrun/python3", "result"))
    print(head % ("", "", "", "", "raw      net", "raw      net", ""))
    sys.stdout.flush()
    for name in names:
        cells = [fmt_t(good(name, l)) for l in LANGS]
        if name == EMPTY:
            rl = rp = "(start-up)"
        elif ok[name]:
            rl = "%-8s %s" % (fmt_r(paired_ratio(times, empty_med, name, "lua", False)),
                              fmt_r(paired_ratio(times, empty_med, name, "lua", True), shaky(name, "lua")))
            rp = "%-8s %s" % (fmt_r(paired_ratio(times, empty_med, name, "python3", False)),
                              fmt_r(paired_ratio(times, empty_med, name, "python3", True), shaky(name, "python3")))
        else:
            rl = rp = "NO RATIO"
        result = next(iter(set().union(*outputs[name].values())), "") if ok[name] else "see below"
        if failures[name]:
            result += " [%d failed run(s)]" % len(failures[name])
        print(head % (name, cells[0], cells[1], cells[2], rl, rp, result.replace("\n", " / ")))

    print("  * start-up is more than half of the run of one of the two: the net ratio divides small")
    print("    differences of noisy figures; read it as a rough indication only.")

    if "text50k" in names and "text100k" in names:
        parts_raw, parts_net = [], []
        for l in LANGS:
            a, b = good("text100k", l), good("text50k", l)
            if a and b and ok["text100k"] and ok["text50k"]:
                ma, mb = statistics.median(a), statistics.median(b)
                parts_raw.append("%s %.2f" % (l, ma / mb))
                na, nb = ma - empty_med[l], mb - empty_med[l]
                parts_net.append("%s %s" % (l, "%.2f%s" % (na / nb, "*" if nb < empty_med[l] else "")
                                            if na > 0 and nb > 0 else "n/a"))
            else:
                parts_raw.append("%s n/a" % l)
                parts_net.append("%s n/a" % l)
        print()
        print("Text linearity, median(text100k) / median(text50k); 2 = linear, 4 = quadratic:")
        print("  raw: " + "   ".join(parts_raw))
        print("  net: " + "   ".join(parts_net))
        print("  n/a: a net time at or below zero; *: text50k's net time is below start-up, so the")
        print("  ratio compares noise rather than growth.")

    if problems:
        print()
        print("Problems:")
        for p in problems:
            print("  " + p)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
