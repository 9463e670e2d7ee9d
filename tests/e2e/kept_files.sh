#!/usr/bin/env bash
# The kept files against what anyone who can write the data folder may put
# there: links (to a file outside, hard ones, to /dev/zero), pipes, folders
# and files far longer than their format allows, at each kept name and its
# temporary; a data folder that is a file, a full disk, one that cannot be
# written; a story package padded to 3 GiB. Every run under a timeout: no
# write outside the folder, no wait, memory within bounds, the message and
# the status (3 when End's automatic bookmark or pages read was not written).
set -euo pipefail
. "$(dirname "$0")/common.sh"
need_tvaro
: "${TVARO_PACK:?path of the tvaro-pack binary}"
story="$(cd "$(dirname "$0")/../data/bookmarks" && pwd)/story.qxt"
[ -f "$story" ] || { echo "FAIL: kept_files: missing $story" >&2; exit 1; }
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: kept_files: $*" >&2; failed=1; }

# run NAME SECONDS CMD...: the status in $work/NAME.status, the peak memory
# (KB) in $work/NAME.rss, standard error in $work/NAME.err; 124 when the
# timeout ended it.
run() {
  local name=$1 seconds=$2
  shift 2
  python3 - "$work/$name" "$seconds" "$@" <<'PY'
import resource, subprocess, sys
out, seconds, cmd = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
with open(out + ".err", "wb") as err:
    try:
        # Signals as the shell left them: the full disk case ignores SIGXFSZ.
        status = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=err, timeout=seconds,
                                restore_signals=False).returncode
    except subprocess.TimeoutExpired:
        status = 124
open(out + ".status", "w").write(str(status))
open(out + ".rss", "w").write(str(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss))
PY
}
status_of() { cat "$work/$1.status"; }

# The story's key names its files: the first End in a fresh folder shows it.
run first 60 "$TVARO" --headless --keys DDQ --data-dir "$work/first" "$story"
[ "$(status_of first)" = 0 ] || { fail "a plain End: status $(status_of first)"; exit 1; }
bookmark=$(basename "$(ls "$work/first"/*.tvbm)")
key=${bookmark%.tvbm}

# What is put at a name: link (to the victim outside), hard (link),
# pipe, zero (a link to /dev/zero), folder, long (a sparse file past the
# format's largest).
plant() {  # plant KIND PATH
  case $1 in
    link) ln -s "$work/victim" "$2" ;;
    hard) ln "$work/victim" "$2" ;;
    pipe) mkfifo "$2" ;;
    zero) ln -s /dev/zero "$2" ;;
    folder) mkdir "$2" ;;
    long) truncate -s 3G "$2" ;;
  esac
}

# name | kind | keys | status | message (empty: none)
# A name that cannot be read is never saved over, so End's write is
# refused (3); whatever is at a temporary is removed as a name and a new
# file made (0).
cases=(
  "$key.tvbm|link|DDQ|3|The bookmark file $work/data/$key.tvbm is damaged."
  "$key.tvbm|hard|DDQ|3|The bookmark file $work/data/$key.tvbm is damaged."
  "$key.tvbm|pipe|DDVDDQ|3|The bookmark file $work/data/$key.tvbm cannot be read."
  "$key.tvbm|zero|DDQ|3|The bookmark file $work/data/$key.tvbm cannot be read."
  "$key.tvbm|folder|DDQ|3|The bookmark file $work/data/$key.tvbm cannot be read."
  "$key.tvbm|long|DDQ|3|The bookmark file $work/data/$key.tvbm is damaged."
  "$key.tvread|link|DDQ|3|The file of pages read $work/data/$key.tvread is damaged."
  "$key.tvread|hard|DDQ|3|The file of pages read $work/data/$key.tvread is damaged."
  "$key.tvread|pipe|D|0|The file of pages read $work/data/$key.tvread cannot be read."
  "$key.tvread|pipe|DDVDDQ|3|The file of pages read $work/data/$key.tvread cannot be read."
  "$key.tvread|zero|DDQ|3|The file of pages read $work/data/$key.tvread cannot be read."
  "$key.tvread|long|DDQ|3|The file of pages read $work/data/$key.tvread is damaged."
  "$key.tvbm.new|link|DDVDDQ|0|"
  "$key.tvbm.new|hard|DDVDDQ|0|"
  "$key.tvbm.new|pipe|DDVDDQ|0|"
  "$key.tvbm.new|zero|DDVDDQ|0|"
  "$key.tvbm.new|folder|DDQ|3|The bookmarks could not be saved to $work/data/$key.tvbm"
  "$key.tvread.new|link|DDQ|0|"
  "$key.tvread.new|hard|DDQ|0|"
  "$key.tvread.new|pipe|DDQ|0|"
  "$key.tvread.new|folder|DDQ|3|The pages read could not be saved to $work/data/$key.tvread"
)
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r name kind keys want message <<< "$c"
  n=$((n + 1))
  what="$kind at ${name#"$key"}, keys $keys"
  step "$what"
  rm -rf "$work/data" && mkdir "$work/data"
  printf 'victim' > "$work/victim"
  plant "$kind" "$work/data/$name"
  run "case$n" 30 "$TVARO" --headless --keys "$keys" --data-dir "$work/data" "$story"
  got=$(status_of "case$n")
  [ "$got" != 124 ] || { fail "$what: the player hung"; continue; }
  [ "$got" = "$want" ] || fail "$what: status $got, not $want"
  [ "$(cat "$work/victim")" = victim ] || fail "$what: the file outside was written"
  [ "$(cat "$work/case$n.rss")" -lt 1048576 ] || fail "$what: $(cat "$work/case$n.rss") KB of memory"
  if [ -n "$message" ]; then
    grep -qF "$message" "$work/case$n.err" || { cat "$work/case$n.err" >&2; fail "$what: no message '$message'"; }
  else
    grep -q . "$work/case$n.err" && { cat "$work/case$n.err" >&2; fail "$what: a message"; }
  fi
  # A temporary that was in the way is gone, and each kept file written is
  # a file of the folder's own.
  if [ "$want" = 0 ] && [ "${name%.new}" != "$name" ]; then
    [ ! -e "$work/data/$name" ] && [ ! -L "$work/data/$name" ] || fail "$what: the temporary was left"
    [ -f "$work/data/${name%.new}" ] && [ ! -L "$work/data/${name%.new}" ] &&
      [ "$(stat -c %h "$work/data/${name%.new}")" = 1 ] || fail "$what: ${name%.new} is not a file of its own"
  fi
done

step "a data folder that is a file"
printf 'victim' > "$work/victim"
run notdir 30 "$TVARO" --headless --keys DDQ --data-dir "$work/victim" "$story"
[ "$(status_of notdir)" = 3 ] || fail "a data folder that is a file: status $(status_of notdir), not 3"
grep -qF "The bookmarks could not be saved to $work/victim/$key.tvbm" "$work/notdir.err" ||
  grep -qF "The bookmark file $work/victim/$key.tvbm cannot be read" "$work/notdir.err" ||
  fail "a data folder that is a file: no message"
[ "$(cat "$work/victim")" = victim ] || fail "a data folder that is a file: it was written"

step "a full disk: the old files kept, status 3"
rm -rf "$work/data" && cp -r "$work/first" "$work/data"
cp "$work/data/$bookmark" "$work/old.tvbm"
# A file size limit of 1 KB stands for the full disk; the signal it sends is
# ignored, so the write fails as on a full disk.
(trap '' XFSZ; ulimit -f 1; run full 30 "$TVARO" --headless --keys DDDQ --data-dir "$work/data" "$story")
[ "$(status_of full)" = 3 ] || fail "a full disk: status $(status_of full), not 3"
grep -qF "The bookmarks could not be saved to $work/data/$bookmark" "$work/full.err" || fail "a full disk: no message"
cmp -s "$work/data/$bookmark" "$work/old.tvbm" || fail "a full disk: the old bookmark file was changed"
[ ! -e "$work/data/$bookmark.new" ] || fail "a full disk: the temporary was left"

if [ "$(id -u)" != 0 ]; then
  step "a folder that cannot be written: the old files kept, status 3"
  chmod a-w "$work/data"
  run readonly 30 "$TVARO" --headless --keys DDDQ --data-dir "$work/data" "$story"
  chmod u+w "$work/data"
  [ "$(status_of readonly)" = 3 ] || fail "a read-only folder: status $(status_of readonly), not 3"
  grep -qF "The bookmarks could not be saved to $work/data/$bookmark" "$work/readonly.err" || fail "a read-only folder: no message"
  cmp -s "$work/data/$bookmark" "$work/old.tvbm" || fail "a read-only folder: the old bookmark file was changed"
else
  step "a folder that cannot be written: not tried, root writes into any folder"
fi

step "a package padded to 3 GiB: hashed a block at a time, once"
"$TVARO_PACK" "$story" "$work/story.qxn" 2>/dev/null || fail "the story did not pack"
run packed 60 "$TVARO" --headless --keys DDQ --data-dir "$work/packed" "$work/story.qxn"
truncate -s 3G "$work/story.qxn"
run padded 120 "$TVARO" --headless --keys DDVDDQ --data-dir "$work/padded" "$work/story.qxn"
[ "$(status_of padded)" = 0 ] || { cat "$work/padded.err" >&2; fail "the padded package: status $(status_of padded)"; }
rss=$(cat "$work/padded.rss") plain=$(cat "$work/packed.rss")
[ "$rss" -lt $((plain + 65536)) ] || fail "the padded package took $rss KB, the package itself $plain KB"
ls "$work/padded"/*.tvbm > /dev/null 2>&1 || fail "the padded package: no bookmark written"

[ "$failed" = 0 ] || exit 1
step "all passed"
