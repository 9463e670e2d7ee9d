# pictures.py -- what the end-to-end scripts read pictures from: the virtual
# display's frame buffer (the XWD file Xvfb -fbdir keeps) and the players'
# PNG snapshots. Nothing here trusts a header beyond the file's bounds.
import struct, sys, zlib


def load_framebuffer(path):
    """pixel(x, y) -> (r, g, b), the screen's width and height."""
    data = open(path, 'rb').read()
    if len(data) < 100:
        sys.exit('short frame buffer file')
    f = struct.unpack('>25I', data[:100])
    header, depth, width, height, order, bpp, stride = f[0], f[3], f[4], f[5], f[7], f[11], f[12]
    masks, ncolors = f[14:17], f[19]
    if bpp != 32 or depth < 24 or 0 in masks:
        sys.exit('frame buffer of %d bits per pixel, depth %d: not read here' % (bpp, depth))
    start = header + 12 * ncolors
    if start + stride * height > len(data) or stride < 4 * width:
        sys.exit('frame buffer file shorter than its header says')
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    fmt = '<I' if order == 0 else '>I'

    def pixel(x, y):
        if not (0 <= x < width and 0 <= y < height):
            sys.exit('point %d,%d off the screen' % (x, y))
        v = struct.unpack_from(fmt, data, start + y * stride + 4 * x)[0]
        return tuple((v & m) >> s for m, s in zip(masks, shifts))
    return pixel, width, height


def load_png(path):
    """An 8-bit RGB or RGBA PNG, not interlaced: width, height and its
    pixels as bytes of red, green, blue, row after row from the top."""
    data = open(path, 'rb').read()
    at, idat, width, height, kind = 8, b'', 0, 0, 2
    while at + 8 <= len(data):
        n, tag = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        if tag == b'IHDR':
            width, height, depth, kind = struct.unpack('>IIBB', body[:10])
            if depth != 8 or kind not in (2, 6):
                sys.exit('PNG not 8-bit RGB')
        elif tag == b'IDAT':
            idat += body
        at += 12 + n
    raw, bpp = zlib.decompress(idat), 4 if kind == 6 else 3
    stride, rows, prev = width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride if f else 0):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if bpp == 3 else bytes(line[j] for j in range(stride) if j % 4 != 3))
        prev = line
    return width, height, b''.join(rows)
