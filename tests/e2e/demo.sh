#!/usr/bin/env bash
# The bundled demo is what its sources make: scripts/make-demo-pictures
# draws the same BMPs and graphic list, tvaro-pack makes the same demo.qxn;
# and the package reads as the text form does, along each of the three
# choices, with no message on the way; the pictures of it in docs/ are what
# scripts/make-doc-pictures makes of it now.
set -euo pipefail
. "$(dirname "$0")/common.sh"
: "${TVARO:?path of the tvaro binary}"
: "${TVARO_PACK:?path of the tvaro-pack binary}"
root=$(cd "$(dirname "$0")/../.." && pwd)
demo="$root/demo"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "demo: $*" >&2; exit 1; }
[ -f "$demo/demo.qxt" ] || fail "the demo is missing: $demo/demo.qxt"

step "the pictures and the graphic list are the generator's"
mkdir "$work/pictures"
python3 "$root/scripts/make-demo-pictures" "$work/pictures" || fail "scripts/make-demo-pictures failed"
made=$(cd "$work/pictures" && ls)
for f in $made; do
  cmp -s "$work/pictures/$f" "$demo/$f" || fail "demo/$f is not what scripts/make-demo-pictures makes"
done
for f in "$demo"/*.bmp; do
  [ -f "$work/pictures/$(basename "$f")" ] || fail "demo/$(basename "$f") is not made by scripts/make-demo-pictures"
done

step "demo.qxn is what tvaro-pack makes of demo.qxt"
"$TVARO_PACK" "$demo/demo.qxt" "$work/demo.qxn" || fail "packing the demo"
cmp -s "$work/demo.qxn" "$demo/demo.qxn" ||
  fail "demo/demo.qxn differs from a fresh pack: run build/tvaro-pack demo/demo.qxt demo/demo.qxn"

step "both forms read alike to the restart, along each choice"
# Thirty-odd presses read the story to its restart; the choice is the tenth key.
for choice in 0 1 2; do
  keys="DDDDDDDDD${choice}DDDDDDDDDDDDDDDDDDDDDD"
  for form in qxt qxn; do
    "$TVARO" --headless --keys "$keys" --snapshots "$work/$form" --state "$work/$form.json" \
      "$demo/demo.$form" 2>/dev/null || fail "the player failed on demo.$form"
  done
  python3 - "$work/qxt.json" "$work/qxn.json" <<'PY' || fail "choice $choice: the two forms' states differ"
import json, sys
a, b = (json.load(open(p)) for p in sys.argv[1:])
if a['messages'] or b['messages']:
    sys.exit('messages: %r %r' % (a['messages'], b['messages']))
for k in ('scenarioFileName', 'compiledScenario'):
    a.pop(k), b.pop(k)
if a != b:
    sys.exit('\n'.join('%s: %r / %r' % (k, a[k], b.get(k)) for k in a if a[k] != b.get(k)))
PY
  for f in "$work"/qxt/*.png; do
    cmp -s "$f" "$work/qxn/$(basename "$f")" || fail "choice $choice: snapshot $(basename "$f") differs"
  done
  rm -rf "$work/qxt" "$work/qxn"
done
step "the pictures in docs/ show the demo as it is"
mkdir "$work/docs"
python3 "$root/scripts/make-doc-pictures" "$TVARO" "$work/docs" > /dev/null || fail "scripts/make-doc-pictures failed"
for f in "$work"/docs/*.png; do
  cmp -s "$f" "$root/docs/$(basename "$f")" ||
    fail "docs/$(basename "$f") is out of date: run scripts/make-doc-pictures"
done
step "done"
