#!/usr/bin/env bash
# The scripted run at its edges: outputs that cannot be written (status 3,
# one line saying what and why, never half a file under the real name), the
# messages a report keeps, key scripts longer than one argument holds.
set -euo pipefail
. "$(dirname "$0")/common.sh"
: "${TVARO:?path of the tvaro binary}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "outputs: $*" >&2; exit 1; }

python3 - "$work" <<'PY'
import os, sys
from scenario_files import put
w = sys.argv[1]
put(f'{w}/one/Story.QXT', 'story.txt\ngraphics.txt\n640 240\n')
put(f'{w}/one/story.txt', '%d010 010 600 200\n最初のページ。\n%w\n続き。\n%n\n二ページ目。\n%n\n')
put(f'{w}/one/graphics.txt', '*\n')
put(f'{w}/two/a.qxt', 'x.txt\ng.txt\n640 240\n')
put(f'{w}/two/x.txt', 'a\n%w\n')
put(f'{w}/two/g.txt', '*\n')
put(f'{w}/two/b.qxt', 'missing.txt\ng.txt\n640 240\n')
put(f'{w}/bad/bad.qxt', 'missing.txt\ng.txt\n640 240\n')
put(f'{w}/bad/g.txt', '*\n')
# A scene of four graphics that are not there, shown eight times a page in
# graphic mode 1: every redraw of the page shows four messages.
put(f'{w}/missing/m.qxt', 'm.txt\nm_graphics.txt\n640 240\n')
put(f'{w}/missing/m_graphics.txt', '#01 a.bmp,0,0\n#02 b.bmp,0,0\n#03 c.bmp,0,0\n#04 d.bmp,0,0\n%01 4,3,2,1\n*\n')
put(f'{w}/missing/m.txt', '%mg1\n' + '%g01\n' * 8 + 'text\n%w\n')
PY
story=$work/one/Story.QXT

check() {  # check FILE PYTHON-EXPRESSION-ON-s
  python3 -c "import json,sys; s=json.load(open(sys.argv[1])); sys.exit(0 if ($2) else 1)" "$1" || fail "state check failed: $2"
}

# run WANT-STATUS ARGS...: the player's status must be WANT; stderr in $work/err.
run() {
  local want=$1 status=0
  shift
  "$TVARO" --headless "$@" 2>"$work/err" || status=$?
  [ "$status" = "$want" ] || { cat "$work/err" >&2; fail "status $status, not $want, for: $*"; }
}

# said LINE: stderr holds exactly that line, exactly once.
said() {
  [ "$(grep -cxF -- "$1" "$work/err")" = 1 ] || { cat "$work/err" >&2; fail "stderr lacks '$1' (once)"; }
}

# ---- Outputs that cannot be written: status 3 and the system's reason.
step "outputs that cannot be written"
: > "$work/plain"
while IFS='|' read -r args line; do
  # shellcheck disable=SC2086
  run 3 --keys "D D D" $args "$story"
  said "$line"
  ! grep -q "snapshots in" "$work/err" || fail "'$args': snapshots reported written"
done <<EOF
--state /dev/full|tvaro: cannot write /dev/full: No space left on device
--snapshot /dev/full|tvaro: cannot write /dev/full: No space left on device
--state $work/missing-folder/x.json|tvaro: cannot write $work/missing-folder/x.json: No such file or directory
--state $work|tvaro: cannot write $work: Is a directory
--snapshots /dev/null/d|tvaro: cannot write /dev/null/d: Not a directory
--snapshots $work/plain|tvaro: cannot write $work/plain: Not a directory
EOF
# The other outputs are still written.
run 3 --keys D --snapshots /dev/null/d --state "$work/beside.json" --snapshot "$work/beside.png" "$story"
check "$work/beside.json" "s['lastStepResult'] == 2"
[ -s "$work/beside.png" ] || fail "the snapshot beside a failed snapshots directory"

step "the state on a standard output that fails"
status=0
"$TVARO" --headless --state - "$story" > /dev/full 2>"$work/err" || status=$?
[ "$status" = 3 ] || fail "--state - on a full device: status $status"
said "tvaro: cannot write standard output: No space left on device"

# An output failure outranks the scenario's failure and the dialog left open.
step "an output failure with a scenario that cannot be loaded, and in an open dialog"
run 1 --state "$work/bad.json" "$work/bad/bad.qxt"
run 3 --state /dev/full "$work/bad/bad.qxt"
grep -q "^File not Open: " "$work/err" || fail "the load failure is still said"
run 0 --keys D --state "$work/list.json" "$work/two"
run 3 --keys D --state /dev/full "$work/two"
said "tvaro: cannot write /dev/full: No space left on device"

# A write that fails halfway leaves the file under the real name as it was,
# and nothing beside it. The file size limit makes the write fail; ignoring
# its signal turns it into an error of write(); standard error goes through
# a pipe, which the limit does not reach.
step "a write that fails halfway"
mkdir "$work/keep"
echo old-state > "$work/keep/s.json"
echo old-png > "$work/keep/a.png"
status=0
( trap '' XFSZ; ulimit -f 1; exec "$TVARO" --headless --keys D --state "$work/keep/s.json" \
    --snapshot "$work/keep/a.png" "$work/missing/m.qxt" ) 2>&1 >/dev/null | cat > "$work/err" || status=$?
[ "$status" = 3 ] || fail "writes over the file size limit: status $status"
said "tvaro: cannot write $work/keep/a.png: File too large"
said "tvaro: cannot write $work/keep/s.json: File too large"
[ "$(cat "$work/keep/s.json")" = old-state ] && [ "$(cat "$work/keep/a.png")" = old-png ] || fail "a failed write changed the file"
[ "$(ls -A "$work/keep" | tr '\n' ' ')" = "a.png s.json " ] || fail "left beside the outputs: $(ls -A "$work/keep")"

# Written outputs replace what was there, leave no temporary file, keep the
# mode of the file they replace, and write through a link to its file.
step "outputs replace files, through links too"
mkdir "$work/out"
echo old > "$work/out/s.json" && chmod 640 "$work/out/s.json"
echo old > "$work/out/target.png" && ln -s target.png "$work/out/link.png"
run 0 --keys D --state "$work/out/s.json" --snapshot "$work/out/link.png" --snapshots "$work/out/d" "$story"
check "$work/out/s.json" "s['lastStepResult'] == 2"
[ "$(stat -c %a "$work/out/s.json")" = 640 ] || fail "the replaced state's mode"
[ -L "$work/out/link.png" ] && cmp -s "$work/out/target.png" "$work/out/d/0001.png" || fail "the snapshot through a link"
[ "$(ls -A "$work/out" | tr '\n' ' ')" = "d link.png s.json target.png " ] || fail "left beside: $(ls -A "$work/out")"
[ "$(ls -A "$work/out/d" | tr '\n' ' ')" = "0000.png 0001.png " ] || fail "left in the snapshots: $(ls -A "$work/out/d")"

# ---- The report keeps the first 1,000 messages and counts the rest;
# standard error shows every one.
step "messages past the first thousand are counted"
run 0 --state "$work/few.json" "$story"
check "$work/few.json" "s['messages'] == [] and s['messagesDropped'] == 0"
python3 -c "print('US' * 40)" > "$work/redraws.keys"
run 0 --keys-file "$work/redraws.keys" --state "$work/many.json" "$work/missing/m.qxt"
shown=$(grep -c "^File not Open: " "$work/err")
[ "$shown" -gt 1000 ] || fail "only $shown messages shown"
check "$work/many.json" "len(s['messages']) == 1000 and s['messagesDropped'] == $shown - 1000"
check "$work/many.json" "all(m['caption'] == 'File not Open' and m['text'].endswith('.bmp') for m in s['messages'])"

# ---- Key scripts: --keys and --keys-file add up in order; a file holds
# more than one argument can (128 KB), blanks and line ends included.
step "key scripts from files and repeated options"
run 0 --keys "DT" --state "$work/dt.json" "$story"
run 0 --keys "TD" --state "$work/td.json" "$story"
cmp -s "$work/dt.json" "$work/td.json" && fail "DT and TD must differ for the order to be seen"
run 0 --keys D --keys T --state "$work/k1.json" "$story"
cmp -s "$work/dt.json" "$work/k1.json" || fail "--keys D --keys T is not DT"
printf 'T\r\n' > "$work/t.keys"
run 0 --keys D --keys-file "$work/t.keys" --state "$work/k2.json" "$story"
cmp -s "$work/dt.json" "$work/k2.json" || fail "--keys D --keys-file [T] is not DT"
python3 -c "import sys; open(sys.argv[1], 'w').write(' ' * 70000 + 'D\n' + '\n' * 70000)" "$work/long.keys"
[ "$(stat -c %s "$work/long.keys")" -gt 131072 ] || fail "the long key file is too short to show anything"
run 0 --keys-file "$work/long.keys" --keys T --state "$work/k3.json" "$story"
cmp -s "$work/dt.json" "$work/k3.json" || fail "a key file over 128 KB then --keys T is not DT"

step "key files that cannot be used"
run 2 --keys-file "$work/nowhere.keys" "$story"
grep -qxF "tvaro: cannot read $work/nowhere.keys: No such file or directory" "$work/err" || fail "unreadable key file"
grep -q "^usage: .*--keys-file FILE" "$work/err" || fail "the usage names --keys-file"
run 2 --keys-file "$work" "$story"
grep -qxF "tvaro: cannot read $work: Is a directory" "$work/err" || fail "a directory as key file"
echo "DZ" > "$work/bad.keys"
run 2 --keys-file "$work/bad.keys" "$story"
grep -q "^tvaro: KEYS may hold only" "$work/err" || fail "a key file with a letter that is no key"
run 2 "$story" --keys-file
grep -qxF "tvaro: --keys-file needs FILE" "$work/err" || fail "--keys-file without FILE"
# ---- A scenario named in Shift-JIS in a folder named so, as unpacked from
# an archive made on a Japanese system: the report is UTF-8 still, the
# names decoded, in the paths and in a message that names one.
step "Shift-JIS names in the report"
sjis="$work/$(printf '\x8f\x89')"  # 初
mkdir "$sjis"
cp "$work/one/story.txt" "$sjis/"
cp "$story" "$sjis/$(printf '\x95\xa8\x8c\xea.QXT')"  # 物語.QXT, its graphic list missing
run 0 --keys D --state "$work/sjis.json" "$sjis"
check "$work/sjis.json" "s['scenarioFileName'] == '物語.QXT' and s['programDirectory'].endswith('/初/')"
check "$work/sjis.json" "s['messages'][0]['text'].endswith('/初/graphics.txt')"
step ok
