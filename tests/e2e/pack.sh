#!/usr/bin/env bash
# tvaro-pack end to end: a text scenario, its package and the package taken
# apart again draw the same pixels for the same keys; the unpacked scenario
# packs to the same bytes; faults name their file (exit 1), usage errors exit 2.
set -euo pipefail
. "$(dirname "$0")/common.sh"
: "${TVARO:?path of the tvaro binary}"
: "${TVARO_PACK:?path of the tvaro-pack binary}"
here=$(cd "$(dirname "$0")" && pwd)
scenario="$here/../data/gfx"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "pack: $*" >&2; exit 1; }

step "packing, unpacking and packing again"
"$TVARO_PACK" "$scenario/gfx.qxt" "$work/gfx.qxn" || fail "packing the text scenario"
"$TVARO_PACK" --unpack "$work/gfx.qxn" "$work/unpacked" || fail "unpacking the package"
for f in gfx.qxt script.txt graphics.txt g01.bmp g06.bmp; do
  [ -f "$work/unpacked/$f" ] || fail "the unpacked scenario has no $f"
done
cmp -s "$scenario/gfx.txt" "$work/unpacked/script.txt" || fail "the unpacked script differs"
cmp -s "$scenario/sun.bmp" "$work/unpacked/g03.bmp" || fail "the unpacked bitmap of graphic 3 differs"
"$TVARO_PACK" "$work/unpacked/gfx.qxt" "$work/again.qxn" || fail "packing the unpacked scenario"
cmp -s "$work/gfx.qxn" "$work/again.qxn" || fail "the unpacked scenario packs to other bytes"

# The same keys draw the same display in all three forms, with no message.
snap() {  # snap KEYS SCENARIO NAME
  "$TVARO" --headless --keys "$1" --snapshot "$work/$3.png" --state "$work/$3.json" "$2" ||
    fail "the player failed on $2 with keys '$1'"
  python3 -c "import json,sys; s=json.load(open(sys.argv[1])); sys.exit(0 if s['messages'] == [] else 1)" \
    "$work/$3.json" || fail "messages while playing $2 with keys '$1'"
}
for keys in "" D DD DDD DDDD; do
  step "text, package and unpacked scenario with keys '$keys'"
  snap "$keys" "$scenario/gfx.qxt" text
  snap "$keys" "$work/gfx.qxn" package
  snap "$keys" "$work/unpacked/gfx.qxt" unpacked
  cmp -s "$work/text.png" "$work/package.png" || fail "text scenario and package differ after '$keys'"
  cmp -s "$work/text.png" "$work/unpacked.png" || fail "text scenario and unpacked scenario differ after '$keys'"
  cp "$work/text.png" "$work/after-$keys.png"
done
# The scenes differ from one another, so the comparisons above saw pictures.
cmp -s "$work/after-.png" "$work/after-D.png" && fail "scenes 1 and 2 look the same"
cmp -s "$work/after-D.png" "$work/after-DD.png" && fail "scenes 2 and 3 look the same"

step "a package of another compiler"
# A package of another compiler: another script mask, records in reverse
# order, a shared record, empty slots between occupied ones (100 and 255).
python3 - "$scenario" "$work/other.qxn" <<'PY'
import struct, sys
src, out = sys.argv[1], sys.argv[2]
script = bytes(b ^ 0x33 for b in open(f'{src}/gfx.txt', 'rb').read())
scenes = bytearray([255] * 400)
scenes[4:8] = bytes([3, 255, 2, 1])
scenes[8:12] = bytes([4, 100, 255, 1])
scenes[12:16] = bytes([255, 255, 255, 2])
head = b'QXN\0' + struct.pack('<HH', 640, 240) + bytes(8) + bytes(scenes)
body = bytearray(head + bytes(400) + struct.pack('<I', len(script)) + script)
directory = {}
for n, name, x, y in [(3, 'sun.bmp', 90, 10), (2, 'hill.bmp', 20, 30), (1, 'sky.bmp', 0, 0)]:
    bmp = open(f'{src}/{name}', 'rb').read()
    directory[n] = len(body)
    body += struct.pack('<HHI', x, y, len(bmp)) + bmp
directory[4] = directory[2]
for n, offset in directory.items():
    struct.pack_into('<I', body, 416 + 4 * n, offset)
open(out, 'wb').write(body)
PY
"$TVARO_PACK" --unpack "$work/other.qxn" "$work/other" || fail "unpacking another compiler's package"
grep -q $'^%01 3,2,1\r$' "$work/other/graphics.txt" || fail "scene 1 of the other package: $(cat "$work/other/graphics.txt")"
for keys in "" D DD; do
  snap "$keys" "$work/other.qxn" package
  snap "$keys" "$work/other/other.qxt" unpacked
  cmp -s "$work/package.png" "$work/unpacked.png" || fail "the other package and its text scenario differ after '$keys'"
done
cmp -s "$scenario/gfx.txt" "$work/other/script.txt" || fail "the other package's script was not unmasked"

# Sizes above 999: a first digit past 9 in the configuration (":" is 10).
step "sizes above 999"
cp -r "$scenario" "$work/wide"
printf 'gfx.txt\r\ngfx_graphics.txt\r\n<80 :00\r\n' >"$work/wide/gfx.qxt"
"$TVARO_PACK" "$work/wide/gfx.qxt" "$work/wide.qxn" || fail "packing a size above 999"
python3 -c "import struct,sys; sys.exit(0 if struct.unpack_from('<HH', open(sys.argv[1],'rb').read(), 4) == (1280, 1000) else 1)" \
  "$work/wide.qxn" || fail "a size of 1280 x 1000 was not packed"
"$TVARO_PACK" --unpack "$work/wide.qxn" "$work/wide-unpacked" || fail "unpacking a size above 999"
grep -q '^<80 :00' "$work/wide-unpacked/wide.qxt" || fail "the size line of 1280 x 1000: $(cat "$work/wide-unpacked/wide.qxt")"

# Faults name the file and the fault and exit 1.
step "faults and warnings"
expect_fault() {  # expect_fault WORD-IN-MESSAGE ARGS...
  local word=$1 status=0
  shift
  "$TVARO_PACK" "$@" 2>"$work/err" >/dev/null || status=$?
  [ "$status" = 1 ] || fail "tvaro-pack $* exited $status, not 1"
  grep -q -- "$word" "$work/err" || fail "tvaro-pack $*: '$word' not in: $(cat "$work/err")"
}
cp -r "$scenario" "$work/broken"
rm "$work/broken/sun.bmp"
expect_fault "sun.bmp" "$work/broken/gfx.qxt" "$work/out.qxn"
[ -e "$work/out.qxn" ] && fail "a package was written despite the fault"
printf 'gfx.txt\r\nlist.txt\r\n640 240\r\n' >"$work/broken/list.qxt"
printf '#01 sky.bmp,0,0\r\n%%02 1,150\r\n*\r\n' >"$work/broken/list.txt"
expect_fault "list.txt line 2" "$work/broken/list.qxt" "$work/out.qxn"
printf '#01 sky.bmp,70000,0\r\n*\r\n' >"$work/broken/list.txt"
expect_fault "list.txt line 1" "$work/broken/list.qxt" "$work/out.qxn"
# Lines the player passes over are passed over, with a warning naming them.
printf '; comment\r\n#7 sky.bmp,0,0\r\n#01 sky.bmp\r\n*\r\n' >"$work/broken/list.txt"
"$TVARO_PACK" "$work/broken/list.qxt" "$work/out.qxn" 2>"$work/err" || fail "a list with lines to pass over"
grep -q "list.txt line 2: the graphic number is not two digits" "$work/err" || fail "warning: $(cat "$work/err")"
grep -q "list.txt line 3: no comma" "$work/err" || fail "warning: $(cat "$work/err")"
expect_fault "gfx.qxt" --unpack "$scenario/gfx.qxt" "$work/nothing"
expect_fault "missing.qxt" "$work/missing.qxt" "$work/out.qxn"

# A pipe to read from is a file that cannot be opened, at once.
mkfifo "$work/pipe.qxt" "$work/pipe.qxn"
for args in "$work/pipe.qxt $work/out.qxn" "--unpack $work/pipe.qxn $work/nothing"; do
  status=0
  # shellcheck disable=SC2086
  timeout 30 "$TVARO_PACK" $args 2>"$work/err" >/dev/null || status=$?
  [ "$status" = 1 ] || fail "tvaro-pack $args on a pipe exited $status, not 1"
  grep -q "pipe.qx.: cannot be opened" "$work/err" || fail "tvaro-pack $args: $(cat "$work/err")"
done

# Usage errors exit 2.
step "usage errors"
for args in "" "--unpack $work/gfx.qxn" "--pack $work/a $work/b" "-x $work/gfx.qxn"; do
  status=0
  # shellcheck disable=SC2086
  "$TVARO_PACK" $args 2>/dev/null || status=$?
  [ "$status" = 2 ] || fail "tvaro-pack $args exited $status, not 2"
done
step ok
