# The reference for `qvtables list`: a plain Python lister of a dBase III table, printing the
# same lines (number, deletion mark, fields trimmed on the right), a block of records at a time.
import struct, sys
with open(sys.argv[1], 'rb') as f:
    head = f.read(32)
    count, hlen, rlen = struct.unpack('<IHH', head[4:12])
    descriptors, fields, at = f.read(hlen - 32), [], 1
    for i in range(0, len(descriptors) - 1, 32):
        d = descriptors[i:i + 32]
        fields.append((d[:11].split(b'\0')[0], chr(d[11]), d[16], at))
        at += d[16]
    out = sys.stdout.buffer
    out.write(b'# record mark' + b''.join(b' %s(%s%d)' % (n, t.encode(), w) for n, t, w, _ in fields) + b'\n')
    n = 0
    while n < count:
        block = f.read(rlen * min(4096, count - n))
        for r in range(0, len(block), rlen):
            n += 1
            rec = block[r:r + rlen]
            out.write(b'%d %c' % (n, rec[0]) + b''.join(b' |' + rec[o:o + w].rstrip(b' ') for _, _, w, o in fields) + b'\n')
