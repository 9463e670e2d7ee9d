#!/usr/bin/env bash
# The real window under a virtual X display: it opens with its class, title
# and the scenario's outer size; at a branch its choice dialog shows painted
# buttons with their captions over the text; pressing the first button goes
# on at that choice's label; Ctrl+H opens the History window and Esc closes
# it; the sanitizers report nothing.
# Skips (exit 77; a failure under CI=true) where xvfb-run or xdotool is
# missing or Xvfb cannot start.
#
# The screen's pixels are read from the virtual display's own frame buffer
# (Xvfb -fbdir), which holds exactly what the screen shows. `xwd -root` is
# no witness here: it reads a window lying wholly inside another one of the
# same visual and colormap (the dialog inside the main window) from the
# lower window, where the server returns black for the covered part.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
root=$(cd "$here/../.." && pwd)
scenario="$root/tests/data/desktop/choice.qxt"

need_display_tools xvfb-run xdotool python3
need_tvaro

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"  # never the user's own settings

# Reads the frame buffer (tests/e2e/pictures.py): the colour at a point, or
# what a rectangle holds.
cat > "$work/screen.py" <<'PY'
import sys
from pictures import load_framebuffer

def load(path):
    return load_framebuffer(path)[0]

def probe(pixel, x, y):  # the colour at a screen point
    print('%d %d %d' % pixel(x, y))

# The dialog's rectangle: mostly the buttons' light, neutral face, with dark
# caption ink on it, and none of the green picture under it showing through.
# Prints "ok X Y", the centre of the first caption (so of the first button)
# relative to the rectangle, or what is wrong with the rectangle.
def dialog(pixel, x0, y0, w, h):
    face = dark = green = black = 0
    ink_rows = {}
    for y in range(h):
        for x in range(w):
            r, g, b = pixel(x0 + x, y0 + y)
            lo, hi = min(r, g, b), max(r, g, b)
            black += hi < 16
            face += lo >= 200 and hi - lo <= 16
            green += g - max(r, b) > 80
            if hi <= 90 and 2 <= x < w - 2:
                dark += 1
                ink_rows.setdefault(y, []).append(x)
    total = w * h
    if black == total:
        return 'the dialog is uniformly black'
    if green > total // 100:
        return 'the picture shows through the dialog (%d of %d pixels green)' % (green, total)
    if face < total * 6 // 10:
        return 'only %d of %d pixels are button face' % (face, total)
    # Rows with a few dark pixels are caption ink; a frame line would fill its row.
    rows = sorted(y for y, xs in ink_rows.items() if len(xs) < w // 2)
    if dark < 20 or not rows:
        return 'no caption ink on the buttons (%d dark pixels)' % dark
    band = [rows[0]]
    for y in rows[1:]:
        if y != band[-1] + 1:
            break
        band.append(y)
    xs = [x for y in band for x in ink_rows[y]]
    return 'ok %d %d' % ((min(xs) + max(xs)) // 2, (band[0] + band[-1]) // 2)

pixel = load(sys.argv[2])
args = [int(a) for a in sys.argv[3:]]
if sys.argv[1] == 'probe':
    probe(pixel, *args)
else:
    print(dialog(pixel, *args))
PY

# Runs inside the virtual display: starts the window, plays to the branch,
# looks at the dialog, presses its first button, ends the window.
cat > "$work/inside.sh" <<'INSIDE'
set -u
work=$1
scenario=$2
screen="$work/fb/Xvfb_screen0"
touch "$work/started"
note() { echo "$*" >> "$work/notes"; }
step() { echo "desktop_xvfb: $*" >&3; }  # fd 3: the outer script's output, not the display's log
step "the display is up; starting the window"
have() { command -v "$1" >/dev/null 2>&1; }
QT_QPA_PLATFORM=xcb "$TVARO" --classic-window --from-start "$scenario" 2>"$work/stderr" &
pid=$!
shown() { xdotool search --onlyvisible --class "TAVRO Paint" 2>/dev/null; }
geometry() {  # geometry WINDOW: sets X, Y, WIDTH, HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"
}
colour() { python3 "$work/screen.py" probe "$screen" "$@"; }
finish() {
  kill -0 "$pid" 2>/dev/null && echo running > "$work/alive"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit 0
}
main=""
for _ in $(seq 1 100); do  # up to 10 s for the window to appear
  kill -0 "$pid" 2>/dev/null || break
  main=$(xdotool search --onlyvisible --name "TVARO Novel" 2>/dev/null | head -n 1)
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || { note "the main window never showed"; finish; }
step "the main window shows; reading the picture, then Down to the question"
if have xwininfo; then xwininfo -id "$main" > "$work/geometry" 2>&1; fi
if have xprop; then xprop -id "$main" WM_CLASS > "$work/class" 2>&1; fi
geometry "$main"
mx=$X my=$Y mw=$WIDTH mh=$HEIGHT
px=$((mx + mw - 20)) py=$((my + mh - 10))  # a point of the picture, away from the text
sleep 1
colour $px $py > "$work/before" 2>&1

xdotool key --window "$main" Down  # the question: the dialog opens under it
dialog=""
for _ in $(seq 1 50); do
  dialog=$(shown | grep -vx "$main" | head -n 1)
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || { note "no choice dialog opened"; finish; }
step "the choice dialog opened; looking at its buttons"
geometry "$dialog"
dx=$X dy=$Y dw=$WIDTH dh=$HEIGHT
echo "$((dx - mx)) $((dy - my)) $dw $dh" > "$work/placement"
verdict=""
for _ in $(seq 1 30); do  # up to 3 s for it to be painted
  verdict=$(python3 "$work/screen.py" dialog "$screen" "$dx" "$dy" "$dw" "$dh" 2>&1)
  case $verdict in ok*) break ;; esac
  sleep 0.1
done
echo "$verdict" > "$work/dialog"
case $verdict in ok*) ;; *) finish ;; esac

# The first button, at its caption's centre, by the pointer.
step "clicking the first button"
set -- $verdict
xdotool mousemove $((dx + $2)) $((dy + $3)) click 1
for _ in $(seq 1 50); do
  shown | grep -qx "$dialog" || break
  sleep 0.1
done
shown | grep -qx "$dialog" && note "the dialog stayed open after its first button was clicked"
sleep 0.5
colour $px $py > "$work/after" 2>&1
step "the backlog shows the question's page"
xdotool key --window "$main" Up  # the backlog shows the question's page without a dialog
sleep 0.5
shown | grep -vqx "$main" && note "a dialog opened on the question's page in the backlog"
xdotool key --window "$main" Space Space
sleep 0.3
step "Ctrl+H opens the History window over it; Esc closes it"
xdotool windowfocus --sync "$main" 2>/dev/null
xdotool key ctrl+h
history=""
for _ in $(seq 1 50); do
  history=$(xdotool search --onlyvisible --name "^History$" 2>/dev/null | head -n 1)
  [ -n "$history" ] && break
  sleep 0.1
done
if [ -z "$history" ]; then
  note "no History window opened at Ctrl+H"
else
  sleep 0.3
  xdotool key --window "$history" Escape
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name "^History$" >/dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool search --onlyvisible --name "^History$" >/dev/null 2>&1 && note "the History window stayed open after Esc"
fi
finish
INSIDE

under_xvfb 1024x768x24 28 "$work" "$scenario"
status=$xvfb_status
step "checking what the screen showed"
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
[ $status -eq 0 ] || fail "the run under Xvfb ended with status $status"
[ -e "$work/notes" ] && fail "$(cat "$work/notes")"
[ -e "$work/alive" ] || fail "the window was not running to the end"
if [ -e "$work/geometry" ]; then
  grep -q "Width: 640" "$work/geometry" && grep -q "Height: 240" "$work/geometry" ||
    fail "the window's outer size is not the scenario's 640 x 240: $(grep -E 'Width|Height' "$work/geometry" | tr '\n' ' ')"
fi
if [ -e "$work/class" ]; then
  grep -q '"TAVRO Paint"' "$work/class" || fail "window class: $(cat "$work/class")"
fi
# r g b at a point of the picture: green before the choice, red on the
# first choice's page (the second one's is blue).
is_colour() {  # is_colour FILE red|green
  [ -e "$1" ] || return 1
  read -r r g b < "$1" || return 1
  case "$r$g$b" in '' | *[!0-9]*) return 1 ;; esac
  case $2 in
    green) [ "$g" -gt 120 ] && [ "$r" -lt 60 ] && [ "$b" -lt 60 ] ;;
    red) [ "$r" -gt 120 ] && [ "$g" -lt 60 ] && [ "$b" -lt 60 ] ;;
  esac
}
is_colour "$work/before" green || fail "the first page's picture is not the scenario's green: $(cat "$work/before" 2>/dev/null)"
if [ -e "$work/placement" ]; then
  # Left at the text area's left, one pixel narrower than its 608, below its top.
  read -r left top width height < "$work/placement"
  [ "$left" -eq 16 ] && [ "$width" -eq 607 ] && [ "$top" -gt 31 ] && [ "$height" -gt 0 ] ||
    fail "the dialog lies at $left,$top size ${width}x$height from the window, not under the text"
fi
if [ -e "$work/dialog" ]; then
  case $(cat "$work/dialog") in
    ok*) ;;
    *) fail "the choice dialog on the screen: $(cat "$work/dialog")" ;;
  esac
fi
if [ -e "$work/after" ]; then
  is_colour "$work/after" red || fail "the first button did not lead to the first choice's page: $(cat "$work/after")"
fi
if grep -qE "Sanitizer|runtime error" "$work/stderr"; then
  fail "a sanitizer reported:"
  cat "$work/stderr"
fi
[ $failed -eq 0 ] && step "ok: the window ran under Xvfb and its choice dialog showed and chose"
exit $failed
