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

# A package is known by its first bytes under any name, as the desktop
# knows it; another file of such a name is still no scenario (a usage error).
step "a package under a name without .qxn"
cp "$work/gfx.qxn" "$work/story"
snap DD "$work/story" renamed
cmp -s "$work/after-DD.png" "$work/renamed.png" || fail "the renamed package draws otherwise"
status=0
"$TVARO" --headless "$scenario/gfx.txt" 2>"$work/err" || status=$?
[ "$status" = 2 ] && grep -q "PATH must be" "$work/err" || fail "a script as PATH: status $status, $(cat "$work/err")"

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
# The checker warns of such a size, and packs it: --unpack writes it so.
"$TVARO_PACK" "$work/wide/gfx.qxt" "$work/wide.qxn" 2>"$work/wide.err" || fail "packing a size above 999"
grep -q "warning: the width at positions 0-2 is written past the digits: the player reads it as 1280" "$work/wide.err" ||
  fail "no warning of a width above 999: $(cat "$work/wide.err")"
python3 -c "import struct,sys; sys.exit(0 if struct.unpack_from('<HH', open(sys.argv[1],'rb').read(), 4) == (1280, 1000) else 1)" \
  "$work/wide.qxn" || fail "a size of 1280 x 1000 was not packed"
"$TVARO_PACK" --unpack "$work/wide.qxn" "$work/wide-unpacked" || fail "unpacking a size above 999"
grep -q '^<80 :00' "$work/wide-unpacked/wide.qxt" || fail "the size line of 1280 x 1000: $(cat "$work/wide-unpacked/wide.qxt")"
"$TVARO_PACK" "$work/wide-unpacked/wide.qxt" "$work/wide-again.qxn" 2>/dev/null ||
  fail "an unpacked package of a size above 999 does not pack again"

# Faults name the file and the fault and exit 1. These are the packer's
# own, so the checker, which would stop most of them first, is left out.
step "faults and warnings"
expect_fault() {  # expect_fault WORD-IN-MESSAGE ARGS...
  local word=$1 status=0
  shift
  "$TVARO_PACK" "$@" 2>"$work/err" >/dev/null || status=$?
  [ "$status" = 1 ] || fail "tvaro-pack $* exited $status, not 1"
  grep -qF -- "$word" "$work/err" || fail "tvaro-pack $*: '$word' not in: $(cat "$work/err")"
}
cp -r "$scenario" "$work/broken"
rm "$work/broken/sun.bmp"
expect_fault "sun.bmp" --no-check "$work/broken/gfx.qxt" "$work/out.qxn"
[ -e "$work/out.qxn" ] && fail "a package was written despite the fault"
printf 'gfx.txt\r\nlist.txt\r\n640 240\r\n' >"$work/broken/list.qxt"
printf '#01 sky.bmp,0,0\r\n%%02 1,150\r\n*\r\n' >"$work/broken/list.txt"
expect_fault "list.txt line 2" --no-check "$work/broken/list.qxt" "$work/out.qxn"
printf '#01 sky.bmp,70000,0\r\n*\r\n' >"$work/broken/list.txt"
expect_fault "list.txt line 1" --no-check "$work/broken/list.qxt" "$work/out.qxn"
# Lines the player passes over are passed over, with a warning naming them.
printf '; comment\r\n#7 sky.bmp,0,0\r\n#01 sky.bmp\r\n*\r\n' >"$work/broken/list.txt"
"$TVARO_PACK" --no-check "$work/broken/list.qxt" "$work/out.qxn" 2>"$work/err" || fail "a list with lines to pass over"
grep -q "list.txt line 2: the graphic number is not two digits" "$work/err" || fail "warning: $(cat "$work/err")"
grep -q "list.txt line 3: no comma" "$work/err" || fail "warning: $(cat "$work/err")"
expect_fault "gfx.qxt" --unpack "$scenario/gfx.qxt" "$work/nothing"
expect_fault "missing.qxt" "$work/missing.qxt" "$work/out.qxn"

# Unpacking makes new files only: an existing name is refused, a link is
# never written through, and --force replaces the name itself.
step "unpacking over files and links"
printf 'outside\n' >"$work/outside.txt"
mkdir "$work/linked" "$work/taken"
ln -s "$work/outside.txt" "$work/linked/script.txt"
expect_fault "$work/linked/script.txt: exists already" --unpack "$work/gfx.qxn" "$work/linked"
printf 'mine\n' >"$work/taken/g03.bmp"
expect_fault "$work/taken/g03.bmp: exists already" --unpack "$work/gfx.qxn" "$work/taken"
for d in linked taken; do
  [ -e "$work/$d/graphics.txt" ] && fail "unpacking into $d wrote files despite the refusal"
done
[ "$(cat "$work/taken/g03.bmp")" = mine ] || fail "an existing file was written over"
"$TVARO_PACK" --unpack --force "$work/gfx.qxn" "$work/linked" || fail "--force over a link"
[ -L "$work/linked/script.txt" ] && fail "--force kept the link"
cmp -s "$scenario/gfx.txt" "$work/linked/script.txt" || fail "--force: the script was not written"
[ "$(cat "$work/outside.txt")" = outside ] || fail "unpacking wrote through a link"
mkdir "$work/taken/graphics.txt"
expect_fault "$work/taken/graphics.txt: is a directory or cannot be removed" --unpack --force "$work/gfx.qxn" "$work/taken"
# No output may be an input, whatever name or link leads to it.
mkdir "$work/self"
cp "$work/gfx.qxn" "$work/self/gfx.qxt"
expect_fault "$work/self/gfx.qxt: is the same file as the input $work/self/gfx.qxt" --unpack --force "$work/self/gfx.qxt" "$work/self"
cmp -s "$work/gfx.qxn" "$work/self/gfx.qxt" || fail "unpacking wrote over its own package"
cp -r "$scenario" "$work/own"
expect_fault "$work/own/gfx.txt: is the same file as the input $work/own/gfx.txt" "$work/own/gfx.qxt" "$work/own/gfx.txt"
ln -s sun.bmp "$work/own/out.qxn"
expect_fault "$work/own/out.qxn: is the same file as the input $work/own/sun.bmp" "$work/own/gfx.qxt" "$work/own/out.qxn"
ln "$work/own/gfx_graphics.txt" "$work/own/hard.qxn"
expect_fault "is the same file as the input $work/own/gfx_graphics.txt" "$work/own/gfx.qxt" "$work/own/hard.qxn"
cmp -s "$scenario/gfx.txt" "$work/own/gfx.txt" || fail "packing wrote over its own script"
cmp -s "$scenario/sun.bmp" "$work/own/sun.bmp" || fail "packing wrote over its own bitmap"
# Packing replaces the package it is told to write, and a link in its place
# is replaced, not followed.
ln -s "$work/outside.txt" "$work/own/linked.qxn"
"$TVARO_PACK" "$work/own/gfx.qxt" "$work/own/linked.qxn" || fail "packing over a link"
cmp -s "$work/gfx.qxn" "$work/own/linked.qxn" || fail "packing over a link wrote another package"
[ "$(cat "$work/outside.txt")" = outside ] || fail "packing wrote through a link"

# Sizes are checked before anything is read: a sparse file of gigabytes is
# refused at once. Under the sanitizers no allocation may pass 200 MB, and
# the peak memory of the run must stay under 200 MB. The bitmaps go through
# the checker too; the script and the list are the packer's own reading.
step "large files"
bounded() {  # bounded ARGS...: runs tvaro-pack; prints its status and peak memory in MB
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:max_allocation_size_mb=200" python3 - "$TVARO_PACK" "$@" 2>"$work/err" <<'PY'
import resource, subprocess, sys
status = subprocess.call(sys.argv[1:], stdout=subprocess.DEVNULL)
print(status, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024)
PY
}
expect_bounded() {  # expect_bounded STATUS WORD-IN-MESSAGE ARGS...
  local want=$1 word=$2 status mb
  shift 2
  read -r status mb < <(bounded "$@")
  [ "$status" = "$want" ] || fail "tvaro-pack $* exited $status, not $want: $(head -c 600 "$work/err")"
  [ -z "$word" ] || grep -qF -- "$word" "$work/err" || fail "tvaro-pack $*: '$word' not in: $(cat "$work/err")"
  [ "$mb" -lt 200 ] || fail "tvaro-pack $* took $mb MB"
}
mkdir "$work/large"
cp "$scenario"/*.bmp "$scenario/gfx.txt" "$work/large/"
for size in 300M 5G; do
  truncate -s "$size" "$work/large/script.txt"
  printf 'script.txt\r\nlist.txt\r\n640 240\r\n' >"$work/large/s.qxt"
  printf '#01 sky.bmp,0,0\r\n*\r\n' >"$work/large/list.txt"
  expect_bounded 1 "$work/large/script.txt: larger than the 256 MiB a script may be" --no-check "$work/large/s.qxt" \
    "$work/large/s.qxn"
  # A bitmap: BM, then gigabytes of nothing.
  printf 'gfx.txt\r\nlist.txt\r\n640 240\r\n' >"$work/large/b.qxt"
  printf '#01 sky.bmp,0,0\r\n#02 big.bmp,0,0\r\n*\r\n' >"$work/large/list.txt"
  printf BM >"$work/large/big.bmp"
  truncate -s "$size" "$work/large/big.bmp"
  if [ "$size" = 5G ]; then
    expect_bounded 1 "$work/large/big.bmp: its 5368709120 bytes would take the package past 4 GiB" \
      "$work/large/b.qxt" "$work/large/b.qxn"
    [ -e "$work/large/b.qxn" ] && fail "a package was written despite the fault"
  else
    # Copied in blocks into the package, never held whole.
    expect_bounded 0 "" "$work/large/b.qxt" "$work/large/b.qxn"
    [ "$(stat -c %s "$work/large/b.qxn")" = $((820 + 125 + 8 + 18486 + 8 + 300 * 1024 * 1024)) ] ||
      fail "the package of a 300 MiB bitmap has $(stat -c %s "$work/large/b.qxn") bytes"
    rm "$work/large/b.qxn"
  fi
  rm "$work/large/big.bmp" "$work/large/script.txt"
done
# A graphic list is read a block at a time, however long.
printf 'gfx.txt\r\nlist.txt\r\n640 240\r\n' >"$work/large/l.qxt"
printf '#01 sky.bmp,0,0\r\n%%01 1\r\n*\r\n' >"$work/large/list.txt"
truncate -s 300M "$work/large/list.txt"
expect_bounded 0 "" --no-check "$work/large/l.qxt" "$work/large/l.qxn"
# A package is read a record at a time: bytes no record names are not read.
cp "$work/gfx.qxn" "$work/large/padded.qxn"
truncate -s 300M "$work/large/padded.qxn"
expect_bounded 0 "" --unpack "$work/large/padded.qxn" "$work/large/padded"
cmp -s "$scenario/sun.bmp" "$work/large/padded/g03.bmp" || fail "the padded package's graphic 3 differs"
rm "$work/large/padded.qxn" "$work/large/list.txt"

# Names that lead outside the scenario's folder are refused, naming the name
# and the file that names it, unless --allow-outside is given.
step "names outside the scenario's folder"
mkdir -p "$work/nest/story/sub"
cp "$scenario"/* "$work/nest/story/"
cp "$scenario/gfx.txt" "$scenario/sun.bmp" "$work/nest/"
ln -s ../sun.bmp "$work/nest/story/link.bmp"
nest=$work/nest/story
while IFS='|' read -r script list bitmap word; do
  printf '%s\r\n%s\r\n640 240\r\n' "$script" "$list" >"$nest/n.qxt"
  printf '#01 sky.bmp,0,0\r\n#02 %s,0,0\r\n*\r\n' "$bitmap" | tee "$work/nest/n.txt" >"$nest/n.txt"
  if [ "$word" = inside ]; then
    "$TVARO_PACK" "$nest/n.qxt" "$work/n.qxn" || fail "a name inside the folder was refused ($script, $list, $bitmap)"
  else
    expect_fault "$word leads outside the scenario's folder" "$nest/n.qxt" "$work/n.qxn"
    [ -e "$work/n.qxn" ] && fail "a package was written with $word"
    "$TVARO_PACK" --allow-outside "$nest/n.qxt" "$work/n.qxn" 2>"$work/err" || fail "--allow-outside: $(cat "$work/err")"
  fi
  rm -f "$work/n.qxn"
done <<NAMES
..\\gfx.txt|n.txt|sun.bmp|$nest/n.qxt: the script's name ..\\gfx.txt
gfx.txt|sub\\..\\..\\n.txt|sun.bmp|$nest/n.qxt: the graphic list's name sub\\..\\..\\n.txt
gfx.txt|n.txt|..\\sun.bmp|$nest/n.txt line 2: the name ..\\sun.bmp
gfx.txt|n.txt|link.bmp|$nest/n.txt line 2: the name link.bmp
gfx.txt|n.txt|../story/SUB/..\\sun.bmp|inside
sub\\..\\gfx.txt|n.txt|sun.bmp|inside
NAMES
# A pipe to read from is a file that cannot be opened, at once (by the
# checker first, when packing).
mkfifo "$work/pipe.qxt" "$work/pipe.qxn"
for args in "$work/pipe.qxt $work/out.qxn" "--unpack $work/pipe.qxn $work/nothing"; do
  status=0
  # shellcheck disable=SC2086
  timeout 30 "$TVARO_PACK" $args 2>"$work/err" >/dev/null || status=$?
  [ "$status" = 1 ] || fail "tvaro-pack $args on a pipe exited $status, not 1"
  grep -q "pipe.qx.:\(0:0: error:\)\? cannot be opened" "$work/err" || fail "tvaro-pack $args: $(cat "$work/err")"
done
# A pipe where the package goes is replaced by the package, never written
# into; one where unpacking writes is an existing name, refused.
mkfifo "$work/pipe-out.qxn"
timeout 30 "$TVARO_PACK" "$scenario/gfx.qxt" "$work/pipe-out.qxn" || fail "packing over a pipe"
[ -f "$work/pipe-out.qxn" ] && cmp -s "$work/gfx.qxn" "$work/pipe-out.qxn" || fail "the pipe was not replaced by the package"
mkdir "$work/pipe-dir"
mkfifo "$work/pipe-dir/script.txt"
status=0
timeout 30 "$TVARO_PACK" --unpack "$work/gfx.qxn" "$work/pipe-dir" 2>"$work/err" || status=$?
[ "$status" = 1 ] && grep -q "script.txt: exists already" "$work/err" || fail "unpacking onto a pipe: $status $(cat "$work/err")"

# Usage errors exit 2.
step "usage errors"
for args in "" "--unpack $work/gfx.qxn" "--pack $work/a $work/b" "-x $work/gfx.qxn" \
  "--force $work/a $work/b" "--allow-outside --unpack $work/gfx.qxn $work/d" "--unpack --unpack $work/gfx.qxn $work/d"; do
  status=0
  # shellcheck disable=SC2086
  "$TVARO_PACK" $args 2>/dev/null || status=$?
  [ "$status" = 2 ] || fail "tvaro-pack $args exited $status, not 2"
done
step ok
