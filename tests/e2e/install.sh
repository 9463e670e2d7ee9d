#!/usr/bin/env bash
# cmake --install into a fresh prefix: every file in its place and no other;
# the desktop entry valid; the file types found by name and by the package's
# first bytes, and the entry their default program; --help and --version as
# the README and the manual pages say; the installed player plays the demo
# from a folder outside the tree, and finds it when moved with its prefix.
set -euo pipefail
. "$(dirname "$0")/common.sh"
need_tvaro
: "${TVARO_BUILD:?the build tree to install from}"
: "${TVARO_VERSION:?the version CMake sets}"
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: install: $*" >&2; exit 1; }
for tool in desktop-file-validate update-mime-database update-desktop-database xdg-mime mimetype; do
  command -v "$tool" >/dev/null 2>&1 ||
    skip "$tool is not installed (scripts/install-deps installs desktop-file-utils, shared-mime-info, xdg-utils, libfile-mimeinfo-perl)"
done

step "installing into a fresh prefix"
prefix="$work/prefix"
cmake --install "$TVARO_BUILD" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

step "every file in its place, and no other"
{
  echo bin/tvaro
  echo bin/tvaro-pack
  echo share/applications/tvaro.desktop
  echo share/mime/packages/tvaro.xml
  for size in 16 22 24 32 48 64 128 256; do echo "share/icons/hicolor/${size}x${size}/apps/tvaro.png"; done
  echo share/icons/hicolor/scalable/apps/tvaro.svg
  echo share/man/man1/tvaro.1.gz
  echo share/man/man1/tvaro-pack.1.gz
  for doc in README.md CHANGELOG.md copyright changelog.gz; do echo "share/doc/tvaro/$doc"; done
  for guide in "$root"/docs/*.md; do echo "share/doc/tvaro/$(basename "$guide")"; done
  for f in demo.qxt demo.txt demo_graphics.txt; do echo "share/tvaro/demo/$f"; done
  for f in "$root"/demo/*.bmp; do echo "share/tvaro/demo/$(basename "$f")"; done
} | sort >"$work/expected"
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/installed"
diff "$work/expected" "$work/installed" || fail "the installed files differ from the list (< missing, > unexpected)"
for f in README.md CHANGELOG.md; do
  cmp -s "$root/$f" "$prefix/share/doc/tvaro/$f" || fail "share/doc/tvaro/$f is not the tree's $f"
done
for f in demo.qxt demo.txt demo_graphics.txt day.bmp; do
  cmp -s "$root/demo/$f" "$prefix/share/tvaro/demo/$f" || fail "share/tvaro/demo/$f is not the tree's"
done
[ -x "$prefix/bin/tvaro" ] && [ -x "$prefix/bin/tvaro-pack" ] || fail "the programs are not executable"
for page in tvaro tvaro-pack; do
  zcat "$prefix/share/man/man1/$page.1.gz" | grep -q "^\.TH .*\"tvaro $TVARO_VERSION\"" ||
    fail "$page.1 does not carry version $TVARO_VERSION"
done

step "the desktop entry"
entry="$prefix/share/applications/tvaro.desktop"
desktop-file-validate "$entry" >"$work/validate.log" 2>&1 || { cat "$work/validate.log"; fail "desktop-file-validate"; }
[ ! -s "$work/validate.log" ] || { cat "$work/validate.log"; fail "desktop-file-validate has remarks"; }
grep -qx 'Exec=tvaro %f' "$entry" || fail "the entry does not open the file it is given"
grep -qx 'Icon=tvaro' "$entry" || fail "the entry's icon is not tvaro"

step "file types by name and by the package's first bytes, opened by the entry"
stories="$work/stories"
mkdir -p "$stories"
"$prefix/bin/tvaro-pack" "$prefix/share/tvaro/demo/demo.qxt" "$stories/demo.qxn" || fail "packing the installed demo"
cp "$stories/demo.qxn" "$stories/renamed-story"
cp "$prefix/share/tvaro/demo/demo.qxt" "$stories/demo.qxt"
head -c 4 "$stories/demo.qxn" | od -An -c | grep -q 'Q   X   N  \\0' || fail "a package does not start with QXN and a zero byte"
update-mime-database "$prefix/share/mime" || fail "update-mime-database"
update-desktop-database "$prefix/share/applications" || fail "update-desktop-database"
# A desktop of no known kind: xdg-mime asks the shared-mime-info database
# and the desktop entries in XDG_DATA_DIRS, here only the prefix's.
mkdir -p "$work/data-home" "$work/config"
xdg() {
  env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
    XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$work/data-home" XDG_CONFIG_HOME="$work/config" \
    XDG_CONFIG_DIRS="$work/config" xdg-mime "$@"
}
while read -r file type; do
  got=$(xdg query filetype "$stories/$file") || fail "xdg-mime query filetype $file"
  [ "$got" = "$type" ] || fail "$file is $got, not $type"
  got=$(xdg query default "$type") || fail "xdg-mime query default $type"
  [ "$got" = tvaro.desktop ] || fail "the default program of $type is '$got', not tvaro.desktop"
done <<'EOF'
demo.qxn application/x-tvaro-package
renamed-story application/x-tvaro-package
demo.qxt application/x-tvaro-scenario
EOF

step "--help and --version"
for program in tvaro tvaro-pack; do
  "$prefix/bin/$program" --version >"$work/version" || fail "$program --version exits with $?"
  [ "$(cat "$work/version")" = "$program $TVARO_VERSION" ] || fail "$program --version says '$(cat "$work/version")'"
  "$prefix/bin/$program" --help >"$work/help" 2>"$work/help.err" || fail "$program --help exits with $?"
  [ ! -s "$work/help.err" ] || fail "$program --help wrote on standard error"
  grep -q "^usage: $program " "$work/help" || fail "$program --help shows no usage"
  # Every option the help names is in the manual page, and the other way round.
  grep -o -- '--[a-z][a-z0-9-]*' "$work/help" | sort -u >"$work/help-options"
  zcat "$prefix/share/man/man1/$program.1.gz" | grep -o '\\-\\-[a-z][a-z0-9\\-]*' | sed 's/\\-/-/g' | sort -u >"$work/man-options"
  diff "$work/help-options" "$work/man-options" || fail "$program: the options of --help (<) and the manual page (>) differ"
done
# Every option the README's Running names is in the help.
"$prefix/bin/tvaro" --help >"$work/help"
sed -n '/^## Running/,/^## /p' "$root/README.md" | grep -o -- '--[a-z][a-z0-9-]*' | sort -u >"$work/readme-options"
grep -o -- '--[a-z][a-z0-9-]*' "$work/help" | sort -u | comm -13 - "$work/readme-options" >"$work/unknown"
[ ! -s "$work/unknown" ] || fail "README's Running names options tvaro --help does not: $(tr '\n' ' ' <"$work/unknown")"

step "the installed player plays the demo from a folder outside the tree"
keys=DDDDDDD0DD
"$TVARO" --headless --keys "$keys" --snapshot "$work/tree.png" --state "$work/tree.json" "$root/demo/demo.qxt" ||
  fail "the built player on the tree's demo"
mkdir -p "$work/elsewhere"
same_as_tree() {  # same_as_tree NAME DEMO-DIRECTORY: the run's snapshot and state against the tree's
  cmp -s "$work/tree.png" "$work/$1.png" || fail "$1: the installed demo draws other pixels"
  python3 - "$work/tree.json" "$work/$1.json" "$2/" <<'PY' || fail "$1: the state differs from the tree's demo"
import json, sys
tree, run = (json.load(open(p)) for p in sys.argv[1:3])
assert run['programDirectory'] == sys.argv[3], run['programDirectory']
assert run['messages'] == [], run['messages']
for s in (tree, run):
    del s['programDirectory']
assert tree == run, [k for k in tree if tree[k] != run.get(k)]
PY
}
(cd "$work/elsewhere" && "$prefix/bin/tvaro" --headless --keys "$keys" --snapshot ../named.png --state ../named.json \
  "$prefix/share/tvaro/demo/demo.qxt") || fail "the installed player on the installed demo"
same_as_tree named "$prefix/share/tvaro/demo"

step "with no PATH the installed player finds the demo, the prefix moved too"
mv "$prefix" "$work/moved"
(cd "$work/elsewhere" && "$work/moved/bin/tvaro" --headless --keys "$keys" --snapshot ../moved.png --state ../moved.json) ||
  fail "the moved player with no PATH"
same_as_tree moved "$work/moved/share/tvaro/demo"
# A scenario beside the program is played as before, the demo passed over.
cp "$root/tests/data/gfx/"* "$work/moved/bin/"
"$work/moved/bin/tvaro" --headless --state "$work/beside.json" || fail "the player with a scenario beside it"
python3 -c "import json,sys; s=json.load(open(sys.argv[1])); sys.exit(s['programDirectory'] != sys.argv[2])" \
  "$work/beside.json" "$work/moved/bin/" || fail "with a scenario beside it the player still searched the demo"
step "done"
