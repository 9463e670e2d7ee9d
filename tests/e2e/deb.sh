#!/usr/bin/env bash
# The Debian package: built by scripts/package-deb in a release tree of its
# own, lintian without an error or a warning, a dependency for every library
# the programs link, nothing in it naming the tree it was built in; then,
# as root, installed with dpkg -i (the file types and the entry found through
# the system's databases), the installed player on the installed demo, and
# removed with dpkg -r leaving none of its files. Not root: unpacked with
# dpkg -x and played from there.
set -euo pipefail
. "$(dirname "$0")/common.sh"
need_tvaro
: "${TVARO_DEB_BUILD:?the release tree the package is built in}"
: "${TVARO_VERSION:?the version CMake sets}"
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: deb: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/install-deps installs lintian and dpkg-dev)"
done

step "building the package"
"$root/scripts/package-deb" "$TVARO_DEB_BUILD" "$work/out" >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log"; fail "scripts/package-deb"; }
deb=$(tail -n 1 "$work/build.log")
[ "$deb" = "$work/out/tvaro_${TVARO_VERSION}_amd64.deb" ] && [ -f "$deb" ] || fail "no package where scripts/package-deb says: $deb"

step "lintian"
lintian --fail-on error,warning --info "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian has errors or warnings, or did not run"; }

step "its control fields and files"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tvaro ] && [ "$(field Version)" = "$TVARO_VERSION" ] || fail "package $(field Package) $(field Version)"
depends=$(field Depends)
dpkg-deb -x "$deb" "$work/root"
needs() {  # needs PACKAGE: Depends names it
  local entry
  while read -r entry; do [ "${entry%% *}" = "$1" ] && return 0; done < <(echo "$depends" | tr ',' '\n')
  fail "Depends does not name $1: $depends"
}
needs fonts-misaki
needs fonts-ipafont-gothic
needs libqt6websockets6  # View > Share Text's server, as the player is linked
# Every library the programs link comes from a package Depends names.
for program in tvaro tvaro-pack; do
  objdump -p "$work/root/usr/bin/$program" | awk '/NEEDED/ {print $2}' | while read -r lib; do
    path=$(ldd "$work/root/usr/bin/$program" | awk -v l="$lib" '$1 == l {print $3}')
    [ -n "$path" ] || fail "$program: $lib is not found"
    owner=$(dpkg -S "$(realpath "$path")" 2>/dev/null || dpkg -S "$path") || fail "no package holds $path"
    needs "${owner%%:*}"
  done
done
for f in usr/bin/tvaro usr/bin/tvaro-pack usr/share/applications/tvaro.desktop usr/share/mime/packages/tvaro.xml \
  usr/share/icons/hicolor/48x48/apps/tvaro.png usr/share/icons/hicolor/scalable/apps/tvaro.svg \
  usr/share/man/man1/tvaro.1.gz usr/share/man/man1/tvaro-pack.1.gz usr/share/doc/tvaro/copyright \
  usr/share/doc/tvaro/changelog.gz usr/share/doc/tvaro/README.md usr/share/tvaro/demo/demo.qxt; do
  [ -f "$work/root/$f" ] || fail "the package has no /$f"
done
# Nothing is looked up where the package was built: no path into the tree's
# sources, its demo or the release tree is in any file.
for where in "$root/programs/" "$root/reader/" "$root/platform/" "$root/demo/" "$TVARO_DEB_BUILD"; do
  if grep -rlF "$where" "$work/root"; then fail "the files above name $where"; fi
done

# The build's player on the tree's demo: what the packaged one must draw and report.
keys=DDDDDDD0DD
"$TVARO" --headless --keys "$keys" --snapshot "$work/tree.png" --state "$work/tree.json" "$root/demo/demo.qxt" ||
  fail "the built player on the tree's demo"
plays_demo() {  # plays_demo PREFIX: its tvaro on its demo, from a folder outside the tree
  mkdir -p "$work/elsewhere"
  (cd "$work/elsewhere" && "$1/bin/tvaro" --headless --keys "$keys" --snapshot ../run.png --state ../run.json \
    "$1/share/tvaro/demo/demo.qxt") || fail "$1/bin/tvaro on its demo"
  cmp -s "$work/tree.png" "$work/run.png" || fail "$1/bin/tvaro draws the demo otherwise"
  python3 - "$work/tree.json" "$work/run.json" "$1/share/tvaro/demo/" <<'PY' || fail "$1/bin/tvaro: the state differs"
import json, sys
tree, run = (json.load(open(p)) for p in sys.argv[1:3])
assert run['programDirectory'] == sys.argv[3] and run['messages'] == [], run
for s in (tree, run):
    del s['programDirectory']
assert tree == run, [k for k in tree if tree[k] != run.get(k)]
PY
  [ "$("$1/bin/tvaro" --version)" = "tvaro $TVARO_VERSION" ] || fail "$1/bin/tvaro --version"
}

# dpkg -i only where it is the test's own machine to change: as root, with
# no tvaro installed already (a reader's own would be removed at the end).
installed=$(dpkg-query -W -f='${Status}' tvaro 2>/dev/null || true)
if [ "$(id -u)" -ne 0 ] || [ "$installed" = "install ok installed" ]; then
  if [ "$(id -u)" -ne 0 ]; then step "not root: unpacked with dpkg -x"; else step "tvaro is installed already: unpacked with dpkg -x"; fi
  plays_demo "$work/root/usr"
  step "done"
  exit 0
fi

# dpkg takes one run at a time: wait out another's lock.
dpkg_locked() {  # dpkg_locked ARGS: dpkg, waiting up to a minute for its lock
  local tries=0
  until dpkg "$@" >"$work/dpkg.log" 2>&1; do
    grep -q "lock" "$work/dpkg.log" && [ $((tries += 1)) -lt 60 ] || { cat "$work/dpkg.log"; return 1; }
    sleep 1
  done
}
step "dpkg -i"
dpkg_locked -i "$deb" || fail "dpkg -i"
removed=0
trap '[ "$removed" = 1 ] || dpkg -r tvaro >/dev/null 2>&1; rm -rf "$work"' EXIT
[ "$(dpkg-query -W -f='${Status} ${Version}' tvaro)" = "install ok installed $TVARO_VERSION" ] || fail "dpkg says it is not installed"
dpkg -L tvaro >"$work/listed"
plays_demo /usr
"$work/root/usr/bin/tvaro-pack" /usr/share/tvaro/demo/demo.qxt "$work/demo.qxn" || fail "packing the installed demo"
# The system's own databases, as dpkg's triggers left them.
sys_xdg() { env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u XDG_DATA_DIRS -u XDG_DATA_HOME -u XDG_CONFIG_HOME \
  HOME="$work" xdg-mime "$@"; }
if command -v xdg-mime >/dev/null 2>&1 && command -v update-mime-database >/dev/null 2>&1; then
  step "the file types through the system's databases"
  [ "$(sys_xdg query filetype "$work/demo.qxn")" = application/x-tvaro-package ] || fail "a .qxn is not a tvaro package"
  [ "$(sys_xdg query filetype /usr/share/tvaro/demo/demo.qxt)" = application/x-tvaro-scenario ] || fail "a .qxt is not a tvaro scenario"
  [ "$(sys_xdg query default application/x-tvaro-package)" = tvaro.desktop ] || fail "packages do not open with tvaro.desktop"
fi

step "dpkg -r"
dpkg_locked -r tvaro || fail "dpkg -r"
removed=1
state=$(dpkg-query -W -f='${Status}' tvaro 2>/dev/null || true)
case "$state" in "" | "unknown ok not-installed" | "deinstall ok not-installed") ;; *) fail "after dpkg -r: $state" ;; esac
while read -r path; do
  [ -d "$path" ] || [ ! -e "$path" ] || fail "dpkg -r left $path"
done <"$work/listed"
if command -v xdg-mime >/dev/null 2>&1; then
  [ "$(sys_xdg query default application/x-tvaro-package)" = "" ] || fail "packages still open with a program after dpkg -r"
fi
step "done"
