# Fills a message table made by `qvtables create` with generated traffic, as the runtime writes
# it: per sender a connect request, then data blocks on that connection, most of them marked
# handled. For benchmarks only: fast, written in one go, no locks.
import struct

SENDERS = ("Client", "Worker", "Echo", "Probe")


def fill_message_table(path, records, marked_every=4):
    with open(path, "r+b") as f:
        head = f.read(32)
        hlen, rlen = struct.unpack("<HH", head[8:12])
        descriptors = f.read(hlen - 32)
        widths = [descriptors[i + 16] for i in range(0, len(descriptors) - 1, 32)]

        def record(mark, values):
            return mark + b"".join(v.ljust(w)[:w] for v, w in zip(values, widths))

        f.seek(hlen)
        chunk = []
        for n in range(1, records + 1):
            sender = SENDERS[n % len(SENDERS)].encode()
            if n <= len(SENDERS):
                values = [b"1", sender, b"Master", b"C1", b"Partner", b"TRUE"]
                mark = b" "
            else:
                connection = str(1 + n % len(SENDERS)).rjust(10).encode()
                values = [b"3", sender, b"Partner", b"block %d " % n + b"x" * 150, connection, b"FALSE"]
                mark = b" " if n % marked_every == 0 else b"*"
            chunk.append(record(mark, values))
            if len(chunk) == 8192:
                f.write(b"".join(chunk))
                chunk = []
        f.write(b"".join(chunk) + b"\x1a")
        f.seek(4)
        f.write(struct.pack("<I", records))
