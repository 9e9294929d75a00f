#!/usr/bin/env bash
# Level-2 exchange between real processes, each figure beside its reference in the same run,
# round by round (interleaved), medians with min and max, ratios paired per round:
#  1. delivery: data blocks per second from one process's sends (client.prg write) to another
#     process's exchange step (arrivals.prg), first send to last arrival, against
#     a. a plain append + fdatasync loop of records of the message table's length in the same
#        folder, with a second process reading them as they come, first append to last read;
#     b. SQLite (WAL, synchronous=FULL, one transaction per message) with a polling reader
#        process, first insert to last read;
#  2. round trips per second (client.prg bounce against partner.prg echo) against a TCP echo on
#     127.0.0.1 with payloads of the same size;
#  3. once: the CPU an idle level-2 server uses (a share of one core), and the time from a send
#     to its arrival for single messages sent about 20 ms apart.
# Start-up is never timed: the processes' output lines are stamped as they arrive, and the
# reference processes stamp themselves on the same monotonic clock.
# Usage: bench/exchange_bench.sh [BIN_DIR] [MESSAGES] [ROUNDS]
set -euo pipefail
bin=$(realpath "${1:-$(dirname "$0")/../build/bin}")
cd "$(dirname "$0")/.."
messages=${2:-500}
rounds=${3:-5}
# The system python: its sqlite3 is the one the distribution ships.
exec /usr/bin/python3 - "$bin" "$messages" "$rounds" tests/exchange/scripts <<'PY'
import os, select, shutil, socket, statistics, subprocess, sys, tempfile, time

BIN, MESSAGES, ROUNDS, SCRIPTS = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
TRIPS = max(MESSAGES // 2, 20)
LATENCY_MESSAGES = 50
LATENCY_PACE_HUNDREDTHS = 2
IDLE_SECONDS = 3.0
PATIENCE = 120.0
RECORD_LENGTH = 453  # one record of the message table
WORK = tempfile.mkdtemp(prefix="qv-exchange-bench-")
now = time.monotonic  # CLOCK_MONOTONIC: one clock for every process on the machine
children = []


class Proc:
    """A child whose output lines are stamped with the time they were read."""

    def __init__(self, args, tag, niceness=0):
        self.tag = tag
        self.err = os.path.join(WORK, tag + ".err")
        self.p = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=open(self.err, "w"), preexec_fn=lambda: os.nice(niceness))
        children.append(self.p)
        self.fd = self.p.stdout.fileno()
        os.set_blocking(self.fd, False)
        self.pending = b""
        self.lines = []  # (time, text)
        self.eof = False

    def first(self, prefix):
        for t, line in self.lines:
            if line.startswith(prefix):
                return t, line
        return None

    def finish(self):
        try:
            self.p.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            self.p.kill()
            self.p.wait()
        if self.p.returncode != 0:
            sys.exit(f"{self.tag} failed ({self.p.returncode}): {open(self.err).read()}")


def pump(procs, done):
    """Reads every child's output until done() holds; a bounded wait."""
    give_up = now() + PATIENCE
    while not done():
        live = [p for p in procs if not p.eof]
        if not live or now() > give_up:
            sys.exit("gave up waiting: " + "; ".join(f"{p.tag}: {p.lines[-3:]} {open(p.err).read()}" for p in procs))
        ready, _, _ = select.select([p.fd for p in live], [], [], 0.5)
        t = now()
        for p in live:
            if p.fd not in ready:
                continue
            data = os.read(p.fd, 1 << 16)
            if not data:
                p.eof = True
                continue
            p.pending += data
            *whole, p.pending = p.pending.split(b"\n")
            p.lines += [(t, w.decode()) for w in whole]


def until_line(procs, proc, prefix):
    pump(procs, lambda: proc.first(prefix) is not None)
    return proc.first(prefix)[0]


def new_folder(name):
    path = os.path.join(WORK, name)
    os.mkdir(path)
    subprocess.run([f"{BIN}/qvtables", "create", path], check=True, stdout=subprocess.DEVNULL)
    return path


def qvrun(script, *args):
    return [f"{BIN}/qvrun", f"{SCRIPTS}/{script}", *map(str, args)]


def python(code, *args):
    return [sys.executable, "-c", code, *map(str, args)]


# --- 1. Delivery ----------------------------------------------------------------------------

def delivery(round_no):
    folder = new_folder(f"delivery{round_no}")
    reader = Proc(qvrun("arrivals.prg", folder, "Reader", MESSAGES), "reader")
    until_line([reader], reader, "ready")
    writer = Proc(qvrun("client.prg", folder, "Reader", "write", MESSAGES, "Writer"), "writer")
    both = [reader, writer]
    last = until_line(both, reader, "last")
    first = writer.first("connection")[0]  # printed just before the first send
    writer.finish()
    reader.finish()
    return MESSAGES / (last - first)


REFERENCE_WRITER = r"""
import os, sys, time
path, n = sys.argv[1], int(sys.argv[2])
record = b"3" + b" " * 452
fd = os.open(path, os.O_WRONLY | os.O_APPEND)
print("first", time.monotonic(), flush=True)
for _ in range(n):
    os.write(fd, record)
    os.fdatasync(fd)
"""

REFERENCE_READER = r"""
import os, sys, time
path, n, length = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
fd = os.open(path, os.O_RDONLY)
print("ready", flush=True)
seen = 0
while seen < n:
    size = os.fstat(fd).st_size // length
    if size > seen:
        os.pread(fd, (size - seen) * length, seen * length)
        seen = size
    else:
        time.sleep(0.0002)
print("last", time.monotonic(), flush=True)
"""


def reference(round_no):
    path = os.path.join(new_folder(f"reference{round_no}"), "reference.bin")
    open(path, "wb").close()
    reader = Proc(python(REFERENCE_READER, path, MESSAGES, RECORD_LENGTH), "ref-reader")
    until_line([reader], reader, "ready")
    writer = Proc(python(REFERENCE_WRITER, path, MESSAGES), "ref-writer")
    both = [reader, writer]
    until_line(both, reader, "last")
    until_line(both, writer, "first")
    first = float(writer.first("first")[1].split()[1])
    last = float(reader.first("last")[1].split()[1])
    writer.finish()
    reader.finish()
    return MESSAGES / (last - first)


SQLITE_WRITER = r"""
import sqlite3, sys, time
path, n = sys.argv[1], int(sys.argv[2])
db = sqlite3.connect(path, isolation_level=None)
db.execute("PRAGMA journal_mode=WAL")
db.execute("PRAGMA synchronous=FULL")
print("first", time.monotonic(), flush=True)
for i in range(1, n + 1):
    db.execute("INSERT INTO messages(op_code, sender, receiver, payload, connection) VALUES (3, ?, ?, ?, 1)",
               ("Writer", "Reader", f"Writer-{i}"))
"""

SQLITE_READER = r"""
import sqlite3, sys, time
path, n = sys.argv[1], int(sys.argv[2])
db = sqlite3.connect(path, isolation_level=None)
db.execute("PRAGMA journal_mode=WAL")
print("ready", flush=True)
seen = 0
while seen < n:
    rows = db.execute("SELECT id, payload FROM messages WHERE id > ? ORDER BY id", (seen,)).fetchall()
    if rows:
        seen = rows[-1][0]
    else:
        time.sleep(0.0002)
print("last", time.monotonic(), flush=True)
"""


def sqlite(round_no):
    import sqlite3
    path = os.path.join(new_folder(f"sqlite{round_no}"), "messages.db")
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("CREATE TABLE messages(id INTEGER PRIMARY KEY, op_code INTEGER, sender TEXT, receiver TEXT,"
               " payload TEXT, connection INTEGER)")
    db.close()
    reader = Proc(python(SQLITE_READER, path, MESSAGES), "sqlite-reader")
    until_line([reader], reader, "ready")
    writer = Proc(python(SQLITE_WRITER, path, MESSAGES), "sqlite-writer")
    both = [reader, writer]
    until_line(both, reader, "last")
    until_line(both, writer, "first")
    first = float(writer.first("first")[1].split()[1])
    last = float(reader.first("last")[1].split()[1])
    writer.finish()
    reader.finish()
    return MESSAGES / (last - first)


# --- 2. Round trips -------------------------------------------------------------------------

def round_trips(round_no):
    folder = new_folder(f"bounce{round_no}")
    echo = Proc(qvrun("partner.prg", folder, "Echo", "echo"), "echo")
    until_line([echo], echo, "ready")
    client = Proc(qvrun("client.prg", folder, "Echo", "bounce", TRIPS), "bounce")
    both = [echo, client]
    end = until_line(both, client, "bounced")
    start = client.first("connection")[0]
    client.finish()
    echo.finish()
    return TRIPS / (end - start)


TCP_ECHO = r"""
import socket
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(1)
print("port", server.getsockname()[1], flush=True)
conn, _ = server.accept()
conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
while True:
    data = conn.recv(4096)
    if not data:
        break
    conn.sendall(b"echo:" + data)
"""

TCP_CLIENT = r"""
import socket, sys, time
port, n = int(sys.argv[1]), int(sys.argv[2])
s = socket.create_connection(("127.0.0.1", port))
s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
start = time.monotonic()
for i in range(1, n + 1):
    block = f"b-{i}".encode()  # the blocks client.prg bounces
    s.sendall(block)
    want = len(block) + 5
    got = b""
    while len(got) < want:
        got += s.recv(4096)
print("rate", n / (time.monotonic() - start), flush=True)
"""


def tcp_round_trips():
    echo = Proc(python(TCP_ECHO), "tcp-echo")
    until_line([echo], echo, "port")
    port = echo.first("port")[1].split()[1]
    client = Proc(python(TCP_CLIENT, port, TRIPS), "tcp-client")
    until_line([echo, client], client, "rate")
    client.finish()
    echo.finish()
    return float(client.first("rate")[1].split()[1])


# --- 3. Idle CPU and latency ----------------------------------------------------------------

def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime and stime, fields 14 and 15


def idle_cpu():
    folder = new_folder("idle")
    idle = Proc(qvrun("partner.prg", folder, "Idle", "count"), "idle")
    until_line([idle], idle, "ready")
    time.sleep(0.5)  # past the busy steps before it sleeps
    before, start = cpu_ticks(idle.p.pid), now()
    time.sleep(IDLE_SECONDS)
    after, end = cpu_ticks(idle.p.pid), now()
    idle.p.kill()
    idle.p.wait()
    return 100.0 * (after - before) / os.sysconf("SC_CLK_TCK") / (end - start)


def latencies():
    folder = new_folder("latency")
    reader = Proc(qvrun("arrivals.prg", folder, "Reader", LATENCY_MESSAGES, "every"), "lat-reader")
    until_line([reader], reader, "ready")
    # The writer spins between sends (scripts have no sleep): at the lowest priority it yields its
    # core to the reader and to the stamping here, which would otherwise stamp late.
    writer = Proc(qvrun("acked_writer.prg", folder, "Reader", LATENCY_MESSAGES, "Lat", LATENCY_PACE_HUNDREDTHS),
                  "lat-writer", niceness=19)
    until_line([reader, writer], reader, "last")
    writer.finish()
    reader.finish()
    sent = {int(line.split()[1]): t for t, line in writer.lines if line.startswith("send ")}
    arrived = {int(line.split()[1].split(":")[0].split("-")[1]): t for t, line in reader.lines if line.startswith("got ")}
    if sorted(arrived) != list(range(1, LATENCY_MESSAGES + 1)):
        sys.exit("latency: not every message arrived once")
    return [1000.0 * (arrived[i] - sent[i]) for i in sorted(arrived)]


# --- The run --------------------------------------------------------------------------------

def summary(values):
    return f"median {statistics.median(values):9.2f}   min {min(values):9.2f}   max {max(values):9.2f}"


try:
    measures = {"ours": delivery, "append+fdatasync": reference, "sqlite": sqlite}
    rates = {name: [] for name in measures}
    trips, tcp = [], []
    for r in range(ROUNDS):
        order = list(measures)
        order = order[r % len(order):] + order[:r % len(order)]  # no measure always goes first
        for name in order:
            rates[name].append(measures[name](r))
        trips.append(round_trips(r))
        tcp.append(tcp_round_trips())
        print(f"round {r + 1}: delivered {rates['ours'][-1]:.0f}/s, append+fdatasync {rates['append+fdatasync'][-1]:.0f}/s, "
              f"sqlite {rates['sqlite'][-1]:.0f}/s, round trips {trips[-1]:.0f}/s, tcp {tcp[-1]:.0f}/s", flush=True)
    cpu = idle_cpu()
    lat = latencies()

    print(f"\n{ROUNDS} rounds, {MESSAGES} messages per delivery, {TRIPS} round trips per round")
    print(f"delivered per second            {summary(rates['ours'])}")
    print(f"append+fdatasync per second     {summary(rates['append+fdatasync'])}")
    print(f"sqlite per second               {summary(rates['sqlite'])}")
    print(f"  ours / append+fdatasync       {summary([a / b for a, b in zip(rates['ours'], rates['append+fdatasync'])])}")
    print(f"  ours / sqlite                 {summary([a / b for a, b in zip(rates['ours'], rates['sqlite'])])}")
    print(f"round trips per second          {summary(trips)}")
    print(f"tcp loopback round trips/s      {summary(tcp)}")
    print(f"  ours / tcp                    {summary([a / b for a, b in zip(trips, tcp)])}")
    print(f"idle server cpu (% of a core)   {cpu:9.2f}   over {IDLE_SECONDS:.0f} s")
    print(f"send to arrival (ms), {LATENCY_MESSAGES} sent ~{10 * LATENCY_PACE_HUNDREDTHS} ms apart: "
          f"{summary(lat)}   p90 {statistics.quantiles(lat, n=10)[-1]:.2f}")
finally:
    for child in children:
        if child.poll() is None:
            child.kill()
            child.wait()
    shutil.rmtree(WORK, ignore_errors=True)
PY
