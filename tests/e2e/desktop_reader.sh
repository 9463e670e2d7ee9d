#!/usr/bin/env bash
# The reader's window under a real window manager (openbox) on a virtual
# 1920 x 1080 display, on the demo: the client area below the menu is the
# whole page, the headless display pixel for pixel at 1x and 2x, while the
# classic window keeps the story's outer size; the choice dialog lies below
# its question and takes 2 and Return; three Downs after Up Up read on; the
# window's class, title and accessible name are tvaro's; a closed story
# opens where it was left (--from-start at page 1) and is listed as recent;
# a branch, a save, a load and About by the keyboard alone.
# Skips (exit 77; a failure under CI=true) where xvfb-run, xdotool, xprop or
# openbox is missing or Xvfb cannot start.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
root=$(cd "$here/../.." && pwd)

need_display_tools xvfb-run xdotool xprop xwininfo openbox python3
need_tvaro

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"  # never the user's own
demo="$root/demo/demo.qxt"
[ -f "$demo" ] || { echo "FAIL: the demo is missing: $demo"; exit 1; }

headless() {  # headless NAME KEYS: the reference display and state
  "$TVARO" --headless --keys "$2" --snapshot "$work/$1.png" --state "$work/$1.json" "$demo" 2>/dev/null ||
    { echo "FAIL: the headless player did not run $2"; exit 1; }
}
headless first ""
headless question DDDDDDDDD
headless second DDDDDDDDD1
headless firstchoice DDDDDDDDD0
headless backout DDDDDDDUUDDS
headless five DDDDD
headless onward DDDDDDDDD1DD
full="$root/tests/data/desktop/full.qxt"  # a page whose text fills the text window, then a choice
[ -f "$full" ] || { echo "FAIL: the test scenario is missing: $full"; exit 1; }
"$TVARO" --headless --keys D --state "$work/full.json" "$full" 2>/dev/null &&
  "$TVARO" --headless --keys D0 --snapshot "$work/fullfirst.png" --state "$work/fullfirst.json" "$full" 2>/dev/null ||
  { echo "FAIL: the headless player did not run $full"; exit 1; }

cat > "$work/inside.sh" <<'INSIDE'
set -u
work=$1
demo=$2
fb="$work/fb/Xvfb_screen0"
touch "$work/started"
note() { echo "$*" >> "$work/notes"; }
step() { echo "desktop_reader: $*" >&3; }
look() { python3 "$here/reader_screen.py" "$@"; }
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 1
pid=""
open_window() {  # open_window NAME-PATTERN [OPTIONS...] [STORY.qxt]: sets main, X, Y, W, H
  local pattern=$1 story=$demo
  shift
  case "${*: -1}" in *.qxt) story=${*: -1}; set -- "${@:1:$(($# - 1))}" ;; esac
  QT_QPA_PLATFORM=xcb "$TVARO" "$@" "$story" 2>>"$work/stderr" &
  pid=$!
  main=""
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || break
    main=$(xdotool search --onlyvisible --pid "$pid" --name "$pattern" 2>/dev/null | head -n 1)
    [ -n "$main" ] && break
    sleep 0.1
  done
  if [ -z "$main" ]; then
    note "the main window never showed ($*): $(tail -n 3 "$work/stderr" | tr '\n' ' ')"
    return 1
  fi
  sleep 1
  geometry "$main"
}
# Where the window lies on the screen: xwininfo's absolute place (xdotool
# counts a window manager's frame into it once more).
geometry() {
  local info
  info=$(xwininfo -id "$1")
  X=$(sed -n 's/.*Absolute upper-left X: *//p' <<< "$info")
  Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<< "$info")
  W=$(sed -n 's/.*Width: *//p' <<< "$info")
  H=$(sed -n 's/.*Height: *//p' <<< "$info")
}
pointer() { xdotool getmouselocation | sed -E 's/x:([0-9]+) y:([0-9]+).*/\1 \2/'; }
close_window() {  # End: the automatic bookmark is written
  xdotool key --window "$main" ctrl+q
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
keys() { xdotool key --delay 250 "$@"; }
settle() {  # settle COMMAND...: its last answer, asked again for up to fifteen seconds until ok
  local r
  for _ in $(seq 1 60); do
    r=$("$@")
    [ "$r" = ok ] && break
    sleep 0.25
  done
  echo "$r"
}
# The page as shown, at scale s, against the headless display NAME.
same() {  # same WHAT NAME SCALE
  local r
  geometry "$main"
  r=$(settle look compare "$fb" "$work/$2.png" "$work/$2.json" "$X" $((Y + H - 240 * $3)) "$3" $(pointer))
  [ "$r" = ok ] || note "$1: $r"
  step "$1: $r"
}
wait_for() {  # wait_for NAME-PATTERN: sets found to the visible window so named
  found=""
  for _ in $(seq 1 100); do
    found=$(xdotool search --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | grep -vx "$main" | head -n 1)
    [ -n "$found" ] && return 0
    sleep 0.1
  done
  return 1
}
xdotool mousemove 1900 1060  # the pointer away from every window

step "the whole page at 1x and 2x under openbox"
open_window ' — tvaro' --from-start || exit 0
m=$((H - 240))
[ "$W" -eq 640 ] && [ "$m" -gt 0 ] && [ "$m" -lt 60 ] || note "at 1x the window is ${W}x$H"
same "1x, rows 0-239" first 1
keys ctrl+plus
for _ in $(seq 1 40); do geometry "$main"; [ "$W" -eq 1280 ] && break; sleep 0.25; done
[ "$W" -eq 1280 ] && [ "$H" -eq $((480 + m)) ] || note "Ctrl+Plus did not make the whole page 2x: ${W}x$H"
same "2x, rows 0-239" first 2
keys ctrl+0
class=$(xprop -id "$main" WM_CLASS)
case "$class" in *'"tvaro", "tvaro"'*) ;; *) note "WM_CLASS: $class" ;; esac
title=$(xprop -id "$main" _NET_WM_NAME)
case "$title" in *'"demo — tvaro — page 1"'*) ;; *) note "title: $title" ;; esac
step "WM_CLASS and title: $class; $title"
close_window

step "the classic window keeps the story's outer size"
open_window 'TVARO Novel' --classic-window --from-start || exit 0
extents=$(xprop -id "$main" _NET_FRAME_EXTENTS | sed -E 's/.*= *//; s/,//g')
read -r fl fr ft fbm <<< "$extents"
[ $((W + fl + fr)) -eq 640 ] && [ $((H + ft + fbm)) -eq 240 ] ||
  note "the classic window's outer size is $((W + fl + fr))x$((H + ft + fbm)) (frame $extents), not 640x240"
close_window

step "the choice below its question; 2 takes the second"
open_window ' — tvaro' --from-start || exit 0
keys Down Down Down Down Down Down Down Down Down
if wait_for '^Choice$'; then
  dialog=$found
  top=$((Y + H - 240))
  geometry "$dialog"
  # The question's last line ends at the text window's top plus the line offset, less the 4-pixel gap.
  # Here the buttons do not fit inside the text window below the question: they go below it on the page.
  read -r ttop toff <<< "$(python3 -c "import json; t = json.load(open('$work/question.json'))['textArea']; print(t['top'], t['lineOffset'])")"
  [ "$Y" -ge $((top + ttop + toff - 4)) ] && [ $((Y + H)) -le $((top + 240)) ] ||
    note "the dialog lies at rows $((Y - top))-$((Y + H - top)) of the page, the question ends at $((ttop + toff - 4))"
  step "the dialog at rows $((Y - top))-$((Y + H - top)), the question ending at row $((ttop + toff - 4))"
  geometry "$main"
  keys 2
  same "2 chose the second" second 1
else
  note "no choice dialog on the demo's branch"
fi
close_window

step "a page full of text: the choice as low as it fits without covering the newest line"
open_window ' — tvaro' --from-start "$full" || exit 0
keys Down
if wait_for '^Choice$'; then
  dialog=$found
  top=$((Y + H - 240))
  geometry "$dialog"
  read -r lt lb <<< "$(python3 -c "import json; t = json.load(open('$work/full.json'))['textArea']; f = json.load(open('$work/full.json'))['fontHeight']; print(t['top'] + t['lineOffset'] - f, t['top'] + t['lineOffset'] - 4)")"
  { [ $((Y + H - top)) -le "$lt" ] || [ $((Y - top)) -ge "$lb" ]; } && [ "$Y" -ge "$top" ] && [ $((Y + H)) -le $((top + 240)) ] ||
    note "on the full page the dialog lies at rows $((Y - top))-$((Y + H - top)), the newest line at $lt-$lb"
  step "the dialog at rows $((Y - top))-$((Y + H - top)), the newest line at rows $lt-$lb"
  geometry "$main"
  keys 1
  same "1 chose the first" fullfirst 1
else
  note "no choice dialog on the full page"
fi
close_window

step "Return takes the focused (first) choice"
open_window ' — tvaro' --from-start || exit 0
keys Down Down Down Down Down Down Down Down Down
if wait_for '^Choice$'; then keys Return; same "Return chose the first" firstchoice 1; else note "no choice dialog for Return"; fi
close_window

step "out of the backlog forward: U U, then three Downs"
open_window ' — tvaro' --from-start || exit 0
keys Down Down Down Down Down Down Down Up Up
title=$(xprop -id "$main" _NET_WM_NAME)
case "$title" in *"backlog page"*"Space: back to reading"*) ;; *) note "the title in the backlog: $title" ;; esac
keys Down Down Down
same "three Downs read on" backout 1
close_window

step "the story opens where it was left"
open_window ' — tvaro' --from-start || exit 0
keys Down Down Down Down Down
sleep 0.5
close_window
open_window ' — tvaro' || exit 0
same "reopened on the page closed on" five 1
close_window
open_window ' — tvaro' --from-start || exit 0
same "--from-start: page 1" first 1
close_window
grep -q "$demo" "$work/config/tvaro/desktop.ini" || note "Open Recent does not keep $demo: $(grep -i recent "$work/config/tvaro/desktop.ini")"

step "File > Start Over and File > Open Recent by their mnemonics, each in a fresh window"
open_window ' — tvaro' --from-start || exit 0
keys Down Down Down Down Down
sleep 0.5
# The window goes, and the same process, started afresh, shows a new one.
# A mnemonic pressed before a loaded machine has opened the menu is pressed
# again. The new window may get the old one's id (the X server hands the new
# connection the old one's id range) so quickly that no search sees the gap:
# xev, listening on the old window, hears it unmapped however short the gap,
# and any window shown after that is the new one.
reopened() {  # reopened KEYS...
  local old=$main attempt gone spy
  for attempt in 1 2 3; do
    xdotool windowactivate --sync "$old" 2>/dev/null
    xev -id "$old" -event structure > "$work/xev.$attempt" 2>/dev/null &
    spy=$!
    sleep 0.5
    keys "$@"
    gone=0
    for _ in $(seq 1 100); do
      grep -q 'UnmapNotify\|DestroyNotify' "$work/xev.$attempt" && { gone=1; break; }
      xdotool search --onlyvisible --pid "$pid" --name ' — tvaro' 2>/dev/null | grep -qx "$old" || { gone=1; break; }
      sleep 0.05
    done
    kill "$spy" 2>/dev/null
    wait "$spy" 2>/dev/null
    [ $gone -eq 1 ] && break
    keys Escape Escape
  done
  [ $gone -eq 1 ] || { note "after $* three times the window $old is still there"; return 1; }
  main=""
  for _ in $(seq 1 600); do
    main=$(xdotool search --onlyvisible --pid "$pid" --name ' — tvaro' 2>/dev/null | head -n 1)
    [ -n "$main" ] && break
    sleep 0.1
  done
  [ -n "$main" ] && sleep 1
  [ -n "$main" ]
}
if reopened alt+f v; then
  same "Start Over: page 1" first 1
  if reopened alt+f r 1; then same "Open Recent: the story where it was left (page 1 again)" first 1; else note "Open Recent opened no window"; fi
else
  note "Start Over opened no window"
fi
close_window

step "keys alone: a branch, a save, a load, About"
open_window ' — tvaro' --from-start || exit 0
keys Down Down Down Down Down Down Down Down Down
wait_for '^Choice$' && keys 2
same "the branch by keys" second 1
keys ctrl+s
if wait_for '^Save$'; then keys Return; else note "Ctrl+S opened no Save list"; fi
sleep 0.5
keys Down Down
same "read on" onward 1
keys ctrl+l
if wait_for '^Load$'; then keys Return; else note "Ctrl+L opened no Load list"; fi
same "loaded the slot saved" second 1
keys alt+f a
if wait_for '^About tvaro$'; then
  about=$found
  geometry "$main"; mx=$((X + W / 2)) my=$((Y + H / 2))
  geometry "$about"; ax=$((X + W / 2)) ay=$((Y + H / 2))
  [ $((ax - mx)) -le 40 ] && [ $((mx - ax)) -le 40 ] && [ $((ay - my)) -le 60 ] && [ $((my - ay)) -le 60 ] ||
    note "About is centred at $ax,$ay, the window at $mx,$my"
  keys Return
  sleep 0.5
  xdotool search --onlyvisible --name '^About tvaro$' >/dev/null 2>&1 && note "Return did not close About"
else
  note "Alt+F, A opened no About box"
fi
close_window

step "the accessible name over AT-SPI"
if [ -x /usr/libexec/at-spi-bus-launcher ] && command -v dbus-launch >/dev/null && /usr/bin/python3 -c 'import gi' 2>/dev/null; then
  eval "$(dbus-launch --sh-syntax)"
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  bus=$!
  sleep 1
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 open_window ' — tvaro' --from-start || exit 0
  names=""
  for _ in $(seq 1 40); do
    names=$(/usr/bin/python3 "$here/reader_screen.py" names 2>>"$work/atspi.log")
    printf '%s\n' "$names" | grep -qx tvaro && break
    sleep 0.25
  done
  printf '%s\n' "$names" | grep -qx tvaro || note "AT-SPI names the applications: $(echo $names) ($(tail -n 2 "$work/atspi.log"))"
  step "AT-SPI: $(echo $names)"
  close_window
  kill "$bus" "$DBUS_SESSION_BUS_PID" 2>/dev/null
else
  note "AT-SPI cannot be read here (at-spi2-core, dbus-x11 and python3-gi: scripts/install-deps)"
fi
kill "$wm" 2>/dev/null
exit 0
INSIDE

export here full
under_xvfb 1920x1080x24 600 "$work" "$demo"
failed=0
xvfb_verdict || failed=1
[ $failed -eq 0 ] && step "ok: the whole page, the choice, the backlog, names, resume and keys"
exit $failed
