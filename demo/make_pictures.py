#!/usr/bin/env python3
"""Draws the demo story's pictures as uncompressed BMP files.

Run from this folder; the BMPs it writes are committed beside it."""
import math
import struct


def bmp(path, width, height, bits, palette, pixel):
    """pixel(x, y) gives a palette index (or an (r, g, b) for 24 bits); y from the top."""
    row = ((width * bits + 31) // 32) * 4
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        if bits == 24:
            for x in range(width):
                r, g, b = pixel(x, y)
                line += bytes((b, g, r))
        elif bits == 8:
            line += bytes(pixel(x, y) for x in range(width))
        elif bits == 4:
            for x in range(0, width, 2):
                hi = pixel(x, y)
                lo = pixel(x + 1, y) if x + 1 < width else 0
                line.append(hi << 4 | lo)
        line += bytes(row - len(line))
        data += line
    pal = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(pal)
    header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, len(data), 2835, 2835,
                       len(palette), 0)
    with open(path, 'wb') as f:
        f.write(header + info + pal + data)


# The night sky over the station: 8 bits, a blue gradient with rain streaks.
sky = [(10 + i // 4, 16 + i // 3, 40 + i // 2) for i in range(200)] + [(150, 160, 190)] * 56


def sky_pixel(x, y):
    if (x * 7 + y * 3) % 97 == 0 or (x * 13 + y * 5) % 151 == 0:
        return 200
    return min(199, y * 199 // 239)


bmp('night.bmp', 640, 240, 8, sky, sky_pixel)

# The waiting room: 4 bits, a dark building with lit windows.
room = [(0, 0, 0), (40, 36, 48), (70, 64, 60), (230, 200, 120), (120, 110, 100)] + [(0, 0, 0)] * 11


def room_pixel(x, y):
    if y < 20:
        return 2 if (x // 8 + y // 4) % 2 else 1
    if 40 <= y < 90 and (x % 60) in range(10, 50):
        return 3
    if y >= 180:
        return 4 if (x // 16) % 2 else 2
    return 1


bmp('room.bmp', 320, 200, 4, room, room_pixel)

# The man in the grey coat: 24 bits, a silhouette with a soft edge.
def man_pixel(x, y):
    cx, head = 40, 30
    d_head = math.hypot(x - cx, y - head)
    if d_head < 18:
        return (180, 160, 140)
    body = 50 <= y < 200 and abs(x - cx) < 20 + (y - 50) // 6
    if body:
        shade = 110 + (x * 3) % 20
        return (shade, shade, shade + 8)
    return (40, 36, 48)


bmp('man.bmp', 80, 200, 24, [], man_pixel)
