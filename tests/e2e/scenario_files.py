# scenario_files.py -- how the end-to-end scripts write the small scenarios
# they play: text in code page 932 with CR LF lines, and one-colour BMPs.
import os, struct


def put(path, text, enc='cp932'):
    """Writes text to path (folders made), its line ends as the player reads them."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, 'wb').write(text.replace('\n', '\r\n').encode(enc))


def bmp(path, width, height, colour):
    """A 24-bit bottom-up BMP of one colour with a black stripe every 7 columns."""
    stride = (width * 3 + 3) & ~3
    rows = b''
    for y in range(height):
        row = b''.join(bytes(colour if x % 7 else (0, 0, 0)) for x in range(width))
        rows += row + b'\0' * (stride - len(row))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(rows), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(rows), 0, 0, 0, 0)
    open(path, 'wb').write(header + info + rows)
