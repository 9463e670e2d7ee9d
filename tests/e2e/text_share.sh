#!/usr/bin/env bash
# View > Share Text by WebSocket, with real clients (Python's websockets, as
# a learner's text page connects): the desktop window under a virtual
# display with a real window manager, --text-socket PORT, the demo read over
# its branch. The first client, there from the first page, gets every block
# in reading order, each once: the transcript's text lines of the headless
# player for the same keys; the backlog visited on the way sends nothing. A
# second client that connects mid-story gets the blocks from then on. The
# server takes loopback connections only: 127.0.0.2 and the machine's other
# addresses are refused. A port in use is said once on standard error and
# the story reads on.
# Skips (exit 77; a failure under CI=true) where xvfb-run, xdotool, openbox
# or python3-websockets is missing or Xvfb cannot start.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
root=$(cd "$here/../.." && pwd)
demo="$root/demo/demo.qxt"

need_display_tools xvfb-run xdotool xprop openbox
need_tvaro
[ -f "$demo" ] || { echo "FAIL: the demo is missing: $demo"; exit 1; }
# Debian's python3-websockets lives with Debian's own Python.
py=""
for candidate in /usr/bin/python3 python3; do
  if "$candidate" -c "import websockets" >/dev/null 2>&1; then py=$candidate; break; fi
done
[ -n "$py" ] || skip "python3-websockets is missing (scripts/install-deps installs it)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"  # never the user's own

# The keys in the window and the headless player's for the same reading: the
# demo's second choice is 2 in the window, 1 for the headless player.
first_keys=DDDDD            # before the second client connects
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
[ -s "$work/want_later.txt" ] || { echo "FAIL: no text after $first_keys"; exit 1; }
free_port() { "$py" -c "import socket; s = socket.socket(); s.bind(('127.0.0.1', 0)); print(s.getsockname()[1])"; }
port=$(free_port)
busy=$(free_port)

cat > "$work/inside.sh" <<'INSIDE'
set -u
work=$1 demo=$2 py=$3 port=$4 busy=$5 first=$6 rest=$7
touch "$work/started"
note() { echo "$*" >> "$work/notes"; }
step() { echo "text_share: $*" >&3; }
client() { "$py" "$here/text_client.py" "$@"; }
openbox --sm-disable >/dev/null 2>&1 &
sleep 1
pid="" main=""
open_window() {  # open_window OPTIONS...: the reader's window on the demo, from its start
  QT_QPA_PLATFORM=xcb "$TVARO" --from-start "$@" "$demo" 2>>"$work/stderr" &
  pid=$!
  main=""
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || break
    # By its title: the notice of a port in use is a window of the player too.
    for w in $(xdotool search --onlyvisible --pid "$pid" --name 'tvaro' 2>/dev/null); do
      case $(xprop -id "$w" _NET_WM_NAME 2>/dev/null) in *' — tvaro — page'*) main=$w ;; esac
    done
    [ -n "$main" ] && break
    sleep 0.1
  done
  [ -n "$main" ] || { note "the main window never showed ($*): $(tail -n 3 "$work/stderr" | tr '\n' ' ')"; return 1; }
  sleep 1
}
close_window() {
  xdotool key --window "$main" ctrl+q
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
listen() {  # listen NAME: a client on the player's socket, connected before it returns
  client listen "ws://127.0.0.1:$port" "$work/$1.got" 2>>"$work/clients.log" &
  eval "$1=$!"
  for _ in $(seq 1 100); do [ -e "$work/$1.got.ready" ] && return 0; sleep 0.1; done
  note "client $1 could not connect to 127.0.0.1:$port: $(tail -n 1 "$work/clients.log")"
  return 1
}
keys() {  # the window's keys, each handled before the next
  local k
  for k in "$@"; do
    xdotool key --window "$main" "$k"
    sleep 0.4
  done
}

step "--text-socket $port: a client from the first page, another from the middle"
open_window --text-socket "$port" || exit 0
listen early || exit 0
keys $(sed 's/D/Down /g' <<< "$first")
listen late || exit 0
dialog_keys() {  # the keys up to the choice, the choice in its dialog, then the rest
  local k
  for k in $rest; do
    if [ "$k" = 2 ]; then
      for _ in $(seq 1 50); do xdotool search --onlyvisible --pid "$pid" --name '^Choice$' >/dev/null 2>&1 && break; sleep 0.1; done
      xdotool key 2
      sleep 0.6
    else
      keys "$k"
    fi
  done
}
dialog_keys
sleep 1
for address in 127.0.0.2 $(hostname -I 2>/dev/null); do
  case $address in 127.0.0.1 | *:*) continue ;; esac
  client refused "ws://$address:$port" || note "a client on $address:$port was let in"
  step "ok: $address:$port refused"
done
kill "$early" "$late" 2>/dev/null
close_window

step "a port in use: said once, and the story reads on"
"$py" -c "
import socket, time
s = socket.socket(); s.bind(('127.0.0.1', $busy)); s.listen(1); open('$work/busy.ready', 'w').close(); time.sleep(60)" &
holder=$!
for _ in $(seq 1 50); do [ -e "$work/busy.ready" ] && break; sleep 0.1; done
: > "$work/stderr"
open_window --text-socket "$busy" || exit 0
keys Down Down Down Down
said=$(grep -c "cannot be shared on 127.0.0.1:$busy" "$work/stderr")
[ "$said" = 1 ] || note "the port in use was said $said times: $(cat "$work/stderr")"
title=$(xprop -id "$main" _NET_WM_NAME)
case "$title" in *"page 2"*) ;; *) note "the story did not read on with the port in use: $title" ;; esac
step "the port in use: $(grep "cannot be shared" "$work/stderr"); $title"
close_window
kill "$holder" 2>/dev/null
exit 0
INSIDE

export here
under_xvfb 1920x1080x24 240 "$work" "$demo" "$py" "$port" "$busy" "$first_keys" "$rest_window"
failed=0
xvfb_verdict || failed=1
# Each message one block, its in-line breaks new lines: its lines are the transcript's.
as_lines() { "$py" -c "import json, sys; [print(json.loads(l)) for l in open(sys.argv[1], encoding='utf-8')]" "$1"; }
for who in early late; do
  want="$work/want_all.txt"
  [ $who = late ] && want="$work/want_later.txt"
  if [ ! -e "$work/$who.got" ]; then
    [ $failed = 1 ] || { echo "FAIL: the $who client got nothing"; failed=1; }
    continue
  fi
  if as_lines "$work/$who.got" | diff "$want" - > "$work/diff"; then
    step "ok: the $who client got $(wc -l < "$work/$who.got") blocks, $(wc -l < "$want") lines, in reading order"
  else
    echo "FAIL: the $who client's text is not the transcript's:"
    cat "$work/diff"
    failed=1
  fi
done
[ $failed -eq 0 ] && step "ok: every block once, in order, to loopback clients only; a port in use said once"
exit $failed
