#!/usr/bin/env python3
# make_seeds.py -- writes the seed corpora under fuzzing/corpus/: small valid
# files of every input the player reads and the hostile cases, one file each,
# named after what it holds. Run it again after changing a seed here; files
# that the fuzzer found and that were added by hand stay.
import os
import shutil
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
BMPSUITE = os.path.join(HERE, "..", "..", "shared", "testdata", "bmpsuite")


def write(target, name, data):
    directory = os.path.join(CORPUS, target)
    os.makedirs(directory, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(directory, name), "wb") as f:
        f.write(data)


def crlf(text):
    return text.replace("\n", "\r\n")


def sjis(text):
    return crlf(text).encode("cp932")


# ---------------------------------------------------------------- BMP

def bmp(width, height, bits, palette=None, header_size=40, rows=None, offset=None, extra=b"", compression=0):
    if palette is None:
        palette = [(i * 37 & 255, i * 91 & 255, 255 - i * 13 & 255) for i in range(1 << bits)] if bits <= 8 else []
    pal = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    info = struct.pack("<IiiHHI", header_size, width, height, 1, bits, compression)
    info = info.ljust(header_size, b"\0")
    if rows is None:
        stride = (abs(width) * bits + 31) // 32 * 4 if width > 0 else 0
        rows = bytes((i * 7 + 3) & 255 for i in range(stride * min(abs(height), 64)))
    data_offset = 14 + header_size + len(pal) if offset is None else offset
    body = info + pal
    head = b"BM" + struct.pack("<IHHI", 14 + len(body) + len(rows), 0, 0, data_offset)
    return head + body + rows + extra


def core_bmp(width, height, bits):
    pal = b"".join(bytes((i, 255 - i, i * 3 & 255)) for i in range(1 << bits))
    info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    stride = (width * bits + 31) // 32 * 4
    rows = bytes(i & 255 for i in range(stride * height))
    return b"BM" + struct.pack("<IHHI", 26 + len(pal) + len(rows), 0, 0, 26 + len(pal)) + info + pal + rows


def bmp_seeds():
    t = "bmp"
    write(t, "tiny-24bit-2x1.bmp", bmp(2, 1, 24, rows=bytes((0, 0, 255, 0, 255, 0, 0, 0))))
    for bits in (1, 2, 4, 8, 24):
        write(t, "valid-%dbit-13x7.bmp" % bits, bmp(13, 7, bits))
    write(t, "valid-core-header-8bit.bmp", core_bmp(9, 5, 8))
    write(t, "valid-v5-header-4bit.bmp", bmp(11, 3, 4, header_size=124))
    write(t, "wide-700-8bit.bmp", bmp(700, 2, 8))
    write(t, "tall-300-rows-1bit.bmp", bmp(8, 300, 1, rows=bytes(4 * 300)))
    stride = 13 * 3
    write(t, "packed-rows-gap-1008.bmp", bmp(13, 5, 24, rows=bytes(stride * 5), extra=bytes(1008)))
    # Sizes whose products pass 32 bits, and sizes near 2^31 with a few bytes of pixels.
    write(t, "width-near-2-31.bmp", bmp(0x7FFFFFFF, 2, 8, rows=bytes(64)))
    write(t, "height-near-2-31.bmp", bmp(2, 0x7FFFFFFF, 8, rows=bytes(64)))
    write(t, "both-near-2-31-24bit.bmp", bmp(0x7FFFFFFF, 0x7FFFFFFF, 24, rows=bytes(64)))
    write(t, "product-overflows-32-bits.bmp", bmp(65536, 65536, 24, rows=bytes(64)))
    write(t, "width-3000000-height-2000000.bmp", bmp(3000000, 2000000, 24, rows=bytes(64)))
    write(t, "width-negative.bmp", bmp(-5, 4, 24, rows=bytes(64)))
    write(t, "height-zero.bmp", bmp(4, 0, 8, rows=bytes(64)))
    write(t, "height-negative-top-down.bmp", bmp(4, -4, 8))
    write(t, "height-int-min.bmp", bmp(4, -0x80000000, 8, rows=bytes(64)))
    write(t, "bits-3.bmp", bmp(8, 8, 3, palette=[], rows=bytes(64)))
    write(t, "bits-16.bmp", bmp(4, 4, 16, rows=bytes(32)))
    write(t, "rle8.bmp", bmp(4, 4, 8, compression=1))
    # Offsets and header sizes that contradict the file.
    write(t, "pixel-offset-beyond-file.bmp", bmp(2, 2, 24, offset=5000))
    write(t, "pixel-offset-near-2-32.bmp", bmp(2, 2, 24, offset=0xFFFFFFF0))
    write(t, "pixel-offset-inside-header.bmp", bmp(2, 2, 24, offset=20))
    write(t, "pixel-offset-below-54.bmp", bmp(2, 2, 8, offset=50))
    write(t, "header-size-0x7fffffff.bmp", bmp(2, 2, 24, header_size=40)[:14] + struct.pack("<I", 0x7FFFFFFF) + bmp(2, 2, 24)[18:])
    write(t, "header-size-8.bmp", bmp(2, 2, 24)[:14] + struct.pack("<I", 8) + bmp(2, 2, 24)[18:])
    write(t, "header-and-palette-past-1064.bmp", bmp(4, 4, 8, palette=[(i & 255, 0, 0) for i in range(400)]))
    write(t, "palette-shorter-than-values.bmp", bmp(16, 2, 8, palette=[(255, 0, 0)] * 3))
    write(t, "palette-none-8bit.bmp", bmp(16, 2, 8, palette=[]))
    write(t, "cut-in-file-header.bmp", bmp(2, 2, 24)[:9])
    write(t, "cut-in-info-header.bmp", bmp(2, 2, 24)[:30])
    write(t, "cut-before-last-row.bmp", bmp(10, 10, 24)[:54 + 3 * 32 + 10])
    write(t, "type-only.bmp", b"BM")
    write(t, "empty.bmp", b"")
    write(t, "not-bm.bmp", b"MB" + bmp(2, 2, 24)[2:])
    # A handful of small files of the BMP Suite (public domain).
    picks = ["g/pal1.bmp", "g/pal4.bmp", "g/pal8os2.bmp", "g/pal4rle.bmp", "q/pal2.bmp", "q/pal8offs.bmp",
             "q/pal8os2v2-16.bmp", "q/pal1p1.bmp", "b/badbitcount.bmp", "b/badheadersize.bmp", "b/badwidth.bmp",
             "b/badpalettesize.bmp", "b/baddens1.bmp", "b/shortfile.bmp", "b/reallybig.bmp", "b/pal8badindex.bmp"]
    for pick in picks:
        source = os.path.join(BMPSUITE, pick)
        if os.path.isfile(source) and os.path.getsize(source) <= 12000:
            shutil.copyfile(source, os.path.join(CORPUS, t, "bmpsuite-" + pick.replace("/", "-")))


# ---------------------------------------------------------------- config

GRAPHICS = "\n--graphics--\n"
SCRIPT = "\n--script--\n"


def config_seeds():
    t = "config"
    valid = crlf("s.txt\ng.txt\n640 240\n")
    lst = crlf("#01 a.bmp,0,0\n#02 sub\\b.bmp,10,20\n#03 A.BMP,100,50\n%01 1,2,3\n%02 2\n*\n")
    write(t, "valid.txt", valid + GRAPHICS + lst)
    write(t, "valid-with-script.txt", valid + GRAPHICS + lst + SCRIPT + crlf("hello\n%g01\n%w\n"))
    write(t, "empty-lines-and-case.txt", crlf("\n\nS.TXT\n\nG.TXT\n\n320 200\nignored\n") + GRAPHICS + lst)
    write(t, "config-empty.txt", "")
    write(t, "config-no-crlf.txt", "s.txt")
    write(t, "config-ends-in-cr.txt", "s.txt\r\ng.txt\r\n640 240\r")
    write(t, "config-lf-only.txt", "s.txt\ng.txt\n640 240\n")
    write(t, "config-script-is-directory.txt", crlf("sub\ng.txt\n640 240\n"))
    write(t, "config-list-is-directory.txt", crlf("s.txt\ndir.txt\n640 240\n"))
    write(t, "config-list-missing.txt", crlf("s.txt\nnone.txt\n640 240\n"))
    write(t, "config-script-missing.txt", crlf("none.txt\ng.txt\n640 240\n"))
    write(t, "config-line-300-bytes.txt", crlf("s" * 300 + "\ng.txt\n640 240\n"))
    write(t, "config-path-too-long.txt", crlf("sub\\" * 63 + "s.txt\ng.txt\n640 240\n"))
    write(t, "config-size-not-digits.txt", crlf("s.txt\ng.txt\nab\xff \x80\x80\x80\n"))
    write(t, "config-size-short.txt", crlf("s.txt\ng.txt\n64\n"))
    write(t, "config-size-larger-than-machine.txt", crlf("s.txt\ng.txt\n999 999\n"))
    write(t, "config-dot-dot-names.txt", crlf("..\\..\\s.txt\n.\\g.txt\n640 240\n") + GRAPHICS + lst)
    write(t, "config-double-byte-names.txt", crlf("\x95\x5cs.txt\ng.txt\n640 240\n") + GRAPHICS + crlf("#01 \x95\x5c.bmp,1,1\n%01 1\n"))
    write(t, "config-ends-in-lead-byte.txt", "s.txt\r\ng.txt\r\n640 240\r\n\x82")
    write(t, "script-empty.txt", valid + GRAPHICS + lst + SCRIPT)
    write(t, "list-empty.txt", valid + GRAPHICS)
    write(t, "list-without-star.txt", valid + GRAPHICS + crlf("#01 a.bmp,0,0\n%01 1"))
    write(t, "list-ends-in-cr.txt", valid + GRAPHICS + "#01 a.bmp,0,0\r\n%01 1\r")
    write(t, "list-ends-in-lead-byte.txt", valid + GRAPHICS + "#01 a.bmp,0,0\r\n%01 1\r\n\x82")
    write(t, "list-bad-numbers.txt", valid + GRAPHICS + crlf(
        "#x1 a.bmp,1,1\n#1 a.bmp,1,1\n#\n#01\n#01 \n#01 a.bmp\n%ab 1\n%0\n%\n%01\n%01 ,,,,\n"
        "%02 99999999999999999999999,1\n%03 150,1000,-1,7\n#04 a.bmp,99999999999999,-5\n*\n"))
    write(t, "list-long-lines.txt", valid + GRAPHICS + crlf("#01 " + "n" * 300 + ",1,1\n%01 " + "1," * 200 + "\n"))
    write(t, "list-names-directory.txt", valid + GRAPHICS + crlf("#01 dir.bmp,0,0\n#02 sub,0,0\n#03 .,0,0\n%01 1,2,3\n*\n"))
    write(t, "list-scene-all-four-missing.txt", valid + GRAPHICS + crlf("#05 none.bmp,0,0\n%01 5,6,7,8\n*\n"))
    write(t, "list-name-without-file-part.txt", valid + GRAPHICS + crlf("#01 sub\\,0,0\n#02 \\\\,0,0\n%01 1,2\n*\n"))
    write(t, "list-lf-only.txt", valid + GRAPHICS + "#01 a.bmp,0,0\n%01 1\n*\n")
    write(t, "list-cr-only.txt", valid + GRAPHICS + "#01 a.bmp,0,0\r%01 1\r*\r")


# ---------------------------------------------------------------- package

def package(script=b"", width=640, height=240, slots=None, mask=0x5A, records=(), entries=None, script_length=None):
    header = bytearray(820)
    header[0:4] = b"QXN\0"
    struct.pack_into("<HH", header, 4, width, height)
    for i in range(16, 416):
        header[i] = 255
    for (s, k, v) in slots or ():
        header[16 + 4 * s + k] = v
    struct.pack_into("<I", header, 816, len(script) if script_length is None else script_length)
    out = bytearray(header) + bytes(b ^ mask for b in script)
    for (n, x, y, bitmap, length) in records:
        offset = len(out)
        struct.pack_into("<I", out, 416 + 4 * n, offset)
        out += struct.pack("<HHI", x, y, len(bitmap) if length is None else length) + bitmap
    for (n, offset) in (entries or {}).items():
        struct.pack_into("<I", out, 416 + 4 * n, offset)
    return bytes(out)


def package_seeds():
    t = "package"
    script = sjis("%g01\n最初の行。\n%w\n%g02\n%n\n")
    red = bmp(4, 4, 24)
    pal = bmp(5, 3, 8)
    records = [(1, 0, 0, red, None), (2, 100, 50, pal, None)]
    write(t, "valid.qxn", package(script, slots=[(1, 0, 1), (2, 0, 2), (2, 1, 1)], records=records))
    write(t, "valid-large-size.qxn", package(script, 1280, 1000, slots=[(1, 0, 1)], records=records))
    write(t, "script-empty.qxn", package(b""))
    write(t, "script-other-mask.qxn", package(script, mask=0x33, slots=[(1, 0, 1)], records=records))
    write(t, "script-without-line-end.qxn", package(b"%g01"))
    write(t, "script-length-past-end.qxn", package(script, script_length=len(script) + 1))
    write(t, "script-length-0xffffffff.qxn", package(script, script_length=0xFFFFFFFF))
    write(t, "script-length-0x7fffffff.qxn", package(script, script_length=0x7FFFFFFF))
    write(t, "empty.qxn", b"")
    write(t, "magic-only.qxn", b"QXN\0")
    write(t, "header-16-bytes.qxn", package(script)[:16])
    write(t, "header-cut-in-directory.qxn", package(script)[:500])
    write(t, "header-cut-in-script-length.qxn", package(script)[:818])
    write(t, "magic-wrong.qxn", b"QXN\1" + package(script)[4:])
    write(t, "slots-100-and-more.qxn", package(script, slots=[(1, 0, 100), (1, 1, 254), (1, 2, 99), (1, 3, 1)], records=records))
    write(t, "scene-all-four-missing.qxn", package(script, slots=[(1, k, 5 + k) for k in range(4)], records=records))
    write(t, "offsets-into-header.qxn", package(script, slots=[(1, 0, 1), (1, 1, 2), (1, 2, 3)],
                                                entries={1: 0, 2: 100, 3: 816}))
    write(t, "offset-into-script.qxn", package(script, slots=[(1, 0, 1)], entries={1: 820}))
    whole = package(script, slots=[(1, 0, 1), (1, 1, 2), (1, 2, 3)])
    write(t, "offsets-past-end.qxn", package(script, slots=[(1, 0, 1), (1, 1, 2), (1, 2, 3)],
                                             entries={1: len(whole), 2: len(whole) - 4, 3: 0xFFFFFFF8}))
    write(t, "record-length-0xffffffff.qxn", package(script, slots=[(1, 0, 1)], records=[(1, 0, 0, red, 0xFFFFFFFF)]))
    write(t, "record-length-cuts-rows.qxn", package(script, slots=[(1, 0, 1)], records=[(1, 0, 0, bmp(10, 10, 24), 54 + 100)])
          + b"\xff" * 400)
    write(t, "record-bitmap-huge-sizes.qxn", package(script, slots=[(1, 0, 1)],
                                                     records=[(1, 0, 0, bmp(0x7FFFFFFF, 0x7FFFFFFF, 24, rows=bytes(64)), None)]))
    write(t, "record-bitmap-offset-beyond.qxn", package(script, slots=[(1, 0, 1)],
                                                        records=[(1, 0, 0, bmp(2, 2, 24, offset=0xFFFFFFF0), None)]))
    write(t, "record-not-bm.qxn", package(script, slots=[(1, 0, 1)], records=[(1, 0, 0, b"XX" + red[2:], None)]))
    write(t, "records-shared.qxn", package(script, slots=[(1, 0, 1), (1, 1, 2)], records=[(1, 700, 500, red, None)],
                                           entries={2: 820 + len(script)}))


# ---------------------------------------------------------------- interpreter

def interpreter_seeds():
    t = "interpreter"

    def seed(name, script, keys=None):
        data = script if isinstance(script, bytes) else script.encode("latin-1")
        if keys is not None:
            data += b"\0" + keys.encode("latin-1")
        write(t, name, data)

    demo = os.path.join(HERE, "..", "demo", "demo.txt")
    if os.path.isfile(demo):
        with open(demo, "rb") as f:
            seed("demo-read-through.txt", f.read(), "DDDDDDDDD1DDDDDDDDDDDDDDDDDDDDDD")
            f.seek(0)
            seed("demo-backlog.txt", f.read(), "DDDDUUUUDDSSDDDDDDD2DUUUSDDDD")
    seed("pages-and-backlog.txt", crlf("P1\n%n\nP2\n%n\nP3\n%w\nP3 on\n%n\n"), "DDUUUDDDSUDSDD")
    seed("choices.txt", sjis("%s0 行く,aaa\n%s1 戻る,bbb\n%s2 待つ,ccc\n%s3 ,ddd\nどうする?\n%js3\n%taaa\nA\n%w\n%z\n"
                             "%tbbb\nB\n%n\n%tccc\nC\n%jv1\n"), "2U0DDXR1DUS3")
    seed("choice-keys-run-out.txt", crlf("%s0 a,aaa\n%s1 b,bbb\n%js1\n%taaa\nA\n%w\n"), "")
    seed("scenes-and-modes.txt", crlf("%g01\n%mg1\n%g02\n%g03\ntext\n%w\n%mg0\n%g02\nmore\n%w\n%g99\n%g00\n%gx\n%w\n"),
         "DSSDFDSUDD")
    seed("settings.txt", crlf("%d010 020 300 100\n%fc 08F  1A2\n%bc 123  456\n%gc 000  FFF\n%f16\n%f99\n%f00\n"
                              "text\n%w\n%f08\n%d\xff\xff\xff \x80\x80\x80 999 999\nsmall\n%n\n"), "DUUDS")
    seed("labels-and-slots.txt", crlf("%v1 end\n%v9 xyz\n%jv1\n%tno!\n%tend\nEND\n%jv9\n%jtnul\n%w\n"), "DDD")
    seed("restart.txt", crlf("%d010 010 100 100\nA\n%z\n"), "DDUUDDSUD")
    seed("circle-of-jumps.txt", crlf("%tabc\n%jtabc\n"), "DDUS")
    seed("circle-with-text.txt", crlf("%tabc\nloop text\n%jtabc\n"), "DU")
    seed("scene-circle-graphic-mode-1.txt", crlf("%mg1\n%tabc\n%g01\n%jtabc\n"), "D")
    seed("script-empty.txt", b"", "DDDDUUUS")
    seed("script-no-crlf.txt", "text without any line end", "DDUU")
    seed("script-only-percent.txt", "%", "DU")
    seed("ends-in-cr.txt", "a\r", "DDU")
    seed("ends-in-lead-byte.txt", b"text\r\n\x82", "DDU")
    seed("ends-in-escape.txt", "text\\", "DD")
    for tail in ("%t", "%ta", "%tab", "%tabc", "%tabc\r"):
        seed("label-search-ends-in-" + tail.replace("%", "pct-").replace("\r", "cr") + ".txt",
             "%jtabc\r\n" + tail, "DDU")
    seed("line-over-998-bytes.txt", "x" * 1500 + "\\n" * 600 + "\r\n%w\r\n", "DU")
    seed("choice-text-over-254.txt", "%s0 " + "c" * 400 + ",lab\r\n%s1 x\r\n%js1\r\n%tlab\r\n", "0")
    seed("short-commands.txt", crlf("%d1\n%fc 1\n%bc\n%gc 0\n%s\n%s0\n%s0 x,\n%v\n%v1\n%j\n%js\n%jt\n%jv\n%jvx\n"
                                    "%js9\n%jsx\n%mg\n%m\n%g\n%g0\n%f\n%f1\n%\n%w\n"), "DD")
    # The target presses at most 64 keys.
    seed("many-pages.txt", crlf("page\n%n\n" * 40), "D" * 44 + "U" * 18 + "S")
    seed("keys-at-end.txt", crlf("only page\n%n\n"), "D" * 40 + "UUS" + "D" * 20)
    seed("empty-lines.txt", crlf("\n" * 300 + "%w\n"), "DD")
    seed("nul-in-script.txt", "a\0b\r\n%w\r\n", "DD")
    seed("double-byte-backslash.txt", sjis("表示\\n能力\n%w\n"), "D")


# ---------------------------------------------------------------- interpreter_circle

# The target's tables, as in interpreter_circle_fuzz.cpp: a line is a kind
# and an argument.
CIRCLE_LABELS = ["abc", "def", "nxt", "cir", "ci2", "zzz"]
CIRCLE_TEXTS = ["hello", "world", "page one", "page two", "text A", "circle", "round", "\x95\x5c\x8e\xa6"]


def circle_line_of(kind, a):
    label = CIRCLE_LABELS[a % 6]
    return [
        "%t" + label,
        "%jt" + label,
        "%%jv%d" % (a % 10),
        "%%v%d %s" % (a // 6 % 10, label),
        "%%s%d %s,%s" % (a // 6 % 4, CIRCLE_TEXTS[a // 24 % 8], label),
        "%%js%d" % (1 + a % 3),
        CIRCLE_TEXTS[a % 8] if a < 0xF0 else "x" * 300,
        "%w",
        "%n",
        "%%g0%d" % (a % 5),
        "%%mg%d" % (a % 2),
    ][kind]


def circle_line(text):
    for kind in range(11):
        for a in range(256):
            if circle_line_of(kind, a) == text:
                return bytes((kind, a))
    raise ValueError("no line of the circle target reads " + text)


def circle_input(lines, keys, repeats=1, padding=0, where=0):
    """padding in units of 16 KiB; where: 0 before, 1 after, 2 inside, 3 around."""
    head = bytes((len(lines) - 1, repeats - 1, padding, where))
    return head + b"".join(circle_line(l) for l in lines) + keys.encode("latin-1")


def interpreter_circle_seeds():
    t = "interpreter_circle"
    # A slot jump back to a label that a later line moves on: two pages
    # that lead into each other, and Up back into the circle.
    slot_circle = ["%v0 nxt", "%tabc", "hello", "%w", "%jv0", "%tdef", "world", "%w", "%jtabc", "%tnxt", "%n",
                   "%v0 def", "page two", "%w"]
    # Two labels that jump to each other with text between: a ring read
    # for ever once entered.
    ring = ["page one", "%n", "%jv1", "%v1 cir", "text A", "%w", "%tcir", "circle", "%w", "%jtci2", "%tci2", "round",
            "%w", "%jtcir"]
    # Padding after a circle is what its keys read through; before it, a
    # few keys page through padding only.
    write(t, "slot-circle-16k-after.bin", circle_input(slot_circle, "DDU", padding=1, where=1))
    write(t, "slot-circle-1mb-inside.bin", circle_input(slot_circle, "DDU", padding=64, where=2))
    write(t, "slot-circle-1mb-before.bin", circle_input(slot_circle, "DDU", padding=64, where=0))
    write(t, "ring-16k-after.bin", circle_input(ring, "DUS", padding=1, where=1))
    write(t, "ring-1mb-around.bin", circle_input(ring, "DUS", padding=64, where=3))
    write(t, "ring-repeated-8-times.bin", circle_input(ring, "DUSDDU", repeats=8, padding=1, where=1))
    write(t, "jump-to-no-label-after-1mb.bin", circle_input(["text A", "%jtzzz", "%w"], "DDUS", padding=64, where=0))
    write(t, "scene-circle-graphic-mode-1.bin", circle_input(["%mg1", "%tabc", "%g01", "%jtabc"], "DDUS", padding=4))
    write(t, "choice-back-to-label.bin",
          circle_input(["%tabc", "%s0 hello,abc", "%s1 world,def", "%js2", "%tdef", "round", "%w", "%jtabc"],
                       "D0D1DUS", padding=8, where=1))
    write(t, "header-only.bin", bytes((0, 0, 0, 0)))
    write(t, "empty.bin", b"")


# ---------------------------------------------------------------- checker, text form

TESTDATA = os.path.join(HERE, "..", "tests", "data")
DEMO = os.path.join(HERE, "..", "demo")
BITMAP = "\n--bitmap--\n"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def story_input(directory, qxt, bitmap=None, rename=True):
    """A story of tests/data or demo/ in the check_text layout: its files as
    s.qxt, g.txt and s.txt, every graphic named a.bmp (unless not rename),
    and optionally one of its bitmaps as a.bmp."""
    lines = [line for line in read(os.path.join(directory, qxt)).split(b"\r\n") if line]  # blank lines are passed over
    script, graphics, size = lines[0], lines[1], lines[2]
    lst = read(os.path.join(directory, graphics.decode("cp932")))
    if rename:
        out = []
        for line in lst.split(b"\r\n"):
            if line.startswith(b"#") and b"," in line and b" " in line:
                head, rest = line.split(b" ", 1)
                line = head + b" a.bmp," + rest.split(b",", 1)[1]
            out.append(line)
        lst = b"\r\n".join(out)
    data = b"s.txt\r\ng.txt\r\n" + size + b"\r\n" + GRAPHICS.encode() + lst + SCRIPT.encode()
    data += read(os.path.join(directory, script.decode("cp932")))
    if bitmap:
        data += BITMAP.encode() + read(os.path.join(directory, bitmap))
    return data


def check_text_seeds():
    t = "check_text"
    write(t, "demo.txt", story_input(DEMO, "demo.qxt", "girl-mill.bmp"))
    write(t, "demo-names-kept.txt", story_input(DEMO, "demo.qxt", rename=False))
    write(t, "gfx.txt", story_input(os.path.join(TESTDATA, "gfx"), "gfx.qxt", "dots.bmp"))
    write(t, "gfx-bars.txt", story_input(os.path.join(TESTDATA, "gfx"), "gfx.qxt", "bars.bmp"))
    write(t, "bookmarks.txt", story_input(os.path.join(TESTDATA, "bookmarks"), "story.qxt", "sun.bmp"))
    write(t, "backlog.txt", story_input(os.path.join(TESTDATA, "backlog"), "story.qxt"))
    write(t, "page-text.txt", story_input(os.path.join(TESTDATA, "page_text"), "story.qxt"))
    write(t, "desktop-choice.txt", story_input(os.path.join(TESTDATA, "desktop"), "choice.qxt"))
    write(t, "desktop-x.txt", story_input(os.path.join(TESTDATA, "desktop"), "x.qxt"))
    cut = story_input(os.path.join(TESTDATA, "gfx"), "gfx.qxt", "dots.bmp")
    write(t, "gfx-bitmap-cut.txt", cut[:-100])


def websocket_seeds():
    """The first byte: bit 0 set, a valid handshake comes first; the rest, the size of the pieces less one, halved."""
    t = "websocket"
    handshake = (b"GET / HTTP/1.1\r\nHost: 127.0.0.1:6677\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")

    def frame(first, payload, mask=b"\x12\x34\x56\x78"):
        n = len(payload)
        head = bytes([first, 0x80 | n]) if n < 126 else bytes([first, 0x80 | 126, n >> 8, n & 255])
        return head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))

    write(t, "handshake-whole", bytes([0xFE]) + handshake)
    write(t, "handshake-bytewise", bytes([0x00]) + handshake)
    write(t, "ping-pong-close", bytes([0x21]) + frame(0x89, b"hi") + frame(0x8A, b"") + frame(0x88, b"\x03\xe8bye"))
    write(t, "text-in-fragments", bytes([0x07]) + frame(0x01, b"part ") + frame(0x80, b"two") +
          frame(0x81, "丘の上".encode()))
    write(t, "long-form-300", bytes([0xFF]) + frame(0x82, b"x" * 300))
    write(t, "unmasked", bytes([0x01]) + b"\x81\x02hi")
    write(t, "length-4-gib", bytes([0x01]) + b"\x81\xff\x00\x00\x00\x01\x00\x00\x00\x00\x12\x34\x56\x78")
    write(t, "http-1-0", bytes([0x10]) + b"GET / HTTP/1.0\r\nUpgrade: websocket\r\n\r\n")


def main():
    websocket_seeds()
    bmp_seeds()
    config_seeds()
    package_seeds()
    interpreter_seeds()
    interpreter_circle_seeds()
    check_text_seeds()
    for target in sorted(os.listdir(CORPUS)):
        print(target, len(os.listdir(os.path.join(CORPUS, target))))


if __name__ == "__main__":
    sys.exit(main())
