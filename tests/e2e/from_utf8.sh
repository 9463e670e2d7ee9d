#!/usr/bin/env bash
# tvaro-pack --from-utf8 end to end: a scenario written in UTF-8 (LF, CR or
# CR LF lines, Japanese file names, a picture in a subfolder) is copied as
# Shift-JIS and packs to the same bytes as the same scenario written in
# Shift-JIS by hand (made here with Python's own cp932 codec, an encoder
# independent of the tool's); characters with no Shift-JIS form are named
# with file, line and column and nothing is written; outputs are new files.
set -euo pipefail
. "$(dirname "$0")/common.sh"
: "${TVARO_PACK:?path of the tvaro-pack binary}"
here=$(cd "$(dirname "$0")" && pwd)
pictures="$here/../data/gfx"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "from_utf8: $*" >&2; exit 1; }

# make_source DIR ENCODING LINE_END [BOM]: the same small story in DIR.
# Its text has what a converter gets wrong: a backslash as second byte
# (表, ソ), half-width katakana, NEC and IBM extensions (①, ⅰ, 纊), the
# in-line break \n, and a wave dash that UTF-8 editors write as U+301C (in
# a file's name too).
make_source() {
  python3 - "$@" "$pictures" <<'PY'
import os, shutil, sys
out, encoding, end, pictures = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[-1]
bom = len(sys.argv) > 5 and sys.argv[4] == 'bom'
eol = {'lf': '\n', 'cr': '\r', 'crlf': '\r\n', 'mixed': None}[end]
ibm = {'\u2170': b'\xfa\x40', '\u7e8a': b'\xfa\x5c'}
dash = '\u301c' if encoding == 'utf-8' else '\uff5e'  # cp932 has only the full-width tilde's form
os.makedirs(os.path.join(out, '絵'), exist_ok=True)
def write(name, lines):
    if eol is None:  # every kind of line end in one file
        text = ''.join(l + ('\n', '\r', '\r\n')[i % 3] for i, l in enumerate(lines))
    else:
        text = ''.join(l + eol for l in lines)
    if encoding == 'cp932':
        # ⅰ and 纊 in the IBM rows (FAxx), as Windows writes them; Python
        # picks their NEC-selected duplicates (EDxx, EExx).
        data = b''.join(ibm.get(ch) or ch.encode('cp932') for ch in text)
    else:
        data = text.encode(encoding)
    if bom:
        data = '\ufeff'.encode('utf-8') + data
    open(os.path.join(out, name), 'wb').write(data)
write('物語.qxt', ['台本.txt', '一覧.txt', '640 240'])
write('台本.txt', ['%g01', '表示のテスト、ソ\\nｱｲｳ①ⅰ纊', '', '%f16', '波' + dash + 'の先%w', '%n', '%g02',
                  '次の頁%w', '%z'])
write('一覧.txt', ['#01 太陽.bmp,0,0', '#02 絵\\空.bmp,10,20', '#03 sky.bmp,0,0', '#04 波' + dash + '.bmp,5,5',
                  '%01 1,3', '%02 2,4', '*'])
shutil.copy(os.path.join(pictures, 'sun.bmp'), os.path.join(out, '太陽.bmp'))
shutil.copy(os.path.join(pictures, '空.bmp'), os.path.join(out, '絵', '空.bmp'))
shutil.copy(os.path.join(pictures, 'sky.bmp'), os.path.join(out, 'sky.bmp'))
shutil.copy(os.path.join(pictures, 'dots.bmp'), os.path.join(out, '波' + dash + '.bmp'))
PY
}

step "the hand-made Shift-JIS scenario packs"
make_source "$work/hand" cp932 crlf
"$TVARO_PACK" "$work/hand/物語.qxt" "$work/hand.qxn" || fail "packing the hand-made scenario"

for ends in lf cr crlf mixed "lf bom"; do
  name=${ends// /-}
  step "UTF-8 with $ends line ends: copied, packed, the same package"
  make_source "$work/u-$name" utf-8 $ends
  "$TVARO_PACK" --from-utf8 "$work/u-$name" "$work/c-$name" || fail "converting the $ends source"
  for f in 物語.qxt 台本.txt 一覧.txt; do
    cmp -s "$work/hand/$f" "$work/c-$name/$f" || fail "$f of the $ends copy differs from the hand-made one"
  done
  cmp -s "$work/hand/絵/空.bmp" "$work/c-$name/絵/空.bmp" || fail "the picture in the subfolder was not copied as it is"
  # Named with U+301C, written as the code page's U+FF5E: the copy's file takes the new name.
  cmp -s "$work/hand/波～.bmp" "$work/c-$name/波～.bmp" || fail "the picture named with a wave dash was not copied"
  "$TVARO_PACK" "$work/c-$name/物語.qxt" "$work/c-$name.qxn" || fail "packing the $ends copy"
  cmp -s "$work/hand.qxn" "$work/c-$name.qxn" || fail "the $ends copy packs to other bytes than the hand-made scenario"
done

# Every character code page 932 has (each one Python's cp932 decodes): the
# copy holds Python's bytes for it, but for the NEC-selected IBM rows
# (EDxx, EExx), where the IBM row's duplicate (FAxx-FCxx) is written.
step "every character of the code page, against Python's cp932"
make_source "$work/all" utf-8 lf
python3 - "$work/all/台本.txt" "$work/all-expected" <<'PY'
import sys
chars, expected, ibm = [], [], {}
codes = [bytes([b]) for b in list(range(0x20, 0x7f)) + list(range(0xa1, 0xe0))]
codes += [bytes([lead, trail]) for lead in list(range(0x81, 0xa0)) + list(range(0xe0, 0xfd))
          for trail in range(0x40, 0xfd) if trail != 0x7f]
for code in codes:
    try:
        ch = code.decode('cp932')
    except UnicodeDecodeError:
        continue
    if code[0] >= 0xfa:
        ibm.setdefault(ch, code)
    if ch not in chars:
        chars.append(ch)
for ch in chars:
    code = ch.encode('cp932')
    expected.append(ibm.get(ch, code) if code[0] in (0xed, 0xee) else code)
lines = [chars[i:i + 40] for i in range(0, len(chars), 40)]
open(sys.argv[1], 'w', encoding='utf-8').write(''.join(''.join(l) + '\n' for l in lines))
out = b''.join(b''.join(expected[i:i + 40]) + b'\r\n' for i in range(0, len(expected), 40))
open(sys.argv[2], 'wb').write(out)
PY
"$TVARO_PACK" --from-utf8 "$work/all" "$work/all-out" || fail "converting every character of the code page"
cmp "$work/all-expected" "$work/all-out/台本.txt" || fail "the code page's characters were written otherwise than expected"

# Each case: a script's bytes, then the one diagnostic expected for it.
step "characters with no Shift-JIS form, and bytes that are not UTF-8"
while IFS='|' read -r bytes expected; do
  make_source "$work/bad" utf-8 lf
  printf "$bytes" >"$work/bad/台本.txt"
  rm -rf "$work/bad-out"
  status=0
  "$TVARO_PACK" --from-utf8 "$work/bad" "$work/bad-out" 2>"$work/err" || status=$?
  [ "$status" = 1 ] || fail "'$bytes' gave status $status, not 1"
  grep -qxF "$work/bad/台本.txt:$expected" "$work/err" || { cat "$work/err" >&2; fail "'$bytes' did not say $expected"; }
  [ "$(grep -c ': error: ' "$work/err")" = 1 ] || { cat "$work/err" >&2; fail "'$bytes' gave more than its diagnostic"; }
  [ ! -e "$work/bad-out" ] || fail "'$bytes' left $work/bad-out behind"
done <<'CASES'
one\ntwo \xf0\x9f\x98\x80 three\n|2:5: error: U+1F600 😀 has no Shift-JIS (code page 932) form
a\rb\rcé\r|3:2: error: U+00E9 é has no Shift-JIS (code page 932) form
a\r\nb\xffc|2:2: error: bytes from 0xFF are not UTF-8 (save the file as UTF-8)
\xe3\x81\x82\xc0\xaf|1:2: error: bytes from 0xC0 are not UTF-8 (save the file as UTF-8)
\xed\xa0\x80|1:1: error: bytes from 0xED are not UTF-8 (save the file as UTF-8)
ab\xe3\x81|1:3: error: bytes from 0xE3 are not UTF-8 (save the file as UTF-8)
CASES

step "outputs are new files: refused over existing ones, replaced with --force, never over an input"
out="$work/c-lf"
printf 'kept' >"$work/kept"
rm "$out/sky.bmp" && ln -s "$work/kept" "$out/sky.bmp"
status=0
"$TVARO_PACK" --from-utf8 "$work/u-lf" "$out" 2>"$work/err" || status=$?
[ "$status" = 1 ] && grep -q 'exists already' "$work/err" || fail "an existing copy was not refused (status $status)"
"$TVARO_PACK" --from-utf8 --force "$work/u-lf" "$out" || fail "--force did not replace the copy"
[ "$(cat "$work/kept")" = kept ] || fail "--force wrote through a link"
[ ! -L "$out/sky.bmp" ] && cmp -s "$pictures/sky.bmp" "$out/sky.bmp" || fail "--force left the link in place"
status=0
"$TVARO_PACK" --from-utf8 --force "$work/u-lf" "$work/u-lf" 2>"$work/err" || status=$?
[ "$status" = 1 ] && grep -q 'is the same file as the input' "$work/err" || fail "a copy over its own source was not refused"
cmp -s "$pictures/sky.bmp" "$work/u-lf/sky.bmp" || fail "the refused copy touched its source"
status=0
"$TVARO_PACK" --from-utf8 --allow-outside "$work/u-lf" "$work/x" 2>/dev/null || status=$?
[ "$status" = 2 ] || fail "--from-utf8 with --allow-outside gave status $status, not 2"
step "a bitmap no package can hold is refused before anything is copied"
cp -r "$work/u-lf" "$work/u-huge"
truncate -s 4G "$work/u-huge/sky.bmp"  # sparse: its BM header and 4 GiB of nothing
status=0
timeout 60 "$TVARO_PACK" --from-utf8 "$work/u-huge" "$work/c-huge" 2>"$work/err" || status=$?
[ "$status" = 1 ] && grep -q 'sky.bmp: its 4294967296 bytes would take the package past 4 GiB' "$work/err" ||
  { cat "$work/err" >&2; fail "a 4 GiB bitmap was not refused at once (status $status)"; }
[ ! -e "$work/c-huge" ] || fail "the refused copy wrote something"
step "ok"
