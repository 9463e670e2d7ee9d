#!/usr/bin/env bash
# The real window under a virtual X display: it opens with its class, title
# and the scenario's outer size, keeps running, and the sanitizers report
# nothing. Skips where there is no xvfb-run or Xvfb cannot start.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
scenario="$root/tests/data/desktop/x.qxt"

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "SKIP: xvfb-run is not installed (scripts/install-deps installs xvfb)"
  exit 0
fi
if [ -z "${TVARO:-}" ] || [ ! -x "$TVARO" ]; then
  echo "FAIL: TVARO must name the tvaro binary"
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs inside the virtual display: starts the window, looks at it, ends it.
cat > "$work/inside.sh" <<'INSIDE'
set -u
work=$1
scenario=$2
touch "$work/started"
QT_QPA_PLATFORM=xcb "$TVARO" "$scenario" 2>"$work/stderr" &
pid=$!
have() { command -v "$1" >/dev/null 2>&1; }
for _ in $(seq 1 100); do  # up to 10 s for the window to appear
  kill -0 "$pid" 2>/dev/null || break
  if have xwininfo; then xwininfo -name "TVARO Novel" >/dev/null 2>&1 && break; fi
  sleep 0.1
done
if have xdotool; then
  window=$(xdotool search --sync --name "TVARO Novel" 2>/dev/null | head -n 1)
  [ -n "$window" ] && xdotool key --window "$window" Down Up Space Space
fi
sleep 2
kill -0 "$pid" 2>/dev/null && echo running > "$work/alive"
if have xwininfo; then xwininfo -name "TVARO Novel" > "$work/geometry" 2>&1; fi
if have xprop; then xprop -name "TVARO Novel" WM_CLASS > "$work/class" 2>&1; fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 0
INSIDE

timeout 25 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/inside.sh" "$work" "$scenario" \
  > "$work/xvfb.log" 2>&1
status=$?
if [ ! -e "$work/started" ]; then
  echo "SKIP: Xvfb could not start: $(tail -n 1 "$work/xvfb.log")"
  exit 0
fi
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
[ $status -eq 0 ] || fail "the run under Xvfb ended with status $status"
[ -e "$work/alive" ] || fail "the window was not running after 2 s"
if [ -e "$work/geometry" ]; then
  grep -q "Width: 640" "$work/geometry" && grep -q "Height: 240" "$work/geometry" ||
    fail "the window's outer size is not the scenario's 640 x 240: $(grep -E 'Width|Height' "$work/geometry" | tr '\n' ' ')"
fi
if [ -e "$work/class" ]; then
  grep -q '"TAVRO Paint"' "$work/class" || fail "window class: $(cat "$work/class")"
fi
if grep -qE "Sanitizer|runtime error" "$work/stderr"; then
  fail "a sanitizer reported:"
  cat "$work/stderr"
fi
[ $failed -eq 0 ] && echo "ok: the window ran under Xvfb"
exit $failed
