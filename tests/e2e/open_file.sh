#!/usr/bin/env bash
# A double click, as a file manager makes it: with this tree installed into
# a fresh prefix (and that prefix the desktop's only data folder), `xdg-open`
# on a .qxn, `gio open` on a package with no extension (known by its first
# bytes) and on a .qxt each start the installed player's window on that
# story, under a virtual X display.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
need_tvaro
: "${TVARO_BUILD:?the build tree to install from}"
need_display_tools xvfb-run xdotool xdg-open xdg-mime mimetype gio update-mime-database update-desktop-database

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: open_file: $*"; exit 1; }

step "installing into a fresh prefix"
prefix="$work/prefix"
cmake --install "$TVARO_BUILD" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
update-mime-database "$prefix/share/mime" || fail "update-mime-database"
update-desktop-database "$prefix/share/applications" || fail "update-desktop-database"
mkdir -p "$work/stories"
"$prefix/bin/tvaro-pack" "$prefix/share/tvaro/demo/demo.qxt" "$work/stories/demo.qxn" || fail "packing the demo"
cp "$work/stories/demo.qxn" "$work/stories/no-extension"

cat > "$work/inside.sh" <<'INSIDE'
set -u
work=$1
prefix=$2
touch "$work/started"
note() { echo "$*" >> "$work/notes"; }
step() { echo "open_file: $*" >&3; }
# The desktop as a file manager sees it: of no known kind, its programs and
# file types the prefix's only, the player found on PATH as the entry's Exec says.
export PATH="$prefix/bin:$PATH" XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$work/data-home"
export XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/config" QT_QPA_PLATFORM=xcb
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
mkdir -p "$work/data-home" "$work/config"
opens() {  # opens OPENER STORY: the installed player's window shows, started on STORY
  local opener=$1 story=$2 window="" pid="" exe args
  step "$opener $(basename "$story")"
  $opener "$story" >>"$work/opener.log" 2>&1 &  # xdg-open waits for the program
  local opener_pid=$!
  for _ in $(seq 1 100); do  # up to 10 s for the window
    window=$(xdotool search --onlyvisible --classname '^tvaro$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    note "$opener $(basename "$story"): no window showed ($(tail -n 2 "$work/opener.log" | tr '\n' ' '))"
    kill "$opener_pid" 2>/dev/null
    return
  fi
  pid=$(xdotool getwindowpid "$window" 2>/dev/null)
  exe=$(readlink "/proc/$pid/exe" 2>/dev/null)
  args=$(tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null)
  [ "$exe" = "$prefix/bin/tvaro" ] || note "$opener $(basename "$story"): the window is $exe's, not the installed player's"
  case " $args " in *" $story "*) ;; *) note "$opener $(basename "$story"): the player was started as '$args'" ;; esac
  kill "$pid" 2>/dev/null
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  wait "$opener_pid" 2>/dev/null
}
opens xdg-open "$work/stories/demo.qxn"
opens "gio open" "$work/stories/no-extension"
opens "gio open" "$prefix/share/tvaro/demo/demo.qxt"
INSIDE

under_xvfb 1024x768x24 60 "$work" "$prefix"
if [ -e "$work/notes" ]; then
  sed 's/^/FAIL: open_file: /' "$work/notes"
  exit 1
fi
[ "$xvfb_status" -eq 0 ] || fail "the run under Xvfb ended with status $xvfb_status"
step "done"
