#!/usr/bin/env bash
# tvaro-pack --check end to end: a broken scenario gives its diagnostics in
# the compilers' form, a summary and status 1; --json gives the same as an
# array that parses; the test data and a package of it give status 0.
set -euo pipefail
. "$(dirname "$0")/common.sh"
: "${TVARO_PACK:?path of the tvaro-pack binary}"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check: $*" >&2; exit 1; }

step "a broken scenario: an undefined label and a missing bitmap"
printf 's.txt\r\ng.txt\r\n640 240\r\n' > "$work/s.qxt"
printf '%%g01\r\n%%jtxyz\r\n%%z\r\n' > "$work/s.txt"
printf '#01 gone.bmp,0,0\r\n%%01 1\r\n*\r\n' > "$work/g.txt"
status=0
"$TVARO_PACK" --check "$work/s.qxt" > "$work/out.txt" 2> "$work/err.txt" || status=$?
[ "$status" -eq 1 ] || fail "status $status for a scenario with errors, not 1"
grep -qxF "$work/g.txt:1:5: error: graphic 1's file 'gone.bmp' is not found (the player shows 'File not Open')" \
  "$work/out.txt" || fail "no diagnostic for the missing bitmap: $(cat "$work/out.txt")"
grep -qxF "$work/s.txt:2:4: error: label 'xyz' is not defined: the player does not jump and reading runs on" \
  "$work/out.txt" || fail "no diagnostic for the undefined label: $(cat "$work/out.txt")"
[ "$(tail -n 1 "$work/out.txt")" = "$work/s.qxt: 2 errors, 0 warnings" ] || fail "summary: $(tail -n 1 "$work/out.txt")"
# Every line but the summary is FILE:LINE:COLUMN: error|warning: MESSAGE.
head -n -1 "$work/out.txt" | grep -vqE '^[^:]+:[0-9]+:[0-9]+: (error|warning): .+$' &&
  fail "a line out of the form: $(cat "$work/out.txt")"

step "the same as JSON"
status=0
"$TVARO_PACK" --check --json "$work/s.qxt" > "$work/out.json" 2> "$work/err.txt" || status=$?
[ "$status" -eq 1 ] || fail "status $status with --json, not 1"
python3 - "$work/out.json" "$work/out.txt" <<'PY' || fail "the JSON does not match the lines"
import json, sys
items = json.load(open(sys.argv[1], encoding="utf-8"))
lines = open(sys.argv[2], encoding="utf-8").read().splitlines()[:-1]
formed = ["%s:%d:%d: %s: %s" % (d["file"], d["line"], d["column"], d["severity"], d["message"]) for d in items]
sys.exit(0 if formed == lines else 1)
PY

step "the test data as text and as a package: no error"
"$TVARO_PACK" "$here/../data/gfx/gfx.qxt" "$work/gfx.qxn" || fail "packing the test data"
for scenario in "$here/../data/gfx/gfx.qxt" "$work/gfx.qxn"; do
  "$TVARO_PACK" --check "$scenario" > "$work/out.txt" 2> "$work/err.txt" ||
    fail "status $? for $scenario: $(cat "$work/out.txt")"
  tail -n 1 "$work/out.txt" | grep -qE ": 0 errors, [0-9]+ warnings?$" || fail "summary: $(tail -n 1 "$work/out.txt")"
done

step "usage errors"
for args in "--check" "--check a.qxt b.qxt" "--json a.qxt b.qxn" "--check --unpack a.qxn"; do
  status=0
  # shellcheck disable=SC2086
  "$TVARO_PACK" $args > /dev/null 2>&1 || status=$?
  [ "$status" -eq 2 ] || fail "status $status for '$args', not 2"
done
step "done"
