#!/usr/bin/env bash
# An author's preview of one page: tvaro --headless --start LABEL / --page N
# reads the story to it with Down presses, each choice on the way answered
# by --choices (the first button by default); keys go on from there.
set -euo pipefail
. "$(dirname "$0")/common.sh"
: "${TVARO_PACK:?path of the tvaro-pack binary}"
need_tvaro
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
fail() { echo "preview: $*" >&2; exit 1; }
"$TVARO_PACK" --new "$work/story" > /dev/null

# page_text OPTIONS...: the page's text after the options, then Copy Text.
page_text() {
  "$TVARO" --headless "$@" --keys C --state "$work/state.json" "$work/story/story.qxt" 2> "$work/err" || return 1
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["pageText"])' "$work/state.json"
}

step "a label, a page, and the choices on the way"
while IFS='|' read -r options want; do
  # shellcheck disable=SC2086
  got=$(page_text $options) || fail "$options: $(cat "$work/err")"
  [ "$got" = "$want" ] || fail "$options: '$got', not '$want'"
done <<'CASES'
--start BCH|波の音が、やさしく足もとをぬらしました。
--start HIL --choices 1|丘の上から、町のあかりがよく見えました。
--start END --choices 1|おしまい。Down でもう一度はじめから。
--page 2|波の音が、やさしく足もとをぬらしました。
--page 2 --choices 1|丘の上から、町のあかりがよく見えました。
CASES

step "keys go on from the page opened"
"$TVARO" --headless --start BCH --keys DC --state "$work/state.json" "$work/story/story.qxt" 2> /dev/null
python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); assert s["pageText"] == "おしまい。Down でもう一度はじめから。", s["pageText"]' "$work/state.json"

step "a label no line defines, and options that cannot be used"
page_text --start XYZ > /dev/null
grep -qx "tvaro: --start: no line of the script defines the label XYZ" "$work/err" || fail "$(cat "$work/err")"
for options in "--start AB" "--page 0" "--choices 4" "--start BCH --page 2" "--page"; do
  set +e
  # shellcheck disable=SC2086
  "$TVARO" --headless $options "$work/story/story.qxt" > /dev/null 2> "$work/err"; status=$?
  set -e
  [ $status = 2 ] || fail "$options exits $status"
  grep -q "^tvaro: --" "$work/err" || fail "$options: $(cat "$work/err")"
done

step "--snapshot-dialogs draws the open choice where the desktop shows it; without it nothing changes"
"$TVARO" --headless --keys DDD --snapshot "$work/plain.png" --state "$work/state.json" "$work/story/story.qxt" 2> /dev/null
"$TVARO" --headless --snapshot-dialogs --keys DDD --snapshot "$work/dialog.png" "$work/story/story.qxt" 2> /dev/null
"$TVARO" --headless --snapshot-dialogs --keys DDD0 --snapshot "$work/closed.png" "$work/story/story.qxt" 2> /dev/null
"$TVARO" --headless --keys DDD0 --snapshot "$work/closed-plain.png" "$work/story/story.qxt" 2> /dev/null
cmp -s "$work/closed.png" "$work/closed-plain.png" || fail "a snapshot with no dialog open changed"
python3 - "$work/plain.png" "$work/dialog.png" "$work/state.json" <<'PY'
import json, sys
from pictures import load_png
w, h, plain = load_png(sys.argv[1])
_, _, shown = load_png(sys.argv[2])
state = json.load(open(sys.argv[3]))
assert state['dialog'] == 'choice', state['dialog']
x, y, dw, dh = state['dialogRect']
def px(img, i, j): return tuple(img[3 * (j * w + i): 3 * (j * w + i) + 3])
changed = [(i, j) for j in range(h) for i in range(w) if px(plain, i, j) != px(shown, i, j)]
assert changed, 'nothing drawn'
assert all(x <= i < x + dw + 1 and y <= j < y + dh for i, j in changed), 'drawn outside the dialog'
inks = [(i, j) for i, j in changed if px(shown, i, j) == (0, 0, 0)]
# Both captions: black glyphs in the upper and in the lower button.
for top, bottom in [b[1:2] + [b[1] + b[3]] for b in state['buttons']]:
    assert any(top < j < bottom for _, j in inks), ('no caption', top, bottom)
PY
step "done"
