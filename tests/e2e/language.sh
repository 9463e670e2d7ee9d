#!/usr/bin/env bash
# The player's own texts in two languages: --help in English and Japanese
# by the locale and by --lang, a wrong --lang refused, the headless player
# and its reports the same under any locale, and i18n/tvaro_ja.ts holding
# a finished Japanese text for every text the sources mark, with the same
# placeholders and mnemonics.
set -euo pipefail
. "$(dirname "$0")/common.sh"
: "${TVARO:?path of the tvaro binary}"
: "${TVARO_LUPDATE:?path of lupdate}" "${TVARO_I18N_SOURCES:?the list of sources lupdate reads}"
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "language: $*" >&2; exit 1; }
ja() { env -u LC_ALL -u LC_MESSAGES LANG=ja_JP.UTF-8 "$@"; }

step "--help in English under C, POSIX and English locales, and with --lang en"
env LC_ALL=C.UTF-8 "$TVARO" --help >"$work/help.en"
head -1 "$work/help.en" | grep -q "^tvaro .*: plays illustrated stories" || fail "English help: $(head -1 "$work/help.en")"
python3 -c "import sys; open(sys.argv[1], encoding='ascii').read()" "$work/help.en" || fail "the English help holds other than ASCII"
for locale in C POSIX en_US.UTF-8; do
  env -u LC_ALL -u LC_MESSAGES LANG=$locale "$TVARO" --help | cmp -s - "$work/help.en" || fail "--help under LANG=$locale"
done
ja "$TVARO" --help --lang en | cmp -s - "$work/help.en" || fail "--lang en under a Japanese locale"
env LC_ALL=C LANG=ja_JP.UTF-8 "$TVARO" --help | cmp -s - "$work/help.en" || fail "LC_ALL=C over a Japanese LANG"

step "--help in Japanese under a Japanese locale, and with --lang ja"
ja "$TVARO" --help >"$work/help.ja"
env LC_ALL=C.UTF-8 "$TVARO" --lang ja --help | cmp -s - "$work/help.ja" || fail "--lang ja differs from the Japanese locale's"
grep -q "^使い方: tvaro \[--zoom N\]" "$work/help.ja" || fail "no Japanese usage line: $(sed -n 2p "$work/help.ja")"
[ "$(wc -l <"$work/help.ja")" = "$(wc -l <"$work/help.en")" ] || fail "the Japanese help has another count of lines"
# Every line of it is Japanese (but the usage's own continuation, options
# alone), and it names the options the English one does.
python3 - "$work/help.ja" <<'PY' || fail "a line of the Japanese help is not translated"
import re, sys
for line in open(sys.argv[1], encoding='utf-8'):
    assert re.match(r'\s+\[', line) or re.search('[\u3040-\u9fff]', line), line
PY
diff <(grep -o -- '--[a-z][a-z0-9-]*' "$work/help.en" | sort -u) <(grep -o -- '--[a-z][a-z0-9-]*' "$work/help.ja" | sort -u) ||
  fail "the options named differ between the two helps"

step "a wrong --lang is a usage error"
status=0
"$TVARO" --lang fr "$root/demo/demo.qxt" >/dev/null 2>"$work/err" || status=$?
[ "$status" = 2 ] || fail "--lang fr: status $status"
grep -q "^tvaro: --lang takes en or ja" "$work/err" || fail "--lang fr: $(head -1 "$work/err")"
status=0
"$TVARO" --lang >/dev/null 2>"$work/err" || status=$?
[ "$status" = 2 ] || fail "--lang alone: status $status"

step "the headless player is the same under a Japanese locale"
keys=DDDDDDD0DDVQ
for locale in C.UTF-8 ja; do
  mkdir -p "$work/$locale"
  run=(env XDG_DATA_HOME="$work/$locale/data" "$TVARO" --headless --keys "$keys" --state "$work/$locale/state.json"
       --snapshot "$work/$locale/snap.png" --transcript "$work/$locale/transcript" "$root/demo/demo.qxt")
  if [ "$locale" = ja ]; then ja "${run[@]}" >"$work/$locale/out" 2>"$work/$locale/err"
  else env LC_ALL=C.UTF-8 "${run[@]}" >"$work/$locale/out" 2>"$work/$locale/err"; fi
done
for f in state.json snap.png transcript out err; do
  cmp -s "$work/C.UTF-8/$f" "$work/ja/$f" || fail "the headless player's $f differs under a Japanese locale"
done
status=0
ja "$TVARO" --headless --bogus >/dev/null 2>"$work/usage.ja" || status=$?
env LC_ALL=C.UTF-8 "$TVARO" --headless --bogus >/dev/null 2>"$work/usage.en" || true
cmp -s "$work/usage.ja" "$work/usage.en" || fail "the headless player's usage error differs under a Japanese locale"

step "every marked text has its Japanese in i18n/tvaro_ja.ts"
cp "$root/i18n/tvaro_ja.ts" "$work/check.ts"
# shellcheck disable=SC2086  # the options are words
(cd "$root" && "$TVARO_LUPDATE" ${TVARO_LUPDATE_OPTIONS:-} "@$TVARO_I18N_SOURCES" -ts "$work/check.ts") >"$work/lupdate.out" 2>&1 ||
  fail "lupdate: $(cat "$work/lupdate.out")"
grep -q "(0 new and" "$work/lupdate.out" ||
  fail "texts the sources mark are missing from i18n/tvaro_ja.ts (cmake --build BUILD --target update_translations): $(cat "$work/lupdate.out")"
cmp -s "$work/check.ts" "$root/i18n/tvaro_ja.ts" ||
  fail "i18n/tvaro_ja.ts is not as lupdate leaves it (texts gone or changed): $(diff "$root/i18n/tvaro_ja.ts" "$work/check.ts" | head -20)"
python3 - "$root/i18n/tvaro_ja.ts" <<'PY' || fail "a translation is unfinished or loses a placeholder or mnemonic"
import re, sys, xml.etree.ElementTree as E
bad = []
for context in E.parse(sys.argv[1]).getroot().iter('context'):
    name = context.findtext('name')
    for m in context.iter('message'):
        source, tr = m.findtext('source'), m.find('translation')
        text = tr.text or ''
        if tr.get('type') in ('unfinished', 'vanished', 'obsolete') or not text:
            bad.append((name, source, 'unfinished'))
            continue
        # printf's and Qt's placeholders, in their order: the code fills them so.
        placeholder = re.compile(r'%[sd]|%\d')
        if placeholder.findall(source) != placeholder.findall(text):
            bad.append((name, source, 'placeholders'))
        # A mnemonic in the menu's words keeps one in the reader's.
        if ('&' in source.replace('&&', '')) != ('&' in text.replace('&&', '')):
            bad.append((name, source, 'mnemonic'))
for b in bad:
    print('  %s: %r: %s' % b, file=sys.stderr)
sys.exit(1 if bad else 0)
PY
step "done"
