#!/usr/bin/env bash
# The Windows installer and portable zip (scripts/package-windows): what the
# zip holds and what tvaro.exe's resources hold (the icon, the About box with
# this version), then under Wine in a fresh prefix: a silent install, the
# files, the Start-menu entries, the file types and the uninstall entry in
# the registry; the demo, packed, played by the command the .qxn type opens
# files with, its state report equal to the Linux player's; the window shows
# the program's icon; a silent uninstall leaves no file and no key behind.
# Skips, saying why, where MinGW-w64, NSIS or Wine is missing (exit 77; a
# failure under CI=true).
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
root=$(cd "$here/../.." && pwd)
need_tvaro
pack=${TVARO_PACK:-$(dirname "$TVARO")/tvaro-pack}
# The same build as e2e_windows (they take turns), so the second builds nothing.
win=${TVARO_WIN_BUILD:-$(dirname "$TVARO")/windows}
# The prefix and everything else in the build tree, made afresh; kept after a failure.
work=$(cd "$(dirname "$TVARO")" && pwd -P)/e2e-windows-installer
rm -rf "$work"
mkdir -p "$work"
keys=DDDDDDD1DDU  # the demo's pages, its choice, the backlog
failed=0
fail() { echo "FAIL: $*"; failed=1; }
cleanup() {
  if [ -n "${WINEPREFIX:-}" ] && command -v wineserver >/dev/null 2>&1; then
    timeout 30 wineserver -k >/dev/null 2>&1
  fi
  [ $failed -ne 0 ] || rm -rf "$work"
}
trap cleanup EXIT

for tool in x86_64-w64-mingw32-g++ x86_64-w64-mingw32-windres makensis cmark-gfm zip; do
  command -v "$tool" >/dev/null 2>&1 ||
    skip "$tool is missing (scripts/install-deps installs MinGW-w64, nsis, cmark-gfm and zip)"
done
step "packing with scripts/package-windows into $win"
if ! "$root/scripts/package-windows" "$win" > "$work/package.log" 2>&1; then
  tail -n 40 "$work/package.log"
  fail "scripts/package-windows"
  exit 1
fi
version=$(sed -n 's/^#define TVARO_VERSION "\(.*\)"$/\1/p' "$win/generated/tvaro_version.h")
setup=$win/tvaro-$version-setup.exe
portable=$win/tvaro-$version-windows.zip
[ -f "$setup" ] && [ -f "$portable" ] || { fail "no $setup or $portable"; exit 1; }

# ---- The portable zip: one folder with exactly these, the programs as built.
step "the portable zip"
# The manual's pictures: every docs/ picture README or the guide shows.
pictures=$( (grep -o '](docs/[^)]*\.png)' "$root/README.md" | sed 's|^](docs/||; s|)$||'
            grep -o '](\([^)/]*\.png\))' "$root/docs/authoring.md" | sed 's|^](||; s|)$||') | sort -u |
            sed 's|^|manual/docs/|' | tr '\n' ' ')
expected="LICENSE.txt README.txt demo/demo.qxt demo/demo.txt demo/demo_graphics.txt $(cd "$root/demo" && ls ./*.bmp |
  sed 's|^\./|demo/|' | tr '\n' ' ')manual/index.html manual/docs/authoring.html ${pictures}tvaro-pack.exe tvaro.exe"
python3 - "$portable" "tvaro-$version" "$expected" "$win" <<'PY' || fail "the portable zip"
import re, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
top, want, win = sys.argv[2] + '/', sorted(sys.argv[3].split()), sys.argv[4]
files = sorted(n[len(top):] for n in z.namelist() if n.startswith(top) and not n.endswith('/'))
outside = [n for n in z.namelist() if not n.startswith(top)]
assert not outside, f'outside {top}: {outside}'
assert files == want, f'holds {files}, not {want}'
for exe in ('tvaro.exe', 'tvaro-pack.exe'):
    assert z.read(top + exe) == open(f'{win}/{exe}', 'rb').read(), f'{exe} is not the one built'
page = z.read(top + 'manual/index.html').decode()
assert '<h1 id="tvaro">tvaro</h1>' in page and '<h2 id="windows">Windows</h2>' in page, 'the manual is not README.md as HTML'
assert 'href="docs/authoring.html"' in page, 'the manual does not link the author\'s guide'
# The guide: its tables, and every link of its contents to a heading of its own.
guide = z.read(top + 'manual/docs/authoring.html').decode()
assert '<h1 id="writing-a-story-for-tvaro">' in guide and '<table>' in guide, 'the guide is not docs/authoring.md as HTML'
ids = set(re.findall(r' id="([^"]*)"', guide))
lost = [a for a in re.findall(r'href="#([^"]*)"', guide) if a not in ids]
assert not lost, f'the guide links to no heading: {lost}'
PY

# ---- The resources: the icon group the system shows, the About box.
step "tvaro.exe's resources"
x86_64-w64-mingw32-windres -i "$win/tvaro.exe" -O rc -o "$work/resources.rc" 2>"$work/windres.err" ||
  fail "windres cannot read tvaro.exe's resources: $(cat "$work/windres.err")"
python3 - "$work/resources.rc" "$version" <<'PY' || fail "tvaro.exe's resources"
import re, sys
rc, version = open(sys.argv[1], encoding='latin-1').read(), sys.argv[2]
assert re.search(r'^1 14 /\* RT_GROUP_ICON \*/', rc, re.M), 'no icon group 1'
about = re.search(r'^110 DIALOG .*?^END', rc, re.M | re.S)
assert about, 'no About dialog 110'
for text in ('CAPTION "About tvaro"', f'"tvaro {version}"', 'MIT License', 'DEFPUSHBUTTON "OK"'):
    assert text in about.group(0), f'the About dialog has no {text}'
PY

for tool in wine wineserver xvfb-run xprop python3; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed, so Wine cannot start (scripts/install-deps installs it)"
done
# ---- Code page 932 comes with a Japanese locale; make one where the system has none.
wine_environment "$work"
mkdir -p "$work/story"
"$pack" "$root/demo/demo.qxt" "$work/story/demo.qxn" 2>/dev/null || { fail "tvaro-pack could not pack the demo"; exit 1; }

# reg.py: `reg query` output read into {key: {value: data}}, and what the
# test asks of it; the registry's file types and the uninstall entry.
cat > "$work/reg.py" <<'PY'
import sys
def read(path):
    keys, key = {}, None
    for line in open(path, encoding='utf-8', errors='replace').read().splitlines():
        if line.startswith('HKEY_'):
            key = line.strip().replace('HKEY_CURRENT_USER\\', 'HKCU\\')
            keys[key] = {}
        elif key and line.startswith('    '):
            name, kind, data = (line.strip().split('    ', 2) + ['', ''])[:3]
            if name.startswith('('): name = '(Default)'  # in the system's language
            keys[key][name] = data.strip()
    return keys
cls = 'HKCU\\Software\\Classes\\'
uninstall = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\tvaro'
what, path = sys.argv[1], sys.argv[2]
keys = read(path)
if what == 'installed':  # prints the folder, then the .qxn open command's words, one a line
    u = keys.get(uninstall, {})
    folder = u.get('InstallLocation', '')
    assert folder, f'no uninstall entry with InstallLocation: {sorted(keys)}'
    assert u.get('UninstallString') == f'"{folder}\\uninstall.exe"', u
    assert u.get('DisplayName', '').startswith('tvaro '), u
    exe = f'{folder}\\tvaro.exe'
    for ext, name in (('.qxn', 'tvaro.package'), ('.qxt', 'tvaro.scenario')):
        assert keys.get(cls + ext, {}).get('(Default)') == name, f'{ext} does not name {name}'
        assert keys.get(cls + name + '\\DefaultIcon', {}).get('(Default)') == exe + ',0', f'{name} has no icon'
        command = keys.get(cls + name + '\\shell\\open\\command', {}).get('(Default)')
        assert command == f'"{exe}" "%1"', f'{name} opens with {command!r}'
    print(folder)
    command = keys[cls + 'tvaro.package\\shell\\open\\command']['(Default)']
    print('\n'.join(w for w in command.split('"') if w.strip()))
else:  # after the uninstall: none of them
    assert not keys, f'still there: {sorted(keys)}'
PY

cat > "$work/query.bat" <<'BAT'
@echo off
reg query HKCU\Software\Classes\.qxn /s
reg query HKCU\Software\Classes\.qxt /s
reg query HKCU\Software\Classes\tvaro.package /s
reg query HKCU\Software\Classes\tvaro.scenario /s
reg query HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\tvaro /s
BAT

# A folder's files and the user's registry keys, to see what a run leaves.
# Left out: the system's temporary folder (the uninstaller runs from a copy
# there, which the system removes at its next start) and the key and folder
# the system keeps every user's programs and uninstall entries in.
cat > "$work/inventory.sh" <<'INV'
# Wine writes its own precompiled driver lists (windows/inf/*.pnf) when a
# device first shows up, at any time; they are no installer's. Nor is the
# reader's own folder (%APPDATA%\tvaro: the settings, the recent stories, the
# bookmarks), which the program writes as it plays and an uninstall keeps.
(cd "$WINEPREFIX/drive_c" && find . | grep -v -e '^\./users/[^/]*/Temp' -e '^\./users/[^/]*/AppData/Local/Programs$' \
  -e '^\./windows/inf/[^/]*\.pnf$' -e '^\./users/[^/]*/AppData/Roaming/tvaro' | sort)
grep '^\[' "$WINEPREFIX/user.reg" | sed 's/\] [0-9]*$/]/' |
  grep -v -x -e '\[Software\\\\Classes\]' -e '\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\]' | sort
INV

# ---- Everything under Wine inside one virtual display; few starts of Wine.
cat > "$work/inside.sh" <<'INSIDE'
set -u
work=$1 setup=$2 keys=$3
touch "$work/started"
failed=0
step() { echo "windows_installer: $*" >&3; }
fail() { echo "FAIL: $*" >&3; failed=1; }
# The registry is on disk once the server has gone.
settle() { timeout 60 wineserver -w; }
host() { local p=${1#C:\\}; echo "$WINEPREFIX/drive_c/${p//\\//}"; }

step "starting Wine (wineboot) in a fresh prefix"
if ! timeout 180 wine wineboot --init > "$work/wineboot.log" 2>&1; then
  echo "$(tail -n 3 "$work/wineboot.log" | tr '\n' ' ')" > "$work/nowine"
  exit 0
fi
settle
bash "$work/inventory.sh" > "$work/before.txt"

step "installing silently (/S)"
timeout 120 wine "$setup" /S > "$work/setup.log" 2>&1 || { fail "the installer ended with $?"; exit 1; }
timeout 60 wine cmd /c "Z:${work//\//\\}\\query.bat" > "$work/installed.reg" 2>&1
if ! python3 "$work/reg.py" installed "$work/installed.reg" > "$work/installed.txt" 2> "$work/reg.err"; then
  fail "the registry after installing: $(tail -n 1 "$work/reg.err")"
  exit 1
fi
folder=$(sed -n 1p "$work/installed.txt")
dir=$(host "$folder")
for f in tvaro.exe tvaro-pack.exe LICENSE.txt uninstall.exe manual/index.html manual/docs/authoring.html demo/demo.qxt demo/demo.txt demo/demo_graphics.txt; do
  [ -f "$dir/$f" ] || fail "not installed: $folder\\$f"
done
menu=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/"Start Menu"/Programs/tvaro 2>/dev/null)
for f in tvaro.lnk "tvaro manual.lnk"; do
  [ -f "$menu/$f" ] || fail "no Start-menu entry $f"
done
step "installed in $folder, with the file types, the Start-menu entries and the uninstall entry"

# The .qxn type's own command, the package's path for %1, the scripted
# run's options after it.
step "playing the demo package through the .qxn open command"
mapfile -t words < <(sed -n '2,$p' "$work/installed.txt")
package="Z:${work//\//\\}\\story\\demo.qxn"
args=()
for w in "${words[@]}"; do args+=("${w//%1/$package}"); done
"$TVARO" --headless --keys "$keys" --state "$work/linux.json" "$work/story/demo.qxn" 2>/dev/null ||
  fail "the Linux player ended with $?"
timeout 60 wine "${args[@]}" --keys "$keys" --state "Z:$work/windows.json" > "$work/play.log" 2>&1 ||
  fail "${args[*]} ended with $?"
if ! diff=$(python3 - "$work/linux.json" "$work/windows.json" <<'PY' 2>&1
import json, sys
# Equal but for what glyph metrics decide, and drive Z: for the root.
l, w = (json.load(open(p)) for p in sys.argv[1:3])
for s in (l, w):
    s['programDirectory'] = s['programDirectory'].removeprefix('Z:')
    s['textArea'].pop('lineOffset'); s['waitIcon'].pop('x'); s['waitIcon'].pop('y')
    if s['dialog']: s.pop('dialogRect'); s.pop('buttons')
out = [f'{k}: linux {l.get(k)!r}, windows {w.get(k)!r}' for k in sorted(set(l) | set(w)) if l.get(k) != w.get(k)]
print('\n'.join(out)); sys.exit(1 if out else 0)
PY
); then
  fail "the state differs from the Linux player's:"
  echo "$diff" | sed 's/^/    /' >&3
else
  step "ok: keys '$keys' through the association, state equal to the Linux player's"
fi

# Opened as a double click opens it, by the type's command alone: the
# window carries the program's icon. (Wine's shell reads only the machine's
# classes, not the user's, so `start` cannot find the type there; Windows
# reads both.)
step "opening the package by the .qxn open command alone, the window's icon"
timeout 60 wine "${args[@]}" > "$work/open.log" 2>&1 &
seen=0
for _ in $(seq 1 150); do
  # The reader's window: "STORY — tvaro — page N" once the story shows (the
  # X name holds the dashes as the Latin-1 it is written in allows).
  if id=$(xwininfo -root -tree 2>/dev/null | awk '/"TVARO Novel":|tvaro.*page [0-9]+":/ {print $1; exit}') && [ -n "$id" ]; then
    xprop -id "$id" -notype 32c _NET_WM_ICON > "$work/icon.txt" 2>&1 && grep -q '=' "$work/icon.txt" && { seen=1; break; }
  fi
  sleep 0.2
done
if [ $seen = 0 ]; then
  fail "no window with an icon appeared for ${args[*]}"
elif ! python3 - "$work/icon.txt" "$ICON" <<'PY' >&3 2>&1; then
import struct, sys
# The window's icons (width, height, ARGB words) against the .ico's own
# 32-bit images of the same size.
words = [int(x) for x in open(sys.argv[1]).read().split('=', 1)[1].replace(',', ' ').split()]
shown = {}
while len(words) >= 2 and len(words) >= 2 + words[0] * words[1]:
    w, h = words[0], words[1]
    shown[(w, h)] = words[2:2 + w * h]
    words = words[2 + w * h:]
ico = open(sys.argv[2], 'rb').read()
count = struct.unpack_from('<H', ico, 4)[0]
same = 0
for i in range(count):
    w, h, _, _, _, bits, size, offset = struct.unpack_from('<BBBBHHII', ico, 6 + 16 * i)
    w, h = w or 256, h or 256
    if (w, h) not in shown or ico[offset:offset + 4] != b'\x28\0\0\0' or bits != 32:
        continue
    px = ico[offset + 40:offset + 40 + w * h * 4]
    rows = [px[r * w * 4:(r + 1) * w * 4] for r in range(h)][::-1]  # bottom-up
    want = [struct.unpack_from('<I', row, 4 * x)[0] for row in rows for x in range(w)]
    if shown[(w, h)] != want:
        sys.exit(f'the window\'s {w}x{h} icon is not the program\'s')
    same += 1
if not same:
    sys.exit(f'the window shows icons of {sorted(shown)}, none of the program\'s sizes')
PY
  fail "the window's icon"
else
  step "ok: the window shows the program's icon"
fi
timeout 30 wineserver -k > /dev/null 2>&1
wait

step "uninstalling silently (/S)"
timeout 60 wine "$folder\\uninstall.exe" /S > "$work/uninstall.log" 2>&1 || fail "the uninstaller ended with $?"
# It goes on from a copy of itself once the first has ended.
for _ in $(seq 1 300); do [ -e "$dir" ] || break; sleep 0.2; done
timeout 60 wine cmd /c "Z:${work//\//\\}\\query.bat" > "$work/uninstalled.reg" 2>&1
python3 "$work/reg.py" uninstalled "$work/uninstalled.reg" 2> "$work/reg.err" ||
  fail "the registry after uninstalling: $(tail -n 1 "$work/reg.err")"
settle
bash "$work/inventory.sh" > "$work/after.txt"
left=$(diff "$work/before.txt" "$work/after.txt" | sed -n 's/^> //p')
[ -z "$left" ] || { fail "the uninstall left:"; echo "$left" | sed 's/^/    /' >&3; }
[ $failed -ne 0 ] || step "ok: no file and no key left"
exit $failed
INSIDE

step "starting Xvfb for Wine"
timeout 600 xvfb-run -a -s "-screen 0 1024x768x24" env TVARO="$TVARO" ICON="$root/data/icons/tvaro.ico" \
  bash "$work/inside.sh" "$work" "$setup" "$keys" 3>&1 > "$work/inside.log" 2>&1
status=$?
[ -e "$work/started" ] || skip "Xvfb could not start, so Wine has no display: $(tail -n 1 "$work/inside.log")"
[ ! -e "$work/nowine" ] || skip "Wine cannot start: $(cat "$work/nowine")"
if [ $status -ne 0 ] || [ $failed -ne 0 ]; then
  [ $status -eq 124 ] && echo "FAIL: the runs under Wine did not end in time"
  failed=1
  echo "FAIL: windows_installer (what it left is in $work)"
  exit 1
fi
step "ok"
