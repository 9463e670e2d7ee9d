#!/usr/bin/env bash
# Bookmarks through the headless player: Save after some keys, Load in a new
# run, and the state report and display equal those of the run that read to
# that point, then and after more keys; damaged files give their message and
# change nothing; End writes the automatic bookmark and the pages read.
set -euo pipefail
. "$(dirname "$0")/common.sh"
: "${TVARO:?path of the tvaro binary}"
story="$(cd "$(dirname "$0")/../data/bookmarks" && pwd)/story.qxt"
[ -f "$story" ] || { echo "bookmarks: missing $story" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "bookmarks: $*" >&2; exit 1; }

run() {  # run NAME KEYS DIR: state and snapshot in $work/NAME.*
  "$TVARO" --headless --keys "$2" --data-dir "$3" --state "$work/$1.json" --snapshot "$work/$1.png" "$story" \
    2>/dev/null || fail "$1: status $?"
}
same() {  # same A B: equal state reports and displays
  cmp -s "$work/$1.json" "$work/$2.json" || { diff "$work/$1.json" "$work/$2.json" >&2; fail "$1 and $2: states differ"; }
  cmp -s "$work/$1.png" "$work/$2.png" || fail "$1 and $2: displays differ"
}

# Keys to the point saved | keys after it. The start-up's own Down comes first.
cases=(
  "D|DD"            # at a key wait, then on
  "DDDDUU|UDDS"     # inside the backlog, two pages back
  "DDDDUUD|SD"      # paging forward in the backlog
  "DDDDUUS|D"       # back on the live page after the backlog
  "D|T"             # the wait icon's blink carries on
  "DT|TD"           # saved in the blink's second phase
  "DS|SD"           # picture view by Space
  "DDDD|D"          # a scene change under %mg1
  "DDDDD|UUS"       # under %mg2
  "DDDDDD|D"        # picture view after a scene under %mg0
  "DDDDDDDDD0|DU"   # just after a choice (label slot and choices set)
  "DDDDDDDDD0D|DDD" # after %z: the story starts over, the backlog stays
  "DDDDDDDDD0DDUUU|SDD"  # the backlog across the restart
)
for c in "${cases[@]}"; do
  keys=${c%|*} more=${c#*|}
  step "save after $keys, load, then $more"
  dir="$work/dir"
  rm -rf "$dir"
  run reached "$keys" "$dir"
  run saved "${keys}V" "$dir"
  run loaded "L" "$dir"
  same reached loaded
  run reached_more "$keys$more" "$dir"
  run loaded_more "L$more" "$dir"
  same reached_more loaded_more
done

messages() {  # messages NAME: the message texts of the state, one a line
  python3 -c 'import json,sys; [print(m["caption"] + ": " + m["text"]) for m in json.load(open(sys.argv[1]))["messages"]]' "$work/$1.json"
}
expect_message() {  # expect_message NAME TEXT
  messages "$1" | grep -qF "$2" || { messages "$1" >&2; fail "$1: no message with '$2'"; }
}

step "nothing saved yet, and an empty slot"
rm -rf "$work/dir"
run none "DL" "$work/dir"
expect_message none "Bookmarks: There are no bookmarks for this story."
run none_more "DLD" "$work/dir"
run plain "DD" "$work/dir"
cmp -s "$work/none_more.png" "$work/plain.png" || fail "a Load without bookmarks changed the display"

step "End writes the automatic bookmark; slot 1 stays empty"
rm -rf "$work/dir"
run ended "DDQ" "$work/dir"
file=$(ls "$work/dir"/*.tvbm) || fail "no bookmark file after End"
run empty "L" "$work/dir"
expect_message empty "Bookmarks: Slot 1 holds no bookmark."
[ ! -e "$file.new" ] || fail "the temporary file was left behind"

step "End writes the pages read beside them; without --data-dir nothing is written"
[ -s "${file%.tvbm}.tvread" ] || fail "no file of pages read after End"
[ ! -e "${file%.tvbm}.tvread.new" ] || fail "the temporary file was left behind"
mkdir "$work/home"
XDG_DATA_HOME="$work/home" "$TVARO" --headless --keys DDQ --state "$work/nodir.json" --snapshot "$work/nodir.png" \
  "$story" 2>/dev/null || fail "nodir: status $?"
[ -z "$(ls -A "$work/home")" ] || fail "a run without --data-dir wrote into the data folder"
same ended nodir

step "a renamed copy of the story finds its bookmarks"
rm -rf "$work/dir"
run saved "DDV" "$work/dir"
mkdir "$work/copy"
cp "$(dirname "$story")"/* "$work/copy/"
mv "$work/copy/story.qxt" "$work/copy/renamed.qxt"
"$TVARO" --headless --keys L --data-dir "$work/dir" --state "$work/copy.json" --snapshot "$work/copy.png" \
  "$work/copy/renamed.qxt" 2>/dev/null || fail "copy: status $?"
cmp -s "$work/copy.png" "$work/saved.png" || fail "the renamed copy did not restore the bookmark"

step "an edited story does not find them"
printf '%%n\r\n' >> "$work/copy/story.txt"
"$TVARO" --headless --keys L --data-dir "$work/dir" --state "$work/edited.json" "$work/copy/renamed.qxt" \
  2>/dev/null || fail "edited: status $?"
expect_message edited "There are no bookmarks for this story."

# Damaged files: a message that says which, the file left byte for byte,
# nothing else written, the display as without the Load.
file=$(ls "$work/dir"/*.tvbm)
cp "$file" "$work/good.tvbm"
run plain "D" "$work/dir"
size=$(stat -c %s "$file")
bad() {  # bad NAME EXPECTED-TEXT: loads and saves over the file now in place
  cp "$file" "$work/bad.tvbm"
  run "$1_load" "DL" "$work/dir"
  expect_message "$1_load" "$2"
  cmp -s "$work/$1_load.png" "$work/plain.png" || fail "$1: the Load changed the display"
  run "$1_save" "DV" "$work/dir"
  expect_message "$1_save" "$2"
  cmp -s "$file" "$work/bad.tvbm" || fail "$1: the file was changed"
  [ "$(ls "$work/dir" | wc -l)" = 1 ] || fail "$1: something else was written"
}
step "truncated at every length"
# Every length: each run of the reader is quick, the player start is not,
# so the player sees a spread of lengths and the unit tests see them all.
for len in 0 1 7 8 19 20 21 40 $((size / 2)) $((size - 5)) $((size - 4)) $((size - 1)); do
  head -c "$len" "$work/good.tvbm" > "$file"
  bad "cut$len" "is truncated. It was left as it is."
done
step "one bit flipped, another version, another story"
python3 - "$work/good.tvbm" "$file" <<'PY'
import sys
d = bytearray(open(sys.argv[1], 'rb').read()); d[len(d) // 2] ^= 0x10
open(sys.argv[2], 'wb').write(d)
PY
bad flipped "is damaged. It was left as it is."
python3 - "$work/good.tvbm" "$file" <<'PY'
import sys, zlib, struct
d = bytearray(open(sys.argv[1], 'rb').read())
d[8:12] = struct.pack('<I', 3); d[16:20] = struct.pack('<I', zlib.crc32(bytes(d[:16])))
open(sys.argv[2], 'wb').write(d)
PY
bad version "is from another version of tvaro. It was left as it is."
python3 - "$work/good.tvbm" "$file" <<'PY'
import sys, zlib, struct
d = bytearray(open(sys.argv[1], 'rb').read())
d[20] ^= 1; d[-4:] = struct.pack('<I', zlib.crc32(bytes(d[:-4])))
open(sys.argv[2], 'wb').write(d)
PY
bad other "is for another story. It was left as it is."
cp "$work/good.tvbm" "$file"
run restored "L" "$work/dir"
cmp -s "$work/restored.png" "$work/saved.png" || fail "the good file no longer loads"
step "all passed"
