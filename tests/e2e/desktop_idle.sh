#!/usr/bin/env bash
# A window that waits for the reader costs next to no CPU at any zoom: the
# demo on its first text page (the wait icon blinking every 500 ms) at zoom
# 1, at zoom 4 and fullscreen, each left alone for 10 s under a virtual
# display, uses well under 1 s of CPU time (utime + stime from
# /proc/PID/stat) in those 10 s. The bound is on CPU time, not on wall time:
# a busy machine slows the run but does not add to the process's own ticks;
# what it catches is a window that repaints or polls without end. The ticks
# of each run are printed (CTest shows them with -V).
# Skips (exit 77; a failure under CI=true) where xvfb-run or xdotool is
# missing or Xvfb cannot start. Settings live in the run's own directory.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
root=$(cd "$here/../.." && pwd)
demo="$root/demo/demo.qxt"

need_display_tools xvfb-run xdotool getconf
need_tvaro
[ -f "$demo" ] || { echo "FAIL: the demo is missing: $demo"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"  # never the user's own settings

cat > "$work/inside.sh" <<'INSIDE'
set -u
work=$1
demo=$2
fb="$work/fb/Xvfb_screen0"
idleSeconds=10
hz=$(getconf CLK_TCK)
bound=$hz  # 1 s of CPU time, in ticks
touch "$work/started"
note() { echo "$*" >> "$work/notes"; }
step() { echo "desktop_idle: $*" >&3; }
ticks() {  # utime + stime: fields 14 and 15, counted after the parenthesised name
  sed -E 's/^.*\) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}
idle() {  # idle WHAT OPTIONS...
  local what=$1
  shift
  QT_QPA_PLATFORM=xcb "$TVARO" --classic-window --from-start "$@" "$demo" 2>>"$work/stderr" &
  local pid=$! main=""
  for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    main=$(xdotool search --onlyvisible --pid "$pid" --name "TVARO Novel" 2>/dev/null | head -n 1)
    [ -n "$main" ] && break
    sleep 0.1
  done
  if [ -z "$main" ]; then
    note "$what: the main window never showed$(kill -0 "$pid" 2>/dev/null || echo " (the player ended)")"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return
  fi
  # Down: the first text page, where the wait icon blinks until the next key.
  sleep 1
  xdotool key --window "$main" Down
  sleep 1
  # The icon blinks on the screen every 500 ms: the frame buffer changes
  # within a second, within three on a loaded machine.
  local first changed=0
  first=$(md5sum < "$fb")
  for _ in $(seq 1 15); do
    sleep 0.2
    [ "$(md5sum < "$fb")" != "$first" ] && changed=1 && break
  done
  [ $changed = 1 ] || note "$what: nothing blinked on the screen"
  local before after used
  before=$(ticks "$pid")
  sleep "$idleSeconds"
  if ! after=$(ticks "$pid" 2>/dev/null); then
    note "$what: the player ended while it sat idle"
    return
  fi
  used=$((after - before))
  step "$what: $used ticks of CPU (of $hz a second) in ${idleSeconds} s idle, start-up $before"
  [ "$used" -lt "$bound" ] || note "$what: $used ticks of CPU in ${idleSeconds} s idle (bound $bound)"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
idle "zoom 1" --zoom 1
idle "zoom 4" --zoom 4
idle "fullscreen" --zoom 2 --fullscreen
exit 0
INSIDE

under_xvfb 1920x1080x24 180 "$work" "$demo"
failed=0
xvfb_verdict || failed=1
[ $failed -eq 0 ] || tail -n 5 "$work/stderr" 2>/dev/null
[ $failed -eq 0 ] && step "ok: idle at zoom 1, zoom 4 and fullscreen"
exit $failed
