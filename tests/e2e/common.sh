# common.sh -- what the end-to-end scripts share: progress lines and skipping.
# Sourced; the script's name (without .sh) names its lines.
e2e_name=$(basename "$0" .sh)
# The scripts' Python helpers import what they share from this folder.
export PYTHONPATH="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)${PYTHONPATH:+:$PYTHONPATH}"

# A line of progress as each case or section starts or ends: for whoever runs
# a script by hand and for logs (CTest shows it only when the test fails).
step() { echo "$e2e_name: $*"; }

# The script cannot run on this machine: exit 77, which CTest shows as
# skipped. Under CI=true a skip is a failure, so a green run never hides a
# test that did not run.
skip() {
  case "${CI:-}" in
    "" | false | 0) echo "SKIP: $e2e_name: $*"; exit 77 ;;
    *) echo "FAIL: $e2e_name: $* (CI=$CI: a test that cannot run fails)"; exit 1 ;;
  esac
}

# The tools a display test needs, each found or the test skipped.
need_display_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 ||
      skip "$tool is not installed (scripts/install-deps installs xvfb, xdotool and the X tools)"
  done
}

# TVARO names the player under test, or the script cannot start.
need_tvaro() {
  [ -n "${TVARO:-}" ] && [ -x "$TVARO" ] && return 0
  echo "FAIL: TVARO must name the tvaro binary"
  exit 1
}

# Runs "$work/inside.sh" with the arguments given under a virtual display of
# SCREEN (WIDTHxHEIGHTxDEPTH) whose frame buffer goes to $work/fb, for at most
# SECONDS; the script's progress comes through descriptor 3. inside.sh
# touches $work/started first: without it Xvfb could not start, a skip.
# Sets xvfb_status. -noreset: Xvfb otherwise starts over whenever its last
# client leaves, and a window opened in that moment (one program closed,
# the next starting) cannot connect.
under_xvfb() {
  local screen=$1 seconds=$2
  shift 2
  mkdir -p "$work/fb"
  step "starting Xvfb"
  timeout "$seconds" xvfb-run -a -s "-screen 0 $screen -fbdir $work/fb -noreset" bash "$work/inside.sh" "$@" \
    3>&1 > "$work/xvfb.log" 2>&1
  xvfb_status=$?
  [ -e "$work/started" ] || skip "Xvfb could not start: $(tail -n 1 "$work/xvfb.log")"
}

# What a run under Xvfb left: its status, the notes it made in $work/notes
# and any sanitizer report in $work/stderr, each said as a FAIL line.
# Returns 1 when there is any.
xvfb_verdict() {
  local failed=0
  [ "$xvfb_status" -eq 0 ] || { echo "FAIL: the run under Xvfb ended with status $xvfb_status"; failed=1; }
  if [ -e "$work/notes" ]; then
    sed 's/^/FAIL: /' "$work/notes"
    failed=1
  fi
  if grep -qE "Sanitizer|runtime error" "$work/stderr" 2>/dev/null; then
    echo "FAIL: a sanitizer reported:"
    cat "$work/stderr"
    failed=1
  fi
  return $failed
}

# Wine's environment for the Windows tests, under the work folder WORK:
# Japanese characters (code page 932) but English messages, since Wine takes
# the user's UI language from LC_MESSAGES and tvaro.exe its own words from
# that. Each wineserver makes its socket folder under TMPDIR and leaves it
# behind; under the work folder it goes when the work folder goes.
wine_environment() {  # wine_environment WORK
  if locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
    :
  elif mkdir -p "$1/locale" && localedef -i ja_JP -f UTF-8 "$1/locale/ja_JP.UTF-8" >/dev/null 2>&1; then
    export LOCPATH="$1/locale"
  else
    echo "FAIL: no ja_JP.UTF-8 locale and localedef cannot make one (scripts/install-deps installs locales)"
    exit 1
  fi
  unset LC_ALL LANG LANGUAGE
  { export LC_CTYPE=ja_JP.UTF-8 LC_MESSAGES=C; } 2>/dev/null  # this shell itself may not see LOCPATH's locale
  export WINEDEBUG=-all WINEPREFIX="$1/prefix" WINEDLLOVERRIDES="mscoree,mshtml=" TMPDIR="$1/tmp"
  mkdir -p "$TMPDIR"
}
