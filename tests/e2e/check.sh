#!/usr/bin/env bash
# tvaro-pack --check end to end: a broken scenario gives its diagnostics in
# the compilers' form, a summary and status 1; --json gives the same as an
# array that parses; the test data and a package of it give status 0;
# packing a text scenario checks it first, unless --no-check.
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

step "packing checks first: an error stops it, --no-check packs, warnings alone do not stop it"
# Only the undefined label is wrong: the packer alone would pack this.
mkdir "$work/p" "$work/tmp"
cp "$here/../data/gfx/sky.bmp" "$work/p/"
printf 's.txt\r\ng.txt\r\n640 240\r\n' > "$work/p/s.qxt"
printf '%%g01\r\n%%jtxyz\r\nabc\r\n%%z\r\n' > "$work/p/s.txt"
printf '#01 sky.bmp,0,0\r\n%%01 1\r\n*\r\n' > "$work/p/g.txt"
ls "$work/p" > "$work/before.txt"
# The web page from a text scenario is packed first, into a temporary file.
for args in "$work/p/s.qxt $work/p/s.qxn" "--html $work/p/s.qxt $work/p/s.html"; do
  status=0
  # shellcheck disable=SC2086
  TMPDIR="$work/tmp" "$TVARO_PACK" $args > "$work/out.txt" 2> "$work/err.txt" || status=$?
  [ "$status" -eq 1 ] || fail "status $status for tvaro-pack $args with an error, not 1"
  "$TVARO_PACK" --check "$work/p/s.qxt" > "$work/checked.txt" || true
  cmp -s "$work/checked.txt" "$work/err.txt" || fail "tvaro-pack $args printed: $(cat "$work/err.txt")"
  [ ! -s "$work/out.txt" ] || fail "tvaro-pack $args wrote on standard output: $(cat "$work/out.txt")"
  ls "$work/p" | cmp -s "$work/before.txt" - && [ -z "$(ls "$work/tmp")" ] ||
    fail "tvaro-pack $args left files: $(ls "$work/p" "$work/tmp")"
done
grep -qxF "$work/p/s.txt:2:4: error: label 'xyz' is not defined: the player does not jump and reading runs on" \
  "$work/err.txt" || fail "no diagnostic for the undefined label: $(cat "$work/err.txt")"
"$TVARO_PACK" --no-check "$work/p/s.qxt" "$work/p/s.qxn" 2> "$work/err.txt" || fail "--no-check did not pack"
[ -s "$work/p/s.qxn" ] && [ ! -s "$work/err.txt" ] || fail "--no-check: no package, or it printed: $(cat "$work/err.txt")"
# A warning is printed, with the summary, and the package is the same.
printf '%%g01\r\nabc\r\n%%z\r\n' > "$work/p/s.txt"
printf '#01 sky.bmp,0,0\r\n%%01 1\r\n*\r\n#02 sky.bmp,0,0\r\n' > "$work/p/g.txt"
"$TVARO_PACK" --no-check "$work/p/s.qxt" "$work/p/unchecked.qxn"
"$TVARO_PACK" "$work/p/s.qxt" "$work/p/w.qxn" 2> "$work/err.txt" || fail "status $? for a scenario with a warning"
printf '%s\n' "$work/p/g.txt:4:1: warning: after the '*' line: the player reads no further" \
  "$work/p/s.qxt: 0 errors, 1 warning" | cmp -s - "$work/err.txt" || fail "a warning: $(cat "$work/err.txt")"
cmp -s "$work/p/unchecked.qxn" "$work/p/w.qxn" || fail "the checked package differs from the unchecked one"
# A clean scenario packs as quietly as before.
printf '#01 sky.bmp,0,0\r\n%%01 1\r\n*\r\n' > "$work/p/g.txt"
"$TVARO_PACK" "$work/p/s.qxt" "$work/p/c.qxn" 2> "$work/err.txt" && [ ! -s "$work/err.txt" ] ||
  fail "a clean scenario: $(cat "$work/err.txt")"

step "usage errors"
for args in "--check" "--check a.qxt b.qxt" "--json a.qxt b.qxn" "--check --unpack a.qxn" "--check --no-check a.qxt" \
  "--no-check --unpack a.qxn d" "--no-check --from-utf8 a b"; do
  status=0
  # shellcheck disable=SC2086
  "$TVARO_PACK" $args > /dev/null 2>&1 || status=$?
  [ "$status" -eq 2 ] || fail "status $status for '$args', not 2"
done
step "done"
