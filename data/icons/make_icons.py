#!/usr/bin/env python3
"""Draws tvaro's icon: an open book of vertical lines under a red sun.

The shapes below are the icon; this script writes them as tvaro.svg, draws
them itself into hicolor/NxN/apps/tvaro.png at every size and packs the
Windows sizes into tvaro.ico, so neither the build nor a packager needs a
drawing program. Run from anywhere; the files it writes are committed beside
it. With --check it writes nothing and fails when a committed file differs
from what the shapes give."""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CANVAS = 256                                   # the SVG's view box; the shapes use its units
PNG_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)  # the hicolor theme's usual application sizes
ICO_SIZES = (16, 24, 32, 48, 64, 128, 256)     # what Windows asks of an executable's icon

INDIGO = (0x2b, 0x2d, 0x5c)
SUN = (0xd8, 0x41, 0x3a)
PAPER = (0xf4, 0xec, 0xd8)
SPINE = (0xc9, 0xbc, 0x9c)
INK = (0x3a, 0x3a, 0x48)


def page_lines(x0, x1, top0, top1, columns):
    """Vertical lines of text across a slanted page from x0 to x1 whose top edge
    runs from top0 to top1; each column a thin parallelogram, shorter toward the
    page's fold as a column of a story ends."""
    lines = []
    for i, (u, length) in enumerate(columns):
        xa = x0 + (x1 - x0) * u
        xb = xa + 6
        ta = top0 + (top1 - top0) * (xa - x0) / (x1 - x0) + 14
        tb = top0 + (top1 - top0) * (xb - x0) / (x1 - x0) + 14
        lines.append(('polygon', INK, [(xa, ta), (xb, tb), (xb, tb + length), (xa, ta + length)]))
    return lines


# Painted in order, each over the ones before.
SHAPES = [
    ('roundrect', INDIGO, (16, 16, 240, 240, 44)),                  # x0, y0, x1, y1, corner radius
    ('circle', SUN, (178, 78, 34)),                                 # cx, cy, r
    ('polygon', SPINE, [(124, 124), (132, 124), (132, 216), (124, 216)]),
    ('polygon', PAPER, [(36, 108), (124, 126), (124, 212), (36, 194)]),
    ('polygon', PAPER, [(132, 126), (220, 108), (220, 194), (132, 212)]),
] + page_lines(36, 124, 108, 126, [(0.18, 58), (0.42, 46), (0.66, 58)]) \
  + page_lines(132, 220, 126, 108, [(0.22, 58), (0.46, 58), (0.70, 34)])


def svg():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f'<svg xmlns="http://www.w3.org/2000/svg" width="{CANVAS}" height="{CANVAS}" '
           f'viewBox="0 0 {CANVAS} {CANVAS}">',
           '  <title>tvaro</title>']
    for kind, colour, geometry in SHAPES:
        fill = '#%02x%02x%02x' % colour
        if kind == 'roundrect':
            x0, y0, x1, y1, r = geometry
            out.append(f'  <rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" '
                       f'rx="{r}" ry="{r}" fill="{fill}"/>')
        elif kind == 'circle':
            cx, cy, r = geometry
            out.append(f'  <circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"/>')
        else:
            points = ' '.join(f'{x:g},{y:g}' for x, y in geometry)
            out.append(f'  <polygon points="{points}" fill="{fill}"/>')
    out.append('</svg>')
    return ('\n'.join(out) + '\n').encode()


def inside(kind, geometry, x, y):
    """Whether the point (in canvas units) is inside the shape; every polygon
    here is convex and listed clockwise on screen."""
    if kind == 'roundrect':
        x0, y0, x1, y1, r = geometry
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == 'circle':
        cx, cy, r = geometry
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    n = len(geometry)
    for i in range(n):
        ax, ay = geometry[i]
        bx, by = geometry[(i + 1) % n]
        if (bx - ax) * (y - ay) - (by - ay) * (x - ax) < 0:
            return False
    return True


def bounds(kind, geometry):
    if kind == 'roundrect':
        return geometry[:4]
    if kind == 'circle':
        cx, cy, r = geometry
        return cx - r, cy - r, cx + r, cy + r
    xs = [p[0] for p in geometry]
    ys = [p[1] for p in geometry]
    return min(xs), min(ys), max(xs), max(ys)


def draw(size):
    """The icon at size x size as rows of straight (r, g, b, a) floats in 0..1,
    each pixel the mean of a grid of samples so small sizes keep their edges soft."""
    grid = max(4, 64 // size)
    scale = CANVAS / size
    pixels = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]
    for kind, colour, geometry in SHAPES:
        bx0, by0, bx1, by1 = bounds(kind, geometry)
        px0, py0 = max(0, int(bx0 / scale)), max(0, int(by0 / scale))
        px1, py1 = min(size, int(bx1 / scale) + 1), min(size, int(by1 / scale) + 1)
        cr, cg, cb = (c / 255 for c in colour)
        for py in range(py0, py1):
            row = pixels[py]
            for px in range(px0, px1):
                hits = 0
                for sy in range(grid):
                    y = (py + (sy + 0.5) / grid) * scale
                    for sx in range(grid):
                        if inside(kind, geometry, (px + (sx + 0.5) / grid) * scale, y):
                            hits += 1
                if not hits:
                    continue
                a = hits / (grid * grid)
                r, g, b, da = row[px]
                oa = a + da * (1 - a)
                mix = lambda s, d: (s * a + d * da * (1 - a)) / oa
                row[px] = (mix(cr, r), mix(cg, g), mix(cb, b), oa)
    return [[tuple(int(round(c * 255)) for c in p) for p in row] for row in pixels]


def png(rows):
    size = len(rows)
    raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in rows)

    def chunk(tag, data):
        return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def dib(rows):
    """An icon entry as a bottom-up 32-bit bitmap with its AND mask, the form
    every Windows version reads; the 256 px entry is a PNG instead."""
    size = len(rows)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b''.join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + colour + bytes(mask)


def ico(images):
    entries, blobs = b'', b''
    offset = 6 + 16 * len(images)
    for size, data in images:
        entries += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return struct.pack('<HHH', 0, 1, len(images)) + entries + blobs


def outputs():
    files = {'tvaro.svg': svg()}
    drawn = {size: draw(size) for size in PNG_SIZES}
    for size in PNG_SIZES:
        files[f'hicolor/{size}x{size}/apps/tvaro.png'] = png(drawn[size])
    files['tvaro.ico'] = ico([(s, png(drawn[s]) if s == 256 else dib(drawn[s])) for s in ICO_SIZES])
    return files


def png_content(data):
    """A PNG's header and its pixel rows, whatever compressor wrote them."""
    header, rows, at = None, b'', 8
    while at + 8 <= len(data):
        length, tag = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if tag == b'IHDR':
            header = body
        elif tag == b'IDAT':
            rows += body
        at += 12 + length
    return header, zlib.decompress(rows)


def content(name, data):
    """What --check compares: the bytes, but for PNG data (the files and the
    .ico's 256 px entry) the pixels, as zlib's versions pack them differently."""
    try:
        if name.endswith('.png'):
            return png_content(data)
        if name.endswith('.ico'):
            count = struct.unpack_from('<H', data, 4)[0]
            parts = [data[:6]]
            for i in range(count):
                entry = data[6 + 16 * i:6 + 16 * (i + 1)]
                length, offset = struct.unpack_from('<II', entry, 8)
                image = data[offset:offset + length]
                parts.append(entry[:8])
                parts.append(png_content(image) if image.startswith(b'\x89PNG') else image)
            return parts
    except (struct.error, zlib.error):
        return None
    return data


def main():
    check = sys.argv[1:] == ['--check']
    stale = []
    for name, data in outputs().items():
        path = os.path.join(HERE, name)
        if check:
            try:
                with open(path, 'rb') as f:
                    same = content(name, f.read()) == content(name, data)
            except OSError:
                same = False
            if not same:
                stale.append(name)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
    for name in stale:
        print(f'{name} differs from what make_icons.py draws; run data/icons/make_icons.py')
    return 1 if stale else 0


if __name__ == '__main__':
    sys.exit(main())
