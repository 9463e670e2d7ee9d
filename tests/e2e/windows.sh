#!/usr/bin/env bash
# The Windows build under Wine: cross-builds tvaro.exe and tvaro-pack.exe,
# plays small scenarios through the real window, its message loop and its
# dialogs, and compares every state report with the Linux headless player's
# for the same keys. All fields must be equal but those that glyph metrics
# decide: lineOffset, the wait icon's position, the heights of dialogs and
# buttons and where the system's frames put them. Packages made by both
# packing tools must be the same bytes, and plain pictures the same pixels.
# Bookmarks saved and loaded by tvaro.exe restore its own state exactly;
# transcripts are the same bytes, and Copy Text's pageText the same text.
# The pages read that End writes (KEY.tvread) are the same bytes; in the
# window, View > Skip Unread Text is kept and Auto (A) turns the pages.
# --help and --version print what the Linux program does. File > System >
# Compile Scenario in the window packs the story as tvaro-pack does.
# Skips, saying why, where MinGW-w64 is missing or Wine cannot start (exit
# 77; a failure under CI=true).
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
root=$(cd "$here/../.." && pwd)

if [ -z "${TVARO:-}" ] || [ ! -x "$TVARO" ]; then
  echo "FAIL: TVARO must name the Linux tvaro binary"
  exit 1
fi
pack=${TVARO_PACK:-$(dirname "$TVARO")/tvaro-pack}
win=${TVARO_WIN_BUILD:-$(dirname "$TVARO")/windows}
work=$(cd "$(mktemp -d)" && pwd -P)  # resolved: both players report real paths
cleanup() {
  if [ -n "${WINEPREFIX:-}" ] && command -v wineserver >/dev/null 2>&1; then
    timeout 30 wineserver -k >/dev/null 2>&1
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# ---- The cross build, and what the executables need.
if ! command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1; then
  skip "x86_64-w64-mingw32-g++ is missing (scripts/install-deps installs g++-mingw-w64-x86-64)"
fi
step "cross-building tvaro.exe and tvaro-pack.exe into $win"
if ! "$root/scripts/build-windows" "$win" > "$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "FAIL: the Windows cross build"
  exit 1
fi
for exe in tvaro.exe tvaro-pack.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$win/$exe" | awk '/DLL Name:/ {print toupper($3)}' | sort -u | tr '\n' ' ')
  for dll in $dlls; do
    case $dll in
      KERNEL32.DLL|USER32.DLL|GDI32.DLL|MSVCRT.DLL|SHELL32.DLL|COMDLG32.DLL|WS2_32.DLL) ;;
      *) echo "FAIL: $exe needs $dll, which Windows does not bring"; exit 1 ;;
    esac
  done
done
# The test's own hand on the window: menu commands, the save dialog, message boxes.
if ! x86_64-w64-mingw32-g++ -std=c++17 -O2 -static -o "$work/window_probe.exe" "$here/window_probe.cpp" \
    > "$work/probe.log" 2>&1; then
  cat "$work/probe.log"
  echo "FAIL: building window_probe.exe"
  exit 1
fi
compile_command=$(sed -n 's/^ *menuCompileScenario = \([0-9]*\),.*/\1/p' "$root/resources/dialogs.h")
step "ok: tvaro.exe and tvaro-pack.exe cross-built, needing only $(x86_64-w64-mingw32-objdump -p "$win/tvaro.exe" | awk '/DLL Name:/ {printf "%s ", $3}')"

for tool in wine wineserver xvfb-run python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    skip "$tool is not installed, so Wine cannot start (scripts/install-deps installs it)"
  fi
done

# ---- Code page 932 comes with a Japanese locale; make one where the system has none.
wine_environment "$work"

# ---- Scenarios: the repository's, and small ones made here.
cp -r "$root/tests/data/backlog" "$root/tests/data/gfx" "$root/tests/data/bookmarks" "$root/tests/data/page_text" \
  "$root/tests/data/history" "$work/"
python3 "$here/comparison_scenarios.py" "$work" || exit 1
python3 - "$work" <<'PY' || exit 1
import os, sys
from scenario_files import put
w = sys.argv[1]
# Bytes that start no character, pairs with no mapping, a trail byte that
# is ASCII: both players' decoders of the page's text say so alike.
os.makedirs(f'{w}/odd', exist_ok=True)
open(f'{w}/odd/odd.qxt', 'wb').write(b'odd.txt\r\ng.txt\r\n640 240\r\n')
open(f'{w}/odd/odd.txt', 'wb').write(b'%d010 010 600 200\r\nA\x80B\xa0C\xfdD\xfeE\xff\r\n'
                                     b'\x85\x40\x81\x20\x88\x9f\xf0\x40\x87\x40\r\n%w\r\n'
                                     b'\x82\xa0\x82\xff\x85\x9f\xed\x40\xfa\x40\r\n%n\r\n')
open(f'{w}/odd/g.txt', 'wb').write(b'*\r\n')
# Auto in the window: a wait, then pages to the last.
put(f'{w}/auto/auto.qxt', 'auto.txt\ng.txt\n640 240\n')
put(f'{w}/auto/auto.txt', '%d010 010 600 200\n一ページ目。\n%w\n続き。\n%n\n二ページ目。\n%n\n三ページ目。\n%n\n')
put(f'{w}/auto/g.txt', '*\n')
PY

cat > "$work/compare.py" <<'PY'
# compare.py LINUX.json WINDOWS.json [LINUX.png WINDOWS.png]: the differences, one a line; status 1 if any.
import json, sys
from pictures import load_png

def host_path(s):  # Wine's drive Z: is the root of the file system
    return s[2:] if isinstance(s, str) and s.startswith('Z:/') else s
def host_paths(s):  # the same for paths inside a message
    return s.replace(' Z:/', ' /') if isinstance(s, str) else s

pixels = load_png

l, w = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
out = []
def differ(path, a, b):
    out.append(f'{path}: linux {a!r}, windows {b!r}')
for state in (l, w):
    state['programDirectory'] = host_path(state['programDirectory'])
    for m in state['messages']: m['text'] = host_paths(host_path(m['text']))
    state['textArea'].pop('lineOffset')
    state['waitIcon'].pop('x'), state['waitIcon'].pop('y')
    if state['scriptSize'] == 0: state.pop('windowOuterSize')  # never given the scenario's size
    if state['dialog']:
        rect = state.pop('dialogRect')
        if state['dialog'] == 'choice': state['dialogLeftAndWidth'] = [rect[0], rect[2]]
        state['buttonWidths'] = [b[2] for b in state.pop('buttons')]
for key in sorted(set(l) | set(w)):
    if l.get(key) != w.get(key): differ(key, l.get(key), w.get(key))
if len(sys.argv) > 4 and l['pictureView'] == 1:
    if pixels(sys.argv[3]) != pixels(sys.argv[4]): out.append('the plain picture differs')
print('\n'.join(out))
sys.exit(1 if out else 0)
PY

# ---- Everything under Wine runs inside one virtual display.
cat > "$work/inside.sh" <<'INSIDE'
set -u
work=$1 win=$2 pack=$3
touch "$work/started"
failed=0
# fd 3: the outer script's output, live; Wine's own chatter goes to the log.
step() { echo "windows: $*" >&3; }
fail() { echo "FAIL: $*" >&3; failed=1; }
wine_run() { timeout 90 wine "$@"; }

step "starting Wine (wineboot)"
if ! timeout 180 wine wineboot --init > "$work/wineboot.log" 2>&1; then
  echo "$(tail -n 3 "$work/wineboot.log" | tr '\n' ' ')" > "$work/nowine"
  exit 0
fi

# play NAME SCENARIO KEYS [STATUS]: both players, states compared.
play() {
  local name=$1 scenario=$2 keys=$3 want=${4:-0} ls=0 ws=0
  "$TVARO" --headless --keys "$keys" --state "$work/$name.l.json" --snapshot "$work/$name.l.png" "$scenario" \
    2>/dev/null || ls=$?
  wine_run "$win/tvaro.exe" --keys "$keys" --state "Z:$work/$name.w.json" --snapshot "Z:$work/$name.w.png" \
    "Z:$scenario" > "$work/$name.w.out" 2> "$work/$name.w.err" || ws=$?
  [ "$ls" = "$want" ] || fail "$name: the Linux player ended with $ls, not $want"
  [ "$ws" = "$want" ] || { fail "$name: tvaro.exe ended with $ws, not $want"; return; }
  if ! diff=$(python3 "$work/compare.py" "$work/$name.l.json" "$work/$name.w.json" \
      "$work/$name.l.png" "$work/$name.w.png" 2>&1); then
    fail "$name (keys '$keys'): the state differs"
    echo "$diff" | sed 's/^/    /' >&3
    return
  fi
  cases=$((cases + 1))
  step "$name (keys '$keys'): equal"
}
cases=0

# The key table: Esc and unbound keys, picture view, the backlog, scene
# changes in both graphic modes, held keys, F23, timer ticks, End.
step "the key table"
k=$work/keys/keys.qxt
for keys in "" X R0 D DX DS DSU DSD DSS DSF DST DSTT DT DTT DTTT DD DDU DDUD DDUU DDUUS DDUS DDD DDDS DDDD DDDDD \
            DDDDDD DDDDDDD DDDDDDDD DDF DDFF T; do
  play "keys-$keys" "$k" "$keys"
done
play "keys-end" "$k" "DQ"
play "keys-end-at-once" "$k" "Q"

# A backlog tour and a choice: back and forth, leaving, the dialog open,
# each button pressed, the question page reviewed.
step "the backlog and a choice"
b=$work/backlog/story.qxt
for keys in DDDD DDDDUU DDDDUUU DDDDUUDDD DDDDUUDDDS DDDDDD DDDDDDXR DDDDDD0 DDDDDDXR1 DDDDDD2 DDDDDDXR1U \
            DDDDDDXR1USD DDDDDD1DDUUUS; do
  play "backlog-$keys" "$b" "$keys"
done

# pair NAME SCENARIO KEYS: both players with a transcript, and each with
# its own data folder when ldata and wdata name them; states compared as
# play does, transcripts byte for byte. Each player's folder is $work/data
# while it runs, so that messages naming a bookmark file are the same.
park() { [ -e "$work/data" ] && mv "$work/data" "$1"; return 0; }
unpark() { rm -rf "$work/data"; [ -e "$1" ] && mv "$1" "$work/data"; return 0; }
pair() {
  local name=$1 scenario=$2 keys=$3 ls=0 ws=0 largs=() wargs=()
  [ -n "$ldata" ] && largs=(--data-dir "$work/data") && wargs=(--data-dir "Z:$work/data")
  [ -n "$ldata" ] && unpark "$ldata"
  "$TVARO" --headless --keys "$keys" "${largs[@]}" --state "$work/$name.l.json" --snapshot "$work/$name.l.png" \
    --transcript "$work/$name.l.txt" "$scenario" 2>/dev/null || ls=$?
  [ -n "$ldata" ] && park "$ldata" && unpark "$wdata"
  wine_run "$win/tvaro.exe" --keys "$keys" "${wargs[@]}" --state "Z:$work/$name.w.json" \
    --snapshot "Z:$work/$name.w.png" --transcript "Z:$work/$name.w.txt" "Z:$scenario" \
    > "$work/$name.w.out" 2> "$work/$name.w.err" || ws=$?
  [ -n "$ldata" ] && park "$wdata"
  [ "$ls" = 0 ] || { fail "$name: the Linux player ended with $ls"; return 1; }
  [ "$ws" = 0 ] || { fail "$name: tvaro.exe ended with $ws"; return 1; }
  if grep -q "^tvaro: " "$work/$name.w.err"; then
    fail "$name: tvaro.exe said: $(grep "^tvaro: " "$work/$name.w.err" | head -n 1)"; return 1
  fi
  if ! diff=$(python3 "$work/compare.py" "$work/$name.l.json" "$work/$name.w.json" \
      "$work/$name.l.png" "$work/$name.w.png" 2>&1); then
    fail "$name (keys '$keys'): the state differs"
    echo "$diff" | sed 's/^/    /' >&3
    return 1
  fi
  cmp -s "$work/$name.l.txt" "$work/$name.w.txt" || { fail "$name (keys '$keys'): the transcripts differ"; return 1; }
  cases=$((cases + 1))
}
# same_w A B: tvaro.exe's own states and displays of two runs, byte for byte.
same_w() {
  cmp -s "$work/$1.w.json" "$work/$2.w.json" || { fail "$1 and $2: tvaro.exe's states differ"; return 1; }
  cmp -s "$work/$1.w.png" "$work/$2.w.png" || { fail "$1 and $2: tvaro.exe's displays differ"; return 1; }
}

# Copy Text and the transcript: pageText is what the clipboard gave back.
step "Copy Text (C) and the transcript"
ldata= wdata=
t=$work/page_text/story.qxt
for keys in C DC DDC DDUC DDUSC DDD0C DDD0DC CDC DDUUDSDD0D CDDUCUDSDD0DC; do
  pair "text-$keys" "$t" "$keys" && step "text-$keys: state and transcript equal"
done
pair "text-odd" "$work/odd/odd.qxt" "CDC" && step "text-odd: bytes of no character, state and transcript equal"

# The history (H) with the choices taken, and its transcript's choice marks.
step "the history (H)"
for keys in DDDDDD0DDDDDD1DDDH DDUDSDDDD0DDUUDDSDDDD1DDDH DDDDDD1DDUUH; do
  pair "history-$keys" "$work/history/story.qxt" "$keys" && step "history-$keys: state with its history and transcript equal"
done

# Bookmarks: saved after KEYS (V) into each player's own folder, loaded in
# a new run (L) and read on by MORE: tvaro.exe comes back to its own state
# and display exactly, and its reports equal the Linux player's.
step "bookmarks saved and loaded"
s=$work/bookmarks/story.qxt
for c in "D|DD" "DDDDUU|UDDS" "DS|SD" "DT|TD" "DDDDD|UUS" "DDDDDDDDD0|DU" "DDDDDDDDD0D|DDD"; do
  keys=${c%|*} more=${c#*|}
  ldata=$work/data.l wdata=$work/data.w
  rm -rf "$ldata" "$wdata"
  pair "bm-$keys-saved" "$s" "${keys}V" && pair "bm-$keys-loaded" "$s" L && pair "bm-$keys-more" "$s" "L$more" &&
    pair "bm-$keys-read" "$s" "$keys$more" && same_w "bm-$keys-saved" "bm-$keys-loaded" &&
    same_w "bm-$keys-read" "bm-$keys-more" && step "bookmark after $keys, then $more: equal"
done
rm -rf "$ldata" "$wdata"
pair "bm-one-run" "$s" "DDDVDL" && step "bm-one-run (keys 'DDDVDL'): equal"
rm -rf "$ldata" "$wdata"
# The pages read, written at End: the file holds offsets and the story's
# key only, so both players write the same bytes.
same_read() {  # same_read NAME: the two folders' KEY.tvread
  local l w
  l=$(ls "$ldata"/*.tvread 2>/dev/null) && w=$(ls "$wdata"/*.tvread 2>/dev/null) ||
    { fail "$1: End wrote no KEY.tvread"; return 1; }
  [ "$(basename "$l")" = "$(basename "$w")" ] && cmp -s "$l" "$w" || { fail "$1: the pages read differ"; return 1; }
}
pair "read-pages" "$s" "DDDDDDDDD0DUUDDQ" && same_read read-pages &&
  step "read-pages: past a choice and through the backlog, End writes the same KEY.tvread"
rm -rf "$ldata" "$wdata"
pair "bm-end" "$s" "DDQ" && pair "bm-end-empty" "$s" L && same_read bm-end &&
  step "bm-end: End writes the automatic bookmark only, and the same pages read"
file=$(ls "$wdata"/*.tvbm 2>/dev/null) || fail "End with --data-dir wrote no bookmark file"
ls "$wdata" | grep -q '\.new$' && fail "the temporary bookmark file was left behind"
lfile=$(ls "$ldata"/*.tvbm 2>/dev/null)
[ "$(basename "$file")" = "$(basename "$lfile")" ] || fail "the story's key differs: $(basename "$file")"
head -c 30 "$file" > "$work/cut.tvbm" && mv "$work/cut.tvbm" "$file"
head -c 30 "$lfile" > "$work/cut.tvbm" && mv "$work/cut.tvbm" "$lfile"
pair "bm-truncated" "$s" "DL" && step "bm-truncated: the same message, the file left as it was"
[ "$(stat -c %s "$file")" = 30 ] || fail "tvaro.exe changed a truncated bookmark file"

# What anyone who can write the data folder may put at a kept name or its
# temporary: nothing outside is written or removed, nothing waits, and a
# file that cannot be read is left as it is (End's write refused: status 3).
# A name taken at the temporary is left alone: the save makes a name of its
# own beside it and moves that over the old file.
wd=$work/data.kept
wine_run "$win/tvaro.exe" --keys DDQ --data-dir "Z:$wd" "Z:$s" > /dev/null 2>&1 || fail "kept: tvaro.exe could not save"
key=$(basename "$(ls "$wd"/*.tvbm 2>/dev/null)" .tvbm)
[ -n "$key" ] || fail "kept: no bookmark file"
for c in "tvbm.new|link|0" "tvread.new|link|0" "tvbm.new|fifo|0" "tvbm.new|folder|0" "tvbm|fifo|3" "tvread|fifo|3" \
         "tvread|zero|3" "tvread|long|3"; do
  IFS='|' read -r suffix kind want <<< "$c"
  rm -rf "$wd" && mkdir "$wd" && printf 'victim' > "$work/victim"
  case $kind in
    link) ln -s "$work/victim" "$wd/$key.$suffix" ;;
    fifo) mkfifo "$wd/$key.$suffix" ;;
    folder) mkdir "$wd/$key.$suffix" ;;
    zero) ln -s /dev/zero "$wd/$key.$suffix" ;;
    long) truncate -s 3G "$wd/$key.$suffix" ;;
  esac
  wine_run "$win/tvaro.exe" --keys DDVDDQ --data-dir "Z:$wd" --state "Z:$work/kept.w.json" "Z:$s" > /dev/null 2>&1
  got=$?
  [ "$got" = "$want" ] || fail "kept: $kind at .$suffix: status $got, not $want"
  [ "$(cat "$work/victim" 2>/dev/null)" = victim ] || fail "kept: $kind at .$suffix: the file outside was touched"
  if [ "$want" = 0 ]; then
    [ -f "$wd/$key.${suffix%.new}" ] && [ ! -L "$wd/$key.${suffix%.new}" ] ||
      fail "kept: $kind at .$suffix: no file of its own at .${suffix%.new}"
  else
    grep -q "It was left as it is" "$work/kept.w.json" || fail "kept: $kind at .$suffix: no message"
  fi
done
step "kept files: links, pipes, folders and long files at a kept name or its temporary"

# Without --data-dir the bookmarks go into the user's %APPDATA%.
step "bookmarks in %APPDATA%\\tvaro\\bookmarks"
ldata= wdata=
wine_run "$win/tvaro.exe" --keys DDV --state "Z:$work/appdata-saved.w.json" --snapshot "Z:$work/appdata-saved.w.png" \
  "Z:$s" > /dev/null 2>&1 || fail "appdata: tvaro.exe could not save"
ls "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/tvaro/bookmarks/*.tvbm > /dev/null 2>&1 ||
  fail "no bookmark file in %APPDATA%\\tvaro\\bookmarks"
wine_run "$win/tvaro.exe" --keys L --state "Z:$work/appdata-loaded.w.json" --snapshot "Z:$work/appdata-loaded.w.png" \
  "Z:$s" > /dev/null 2>&1 || fail "appdata: tvaro.exe could not load"
same_w appdata-saved appdata-loaded && cases=$((cases + 1))

# Discovery: the list, its keys, the messages, a Japanese name.
step "discovery"
play "one" "$work/one" "D"
play "list-open" "$work/many" ""
play "list-down" "$work/many" "D"
play "list-bottom" "$work/many" "DDDDU"
play "list-first" "$work/many" "R"
play "list-missing" "$work/many" "DR" 1
play "list-directory" "$work/many" "DDR" 1
play "list-japanese" "$work/many" "DDDR"
play "list-cancel" "$work/many" "X"
play "list-keys" "$work/many" "SFQT0X"
play "none" "$work/empty" ""

# No PATH: the scenario beside the executable, as on any Windows machine.
step "the scenario beside the executable"
mkdir -p "$work/beside"
cp "$work/one/"* "$work/beside/" && cp "$TVARO" "$work/beside/tvaro" && cp "$win/tvaro.exe" "$work/beside/"
"$work/beside/tvaro" --headless --keys D --state "$work/beside.l.json" 2>/dev/null || fail "beside: the Linux player failed"
if wine_run "$work/beside/tvaro.exe" --keys D --state "Z:$work/beside.w.json" > /dev/null 2>&1; then
  diff=$(python3 "$work/compare.py" "$work/beside.l.json" "$work/beside.w.json" 2>&1) ||
    { fail "beside: the state differs"; echo "$diff" | sed 's/^/    /' >&3; }
  cases=$((cases + 1))
else
  fail "beside: tvaro.exe failed"
fi

# tvaro-pack --bundle windows: the zip a reader unzips, and tvaro.exe in it
# plays the story beside it as the Linux player plays the same story.
step "the bundle for Windows"
mkdir -p "$work/bundle"
if TVARO_WINDOWS_DIR="$win" "$pack" --bundle windows "$work/gfx/gfx.qxt" "$work/bundle/gfx.zip" > /dev/null 2>&1 &&
   python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$work/bundle/gfx.zip" \
     "$work/bundle" &&
   [ "$(cd "$work/bundle/gfx" && ls | tr '\n' ' ')" = "LICENSE.txt README.txt gfx.qxn tvaro.exe " ]; then
  "$TVARO" --headless --keys DD --state "$work/bundle.l.json" "$work/bundle/gfx/gfx.qxn" 2>/dev/null ||
    fail "bundle: the Linux player failed"
  if wine_run "$work/bundle/gfx/tvaro.exe" --keys DD --state "Z:$work/bundle.w.json" > /dev/null 2>&1; then
    diff=$(python3 "$work/compare.py" "$work/bundle.l.json" "$work/bundle.w.json" 2>&1) ||
      { fail "bundle: the state differs"; echo "$diff" | sed 's/^/    /' >&3; }
    cases=$((cases + 1))
  else
    fail "bundle: tvaro.exe failed"
  fi
else
  fail "bundle: tvaro-pack --bundle windows did not make the folder"
fi

# A package with graphics: both packing tools make the same bytes, both
# unpack it alike, and both players show the same pictures from it.
step "packages of both packing tools"
mkdir -p "$work/pkg"
"$pack" "$work/gfx/gfx.qxt" "$work/pkg/linux.qxn" 2>/dev/null || fail "tvaro-pack (Linux) could not pack gfx.qxt"
if wine_run "$win/tvaro-pack.exe" "Z:$work/gfx/gfx.qxt" "Z:$work/pkg/gfx.qxn" > "$work/pack.out" 2>&1; then
  cmp -s "$work/pkg/linux.qxn" "$work/pkg/gfx.qxn" || fail "tvaro-pack.exe made another package than tvaro-pack"
  "$pack" --unpack "$work/pkg/gfx.qxn" "$work/unpacked-l" 2>/dev/null
  wine_run "$win/tvaro-pack.exe" --unpack "Z:$work/pkg/gfx.qxn" "Z:$work/unpacked-w" > /dev/null 2>&1 ||
    fail "tvaro-pack.exe --unpack failed"
  diff -r "$work/unpacked-l" "$work/unpacked-w" > /dev/null 2>&1 || fail "the unpacked scenarios differ"
  rm -f "$work/pkg/linux.qxn"
  for keys in "" D DS DD DDS DDD DDDS DDDD; do
    play "package-$keys" "$work/pkg/gfx.qxn" "$keys"
  done
else
  fail "tvaro-pack.exe could not pack gfx.qxt: $(cat "$work/pack.out")"
fi
play "text-graphics" "$work/gfx/gfx.qxt" "DS"
# A scenario with an error is checked and refused by both, unless --no-check.
mkdir -p "$work/broken"
cp "$work/gfx/sky.bmp" "$work/broken/"
printf 's.txt\r\ng.txt\r\n640 240\r\n' > "$work/broken/s.qxt"
printf '%%g01\r\n%%jtxyz\r\nabc\r\n%%z\r\n' > "$work/broken/s.txt"
printf '#01 sky.bmp,0,0\r\n%%01 1\r\n*\r\n' > "$work/broken/g.txt"
status=0
wine_run "$win/tvaro-pack.exe" "Z:$work/broken/s.qxt" "Z:$work/broken/s.qxn" > "$work/pack.out" 2>&1 || status=$?
[ "$status" = 1 ] && grep -q "s.txt:2:4: error: label 'xyz' is not defined" "$work/pack.out" && [ ! -e "$work/broken/s.qxn" ] ||
  fail "tvaro-pack.exe on a scenario with an error: status $status, $(cat "$work/pack.out")"
"$pack" --no-check "$work/broken/s.qxt" "$work/broken/linux.qxn"
wine_run "$win/tvaro-pack.exe" --no-check "Z:$work/broken/s.qxt" "Z:$work/broken/s.qxn" > "$work/pack.out" 2>&1 &&
  cmp -s "$work/broken/linux.qxn" "$work/broken/s.qxn" || fail "tvaro-pack.exe --no-check: $(cat "$work/pack.out")"

# File > System > Compile Scenario in the window: the save dialog answered
# with a path with blanks, tvaro-pack.exe run beside tvaro.exe, what it said
# in a message box. The package is tvaro-pack's own bytes; a checker error
# makes none and is shown; a package has nothing to compile.
step "File > System > Compile Scenario in the window"
probe=$work/window_probe.exe
mkdir -p "$work/compile/out dir" "$work/compile/my story"
cp "$work/gfx/"* "$work/compile/my story/"
cp -r "$work/broken" "$work/compile/"
printf 'abc\r\n%%n\r\n%%jtxyz\r\n%%z\r\n' > "$work/compile/broken/s.txt"
compile_in_window() {  # compile_in_window NAME STORY [SAVE]: the box's text in NAME.shown; 1 when a step failed
  local name=$1 story=$2 pid ok=0
  local answer="Z:$(printf '%s' "$work/compile/out dir/$name.qxn" | tr / '\\')"
  timeout 150 wine "$win/tvaro.exe" --classic-window "Z:$story" > /dev/null 2>&1 &
  pid=$!
  wine_run "$probe" command "TVARO Novel" "$COMPILE_COMMAND" &&
    { [ -z "${3:-}" ] || wine_run "$probe" save "Compile Scenario" "$answer"; } &&
    wine_run "$probe" message "Compile Scenario" > "$work/$name.shown" && ok=1
  wine_run "$probe" close "TVARO Novel" > /dev/null 2>&1
  wait "$pid" || ok=0
  [ $ok = 1 ] || { fail "compile $name: the window, its save dialog or its message did not come"; return 1; }
}
"$pack" "$work/compile/my story/gfx.qxt" "$work/compile/linux.qxn" > /dev/null 2>&1 ||
  fail "tvaro-pack (Linux) could not pack gfx.qxt"
if compile_in_window menu "$work/compile/my story/gfx.qxt" save; then
  cmp -s "$work/compile/linux.qxn" "$work/compile/out dir/menu.qxn" ||
    fail "Compile Scenario made another package than tvaro-pack"
  grep -q "^The package is written: Z:$work/compile/out dir/menu.qxn" "$work/menu.shown" ||
    fail "Compile Scenario said: $(cat "$work/menu.shown")"
  cases=$((cases + 1))
fi
if compile_in_window broken "$work/compile/broken/s.qxt" save; then
  [ ! -e "$work/compile/out dir/broken.qxn" ] || fail "Compile Scenario packed a scenario with an error"
  grep -q "s.txt:3:4: error: label 'xyz' is not defined" "$work/broken.shown" &&
    grep -q "^Nothing was packed: the errors above stop it." "$work/broken.shown" ||
    fail "Compile Scenario on an error said: $(cat "$work/broken.shown")"
  cases=$((cases + 1))
fi
if compile_in_window package "$work/pkg/gfx.qxn"; then
  grep -q "gfx.qxn is a package already: there is nothing to compile." "$work/package.shown" ||
    fail "Compile Scenario on a package said: $(cat "$work/package.shown")"
  cases=$((cases + 1))
fi

# Usage errors: status 2 with a reason; the state on standard output.
step "usage errors and the state on standard output"
for args in "--keys Z Z:$work/one" "--bogus" "Z:$work/one/story.txt" "--keys"; do
  status=0
  # shellcheck disable=SC2086
  wine_run "$win/tvaro.exe" $args > /dev/null 2> "$work/usage.err" || status=$?
  [ "$status" = 2 ] || fail "usage error for '$args': status $status"
  grep -q "^usage: tvaro.exe" "$work/usage.err" || fail "usage error for '$args' gave no usage"
done
# --help and --version on standard output, as the Linux program prints them
# (the headless player's usage is the scripted run's, named tvaro.exe).
wine_run "$win/tvaro.exe" --version > "$work/version.w" 2>&1 || fail "tvaro.exe --version failed"
"$TVARO" --version > "$work/version.l" 2>&1
tr -d '\r' < "$work/version.w" | cmp -s - "$work/version.l" || fail "tvaro.exe --version: $(cat "$work/version.w")"
wine_run "$win/tvaro.exe" --help "Z:$work/one" > "$work/help.w" 2>&1 || fail "tvaro.exe --help failed"
"$TVARO" --help --lang en > "$work/help.l" 2>&1  # English: this shell's locale is Japanese, for Wine
python3 - "$work/help.l" "$work/help.w" <<'PY' || fail "tvaro.exe --help is not the Linux program's help"
import sys
l, w = (open(f, newline='').read() for f in sys.argv[1:])
assert w.count('\r\n') == w.count('\n'), 'lines not ended with CR LF'
l, w = l.splitlines(), w.splitlines()
assert w[0] == l[0] and w[1] == 'usage: tvaro.exe [PATH]', w[:2]
at = next(i for i, x in enumerate(l) if x.startswith('usage: tvaro --headless '))
scripted = [x.replace('tvaro --headless', 'tvaro.exe').replace('tvaro --', 'tvaro.exe --') for x in l[at:]]
assert w[-len(scripted):] == scripted, w
PY
wine_run "$win/tvaro.exe" --state - "Z:$work/one/Story.QXT" 2>/dev/null |
  python3 -c "import json,sys; assert json.load(sys.stdin)['pageCount'] == 1" || fail "the state on standard output"

# The system's own window and dialog, as the story sets it
# (--classic-window): the title, and the list dialog's caption from the
# resource script's code page 932.
if command -v xwininfo >/dev/null 2>&1; then
  step "the system's window and list dialog by their names"
  look() {  # look TITLE PATH: the window appears with that name
    local title=$1 path=$2 pid seen=0
    timeout 30 wine "$win/tvaro.exe" --classic-window "$path" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 1 100); do
      if xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\":"; then seen=1; break; fi
      sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    timeout 30 wineserver -k >/dev/null 2>&1
    [ $seen = 1 ] || fail "no window named \"$title\" appeared for $path"
  }
  look "TVARO Novel" "Z:$work/one/Story.QXT"
  look "ﾀﾞｲｱﾛｸﾞ" "Z:$work/many"
fi

# The window as the story sets it (--classic-window), as a reader has it: File > Save and Load open their lists,
# Enter saves into the first empty slot, closing the window writes the
# automatic bookmark; a scripted run then loads what the window saved.
if command -v xdotool >/dev/null 2>&1; then
  step "File > Save and Load in the window, and the automatic bookmark at closing"
  shown() {  # shown NAME: 0 once a window of that name shows, within 5 s
    for _ in $(seq 1 50); do
      xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 && return 0
      sleep 0.1
    done
    return 1
  }
  gone() {  # gone NAME: 0 once no window of that name shows, within 5 s
    for _ in $(seq 1 50); do
      xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
      sleep 0.1
    done
    return 1
  }
  menu() {  # menu N: the N-th item of the File menu (Save 1, Load 2)
    xdotool key F10 && sleep 0.3 && xdotool key --delay 200 $(for _ in $(seq 1 "$1"); do echo Down; done) Return
  }
  appdata=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming)
  rm -rf "$appdata/tvaro"
  timeout 60 wine "$win/tvaro.exe" --classic-window "Z:$s" > /dev/null 2>&1 &
  pid=$!
  if shown "TVARO Novel"; then
    xdotool windowfocus "$(xdotool search --onlyvisible --name "^TVARO Novel\$" | head -n 1)"
    sleep 0.5
    xdotool key --delay 200 Down Down
    menu 1
    shown Save || fail "File > Save opened no list"
    xdotool key Return
    gone Save || fail "Enter did not close the Save list"
    menu 2
    shown Load || fail "File > Load opened no list"
    xdotool key Escape
    gone Load || fail "Esc did not close the Load list"
    xdotool key alt+F4
  else
    fail "the window did not show"
  fi
  wait "$pid" || fail "tvaro.exe ended with $? after its window was closed"
  used=$(python3 - "$appdata"/tvaro/bookmarks/*.tvbm <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
version = struct.unpack_from('<I', d, 8)[0]
at = 28  # the header, the story's key
count = struct.unpack_from('<I', d, at)[0]; at += 4
used = ''
for _ in range(count):
    u = d[at]; at += 1; used += str(u)
    if u:
        at += 8
        at += 2 + struct.unpack_from('<H', d, at)[0]
        at += 4 + struct.unpack_from('<I', d, at)[0]
        if version >= 2:  # the picture's size and bytes, the history's bytes
            at += 4
            at += 4 + struct.unpack_from('<I', d, at)[0]
            at += 4 + struct.unpack_from('<I', d, at)[0]
print(used)
PY
)
  [ "$used" = 11000000000 ] || fail "the window's bookmarks hold slots '$used', not the automatic one and slot 1"
  ls "$appdata"/tvaro/bookmarks/*.tvread > /dev/null 2>&1 || fail "closing the window wrote no KEY.tvread"
  wine_run "$win/tvaro.exe" --keys L --state "Z:$work/window-loaded.w.json" "Z:$s" > /dev/null 2>&1
  wine_run "$win/tvaro.exe" --keys DD --state "Z:$work/window-read.w.json" "Z:$s" > /dev/null 2>&1
  python3 - "$work/window-loaded.w.json" "$work/window-read.w.json" <<'PY' || fail "Load did not restore the page the window saved"
import json, sys
a, b = (json.load(open(f)) for f in sys.argv[1:])
sys.exit(any(a[k] != b[k] for k in ('scriptPos', 'pageCount', 'currentPage')))
PY
  cases=$((cases + 1))

  # The settings are read from settings.ini (Fast) and kept there with
  # View > Skip Unread Text; A starts Auto, which turns every page to the
  # last (under a second each) and stops there. Closing then writes the
  # pages read, those of the keys DDDQ.
  step "View > Skip Unread Text, and Auto (A) in the window"
  rm -rf "$appdata/tvaro"
  mkdir -p "$appdata/tvaro" && printf '[reading]\r\nautoSpeed=2\r\n' > "$appdata/tvaro/settings.ini"
  timeout 60 wine "$win/tvaro.exe" --classic-window "Z:$work/auto/auto.qxt" > /dev/null 2>&1 &
  pid=$!
  if shown "TVARO Novel"; then
    xdotool windowfocus "$(xdotool search --onlyvisible --name "^TVARO Novel\$" | head -n 1)"
    sleep 0.5
    xdotool key F10 && sleep 0.3 && xdotool key --delay 200 Right Right Down Down Return  # View, its second item
    sleep 0.5
    xdotool key a
    sleep 10  # Auto needs about 3 s at Fast and stops at the last page, so more time changes nothing
    xdotool key alt+F4
  else
    fail "the window did not show"
  fi
  wait "$pid" || fail "tvaro.exe ended with $? after its window was closed"
  settings=$(tr -d '\r' < "$appdata/tvaro/settings.ini" 2>/dev/null | grep -x 'skipUnread=.\|autoSpeed=.' | sort | tr '\n' ' ')
  [ "$settings" = "autoSpeed=2 skipUnread=1 " ] || fail "settings.ini holds '$settings', not Fast and Skip Unread Text"
  rm -rf "$work/auto-read"
  "$TVARO" --headless --keys DDDQ --data-dir "$work/auto-read" "$work/auto/auto.qxt" 2>/dev/null
  cmp -s "$work"/auto-read/*.tvread "$appdata"/tvaro/bookmarks/*.tvread ||
    fail "Auto did not read the pages DDDQ reads"
  cases=$((cases + 1))
fi
echo "$cases" > "$work/cases"
exit $failed
INSIDE

step "starting Xvfb for Wine"
timeout 900 xvfb-run -a -s "-screen 0 1024x768x24" env TVARO="$TVARO" COMPILE_COMMAND="$compile_command" \
  bash "$work/inside.sh" "$work" "$win" "$pack" 3>&1 > "$work/inside.log" 2>&1
status=$?
if [ ! -e "$work/started" ]; then
  skip "Xvfb could not start, so Wine has no display: $(tail -n 1 "$work/inside.log")"
fi
if [ -e "$work/nowine" ]; then
  skip "Wine cannot start: $(cat "$work/nowine")"
fi
if [ $status -ne 0 ]; then
  [ $status -eq 124 ] && echo "FAIL: the runs under Wine did not end in time"
  echo "FAIL: windows"
  exit 1
fi
step "ok ($(cat "$work/cases") runs under Wine equal to the Linux player's)"
