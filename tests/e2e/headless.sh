#!/usr/bin/env bash
# The headless player's contract: exit statuses, snapshots, the state report,
# messages on standard error, dialogs left open when the keys run out.
set -euo pipefail
. "$(dirname "$0")/common.sh"
: "${TVARO:?path of the tvaro binary}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "headless: $*" >&2; exit 1; }

python3 - "$work" <<'PY'
import os, sys
from scenario_files import put
w = sys.argv[1]
put(f'{w}/one/Story.QXT', 'story.txt\ngraphics.txt\n640 240\n')
put(f'{w}/one/story.txt', '%d010 010 600 200\n最初のページ。\n%w\n続き。\n%n\n二ページ目。\n%n\n')
put(f'{w}/one/graphics.txt', '*\n')
put(f'{w}/two/a.qxt', 'x.txt\ng.txt\n700 240\n')
put(f'{w}/two/x.txt', 'a\n%w\n')
put(f'{w}/two/g.txt', '*\n')
put(f'{w}/two/b.qxt', 'missing.txt\ng.txt\n640 240\n')
os.makedirs(f'{w}/empty', exist_ok=True)
PY

check() {  # check FILE PYTHON-EXPRESSION-ON-s
  python3 -c "import json,sys; s=json.load(open(sys.argv[1])); sys.exit(0 if ($2) else 1)" "$1" || fail "state check failed: $2"
}

# A scenario named directly: snapshots after start-up and after each key.
step "a scenario named directly"
"$TVARO" --headless --keys "D T" --snapshots "$work/snaps" --snapshot "$work/last.png" --state "$work/s.json" "$work/one/Story.QXT"
[ -f "$work/snaps/0000.png" ] && [ -f "$work/snaps/0002.png" ] && [ ! -f "$work/snaps/0003.png" ] || fail "snapshots"
cmp -s "$work/snaps/0002.png" "$work/last.png" || fail "the last snapshot differs from --snapshot"
check "$work/s.json" "s['scenarioFileName'] == 'Story.QXT' and s['compiledScenario'] == 0 and s['windowOuterSize'] == [640, 240]"
check "$work/s.json" "s['lastStepResult'] == 2 and s['waitIcon']['kind'] == 2 and s['waitIcon']['phase'] == 1 and s['waitIcon']['timerRunning']"
check "$work/s.json" "s['textArea'] == {'left': 10, 'top': 10, 'width': 600, 'height': 200, 'lineOffset': s['textArea']['lineOffset']} and s['pageCount'] == 1"
check "$work/s.json" "s['dialog'] is None and s['messages'] == [] and not s['windowClosed'] and s['programDirectory'].endswith('/one/')"

# Discovery in a directory: two candidates open the list; the keys run out in it.
step "discovery and the scenario list"
"$TVARO" --headless --keys "D" --state "$work/d.json" "$work/two" 2>"$work/err"
check "$work/d.json" "s['dialog'] == 'scenarioList' and s['listEntries'] == ['a.qxt', 'b.qxt'] and s['listSelection'] == 1"
# Taking the first: the warning is printed as CAPTION: TEXT with \n shown.
"$TVARO" --headless --keys "R" --state "$work/w.json" "$work/two" 2>"$work/err"
grep -qF 'Warning: Scenario display area is larger than this machine.\n\n  scenario : 700 x 240\n  machine : 640 x 240' "$work/err" || fail "warning on stderr"
check "$work/w.json" "s['messages'][0]['caption'] == 'Warning' and s['scenarioWidth'] == 700"

# The second cannot be loaded: status 1, the window closed.
step "a scenario that cannot be loaded"
status=0
"$TVARO" --headless --keys "DR" --state "$work/b.json" "$work/two" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "unloadable scenario: status $status"
grep -q "^File not Open: .*/two/missing.txt$" "$work/err" || fail "missing script message"
check "$work/b.json" "s['windowClosed'] and s['messages'][0]['caption'] == 'File not Open'"

# No scenario: the message, status 0. Cancelling the list: the same.
step "no scenario, and the list cancelled"
"$TVARO" --headless --state "$work/e.json" "$work/empty" 2>"$work/err"
check "$work/e.json" "s['messages'] == [{'caption': 'Error', 'text': 'No scenario file exists'}] and s['windowClosed']"
"$TVARO" --headless --keys "X" --state "$work/x.json" "$work/two" 2>/dev/null
check "$work/x.json" "[m['text'] for m in s['messages']] == ['No scenario file exists']"

# Usage errors: status 2 with a reason.
step "usage errors"
for args in "--keys Z $work/one/Story.QXT" "--bogus" "$work/one/story.txt" "--keys"; do
  status=0
  # shellcheck disable=SC2086
  "$TVARO" --headless $args 2>"$work/err" >/dev/null || status=$?
  [ "$status" = 2 ] || fail "usage error for '$args': status $status"
  [ -s "$work/err" ] || fail "usage error for '$args' gave no reason"
done

# Pipes named like scenario files: the message a missing file gives, at
# once. Should the player wait on a pipe again, timeout ends it and this fails.
step "pipes in place of files"
mkdir -p "$work/pipes" "$work/pipescript"
mkfifo "$work/pipes/p.qxt" "$work/pipes/q.qxn"
status=0
timeout 30 "$TVARO" --headless --state "$work/p.json" "$work/pipes/p.qxt" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "a .qxt that is a pipe: status $status"
grep -q "^File not Open (config): .*/pipes/p.qxt$" "$work/err" || fail "a .qxt that is a pipe: $(cat "$work/err")"
# Found in a searched folder, a pipe is a candidate like any name; taking
# it ends in the message, not in a wait.
status=0
timeout 30 "$TVARO" --headless --keys DR --state "$work/q.json" "$work/pipes" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "a folder of pipes: status $status"
grep -q "^File not Open (config): .*/pipes/q.qxn$" "$work/err" || fail "a folder of pipes: $(cat "$work/err")"
cp "$work/one/Story.QXT" "$work/pipescript/s.qxt"
mkfifo "$work/pipescript/story.txt"
status=0
timeout 30 "$TVARO" --headless "$work/pipescript/s.qxt" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "a script that is a pipe: status $status"
grep -q "^File not Open: .*/pipescript/story.txt$" "$work/err" || fail "a script that is a pipe: $(cat "$work/err")"

# The state on standard output.
step "the state on standard output"
"$TVARO" --headless --state - "$work/one/Story.QXT" | python3 -c "import json,sys; assert json.load(sys.stdin)['pageCount'] == 1"
step ok
