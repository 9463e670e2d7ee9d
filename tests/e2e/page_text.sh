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

step "the demo's transcript is its script's text lines in the order read"
for choice in 0 1; do
  run "DDDDDDD${choice}DDDD" "$root/demo/demo.qxt"
  python3 - "$root/demo/demo.txt" "$work/t.txt" "$choice" <<'PY' || fail "demo transcript, choice $choice"
import sys
lines = open(sys.argv[1], 'rb').read().decode('cp932').split('\r\n')
got = [l for l in open(sys.argv[2], encoding='utf-8').read().split('\n') if l and not l.startswith('== page ')]
labels = {}
for i, l in enumerate(lines):
    if l.startswith('%t'): labels[l[2:5]] = i
choices = [l[4:].split(',')[1] for l in lines if l.startswith('%s')]
want, i = [], 0
while i < len(lines) and lines[i] != '%z':  # the restart starts the story over
    l = lines[i]
    i += 1
    if l.startswith('%js'): i = labels[choices[int(sys.argv[3])]]
    elif l.startswith('%jt'): i = labels[l[3:6]]
    elif l and not l.startswith('%'): want += l.split('\\n')
# The restart's first page follows, as far as it was read.
want += [lines[3]]
if got != want:
    print('want', want, '\ngot ', got)
    sys.exit(1)
PY
done
step "done"
