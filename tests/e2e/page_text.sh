#!/usr/bin/env bash
# The page's text in the headless player: the key C (pageText in the state
# report, and only after a C), the transcript of the pages read
# (--transcript), over tests/data/page_text and the bundled demo.
set -euo pipefail
. "$(dirname "$0")/common.sh"
: "${TVARO:?path of the tvaro binary}"
root=$(cd "$(dirname "$0")/../.." && pwd)
story="$root/tests/data/page_text/story.qxt"
[ -f "$story" ] || { echo "FAIL: page_text: missing $story"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "page_text: $*" >&2; exit 1; }

# run KEYS: plays the story, state in $work/s.json, transcript in $work/t.txt.
run() { "$TVARO" --headless --keys "$1" --state "$work/s.json" --transcript "$work/t.txt" "${2:-$story}" 2>/dev/null; }
page_text() { python3 -c "import json,sys; print(repr(json.load(open(sys.argv[1])).get('pageText')))" "$work/s.json"; }

step "C: what the page shows, in every way it can come to be shown"
one="'一行目\\n二行目\\n二つ目の段落ｶﾀｶﾅ'"
while read -r keys want why; do
  run "$keys"
  got=$(page_text)
  [ "$got" = "$want" ] || fail "$why ($keys): pageText $got, not $want"
done <<EOF2
C $one start-up:_an_in-line_break,_two_blocks,_half-width_katakana
DC '一行目\\n二行目\\n二つ目の段落ｶﾀｶﾅ\\n三つ目' the_page_read_on_after_a_wait
DDC '空行の後' a_page_that_starts_with_empty_lines_shows_nothing_of_the_one_before
DDUC '一行目\\n二行目\\n二つ目の段落ｶﾀｶﾅ\\n三つ目' the_backlog's_page
DDUSC '空行の後' back_from_the_backlog
DDD0C '選んだ後' after_a_choice,_past_an_empty_line
DDD0DC $one after_the_restart
CDC '一行目\\n二行目\\n二つ目の段落ｶﾀｶﾅ\\n三つ目' the_text_copied_last
DCD '一行目\\n二行目\\n二つ目の段落ｶﾀｶﾅ\\n三つ目' a_copy_stays_until_the_next
EOF2

step "no C, no pageText: the report is as it always was"
run "DDU"
python3 -c "import json,sys; sys.exit('pageText' in json.load(open(sys.argv[1])))" "$work/s.json" || fail "pageText without a C"

step "the transcript: pages in reading order, backlog visits left out"
run "DDUUDSDD0D"
cat > "$work/want.txt" <<'EOF2'
== page 1
一行目
二行目
二つ目の段落ｶﾀｶﾅ
三つ目
== page 2
空行の後
== page 3
選んで
→ はい
== page 4
選んだ後
== page 5
一行目
二行目
二つ目の段落ｶﾀｶﾅ
EOF2
diff "$work/want.txt" "$work/t.txt" || fail "transcript"

step "a bookmark loaded: the page shown is taken from the script"
mkdir -p "$work/data"
"$TVARO" --headless --keys "DVDLC" --data-dir "$work/data" --state "$work/s.json" "$story" 2>/dev/null
got=$(page_text)
[ "$got" = "'一行目\\n二行目\\n二つ目の段落ｶﾀｶﾅ\\n三つ目'" ] || fail "after L: pageText $got"

step "a transcript that cannot be written: status 3, the reason said"
status=0
"$TVARO" --headless --keys "D" --transcript "$work/no/such/dir/t.txt" "$story" 2>"$work/err" || status=$?
[ "$status" = 3 ] || fail "unwritable transcript: status $status"
grep -q "^tvaro: cannot write $work/no/such/dir/t.txt: " "$work/err" || fail "unwritable transcript: message"

step "the demo's transcript is its script's text lines in the order read, along each choice"
# The script is followed as the reader's Down presses follow it, to the first
# stop after the restart; that gives the keys and the lines they must read.
for choice in 0 1 2; do
  python3 - "$root/demo/demo.txt" "$choice" "$work/keys" "$work/want.txt" <<'PY'
import sys
lines = open(sys.argv[1], 'rb').read().decode('cp932').split('\r\n')
labels = {l[2:5]: i + 1 for i, l in enumerate(lines) if l.startswith('%t') and len(l) == 5}
choice, keys, want = sys.argv[2], '', []
pos, mode, slots, targets, restarted = 0, 0, {}, {}, False
while True:  # one Down press; the first is start-up's own
    while True:
        l = lines[pos]
        pos += 1
        if l.startswith('%mg'): mode = int(l[3])
        elif l.startswith('%s'): targets[l[2]] = l[4:].split(',')[1][:3]
        elif l.startswith('%v'): slots[l[2]] = l[4:7]
        elif l.startswith('%jt'): pos = labels[l[3:6]]
        elif l.startswith('%jv'): pos = labels[slots[l[3]]]
        elif l.startswith('%js'):
            keys += choice
            pos = labels[targets[choice]]
        elif l in ('%w', '%n'): break
        elif l == '%z':
            pos, restarted = 0, True
            break
        elif l.startswith('%g') and l[2] != 'c' and l[2:4] != '00' and mode == 0: break
        elif l and not l.startswith('%'): want += l.split('\\n')
    if restarted and lines[pos - 1] == '%w': break
    keys += 'D'
open(sys.argv[3], 'w').write(keys)
open(sys.argv[4], 'w', encoding='utf-8').write('\n'.join(want) + '\n')
PY
  run "$(cat "$work/keys")" "$root/demo/demo.qxt"
  grep -v '^== page ' "$work/t.txt" | grep -v '^→ ' | grep -v '^$' > "$work/got.txt" || true
  [ -s "$work/want.txt" ] && diff "$work/want.txt" "$work/got.txt" || fail "demo transcript, choice $choice (keys $(cat "$work/keys"))"
done
step "done"
