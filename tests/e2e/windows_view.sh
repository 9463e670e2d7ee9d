#!/usr/bin/env bash
# The Windows program's reader's view under Wine in a virtual 1920 x 1080
# display: the manifest declares per-monitor DPI awareness; at 2x and 3x the
# client area is tvaro.exe's own scripted display scaled by whole blocks,
# pixel for pixel (the blinking icon and the pointer masked); a click, the
# wheel both ways and a right click read as D, DU, DUD and DUDS; fullscreen
# shows the page at 3x centred on black and Esc leaves it; the window opens
# centred on the work area, and its zoom and place are kept for the next
# run; Ctrl+L's message box lies over the window; the choice at 2x lies
# just below its question and 2 takes the second button; after U U three
# Downs read on as the scripted D...DUUDDS; a story closed opens again where
# it was (not with --from-start), and File > Open Recent opens the one
# before there, as does a story dropped on the window; the History window
# lists the pages read, and a click on one shows it as the scripted keys
# do; the Load list shows each slot's picture; the focused choice has its
# ring; F10 brings the menu back in fullscreen; Preferences and Skip Speed
# are kept; ten sequences of keys and clicks in the window show what
# the scripted keys show; the classic window settings.ini keeps leads back
# to the reader's view from View's last item; with Wine's LogPixels at 192
# zoom 1 is the display scaled by 2; under --lang ja, --help, Preferences
# (its buttons, its language list, 日本語 kept), History's title and Ctrl+L's
# message box of the program's own are in Japanese.
# Skips (exit 77; a failure under CI=true) where MinGW-w64, Wine, Xvfb or
# xdotool is missing.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
root=$(cd "$here/../.." && pwd)
need_tvaro
win=${TVARO_WIN_BUILD:-$(dirname "$TVARO")/windows}
work=$(cd "$(mktemp -d)" && pwd -P)
cleanup() {
  [ -n "${WINEPREFIX:-}" ] && command -v wineserver >/dev/null 2>&1 && timeout 30 wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1 ||
  skip "x86_64-w64-mingw32-g++ is missing (scripts/install-deps installs g++-mingw-w64-x86-64)"
need_display_tools wine wineserver xvfb-run xdotool python3
step "cross-building tvaro.exe into $win"
if ! "$root/scripts/build-windows" "$win" > "$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "FAIL: the Windows cross build"
  exit 1
fi

# ---- The manifest, read back from the executable's resources.
if command -v x86_64-w64-mingw32-windres >/dev/null 2>&1; then
  x86_64-w64-mingw32-windres -i "$win/tvaro.exe" -O rc > "$work/resources.rc" 2>/dev/null
  python3 - "$work/resources.rc" <<'PY' || { echo "FAIL: tvaro.exe's manifest declares no per-monitor v2 DPI awareness"; exit 1; }
import re, sys
rc = open(sys.argv[1], encoding='latin-1').read()
m = re.search(r'^1 24 .*?\nBEGIN\n(.*?)\nEND', rc, re.S | re.M)
text = ''.join(re.findall(r'"((?:[^"]|"")*)"', m.group(1))).replace('""', '"') if m else ''
aware = re.search(r'<dpiAwareness[^>]*>([^<]*)</dpiAwareness>', text)
sys.exit(0 if aware and aware.group(1).split(',')[0].strip() == 'PerMonitorV2' else 1)
PY
  step "ok: the manifest declares PerMonitorV2"
fi

# The test's hand on the History window's text and the Load list's rows.
if ! x86_64-w64-mingw32-g++ -std=c++17 -O2 -static -o "$work/window_probe.exe" "$here/window_probe.cpp" \
    > "$work/probe.log" 2>&1; then
  cat "$work/probe.log"
  echo "FAIL: building window_probe.exe"
  exit 1
fi

wine_environment "$work"
cp -r "$root/tests/data/desktop" "$root/tests/data/backlog" "$root/tests/data/history" "$work/"

cat > "$work/screen.py" <<'PY'
# screen.py compare FB PNG STATE X0 Y0 S PX PY | black FB X0 Y0 W H PX PY | menu FB
#           | picture FB PNG STATE X0 Y0 ROWHEIGHT TOP S ROW | ring FB X0 Y0 W T
import json, sys
from pictures import load_framebuffer, load_png

def compare(fb, png, state, x0, y0, s, px, py):
    """The 640 x 240 page at scale s from (x0, y0) equals the snapshot's top-left, icon and pointer left out."""
    pixel = load_framebuffer(fb)[0]
    w, h, rgb = load_png(png)
    icon = json.load(open(state))['waitIcon']
    for y in range(240 * s):
        for x in range(640 * s):
            sx, sy = x // s, y // s
            if icon['x'] - 1 <= sx < icon['x'] + 9 and icon['y'] - 1 <= sy < icon['y'] + 9:
                continue
            if px - 2 <= x0 + x < px + 24 and py - 2 <= y0 + y < py + 32:
                continue
            want = tuple(rgb[3 * (sy * w + sx):3 * (sy * w + sx) + 3])
            if pixel(x0 + x, y0 + y) != want:
                return 'differs at %d,%d: %s on the screen, %s in the snapshot' % (x, y, pixel(x0 + x, y0 + y), want)
    return 'ok'

def black(fb, x0, y0, w, h, px, py):
    """Every third pixel of the screen outside the rectangle and the pointer is black."""
    pixel, sw, sh = load_framebuffer(fb)
    for y in range(0, sh, 3):
        for x in range(0, sw, 3):
            if px - 2 <= x < px + 24 and py - 2 <= y < py + 32:
                continue
            if not (x0 <= x < x0 + w and y0 <= y < y0 + h) and pixel(x, y) != (0, 0, 0):
                return 'not black at %d,%d: %s' % (x, y, pixel(x, y))
    return 'ok'

def menu(fb):
    """The screen's top rows are not all black: a menu bar lies over the fullscreen page."""
    pixel, sw, sh = load_framebuffer(fb)
    lit = sum(1 for y in range(0, 12) for x in range(0, sw, 2) if pixel(x, y) != (0, 0, 0))
    return 'ok' if lit > sw // 4 else 'the top of the screen is black: no menu bar'

def picture(fb, png, state, x0, y0, row_height, top, s, row):
    """Row ROW of the list shows, 2 pixels into it, the page as saved: every 4th display pixel
    (the middle of each 4 x 4 block), each an s x s block; the blinking icon left out."""
    pixel = load_framebuffer(fb)[0]
    w, h, rgb = load_png(png)
    st = json.load(open(state))
    icon = st['waitIcon']
    pw, ph = st['scenarioWidth'] // 4, st['scenarioHeight'] // 4
    x0, y0 = x0 + 2, y0 + (row - top) * row_height + 2
    for py in range(ph):
        for px in range(pw):
            sx, sy = min(4 * px + 2, w - 1), min(4 * py + 2, h - 1)
            if icon['x'] - 1 <= sx < icon['x'] + 9 and icon['y'] - 1 <= sy < icon['y'] + 9:
                continue
            want = tuple(rgb[3 * (sy * w + sx):3 * (sy * w + sx) + 3])
            for dy in range(s):
                for dx in range(s):
                    got = pixel(x0 + s * px + dx, y0 + s * py + dy)
                    if got != want:
                        return 'picture pixel %d,%d: %s on the screen, %s in the page' % (px, py, got, want)
    return 'ok'

def ring(fb, x0, y0, w, t):
    """Near the top of the window at (x0, y0), w wide, t rows of black run across it: the focused
    first button's ring, not the system's dotted one."""
    pixel = load_framebuffer(fb)[0]
    for top in range(y0, y0 + 8):
        if all(pixel(x, y) == (0, 0, 0) for y in range(top, top + t) for x in range(x0 + 8, x0 + w - 8)):
            return 'ok'
    return 'no ring of %d black rows at the top of the dialog at %d,%d' % (t, x0, y0)

a = sys.argv
if a[1] == 'ring':
    print(ring(a[2], *[int(v) for v in a[3:]]))
elif a[1] == 'menu':
    print(menu(a[2]))
elif a[1] == 'picture':
    print(picture(a[2], a[3], a[4], *[int(v) for v in a[5:]]))
else:
    n = [int(v) for v in a[3 if a[1] != 'compare' else 5:]]
    print(compare(a[2], a[3], a[4], *n) if a[1] == 'compare' else black(a[2], *n))
PY

cat > "$work/inside.sh" <<'INSIDE'
set -u
work=$1 win=$2
fb="$work/fb/Xvfb_screen0"
touch "$work/started"
step() { echo "windows_view: $*" >&3; }
note() { echo "$*" >> "$work/notes"; step "FAIL: $*"; }
look() { python3 "$work/screen.py" "$@"; }
step "starting Wine (wineboot)"
if ! timeout 180 wine wineboot --init > "$work/wineboot.log" 2>&1; then
  echo "$(tail -n 3 "$work/wineboot.log" | tr '\n' ' ')" > "$work/nowine"
  exit 0
fi
appdata=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming)
x=$work/desktop/x.qxt

c=$work/desktop/choice.qxt
b=$work/backlog/story.qxt
h=$work/history/story.qxt
probe=$work/window_probe.exe

# tvaro.exe's scripted run of KEYS into NAME.png and NAME.json. A run that
# Wine starts too slowly on a loaded machine is tried once more before it
# counts as failed.
scripted() {  # scripted KEYS NAME SCENARIO
  local attempt
  for attempt in 1 2; do
    timeout 90 wine "$win/tvaro.exe" --keys "$1" --snapshot "Z:$work/$2.png" --state "Z:$work/$2.json" \
      "Z:$3" > /dev/null 2>&1 && return 0
  done
  note "the scripted run of '$1' failed"
}
# tvaro.exe's own scripted displays, the reference for every comparison.
for keys in "first::$b" "down:D:$b" "back:DU:$b" "forth:DUD:$b" "plain:DUDS:$b" "question:D:$c" "second:D1:$c" \
            "left:DDDUUDDS:$b" "third:DD:$b" "saved:DDDDD:$h" "read:DDDDDH:$h" "page2:DDDDDU:$h"; do
  name=${keys%%:*} rest=${keys#*:}
  k=${rest%%:*} scenario=${rest#*:}
  scripted "$k" "$name" "$scenario"
done

pid=""
open_window() {  # open_window SCENARIO [OPTION]: sets main, X, Y, W, H
  timeout 120 wine "$win/tvaro.exe" ${2:-} "Z:${1:-$b}" > /dev/null 2> "$work/window.err" &
  pid=$!
  found
}
found() {  # found [NAME]: waits for the main window (its title holding NAME) to show
  main=""
  for _ in $(seq 1 300); do
    main=$(xdotool search --onlyvisible --name "${1:-tvaro}" 2>/dev/null | head -n 1)
    [ -n "$main" ] && break
    sleep 0.1
  done
  [ -n "$main" ] || { note "the window never showed: $(xwininfo -root -tree 2>&1 | grep -c tvaro) windows of tvaro.exe; $(kill -0 $pid 2>/dev/null && echo running || echo ended); $(tail -n 3 "$work/window.err" | tr '\n' ' '); $(tr '\r\n' '  ' < "$appdata/tvaro/settings.ini")"; return 1; }
  sleep 1
  xdotool windowfocus "$main" 2>/dev/null
  geometry
}
shown_window() {  # shown_window NAME: the id of the window NAME (a pattern) once it shows, or nothing after 5 s
  local w=""
  for _ in $(seq 1 50); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}
geometry() { eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"; W=$WIDTH H=$HEIGHT; }
close_window() {  # as the reader closes it; a window that stays is ended
  xdotool key --window "$main" alt+F4
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { note "alt+F4 did not close the window"; timeout 30 wineserver -k; }
  wait "$pid" 2>/dev/null
  timeout 30 wineserver -w
}
pointer() { xdotool getmouselocation | sed -E 's/x:([0-9]+) y:([0-9]+).*/\1 \2/'; }
# A look taken again until it says ok, for up to ten seconds: Wine repaints in its own time.
settle() {
  local r
  for _ in $(seq 1 40); do
    r=$("$@")
    [ "$r" = ok ] && break
    sleep 0.25
  done
  echo "$r"
}
# same WHAT SCALE REFERENCE: the client area (the page under the menu) against a scripted display.
same() {
  geometry
  local r top=$((Y + H - 240 * $2))
  [ "$W" -eq $((640 * $2)) ] || { note "$1: the client area is $W wide, not $((640 * $2))"; return; }
  r=$(settle look compare "$fb" "$work/$3.png" "$work/$3.json" "$X" "$top" "$2" $(pointer))
  [ "$r" = ok ] && step "$1: ok" || note "$1: $r"
}

step "a first window: centred on the work area at the zoom settings.ini keeps"
mkdir -p "$appdata/tvaro" && printf '[view]\r\nzoom=2\r\n' > "$appdata/tvaro/settings.ini"
open_window || exit 0
m=$((H - 480))
[ "$m" -gt 0 ] && [ "$m" -lt 60 ] || note "at 2x the window is ${W}x$H"
[ $((X + W / 2)) -eq 960 ] && [ $((Y + H / 2 - 540)) -ge -20 ] && [ $((Y + H / 2 - 540)) -le 20 ] ||
  note "the first window is not centred: ${W}x$H at $X,$Y"
same "2x, the first page" 2 first
xdotool mousemove $((X + 640)) $((Y + m + 200)) click 1
same "a left click is Down" 2 down
xdotool click 4
same "the wheel away from the reader is Up" 2 back
xdotool click 5
same "the wheel towards the reader is Down" 2 forth
xdotool click 3
same "a right click shows the plain picture" 2 plain
xdotool mousemove 5 5
xdotool key --window "$main" ctrl+plus
sleep 1
same "3x after Ctrl+Plus" 3 plain
before="$X $Y $W $H"
xdotool key --window "$main" F11
sleep 1
r=$(settle look compare "$fb" "$work/plain.png" "$work/plain.json" 0 180 3 $(pointer))
around=$(settle look black "$fb" 0 180 1920 720 $(pointer))
[ "$r" = ok ] && [ "$around" = ok ] && step "fullscreen at 3x, centred on black: ok" || note "fullscreen: $r; around the page: $around"
xdotool key --window "$main" F10
r=$(settle look menu "$fb")
[ "$r" = ok ] && step "F10 in fullscreen shows the menu: ok" || note "F10 in fullscreen: $r"
xdotool key --window "$main" Escape
sleep 1
r=$(settle look black "$fb" 0 180 1920 720 $(pointer))
[ "$r" = ok ] && step "the menu closed, the menu bar goes again: ok" || note "after the menu in fullscreen: $r"
xdotool key --window "$main" Escape
sleep 1
geometry
[ "$X $Y $W $H" = "$before" ] || note "Esc left fullscreen at $X $Y $W $H, not $before"
close_window
zoom=$(tr -d '\r' < "$appdata/tvaro/settings.ini" | grep -x 'zoom=.')
[ "$zoom" = zoom=3 ] || note "settings.ini keeps '$zoom', not zoom=3"

step "the next run: 3x where the window was; Ctrl+L's message box over the window"
open_window "$c" --from-start || exit 0
[ "$X $Y $W $H" = "$before" ] || note "the next run opened at $X $Y $W $H, not $before"
xdotool key --window "$main" ctrl+l
box=$(shown_window "^Bookmarks\$")
if [ -z "$box" ]; then
  note "Ctrl+L showed no message"
else
  sleep 0.5
  geometry
  bx=$((X + W / 2)) by=$((Y + H / 2))
  # The box's frame is its own (no window manager): its centre within a few pixels of the window's.
  eval "$(xdotool getwindowgeometry --shell "$box" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"
  mid=$((X + WIDTH / 2 - bx))
  [ "${mid#-}" -le 8 ] && [ $((Y + HEIGHT / 2 - by)) -le 16 ] && [ $((by - Y - HEIGHT / 2)) -le 16 ] ||
    note "the message box's centre $((X + WIDTH / 2)),$((Y + HEIGHT / 2)) is not the window's $bx,$by"
  xdotool key --window "$box" Return
  sleep 0.5
fi
close_window

step "the choice at 2x: below its question, and 2 takes the second"
printf '[view]\r\nzoom=2\r\n' > "$appdata/tvaro/settings.ini"
open_window "$c" --from-start || exit 0
xdotool key --window "$main" Down
dialog=""
for _ in $(seq 1 100); do
  dialog=$(xdotool search --onlyvisible --class "tvaro.exe" 2>/dev/null | grep -vx "$main" | while read -r d; do
    [ -z "$(xdotool getwindowname "$d" 2>/dev/null)" ] && echo "$d"; done | head -n 1)
  [ -n "$dialog" ] && break
  sleep 0.1
done
if [ -z "$dialog" ]; then
  note "no choice dialog at 2x"
else
  mx=$X top=$((Y + H - 480))
  eval "$(xdotool getwindowgeometry --shell "$dialog" | grep -E '^(X|Y|WIDTH)=[0-9]+$')"
  # The question's newest line ends 4 pixels above the next line's place.
  below=$(python3 -c "import json; a = json.load(open('$work/question.json'))['textArea']; print(a['top'] + a['lineOffset'] - 4)")
  left=$(python3 -c "import json; print(json.load(open('$work/question.json'))['textArea']['left'])")
  # The X window of a dialog is inside its modal frame: a few pixels in from its left.
  inset=$((X - mx - 2 * left))
  [ $((Y - top)) -ge $((2 * below)) ] && [ $((Y - top)) -lt $((2 * below + 40)) ] && [ $inset -ge 0 ] && [ $inset -le 4 ] ||
    note "the choice dialog lies at $((X - mx)),$((Y - top)) in the page, not at $((2 * left)) just below row $((2 * below))"
  # The first button has the focus, drawn as a ring of 2 display pixels: 4 rows at 2x.
  r=$(settle look ring "$fb" "$X" "$Y" "$WIDTH" 4)
  [ "$r" = ok ] && step "the focused first choice is ringed at 2x: ok" || note "the choice's focus: $r"
  xdotool key 2
  sleep 1
  geometry
  same "2 in the choice takes the second" 2 second
fi
close_window

step "out of the backlog forward at 2x: after U U, Down Down Down read on as Space does"
open_window "$b" --from-start || exit 0
xdotool mousemove 5 5
xdotool key --window "$main" --delay 300 Down Down Down Up Up Down Down Down
sleep 1
same "DDD UU DDD in the window as the scripted DDDUUDDS" 2 left
close_window

# The reader's view agrees with the scripted run: what the window is given
# (D, U, S keys; c a left click, r a right click, w the wheel away, t
# towards) shows what the scripted keys show. On the newest backlog page a
# forward move leaves the backlog, as S does.
step "the window's keys and mouse against the scripted keys, a table of ten"
printf '[view]\r\nzoom=2\r\n' > "$appdata/tvaro/settings.ini"
for row in c:D cc:DD ccw:DDU ccwt:DDUD ccwtt:DDUDS cr:DS crr:DSS DDUUr:DDUUS DDDwwttt:DDDUUDDS Dcwr:DDUS; do
  given=${row%%:*} keys=${row#*:}
  scripted "$keys" "table-$given" "$b"
  open_window "$b" --from-start || break
  xdotool mousemove $((X + 640)) $((Y + H - 200))
  for ((i = 0; i < ${#given}; i++)); do
    case ${given:i:1} in
      D) xdotool key --window "$main" Down ;;
      U) xdotool key --window "$main" Up ;;
      S) xdotool key --window "$main" space ;;
      c) xdotool click 1 ;;
      r) xdotool click 3 ;;
      w) xdotool click 4 ;;
      t) xdotool click 5 ;;
    esac
    sleep 0.3
  done
  same "the window's $given as the scripted $keys" 2 "table-$given"
  close_window
done

step "resumed where the window was closed; --from-start; Open Recent"
printf '[view]\r\nzoom=2\r\n' > "$appdata/tvaro/settings.ini"
open_window "$b" --from-start || exit 0
xdotool key --window "$main" --delay 300 Down Down
sleep 0.5
close_window
open_window "$b" || exit 0
xdotool mousemove 5 5
same "the next run resumes at page 3" 2 third
close_window
open_window "$b" --from-start || exit 0
same "--from-start: page 1" 2 first
close_window
grep -q "^0=Z:.*story.qxt" <(tr -d '\r' < "$appdata/tvaro/settings.ini") || note "settings.ini keeps no recent story"
open_window "$c" || exit 0
xdotool key --window "$main" alt+f
sleep 0.5
xdotool key --delay 300 r Down Return
# This story ends as End does and a new tvaro.exe plays the one chosen.
wait "$pid" 2>/dev/null
if found "story"; then
  same "File > Open Recent > the story before, where the --from-start run left it" 2 first
  close_window
fi

# The drop is the window's own WM_DROPFILES with a real HDROP, which the
# program makes when TVARO_TEST_DROP names a story (no other process can).
step "a story dropped on the window opens in its place"
export TVARO_TEST_DROP="Z:$b"
open_window "$c" || exit 0
unset TVARO_TEST_DROP
wait "$pid" 2>/dev/null
if found "story"; then
  same "the story dropped opens where it was left" 2 first
  close_window
fi

step "History, the Load list's pictures, Skip Speed and Preferences at 2x"
printf '[view]\r\nzoom=2\r\n' > "$appdata/tvaro/settings.ini"
open_window "$h" --from-start || exit 0
xdotool mousemove 5 5
xdotool key --window "$main" --delay 300 Down Down Down Down Down F5
sleep 1
xdotool key --window "$main" ctrl+l
if geo=$(wine "$probe" list Load 2>> "$work/probe.err"); then
  # Slot 1, the list's second row, shows the page it was saved at, scaled down by 4 and zoomed.
  r=$(settle look picture "$fb" "$work/saved.png" "$work/saved.json" $geo 2 1)
  [ "$r" = ok ] && step "the Load list shows slot 1's picture at 2x: ok" || note "the Load list's picture: $r"
  xdotool key Escape
  sleep 0.5
else
  note "Ctrl+L showed no Load list: $(tail -n 1 "$work/probe.err")"
fi
xdotool key --window "$main" ctrl+h
want=$(python3 -c '
import json, sys
pages = json.load(open(sys.argv[1]))["history"]
print("\r\n\r\n".join((p["text"] + ("\n\u2192 " + p["choice"] if "choice" in p else "")).replace("\n", "\r\n") for p in pages), end="")' "$work/read.json")
got=$(wine "$probe" text History 2>> "$work/probe.err")
[ -n "$want" ] && [ "$got" = "$want" ] && step "Ctrl+H lists the pages read: ok" || note "the History window holds '$got', not '$want'"
if at=$(wine "$probe" entry History 1 2>> "$work/probe.err"); then
  xdotool mousemove $at click 1
  sleep 1
  xdotool key Escape
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name '^History$' > /dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool search --onlyvisible --name '^History$' > /dev/null 2>&1 && note "Esc left the History window open"
  xdotool mousemove 5 5
  same "a click on the second page shows it as the scripted DDDDDU" 2 page2
  geometry
  xdotool mousemove $((X + 640)) $((Y + H - 200)) click 4
  sleep 0.5
  xdotool click 4
  [ -n "$(shown_window '^History$')" ] && step "the wheel turned past the backlog's first page opens History: ok" ||
    note "the wheel past the backlog's first page opened no History"
  xdotool key Escape
  sleep 0.5
else
  note "no entry 1 in the History window: $(tail -n 1 "$work/probe.err")"
fi
# View > Skip Speed > 5 Pages a Second (its command, 40108), kept in settings.ini.
wine "$probe" command 'story *' 40108 2>> "$work/probe.err" || note "no window for View > Skip Speed"
sleep 0.5
# Edit > Preferences (Ctrl+,): the zoom first, one down is 3x, Return takes it.
xdotool key --window "$main" ctrl+comma
if [ -z "$(shown_window '^Preferences$')" ]; then
  note "Ctrl+, showed no Preferences"
else
  xdotool key --delay 300 Down Return
  sleep 1
  geometry
  [ "$W" -eq 1920 ] && step "Preferences: 3x taken, the window at 3x: ok" || note "after Preferences' 3x the client area is $W wide"
fi
close_window
tr -d '\r' < "$appdata/tvaro/settings.ini" | grep -qx 'skipSpeed=5' || note "settings.ini keeps no skipSpeed=5"
tr -d '\r' < "$appdata/tvaro/settings.ini" | grep -qx 'zoom=3' || note "settings.ini keeps no zoom=3 from Preferences"

# --lang ja: the window's own words from its Japanese table. Wine keeps a
# window's menus in its own process, out of another's reach; the dialogs'
# titles and controls and a message box of the program's own a probe can
# read. A story with no bookmarks yet: Ctrl+L says so.
step "--lang ja: --help in Japanese, UTF-8 into a file"
timeout 60 wine "$win/tvaro.exe" --help --lang ja > "$work/help.ja" 2> /dev/null || note "--lang ja: --help failed"
tr -d '\r' < "$work/help.ja" | grep -qx '使い方: tvaro.exe \[PATH\]' && step "--lang ja: --help: ok" ||
  note "--lang ja: --help printed '$(head -n 2 "$work/help.ja" | tr '\r\n' '  ')'"
step "--lang ja: Preferences, History and Ctrl+L's message in Japanese"
open_window "$work/desktop/small.qxt" "--lang ja" || exit 0
xdotool key --window "$main" ctrl+comma
if [ -z "$(shown_window '^環境設定$')" ]; then
  note "--lang ja: Ctrl+, showed no dialog titled 環境設定"
else
  got=$(wine "$probe" texts 環境設定 2>> "$work/probe.err")
  grep -qx '初期設定に戻す(&D)' <<< "$got" && grep -qx 'キャンセル' <<< "$got" && grep -qx 'システムの設定に従う' <<< "$got" &&
    step "--lang ja: Preferences is 環境設定, its buttons and language list in Japanese: ok" ||
    note "--lang ja: Preferences holds '$(tr '\n' '|' <<< "$got")', not 初期設定に戻す(&D), キャンセル and システムの設定に従う"
  # The seventh control, the language, two rows down: 日本語, kept; shown already, so the window stays.
  xdotool key --delay 200 Tab Tab Tab Tab Tab Tab Down Down Return
  sleep 1
  tr -d '\r' < "$appdata/tvaro/settings.ini" | grep -qx 'language=ja' || note "--lang ja: settings.ini keeps no language=ja from Preferences"
fi
xdotool key --window "$main" ctrl+h
[ -n "$(shown_window '^履歴$')" ] && step "--lang ja: History is 履歴: ok" || note "--lang ja: Ctrl+H showed no window titled 履歴"
xdotool key Escape
sleep 0.5
xdotool key --window "$main" ctrl+l
box=$(shown_window '^しおり$')
if [ -z "$box" ]; then
  note "--lang ja: Ctrl+L showed no message box titled しおり"
else
  got=$(wine "$probe" texts しおり 2>> "$work/probe.err")
  grep -qx 'この物語のしおりはまだありません。' <<< "$got" && step "--lang ja: Ctrl+L's message in Japanese: ok" ||
    note "--lang ja: the message box holds '$got', not この物語のしおりはまだありません。"
  xdotool key --window "$box" Return
  sleep 0.5
fi
close_window

# The classic window settings.ini keeps has no Preferences: View's last
# item, Window as the Story Sets It, leads back, keeps classicWindow=0 and
# opens the story again in the reader's view where it was.
step "the classic window kept: View's last item opens the story again in the reader's view"
printf '[view]\r\nzoom=2\r\nclassicWindow=1\r\n' > "$appdata/tvaro/settings.ini"
timeout 120 wine "$win/tvaro.exe" --from-start "Z:$b" > /dev/null 2> "$work/window.err" &
pid=$!
if found "^TVARO Novel\$"; then
  xdotool key --window "$main" --delay 300 Down Down
  sleep 0.5
  # The item's command (40501), as the menu sends it: Wine reads no other
  # process's menus, so the probe cannot pick the item by its text.
  wine "$probe" command 'TVARO Novel' 40501 2>> "$work/probe.err" || note "no classic window for View's last item"
  wait "$pid" 2>/dev/null
  if found "story"; then
    xdotool mousemove 5 5
    same "the reader's view at 2x, at page 3 where the classic window was" 2 third
    close_window
  fi
  # The story is left at page 1 again for the runs after this one that resume it.
  open_window "$b" --from-start && close_window
  tr -d '\r' < "$appdata/tvaro/settings.ini" | grep -qx 'classicWindow=0' ||
    note "settings.ini keeps no classicWindow=0: $(tr '\r\n' '  ' < "$appdata/tvaro/settings.ini")"
fi

step "Wine's LogPixels at 192: zoom 1 is 2 device pixels a display pixel"
printf '[view]\r\nzoom=1\r\n' > "$appdata/tvaro/settings.ini"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f > /dev/null 2>&1
timeout 30 wineserver -w
open_window || exit 0
xdotool mousemove 5 5
same "zoom 1 at 192 DPI" 2 first
close_window
exit 0
INSIDE

under_xvfb 1920x1080x24 900 "$work" "$win"
[ -e "$work/nowine" ] && skip "Wine cannot start: $(cat "$work/nowine")"
xvfb_verdict || exit 1
step "ok"
