#!/usr/bin/env python3
"""Writes the program's icon TELXICON as a Windows icon file: a film strip with sprocket holes and
a green play mark, the picture the Linux kit draws, at 32x32 and 16x16 in 32-bit colour.
Usage: make_program_icon.py OUT.ico"""
import struct
import sys

SIZE = 32
STRIP = 5          # width of each sprocket strip
HOLE = 3
HOLE_PITCH = 6
FRAME_TOP = 6
FRAME_BOTTOM = 25
PLAY_LEFT, PLAY_TIP, PLAY_HALF = 11, 22, 6

FILM = (24, 24, 24, 255)
HOLE_COLOUR = (230, 230, 230, 255)
SCREEN = (0, 96, 160, 255)
PLAY = (0, 200, 100, 255)


def pixel(x, y):
    if x < STRIP or x >= SIZE - STRIP:
        hx = x - 1 if x < STRIP else x - (SIZE - STRIP + 1)
        hole = 0 <= hx < HOLE and 1 <= y % HOLE_PITCH <= HOLE
        return HOLE_COLOUR if hole else FILM
    if y < FRAME_TOP or y > FRAME_BOTTOM:
        return FILM
    mid = (FRAME_TOP + FRAME_BOTTOM) // 2
    half = PLAY_HALF - ((x - PLAY_LEFT) * PLAY_HALF) // (PLAY_TIP - PLAY_LEFT)
    if PLAY_LEFT <= x <= PLAY_TIP and mid - half <= y <= mid + half:
        return PLAY
    return SCREEN


def picture(size):
    """Rows top to bottom of RGBA pixels; smaller sizes average blocks of the full picture."""
    step = SIZE // size
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            block = [pixel(x * step + i, y * step + j) for j in range(step) for i in range(step)]
            row.append(tuple(sum(p[c] for p in block) // len(block) for c in range(4)))
        rows.append(row)
    return rows


def icon_image(size):
    """One icon image: a bottom-up 32-bit DIB of twice the height (colour, then the AND mask)."""
    rows = picture(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4   # rows of the 1-bit mask are padded to 32 bits
    mask = bytes(mask_row * size)         # all zero: the alpha channel decides
    return header + colour + mask


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_program_icon.py OUT.ico")
    sizes = (32, 16)
    images = [icon_image(s) for s in sizes]
    directory_size = 6 + 16 * len(images)
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = directory_size
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    out += b"".join(images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
