#!/usr/bin/env bash
# View > Share Text in the Windows program under Wine, with the same real
# client as the desktop's test (Python's websockets): tvaro.exe
# --text-socket PORT on the demo, read over its branch; a client there from
# the first page gets every block once in reading order, the transcript's
# text lines of the headless player for the same keys; a second one that
# connects mid-story gets the blocks from then on; 127.0.0.2 is refused.
# The server is tvaro.exe's own (WinSock and the shared protocol).
# Skips (exit 77; a failure under CI=true) where MinGW-w64, Wine, Xvfb,
# xdotool or python3-websockets is missing, or Wine cannot start.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
root=$(cd "$here/../.." && pwd)
need_tvaro
win=${TVARO_WIN_BUILD:-$(dirname "$TVARO")/windows}
demo="$root/demo/demo.qxt"
work=$(cd "$(mktemp -d)" && pwd -P)
cleanup() {
  [ -n "${WINEPREFIX:-}" ] && command -v wineserver >/dev/null 2>&1 && timeout 30 wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1 ||
  skip "x86_64-w64-mingw32-g++ is missing (scripts/install-deps installs g++-mingw-w64-x86-64)"
need_display_tools wine wineserver xvfb-run xdotool
py=""
for candidate in /usr/bin/python3 python3; do
  if "$candidate" -c "import websockets" >/dev/null 2>&1; then py=$candidate; break; fi
done
[ -n "$py" ] || skip "python3-websockets is missing (scripts/install-deps installs it)"
step "cross-building tvaro.exe into $win"
if ! "$root/scripts/build-windows" "$win" > "$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "FAIL: the Windows cross build"
  exit 1
fi

wine_environment "$work"

# The keys as in the desktop's test: Down presses, the second choice (2 in
# the window, 1 for the headless player), the backlog and back.
first_keys=DDDDD
rest_window="Down Down Down Down 2 Down Down Up Up space Down Down"
rest_headless=DDDD1DDUUSDD
lines() {  # lines KEYS OUT: the text lines the headless player's transcript holds
  "$TVARO" --headless --keys "$1" --transcript "$work/t.txt" "$demo" 2>/dev/null ||
    { echo "FAIL: the headless player did not run $1"; exit 1; }
  grep -v -e '^== page ' -e '^→ ' "$work/t.txt" > "$2" || true
}
lines "$first_keys$rest_headless" "$work/want_all.txt"
lines "$first_keys" "$work/want_first.txt"
tail -n +$(($(wc -l < "$work/want_first.txt") + 1)) "$work/want_all.txt" > "$work/want_later.txt"
port=$("$py" -c "import socket; s = socket.socket(); s.bind(('127.0.0.1', 0)); print(s.getsockname()[1])")

cat > "$work/inside.sh" <<'INSIDE'
set -u
work=$1 win=$2 demo=$3 py=$4 port=$5 first=$6 rest=$7
touch "$work/started"
step() { echo "windows_share: $*" >&3; }
note() { echo "$*" >> "$work/notes"; step "FAIL: $*"; }
client() { "$py" "$here/text_client.py" "$@"; }
step "starting Wine (wineboot)"
if ! timeout 180 wine wineboot --init > "$work/wineboot.log" 2>&1; then
  echo "$(tail -n 3 "$work/wineboot.log" | tr '\n' ' ')" > "$work/nowine"
  exit 0
fi
timeout 180 wine "$win/tvaro.exe" --text-socket "$port" --from-start "Z:$demo" > /dev/null 2> "$work/window.err" &
pid=$!
main=""
for _ in $(seq 1 300); do
  main=$(xdotool search --onlyvisible --name "tvaro" 2>/dev/null | head -n 1)
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || { note "the window never showed: $(tail -n 3 "$work/window.err" | tr '\n' ' ')"; exit 0; }
sleep 1
xdotool windowfocus "$main" 2>/dev/null
listen() {  # listen NAME: a client on tvaro.exe's socket, connected before it returns
  client listen "ws://127.0.0.1:$port" "$work/$1.got" 2>>"$work/clients.log" &
  eval "$1=$!"
  for _ in $(seq 1 100); do [ -e "$work/$1.got.ready" ] && return 0; sleep 0.1; done
  note "client $1 could not connect to 127.0.0.1:$port: $(tail -n 1 "$work/clients.log")"
  exit 0
}
keys() {
  local k
  for k in "$@"; do
    xdotool key --window "$main" "$k"
    sleep 0.5
  done
}
step "--text-socket $port: a client from the first page, another from the middle"
listen early
keys $(sed 's/D/Down /g' <<< "$first")
listen late
for k in $rest; do
  if [ "$k" = 2 ]; then
    # The choice's dialog is a window of its own, untitled, with the keyboard's focus.
    dialog=""
    for _ in $(seq 1 100); do
      dialog=$(xdotool search --onlyvisible --class "tvaro.exe" 2>/dev/null | grep -vx "$main" | while read -r d; do
        [ -z "$(xdotool getwindowname "$d" 2>/dev/null)" ] && echo "$d"; done | head -n 1)
      [ -n "$dialog" ] && break
      sleep 0.1
    done
    [ -n "$dialog" ] || note "no choice dialog on the demo's branch"
    xdotool key 2
    sleep 1
  else
    keys "$k"
  fi
done
sleep 1
client refused "ws://127.0.0.2:$port" || note "a client on 127.0.0.2:$port was let in"
step "ok: 127.0.0.2:$port refused"
kill "$early" "$late" 2>/dev/null
xdotool key --window "$main" alt+F4
for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && timeout 30 wineserver -k
wait "$pid" 2>/dev/null
exit 0
INSIDE

export here
under_xvfb 1920x1080x24 600 "$work" "$win" "$demo" "$py" "$port" "$first_keys" "$rest_window"
[ -e "$work/nowine" ] && skip "Wine cannot start: $(cat "$work/nowine")"
failed=0
xvfb_verdict || failed=1
as_lines() { "$py" -c "import json, sys; [print(json.loads(l)) for l in open(sys.argv[1], encoding='utf-8')]" "$1"; }
for who in early late; do
  want="$work/want_all.txt"
  [ $who = late ] && want="$work/want_later.txt"
  [ -e "$work/$who.got" ] || { echo "FAIL: the $who client got nothing"; failed=1; continue; }
  if as_lines "$work/$who.got" | diff "$want" - > "$work/diff"; then
    step "ok: the $who client got $(wc -l < "$work/$who.got") blocks, $(wc -l < "$want") lines, in reading order"
  else
    echo "FAIL: the $who client's text is not the transcript's:"
    cat "$work/diff"
    failed=1
  fi
done
[ $failed -eq 0 ] && step "ok: tvaro.exe's own server sends every block once, in order, to loopback clients only"
exit $failed
