#!/usr/bin/env bash
# A scenario written as authors write it, used as it stands: UTF-8 texts
# with LF lines (and one with CR LF and a byte order mark), PNG pictures.
# The checker names each mistake at the source's line and character
# column; the package holds the Shift-JIS script with CR LF lines and the
# pictures as BMP files (8 bits with a palette, or 24 bits past 256
# colours, transparency composited over the script's first %bc); the
# player reads the source exactly as it reads the package.
set -euo pipefail
. "$(dirname "$0")/common.sh"
: "${TVARO_PACK:?path of the tvaro-pack binary}"
need_tvaro
here=$(cd "$(dirname "$0")" && pwd)
data="$here/../data/source"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
fail() { echo "source_form: $*" >&2; exit 1; }

# make_story DIR [mistakes]: a story of two pages and two pictures.
make_story() {
  python3 - "$1" "$data" "${2:-}" <<'PY'
import os, shutil, sys
out, data, mistakes = sys.argv[1], sys.argv[2], sys.argv[3] == 'mistakes'
os.makedirs(out, exist_ok=True)
def write(name, lines, eol='\n', bom=False):
    text = ''.join(l + eol for l in lines)
    open(os.path.join(out, name), 'wb').write(('\ufeff' if bom else '').encode() + text.encode('utf-8'))
write('海.qxt', ['海.txt', '絵.txt', '640 240'])
script = ['%bc 00F  FFF', '%g01', '海の話です。', '%w', '%g02', '波が来た。' + ('é' if mistakes else ''), '%n',
          '%jtZZZ' if mistakes else '%z']
if mistakes:
    script[2:2] = ['%s0 はい,YYY', '%s1 いいえ,TOP', '%js1', '%tTOP']
write('海.txt', script)
write('絵.txt', ['#01 half.png,0,0', '#02 ramp.png,10,20', '%01 1', '%02 2', '*'], eol='\r\n', bom=True)
shutil.copy(os.path.join(data, 'half.png'), out)
shutil.copy(os.path.join(data, 'ramp.png'), out)
PY
}

step "a clean UTF-8 story with PNG pictures checks with one warning, for the transparency"
make_story "$work/clean"
"$TVARO_PACK" --check "$work/clean/海.qxt" > "$work/clean.out" || fail "the clean story does not check: $(cat "$work/clean.out")"
grep -qx "$work/clean/絵.txt:1:5: warning: graphic 01's picture has transparent pixels: they are drawn over the picture background 0000FF (the script's first %bc), as the player has no transparency" "$work/clean.out" ||
  fail "no transparency warning: $(cat "$work/clean.out")"
grep -qx "$work/clean/海.qxt: 0 errors, 1 warning" "$work/clean.out" || fail "$(cat "$work/clean.out")"

step "mistakes are named at the source's line and character column"
make_story "$work/bad" mistakes
set +e
"$TVARO_PACK" --check "$work/bad/海.qxt" > "$work/bad.out"; status=$?
set -e
[ $status = 1 ] || fail "--check on mistakes exits $status"
# The choice's label stands behind two kana: column 8 in characters, 10 in Shift-JIS bytes.
grep -q "^$work/bad/海.txt:3:8: error: .*YYY" "$work/bad.out" || fail "the choice's label: $(cat "$work/bad.out")"
grep -q "^$work/bad/海.txt:10:6: error: U+00E9 é has no Shift-JIS" "$work/bad.out" || fail "the character: $(cat "$work/bad.out")"
grep -q "^$work/bad/海.txt:12:4: error: .*ZZZ" "$work/bad.out" || fail "the label: $(cat "$work/bad.out")"
grep -q "CR LF\|from-utf8" "$work/bad.out" && fail "line ends or conversion advised: $(cat "$work/bad.out")"
"$TVARO_PACK" "$work/bad/海.qxt" "$work/bad.qxn" 2> "$work/bad.err" && fail "a story with errors packed"
[ ! -e "$work/bad.qxn" ] || fail "a package was left"

step "the package holds Shift-JIS with CR LF and the pictures as BMP"
"$TVARO_PACK" "$work/clean/海.qxt" "$work/clean.qxn" 2> "$work/pack.err" > /dev/null || fail "packing: $(cat "$work/pack.err")"
"$TVARO_PACK" --unpack "$work/clean.qxn" "$work/unpacked" > /dev/null
python3 - "$work/unpacked" <<'PY'
import struct, sys
d = sys.argv[1]
script = open(d + '/script.txt', 'rb').read()
want = ''.join(l + '\r\n' for l in ['%bc 00F  FFF', '%g01', '海の話です。', '%w', '%g02', '波が来た。', '%n', '%z'])
assert script == want.encode('cp932'), script
def bmp(name):
    b = open(d + '/' + name, 'rb').read()
    offset, = struct.unpack_from('<I', b, 10)
    w, h, planes, bits = struct.unpack_from('<iiHH', b, 18)
    return b, offset, w, h, bits
b, offset, w, h, bits = bmp('g01.bmp')
assert (w, h, bits) == (40, 20, 8), (w, h, bits)
row = (w + 3) & ~3
def pixel(x, y):  # from the top row
    i = b[offset + row * (h - 1 - y) + x]
    blue, green, red = b[54 + 4 * i: 57 + 4 * i]
    return red, green, blue
# Half-transparent red over blue 0000FF, opaque green, and blue where the top row is clear.
assert pixel(0, 5) == (128, 0, 127), pixel(0, 5)
assert pixel(30, 5) == (0, 255, 0), pixel(30, 5)
assert pixel(30, 0) == (0, 0, 255), pixel(30, 0)
b, offset, w, h, bits = bmp('g02.bmp')
assert (w, h, bits) == (37, 24, 24), (w, h, bits)
row = (3 * w + 3) & ~3
x, y = 5, 3
blue, green, red = b[offset + row * (h - 1 - y) + 3 * x: offset + row * (h - 1 - y) + 3 * x + 3]
assert (red, green, blue) == (35, 30, 15), (red, green, blue)
PY

step "a PNG that claims 5000 x 5000 pixels is refused from its header, not decoded"
mkdir -p "$work/huge"
printf 's.txt\r\ng.txt\r\n640 240\r\n' > "$work/huge/s.qxt"
printf '%%g01\r\n%%z\r\n' > "$work/huge/s.txt"
printf '#01 p.png,0,0\r\n%%01 1\r\n*\r\n' > "$work/huge/g.txt"
python3 - "$work/huge/p.png" <<'PY'
import struct, sys, zlib
def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
open(sys.argv[1], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 5000, 5000, 8, 6, 0, 0, 0)) +
                             chunk(b'IDAT', zlib.compress(b'\0' * 100)) + chunk(b'IEND', b''))
PY
"$TVARO_PACK" --check "$work/huge/s.qxt" > "$work/huge.out" 2>&1 && fail "the huge picture checked clean"
grep -q "g.txt:1:5: error: graphic 1's file 'p.png' is a PNG file that cannot be read as a picture" "$work/huge.out" ||
  fail "$(cat "$work/huge.out")"

step "a long script is told by its first 64 KiB: Shift-JIS still gives its %bc to a PNG, UTF-8 cut there still converts"
# Past 64 KiB a script's head decides whether it is read whole here: the
# Shift-JIS one is read again only for the picture background, and the
# UTF-8 one has a kana cut by the head's end.
python3 - "$work/long" "$data" <<'PY'
import os, shutil, sys
out, data = sys.argv[1:]
for name, encoding, eol, config in (('sjis', 'cp932', '\r\n', 's.txt\r\ng.txt\r\n640 240\r\n'),
                                    ('utf8', 'utf-8', '\n', 's.txt\ng.txt\n640 240\n')):
    d = os.path.join(out, name)
    os.makedirs(d)
    open(d + '/s.qxt', 'wb').write(config.encode())
    open(d + '/g.txt', 'wb').write(eol.join(['#01 half.png,0,0', '%01 1', '*', '']).encode(encoding))
    shutil.copy(os.path.join(data, 'half.png'), d)
    script = eol.join(['%bc 0F0  FFF', '%g01', '']).encode(encoding)
    page = eol.join(['海の話です。'] * 4 + ['%n', '']).encode(encoding)
    while len(script) + len(page) < 65535: script += page
    script += b'a' * (65535 - len(script)) + eol.join(['波が来た。', '%n', '%z', '']).encode(encoding)
    assert encoding == 'cp932' or script[65535:65538] == '波'.encode(encoding)
    open(d + '/s.txt', 'wb').write(script)
PY
for form in sjis utf8; do
  "$TVARO_PACK" --check "$work/long/$form/s.qxt" > "$work/long-$form.out" 2>&1 || fail "$form: $(cat "$work/long-$form.out")"
  grep -q "g.txt:1:5: warning: graphic 01's picture has transparent pixels: they are drawn over the picture background 00FF00" \
    "$work/long-$form.out" || fail "$form: $(cat "$work/long-$form.out")"
  grep -qx "$work/long/$form/s.qxt: 0 errors, 1 warning" "$work/long-$form.out" || fail "$form: $(cat "$work/long-$form.out")"
done

step "the player reads the source as it reads the package"
"$TVARO" --headless --keys DDD --state "$work/source.json" --snapshot "$work/source.png" "$work/clean/海.qxt" 2> /dev/null
"$TVARO" --headless --keys DDD --state "$work/package.json" --snapshot "$work/package.png" "$work/clean.qxn" 2> /dev/null
cmp -s "$work/source.png" "$work/package.png" || fail "the snapshots differ"
python3 - "$work/source.json" "$work/package.json" <<'PY'
import json, sys
a, b = (json.load(open(p)) for p in sys.argv[1:])
for key in ('scriptSize', 'scriptPos', 'pageCount', 'messages', 'colours'):
    assert a[key] == b[key], (key, a[key], b[key])
assert a['messages'] == [], a['messages']
PY

step "packing without the check still converts, and says what the conversion finds"
"$TVARO_PACK" --no-check "$work/clean/海.qxt" "$work/unchecked.qxn" 2> "$work/unchecked.err" > /dev/null
cmp -s "$work/clean.qxn" "$work/unchecked.qxn" || fail "the unchecked package differs"
grep -q "transparent pixels" "$work/unchecked.err" || fail "$(cat "$work/unchecked.err")"

step "the packer's messages"
"$TVARO_PACK" "$work/clean.qxn" "$work/twice.qxn" 2> "$work/twice.err" > /dev/null && fail "a package was packed again"
grep -qx "tvaro-pack: $work/clean.qxn: is a package already: play it as it is, or take it apart with tvaro-pack --unpack" \
  "$work/twice.err" || fail "packing a package: $(cat "$work/twice.err")"
"$TVARO_PACK" "$work/clean/海.qxt" "$work/said.qxn" > "$work/said.out" 2> /dev/null
grep -qx "tvaro-pack: $work/said.qxn: packed, $(stat -c %s "$work/said.qxn") bytes" "$work/said.out" ||
  fail "packing says: $(cat "$work/said.out")"
"$TVARO_PACK" --unpack "$work/said.qxn" "$work/said-dir" > "$work/said.out"
grep -qx "tvaro-pack: $work/said-dir: the package taken apart" "$work/said.out" || fail "unpacking says: $(cat "$work/said.out")"
"$TVARO_PACK" --from-utf8 "$work/clean" "$work/said-sjis" > "$work/said.out"
grep -qx "tvaro-pack: $work/said-sjis: the scenario copied in Shift-JIS" "$work/said.out" ||
  fail "converting says: $(cat "$work/said.out")"
make_story "$work/one" mistakes
"$TVARO_PACK" --from-utf8 "$work/one" "$work/one-sjis" 2> "$work/one.err" > /dev/null && fail "é converted"
grep -q ": 1 character cannot be converted; nothing was written$" "$work/one.err" || fail "$(cat "$work/one.err")"
(unset XDG_RUNTIME_DIR; "$TVARO_PACK" --check "$work/bad/海.qxt" > /dev/null 2> "$work/xdg.err" || true)
grep -q XDG_RUNTIME_DIR "$work/xdg.err" && fail "the toolkit's notice among the diagnostics: $(cat "$work/xdg.err")"
# The player reads a story without %z to its last page: packing it is only warned of.
python3 - "$work/clean/海.txt" <<'PY'
import sys
p = sys.argv[1]
text = open(p, 'rb').read()
open(p, 'wb').write(text.replace(b'%z\n', b''))
PY
"$TVARO_PACK" "$work/clean/海.qxt" "$work/open-end.qxn" 2> "$work/open-end.err" > /dev/null ||
  fail "a story without %z does not pack: $(cat "$work/open-end.err")"
grep -q "海.txt:7:1: warning: reading reaches the end of the script without a %z" "$work/open-end.err" ||
  fail "$(cat "$work/open-end.err")"

step "--watch on a story that cannot be loaded yet waits for the fix, then plays the source"
make_story "$work/watched"
mv "$work/watched/海.txt" "$work/watched/later.txt"
"$TVARO" --watch "$work/watched/海.qxt" 2> "$work/watch.err" &
watcher=$!
waited=0
until grep -q "waiting for its files to be mended" "$work/watch.err"; do
  sleep 0.2; waited=$((waited + 1)); [ $waited -lt 100 ] || { kill $watcher; fail "no waiting: $(cat "$work/watch.err")"; }
done
grep -q "the script '海.txt' is not found" "$work/watch.err" || { kill $watcher; fail "$(cat "$work/watch.err")"; }
mv "$work/watched/later.txt" "$work/watched/海.txt"
waited=0
# The checker's findings once while it waits, and once the window is up.
until [ "$(grep -c "transparent pixels" "$work/watch.err")" = 2 ] && grep -q "loads now" "$work/watch.err"; do
  sleep 0.2; waited=$((waited + 1)); [ $waited -lt 100 ] || { kill $watcher; fail "not loaded: $(cat "$work/watch.err")"; }
done
kill -0 $watcher || fail "the watching player ended: $(cat "$work/watch.err")"
kill $watcher; wait $watcher 2>/dev/null || true
sleep 0.5
[ "$(grep -c "transparent pixels" "$work/watch.err")" = 2 ] || fail "said other than once before and once after: $(cat "$work/watch.err")"

step "--new writes a story that checks clean, plays, packs and counts"
"$TVARO_PACK" --new "$work/new" > "$work/new.out"
grep -q "^tvaro-pack: $work/new: a new story of three pages" "$work/new.out" || fail "$(cat "$work/new.out")"
"$TVARO_PACK" --check "$work/new/story.qxt" > "$work/new.check" || fail "$(cat "$work/new.check")"
grep -qx "$work/new/story.qxt: 0 errors, 0 warnings" "$work/new.check" || fail "$(cat "$work/new.check")"
"$TVARO" --headless --keys DDD1DD --state "$work/new.json" "$work/new/story.qxt" 2> /dev/null
python3 - "$work/new.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s['messages'] == [] and s['lastStepResult'] == 0, s  # read to its %z, no message
PY
"$TVARO_PACK" "$work/new/story.qxt" "$work/new.qxn" > /dev/null
# A folder given as PATH whose one story is written in UTF-8 plays it as it stands.
for story in "$work/new" "$work/new/story.qxt"; do
  "$TVARO" --headless --keys DC --state "$work/folder.json" "$story" 2> /dev/null
  python3 -c 'import json,sys; t=json.load(open(sys.argv[1]))["pageText"]; assert t.startswith("海の見える町に"), t' \
    "$work/folder.json" || fail "$story does not play as written"
done
want='{"pages": 4, "characters": 118, "lines": 6, "choices": 1, "buttons": 2, "labels": 3, "pictures": 1, "readingMinutes": 0.3}'
[ "$("$TVARO_PACK" --stats --json "$work/new/story.qxt")" = "$want" ] || fail "stats of the source"
[ "$("$TVARO_PACK" --stats --json "$work/new.qxn")" = "$want" ] || fail "stats of the package"
"$TVARO_PACK" --stats "$work/new/story.qxt" | grep -qx "  reading     about 0.3 minutes at 400 characters a minute" ||
  fail "the reading time"
"$TVARO_PACK" --new "$work/new" 2> "$work/new.err" && fail "--new wrote into a folder with a story"
grep -q "holds something already" "$work/new.err" || fail "$(cat "$work/new.err")"

step "--bundle windows: the story as a package beside tvaro.exe, a README and the licence, in one zip"
mkdir -p "$work/win"
printf 'MZ a stand-in for the Windows player' > "$work/win/tvaro.exe"
TVARO_WINDOWS_DIR="$work/win" "$TVARO_PACK" --bundle windows "$work/new/story.qxt" "$work/story.zip" > "$work/bundle.out"
grep -q "^tvaro-pack: $work/story.zip: the story for Windows" "$work/bundle.out" || fail "$(cat "$work/bundle.out")"
python3 - "$work/story.zip" "$work/new.qxn" "$work/win" "$here/../../LICENSE" <<'PY'
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
names = sorted(z.namelist())
assert names == ['story/LICENSE.txt', 'story/README.txt', 'story/story.qxn', 'story/tvaro.exe'], names
assert z.read('story/story.qxn') == open(sys.argv[2], 'rb').read(), 'the package differs from tvaro-pack\'s'
assert z.read('story/tvaro.exe') == open(sys.argv[3] + '/tvaro.exe', 'rb').read()
licence = open(sys.argv[4], 'rb').read().replace(b'\n', b'\r\n')
assert z.read('story/LICENSE.txt') == licence, 'not the licence the tool was built with'
readme = z.read('story/README.txt').decode('utf-8')
assert 'tvaro.exe をダブルクリック' in readme and 'Double-click tvaro.exe' in readme, readme
PY
set +e
TVARO_WINDOWS_DIR="$work/nowhere" "$TVARO_PACK" --bundle windows "$work/new/story.qxt" "$work/none.zip" 2> "$work/none.err" > /dev/null
status=$?
set -e
# Without the Windows player the tool says how to make it (a build tree's build-win/ aside).
if [ $status != 0 ]; then
  grep -q "scripts/build-windows" "$work/none.err" || fail "$(cat "$work/none.err")"
  [ ! -e "$work/none.zip" ] || fail "a zip was left"
fi
step "done"
