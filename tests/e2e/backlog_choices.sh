#!/usr/bin/env bash
# Paging back through the backlog and returning to the live page, and a
# choice dialog's layout and press, through the headless player.
set -euo pipefail
. "$(dirname "$0")/common.sh"
: "${TVARO:?path of the tvaro binary}"
story="$(cd "$(dirname "$0")/../data/backlog" && pwd)/story.qxt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "backlog_choices: $*" >&2; exit 1; }

play() {  # play NAME KEYS [more options]: state in $work/NAME.json
  local name=$1 keys=$2
  shift 2
  step "$name (keys $keys)"
  "$TVARO" --headless --keys "$keys" --state "$work/$name.json" "$@" "$story" 2>/dev/null || fail "$name: status $?"
}
check() {  # check NAME PYTHON-EXPRESSION-ON-s (the state) and script (the story's bytes)
  python3 - "$work/$1.json" "${story%.qxt}.txt" "$2" <<'PY' || fail "$1: $2"
import json, sys
s = json.load(open(sys.argv[1]))
script = open(sys.argv[2], 'rb').read()
def behind(text):  # offset behind the first line holding text
    at = script.index(text.encode('cp932'))
    return script.index(b'\r\n', at) + 2
sys.exit(0 if eval(sys.argv[3]) else 1)
PY
}

# Five pages read; reading waits inside the fifth.
play live "DDDD" --snapshot "$work/live.png"
check live "s['pageCount'] == 5 and s['scriptPos'] == behind('%w') and s['waitIcon']['kind'] == 1"

# Two pages back, then forward to the newest, which stops where reading stopped.
play back "DDDDUU"
check back "s['backlogActive'] == 1 and s['replaying'] == 1 and s['currentPage'] == 3 and s['waitIcon']['kind'] == 3"
check back "s['scriptPos'] == behind('三ページ目。') + len(b'%n\r\n') and s['pageCount'] == 5"
play newest "DDDDUUDDD"
check newest "s['currentPage'] == 5 and s['scriptPos'] == behind('%w') and s['waitIcon']['kind'] == 3"

# Space returns to the live page exactly as it was.
play left "DDDDUUDDDS" --snapshot "$work/left.png"
check left "s['backlogActive'] == 0 and s['replaying'] == 0 and s['pageCount'] == 5 and s['currentPage'] == 5"
check left "s['scriptPos'] == behind('%w') and s['waitIcon']['kind'] == 1"
cmp -s "$work/live.png" "$work/left.png" || fail "the live page differs after leaving the backlog"

# The choice dialog: under the page's blank line, three buttons as wide as
# the text area; Escape and Enter leave it open when the keys run out.
play asked "DDDDDDXR"
check asked "s['dialog'] == 'choice' and s['dialogRect'] == [10, 79, 599, 141]"
check asked "s['buttons'] == [[10, 79, 600, 47], [10, 126, 600, 47], [10, 173, 600, 47]]"

# The second button: its label's page follows in the same step.
play chose "DDDDDDXR1"
check chose "s['dialog'] is None and s['pageCount'] == 7 and s['scriptPos'] == behind('いいえを選んだ。') + len(b'%n\r\n')"
check chose "s['waitIcon']['kind'] == 2 and s['lastStepResult'] == 2"

# In the backlog the question page ends at its choice, without a dialog.
play review "DDDDDDXR1U"
check review "s['dialog'] is None and s['currentPage'] == 6 and s['scriptPos'] == behind('%js2')"
play resumed "DDDDDDXR1USD"
check resumed "s['backlogActive'] == 0 and s['pageCount'] == 8 and s['scriptPos'] == behind('わからないを選んだ。') + len(b'%n\r\n')"

step ok
