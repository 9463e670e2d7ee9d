#!/usr/bin/env bash
# The reader's history in the headless player: the key H (history in the
# state report, and only after an H), the choices taken in it and in the
# transcript, backlog visits left out, and the history a bookmark keeps,
# over tests/data/history (a dozen pages with two choices).
set -euo pipefail
. "$(dirname "$0")/common.sh"
need_tvaro
root=$(cd "$(dirname "$0")/../.." && pwd)
story="$root/tests/data/history/story.qxt"
[ -f "$story" ] || { echo "FAIL: history: missing $story"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: history: $*" >&2; exit 1; }

# run KEYS [OPTIONS...]: plays the story, state in $work/s.json, transcript in $work/t.txt.
run() {
  local keys=$1
  shift
  "$TVARO" --headless --keys "$keys" --state "$work/s.json" --transcript "$work/t.txt" "$@" "$story" 2>/dev/null
}
# The history as one line a page: "N|text|choice", text lines joined by "/".
history() {
  python3 -c '
import json, sys
for p in json.load(open(sys.argv[1]))["history"]:
    print("%d|%s|%s" % (p["page"], p["text"].replace("\n", "/"), p.get("choice", "")))' "$work/s.json"
}

straight="1|一ページ目、朝。|
2|二ページ目。/二ページ目の続き。|
3|三ページ目。|
4|どちらへ行く？|山へ
5|四ページ目、山の道。|
6|五ページ目、山の上。|
7|六ページ目。|
8|七ページ目。|
9|どうする？|残る
10|八ページ目、夕暮れ。|
11|九ページ目。|
12|十ページ目。|"

step "H: the pages read in order, with the choices taken, whatever way they were reached"
while read -r keys why; do
  run "$keys"
  got=$(history)
  [ "$got" = "$straight" ] || fail "$why ($keys): history
$got"
done <<EOF2
DDDDDD0DDDDDD1DDDH read_straight_on
DDUDSDDDD0DDUUDDSDDDD1DDDH paged_back_and_forth_in_the_backlog:_nothing_twice
DDDDDD0DDDDDD1DDDUUDSH back_from_the_backlog_at_the_live_page
DDDDDD0DDDDDD1DDDUUH pressed_inside_the_backlog
EOF2

step "the other way, and the live page as far as it is read"
run "DDDDDD1DDDDDD2DH"
history | sed -n '4,5p;9,10p' > "$work/got"
printf '4|どちらへ行く？|海へ\n5|四ページ目、海の風。|\n9|どうする？|眠る\n10|八ページ目、夢。|\n' > "$work/want"
diff "$work/want" "$work/got" || fail "the other way"
run "DDH"
[ "$(history)" = "1|一ページ目、朝。|
2|二ページ目。|" ] || fail "the live page in the middle: $(history)"

step "no H, no history: the report is as it always was"
run "DDDDDD0D"
python3 -c "import json,sys; sys.exit('history' in json.load(open(sys.argv[1])))" "$work/s.json" || fail "history without an H"

step "the transcript marks the choices taken"
run "DDDDDD0DDDDDD1D"
grep -A1 -x 'どちらへ行く？' "$work/t.txt" | tail -n 1 | grep -qx '→ 山へ' || fail "first choice not marked: $(cat "$work/t.txt")"
grep -A1 -x 'どうする？' "$work/t.txt" | tail -n 1 | grep -qx '→ 残る' || fail "second choice not marked"
[ "$(grep -c '^→ ' "$work/t.txt")" = 2 ] || fail "choices marked more than once"

step "a bookmark keeps the history: V, then a new run with L and H"
for keys in DDDDDD0DDV DDDDDD0DDDDDD1DDV DDDDDD0DDDDDD1DUUV DDDDDD0DDDDDD1DUUDSV; do
  rm -rf "$work/data"
  mkdir -p "$work/data"
  run "${keys}H" --data-dir "$work/data"
  history > "$work/first"
  run "LH" --data-dir "$work/data"
  history > "$work/second"
  diff "$work/first" "$work/second" || fail "after $keys, L H gives another history"
done
step "done"
