#!/usr/bin/env bash
# The web player in Debian's Chromium: builds it with emscripten, then
# tests/web/web_test.js opens the page, plays the stories of the Windows
# comparison (and the demo) with keys, the mouse and the dialogs' buttons,
# and compares each state report with the Linux headless player's, and the
# canvas with its snapshot; the one-file page from file://; bad files from
# the fuzz corpora. Skips, saying why, where Chromium, emscripten or Node is
# missing (exit 77; a failure under CI=true).
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
root=$(cd "$here/../.." && pwd)
need_tvaro
pack=${TVARO_PACK:-$(dirname "$TVARO")/tvaro-pack}
web=${TVARO_WEB_BUILD:-$(dirname "$TVARO")/web}
work=$(cd "$(mktemp -d)" && pwd -P)  # resolved: the player reports real paths
trap 'rm -rf "$work"' EXIT

chromium=$(command -v chromium || command -v chromium-browser || true)
[ -n "$chromium" ] || skip "chromium is not installed (scripts/install-deps installs it)"
command -v emcmake >/dev/null 2>&1 || skip "emscripten is not installed (scripts/install-deps installs it)"
for tool in node npm; do
  command -v $tool >/dev/null 2>&1 || skip "$tool is not installed (scripts/install-deps installs it)"
done

step "building the web player into $web"
if ! "$root/scripts/build-web" "$web" > "$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "FAIL: the web build"
  exit 1
fi
size=$(( $(gzip -9c "$web/tvaro.wasm" | wc -c) + $(gzip -9c "$web/tvaro.js" | wc -c) ))
step "ok: tvaro.wasm and tvaro.js are $size bytes with gzip"
[ "$size" -le 614400 ] || { echo "FAIL: the player is over 600 KB with gzip"; exit 1; }
# The vector passes of the build against their byte loops, in node's WebAssembly.
if ! node "$web/cmake/tvaro_pixel_passes.js" > "$work/passes.log" 2>&1; then
  cat "$work/passes.log"
  echo "FAIL: the web build's vector passes differ from their byte loops"
  exit 1
fi
step "ok: $(tail -n 1 "$work/passes.log")"

# The test's one package, puppeteer-core, from the npm registry as the lock
# file pins it, into the build tree; never a browser download.
modules=$(dirname "$web")/web-test
mkdir -p "$modules"
cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$modules/"
if [ ! -d "$modules/node_modules/puppeteer-core" ] || ! cmp -s "$root/tests/web/package-lock.json" "$modules/node_modules/.package-lock.json.copy"; then
  step "npm ci (puppeteer-core)"
  if ! (cd "$modules" && npm ci --no-audit --no-fund --ignore-scripts > "$work/npm.log" 2>&1); then
    tail -n 20 "$work/npm.log"
    echo "FAIL: npm ci in $modules"
    exit 1
  fi
  cp "$root/tests/web/package-lock.json" "$modules/node_modules/.package-lock.json.copy"
fi

# The stories: the Windows comparison's, the repository's, the demo and a package.
python3 "$here/comparison_scenarios.py" "$work"
cp -r "$root/tests/data/backlog" "$root/tests/data/gfx" "$work/"
mkdir -p "$work/demo" "$work/pkg"
cp "$root/demo/demo.qxt" "$root/demo/demo.txt" "$root/demo/demo_graphics.txt" "$root"/demo/*.bmp "$work/demo/"
"$pack" "$work/gfx/gfx.qxt" "$work/pkg/gfx.qxn" 2>/dev/null || { echo "FAIL: tvaro-pack could not pack gfx.qxt"; exit 1; }
step "writing the package as one HTML file"
if ! "$pack" --html "$work/pkg/gfx.qxn" "$work/gfx.html" > "$work/html.log" 2>&1; then
  cat "$work/html.log"
  echo "FAIL: tvaro-pack --html"
  exit 1
fi

# The one-file page from a text scenario (packed on the way), and faults.
"$pack" --html "$work/gfx/gfx.qxt" "$work/gfx-text.html" 2>/dev/null && [ -s "$work/gfx-text.html" ] ||
  { echo "FAIL: tvaro-pack --html from gfx.qxt"; exit 1; }
cmp -s <(grep -o 'story: {[^}]*}' "$work/gfx.html") <(grep -o 'story: {[^}]*}' "$work/gfx-text.html") ||
  { echo "FAIL: the page made from gfx.qxt holds another package than the one made from gfx.qxn"; exit 1; }
status=0
"$pack" --html "$work/gfx/gfx.txt" "$work/bad.html" 2> "$work/bad.err" || status=$?
[ "$status" = 1 ] && grep -q "gfx.txt: not a package" "$work/bad.err" && [ ! -e "$work/bad.html" ] ||
  { echo "FAIL: tvaro-pack --html on a file that is no package: status $status, $(cat "$work/bad.err")"; exit 1; }
status=0
"$pack" --html "$work/pkg/gfx.qxn" "$work/pkg/gfx.qxn" 2> "$work/bad.err" || status=$?
[ "$status" = 1 ] && grep -q "same file as the input" "$work/bad.err" ||
  { echo "FAIL: tvaro-pack --html over its input: status $status"; exit 1; }
# A story whose file name would end the page's script element, or swallow
# the rest of the page, were it written unescaped.
named='a"b\c<!--<script>x'
mkdir -p "$work/named" && cp "$work/gfx"/* "$work/named/" && mv "$work/named/gfx.qxt" "$work/named/$named.qxt"
"$pack" "$work/named/$named.qxt" "$work/pkg/$named.qxn" 2>/dev/null &&
  "$pack" --html "$work/named/$named.qxt" "$work/named.html" 2>/dev/null ||
  { echo "FAIL: tvaro-pack --html from $named.qxt"; exit 1; }
step "ok: tvaro-pack --html from a package and from a text scenario; faults refused"

step "Chromium: $("$chromium" --version 2>/dev/null | head -n 1)"
NODE_PATH="$modules/node_modules" TVARO="$TVARO" PACK="$pack" WEB_DIR="$web" WORK="$work" ONE_FILE="$work/gfx.html" \
  NAMED_FILE="$work/named.html" NAMED_PACKAGE="$work/pkg/$named.qxn" \
  CORPUS="$root/fuzzing/corpus" CHROMIUM="$chromium" SCREENSHOT="${TVARO_WEB_SCREENSHOT:-}" \
  timeout 1200 node "$root/tests/web/web_test.js"
