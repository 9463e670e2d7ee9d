#!/usr/bin/env bash
# The reader's view in a real window under a virtual 1920 x 1080 display: at
# 2x and 3x the client area is the headless display scaled by whole blocks,
# pixel for pixel; fullscreen shows it scaled and centred on black; the
# mouse reads as the keys (click Down, wheel Up and Down, right click Space);
# the choice dialog at 2x lies over the scaled text and chooses; a window
# resized to the whole screen (as a window manager maximizes; Xvfb has none)
# keeps that size and shows the largest whole zoom, centred; at a device
# pixel ratio of 2 every 2 x 2 block is one colour; the zoom is kept between
# runs and --zoom holds for one run only.
# Skips (exit 77; a failure under CI=true) where xvfb-run or xdotool is
# missing or Xvfb cannot start. Settings live in the run's own directory.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
root=$(cd "$here/../.." && pwd)
data="$root/tests/data/desktop"

need_display_tools xvfb-run xdotool python3
need_tvaro

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"  # never the user's own settings

# The headless player's displays, the reference for every comparison: the
# PNG, and where the wait icon stands (masked: it blinks on its own timer).
headless() {  # headless NAME SCENARIO KEYS
  "$TVARO" --headless --keys "$3" --snapshot "$work/$1.png" --state "$work/$1.json" "$2" 2>/dev/null ||
    { echo "FAIL: the headless player did not run $3 on $2"; exit 1; }
}
headless first "$data/x.qxt" ""
headless down "$data/x.qxt" "D"
headless back "$data/x.qxt" "DU"
headless forth "$data/x.qxt" "DUD"
headless plain "$data/x.qxt" "DUDS"
headless question "$data/choice.qxt" "D"

cat > "$work/screen.py" <<'PY'
import json, sys
from pictures import load_framebuffer as load_fb, load_png as png_bytes

def load_png(path):  # rows of (r, g, b)
    w, h, rgb = png_bytes(path)
    return [[tuple(rgb[3 * (y * w + x):3 * (y * w + x) + 3]) for x in range(w)] for y in range(h)]

# The screen's rectangle (x0, y0) of uw x uh display pixels at scale s equals
# the headless display there, the wait icon's square and the pointer (at
# px, py on the screen) left out.
def compare(fb, png, state, x0, y0, uw, uh, s, px, py):
    pixel = load_fb(fb)[0]
    rows = load_png(png)
    icon = json.load(open(state))['waitIcon']
    ix, iy = icon['x'], icon['y']
    for y in range(uh * s):
        for x in range(uw * s):
            sx, sy = x // s, y // s
            if ix - 1 <= sx < ix + 9 and iy - 1 <= sy < iy + 9:
                continue
            if px - 2 <= x0 + x < px + 24 and py - 2 <= y0 + y < py + 32:
                continue
            if pixel(x0 + x, y0 + y) != rows[sy][sx]:
                return 'differs at %d,%d: %s on the screen, %s headless' % (x, y, pixel(x0 + x, y0 + y), rows[sy][sx])
    return 'ok'

# Every pixel outside the rectangle is black, over the screen or over the
# area (ax, ay, aw, ah) where one is given.
def black_outside(fb, x0, y0, w, h, ax=0, ay=0, aw=None, ah=None):
    pixel, sw, sh = load_fb(fb)
    aw, ah = aw or sw, ah or sh
    for y in range(ay, ay + ah, 3):
        for x in range(ax, ax + aw, 3):
            if not (x0 <= x < x0 + w and y0 <= y < y0 + h) and pixel(x, y) != (0, 0, 0):
                return 'not black at %d,%d: %s' % (x, y, pixel(x, y))
    return 'ok'

def blocks(fb, x0, y0, w, h):  # every 2 x 2 block from (x0, y0) one colour
    pixel = load_fb(fb)[0]
    for y in range(0, h - 1, 2):
        for x in range(0, w - 1, 2):
            p = pixel(x0 + x, y0 + y)
            if any(pixel(x0 + x + dx, y0 + y + dy) != p for dx, dy in ((1, 0), (0, 1), (1, 1))):
                return 'block at %d,%d is not one colour' % (x, y)
    return 'ok'

def probe(fb, x, y):
    return '%d %d %d' % load_fb(fb)[0](x, y)

a = sys.argv
if a[1] == 'compare': print(compare(a[2], a[3], a[4], *[int(v) for v in a[5:]]))
elif a[1] == 'black': print(black_outside(a[2], *[int(v) for v in a[3:]]))
elif a[1] == 'blocks': print(blocks(a[2], *[int(v) for v in a[3:]]))
else: print(probe(a[2], *[int(v) for v in a[3:]]))
PY

cat > "$work/inside.sh" <<'INSIDE'
set -u
work=$1
data=$2
fb="$work/fb/Xvfb_screen0"
touch "$work/started"
note() { echo "$*" >> "$work/notes"; }
step() { echo "desktop_zoom: $*" >&3; }
look() { python3 "$work/screen.py" "$@"; }
pid=""
open_window() {  # open_window SCENARIO [OPTIONS...]: sets main, X, Y, W, H
  local scenario=$1
  shift
  QT_QPA_PLATFORM=xcb "$TVARO" --classic-window --from-start "$@" "$scenario" 2>>"$work/stderr" &
  pid=$!
  main=""
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || break
    main=$(xdotool search --onlyvisible --name "TVARO Novel" 2>/dev/null | head -n 1)
    [ -n "$main" ] && break
    sleep 0.1
  done
  if [ -z "$main" ]; then
    local why="still running"
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; why="it ended with status $?"; }
    note "the main window never showed ($*): $why; $(tail -n 3 "$work/stderr" | tr '\n' ' ')"
    return 1
  fi
  sleep 0.8
  geometry "$main"
}
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"
  W=$WIDTH H=$HEIGHT
}
# Where the pointer is: Xvfb draws it into the frame buffer, so it is masked.
pointer() { xdotool getmouselocation | sed -E 's/x:([0-9]+) y:([0-9]+).*/\1 \2/'; }
close_window() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
# The menu bar's height from a zoomed window: H = N (240 - m) + m.
menu_of() { echo $(( ($1 * 240 - H) / ($1 - 1) )); }
# A loaded machine (the sanitizers, tests in parallel) may take a while to
# repaint: a look is taken again until it says ok, for up to ten seconds.
settle() {  # settle COMMAND...: its last answer
  local r
  for _ in $(seq 1 40); do
    r=$("$@")
    [ "$r" = ok ] && break
    sleep 0.25
  done
  echo "$r"
}
# holds CONDITION: waits up to ten seconds for it, the window's geometry read afresh.
holds() {
  for _ in $(seq 1 40); do
    geometry "$main"
    eval "$1" && return 0
    sleep 0.25
  done
  return 1
}
same() {  # same WHAT SCALE REFERENCE: the client area against a headless display
  local r
  r=$(settle look compare "$fb" "$work/$3.png" "$work/$3.json" "$X" $((Y + m)) 640 $((240 - m)) "$2" $(pointer))
  [ "$r" = ok ] || note "$1: $r"
  step "$1: $r"
}

step "zoom 2 from the command line"
open_window "$data/x.qxt" --zoom 2 || exit 0
m=$(menu_of 2)
[ "$W" -eq 1280 ] && [ "$m" -gt 0 ] && [ "$m" -lt 60 ] || note "at 2x the window is ${W}x$H"
same "2x, the first page" 2 first
cx=$((X + 640)) cy=$((Y + m + 100))
xdotool mousemove $cx $cy click 1
same "a left click is Down" 2 down
xdotool click 4
same "the wheel away from the reader enters the backlog" 2 back
xdotool click 5
same "the wheel towards the reader is Down" 2 forth
xdotool click 3
same "a right click shows the plain picture" 2 plain
xdotool key --window "$main" ctrl+plus
holds '[ "$H" -eq $((3 * (240 - m) + m)) ] && [ "$W" -eq 1920 ]' || note "Ctrl+Plus did not make 3x: ${W}x$H"
same "3x after Ctrl+Plus" 3 plain
before="$X $Y $W $H"
xdotool key --window "$main" F11
uh=$((240 - m))
s=$((1080 / uh)); [ $s -gt 3 ] && s=3
top=$(( (1080 - s * uh) / 2 ))
r=$(settle look compare "$fb" "$work/plain.png" "$work/plain.json" 0 $top 640 $uh $s $(pointer))
[ "$r" = ok ] || note "fullscreen: $r"
r=$(settle look black "$fb" 0 $top $((640 * s)) $((uh * s)))
[ "$r" = ok ] || note "fullscreen around the picture: $r"
step "fullscreen at ${s}x, centred: $r"
xdotool key --window "$main" F11
holds '[ "$X $Y $W $H" = "$before" ]' || note "leaving fullscreen: $X $Y $W $H, was $before"
# The window is closed as soon as it is back: what it keeps was written before it changed.
grep -qx 'fullscreen=false' "$XDG_CONFIG_HOME/tvaro/desktop.ini" || note "leaving fullscreen was not kept"
close_window

step "remembered: a run without options opens at 3x"
open_window "$data/x.qxt" || exit 0
[ "$H" -eq $((3 * (240 - m) + m)) ] || note "the next run is not at the remembered 3x: ${W}x$H"
close_window

step "--zoom 2 for one run, on the branch: the choice dialog over the scaled text"
open_window "$data/choice.qxt" --zoom 2 || exit 0
[ "$H" -eq $((2 * (240 - m) + m)) ] || note "--zoom 2 did not hold: ${W}x$H"
mx=$X my=$Y
xdotool key --window "$main" Down
dialog=""
for _ in $(seq 1 200); do
  dialog=$(xdotool search --onlyvisible --class "TAVRO Paint" 2>/dev/null | grep -vx "$main" | head -n 1)
  [ -n "$dialog" ] && break
  sleep 0.1
done
if [ -z "$dialog" ]; then
  note "no choice dialog at 2x"
else
  geometry "$dialog"
  # The headless dialog's top from the window's outer top, at zoom 1.
  drop=$(python3 -c "import json; print(json.load(open('$work/question.json'))['dialogRect'][1])")
  want=$((m + 2 * (drop - m)))
  [ $((X - mx)) -eq 32 ] && [ "$W" -eq 1214 ] && [ $((Y - my)) -eq "$want" ] ||
    note "the dialog at 2x lies at $((X - mx)),$((Y - my)) size ${W}x$H, not at 32,$want width 1214"
  sleep 0.5
  xdotool mousemove $((X + W / 2)) $((Y + 12)) click 1
  for _ in $(seq 1 40); do
    r=$(look probe "$fb" $((mx + 1260)) $((my + H + 380)))
    read -r red green blue <<< "$r"
    [ "$red" -gt 120 ] && [ "$green" -lt 60 ] && break
    sleep 0.25
  done
  [ "$red" -gt 120 ] && [ "$green" -lt 60 ] || note "the first button did not lead to the first choice's page: $r"
fi
close_window

step "after the one run of --zoom 2, 3x again"
open_window "$data/x.qxt" || exit 0
[ "$H" -eq $((3 * (240 - m) + m)) ] || note "--zoom 2 was kept: ${W}x$H"
close_window

step "resized to the screen as a window manager maximizes: 3x, centred, the size kept"
open_window "$data/x.qxt" --zoom 2 || exit 0
xdotool windowmove "$main" 0 0 windowsize "$main" 1920 1080
holds '[ "$X $Y $W $H" = "0 0 1920 1080" ]' || note "the resized window went back to $X,$Y ${W}x$H"
sleep 0.8
geometry "$main"
[ "$X $Y $W $H" = "0 0 1920 1080" ] || note "the resized window went back to $X,$Y ${W}x$H"
uh=$((240 - m))
s=$(( (1080 - m) / uh )); [ $s -gt 3 ] && s=3
top=$(( m + (1080 - m - s * uh) / 2 ))
r=$(settle look compare "$fb" "$work/first.png" "$work/first.json" 0 $top 640 $uh $s $(pointer))
[ "$r" = ok ] || note "resized to the screen: $r"
b=$(settle look black "$fb" 0 $top $((640 * s)) $((uh * s)) 0 "$m" 1920 $((1080 - m)))
[ "$b" = ok ] || note "resized to the screen, around the picture: $b"
step "resized to the screen at ${s}x: $r, around it: $b"
close_window

step "a device pixel ratio of 2: every 2 x 2 block one colour"
QT_SCALE_FACTOR=2 open_window "$data/x.qxt" --zoom 1 || exit 0
[ "$W" -eq 1280 ] || note "at a ratio of 2 the window is ${W}x$H"
r=$(settle look blocks "$fb" "$X" $((Y + H - 300)) "$W" 300)
[ "$r" = ok ] || note "at a ratio of 2: $r"
step "ratio 2: $r"
close_window
exit 0
INSIDE

under_xvfb 1920x1080x24 600 "$work" "$data"
failed=0
xvfb_verdict || failed=1
[ $failed -eq 0 ] && step "ok: zoom, fullscreen, the mouse and the kept view"
exit $failed
