#!/usr/bin/env bash
# tvaro-pack --lsp with a real client: Neovim's built-in one, headless.
# A UTF-8 story with an undefined label behind Japanese text gets exactly
# the checker's diagnostics, at the checker's line and character column;
# mending the line in the buffer, unsaved, clears it; go to definition
# lands on the label, references find every use, hover names the command.
set -euo pipefail
. "$(dirname "$0")/common.sh"
: "${TVARO_PACK:?path of the tvaro-pack binary}"
command -v nvim > /dev/null 2>&1 || skip "nvim is not installed (scripts/install-deps installs neovim)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen TVARO_PACK
fail() { echo "lsp: $*" >&2; exit 1; }

mkdir "$work/story"
printf '海.txt\n絵.txt\n640 240\n' > "$work/story/海.qxt"
printf '#01 sea.bmp,0,0\n%%01 1\n*\n' > "$work/story/絵.txt"
cp "$(dirname "$0")/../data/gfx/sky.bmp" "$work/story/sea.bmp"
# Line 3: the label YYY stands behind two kana, column 8 in characters.
printf '%%g01\n海です。\n%%s0 はい,YYY\n%%s1 いいえ,END\n%%js1\n%%jtEND\n%%tEND\nおしまい\n%%n\n%%z\n' > "$work/story/海.txt"
"$TVARO_PACK" --check --json "$work/story/海.qxt" > "$work/check.json" || true
python3 - "$work/check.json" "$work/story/海.txt" > "$work/want.txt" <<'PY'
import json, os, sys
for d in json.load(open(sys.argv[1])):
    if os.path.samefile(d['file'], sys.argv[2]):
        print('%d:%d:%s:%s' % (d['line'], d['column'], d['severity'], d['message']))
PY
grep -q "^3:8:error:label 'YYY' is not defined" "$work/want.txt" || fail "the checker: $(cat "$work/want.txt")"

cat > "$work/client.lua" <<'LUA'
local out = assert(io.open(os.getenv('LSP_OUT'), 'w'))
local function say(s) out:write(s, '\n') end
local buf = vim.api.nvim_get_current_buf()
local id = vim.lsp.start_client({name = 'tvaro', cmd = {os.getenv('TVARO_PACK'), '--lsp'},
                                 root_dir = vim.fn.expand('%:p:h')})
vim.lsp.buf_attach_client(buf, id)
local function diagnostics()
  local list = {}
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    local line = vim.api.nvim_buf_get_lines(buf, d.lnum, d.lnum + 1, false)[1]
    local _, units = vim.str_utfindex(line, d.col)
    table.insert(list, string.format('%d:%d:%s:%s', d.lnum + 1, units + 1, d.severity == 1 and 'error' or 'warning', d.message))
  end
  table.sort(list)
  return list
end
if not vim.wait(20000, function() return #vim.diagnostic.get(buf) > 0 end, 50) then say('no diagnostics') end
for _, d in ipairs(diagnostics()) do say('diagnostic ' .. d) end
local uri = vim.uri_from_bufnr(buf)
local function ask(method, line, character, extra)
  local params = {textDocument = {uri = uri}, position = {line = line, character = character}}
  for k, v in pairs(extra or {}) do params[k] = v end
  local answers = vim.lsp.buf_request_sync(buf, method, params, 10000) or {}
  for _, a in pairs(answers) do return a.result end
end
local def = ask('textDocument/definition', 5, 4)
if def then say(string.format('definition %d:%d', def.range.start.line, def.range.start.character)) end
local refs = ask('textDocument/references', 6, 3, {context = {includeDeclaration = true}}) or {}
say('references ' .. #refs)
local h = ask('textDocument/hover', 4, 1)
if h then say('hover ' .. h.contents.value) end
-- The mistake mended in the buffer, not saved.
vim.api.nvim_buf_set_lines(buf, 2, 3, false, {'%s0 はい,END'})
local function mentionsYYY()
  for _, d in ipairs(vim.diagnostic.get(buf)) do if d.message:find('YYY') then return true end end
  return false
end
if vim.wait(20000, function() return not mentionsYYY() end, 50) then say('mended') end
out:close()
vim.lsp.stop_client(id)
vim.wait(2000, function() return vim.lsp.get_client_by_id(id) == nil end, 50)
vim.cmd('qa!')
LUA
LSP_OUT="$work/got.txt" timeout 120 nvim --headless -u NONE -i NONE -n --cmd 'set noswapfile' \
  -c "luafile $work/client.lua" "$work/story/海.txt" > "$work/nvim.log" 2>&1 || fail "nvim: $(cat "$work/nvim.log")"

step "diagnostics are exactly the checker's, at its places"
sed -n 's/^diagnostic //p' "$work/got.txt" | sort > "$work/got-diagnostics.txt"
sort "$work/want.txt" > "$work/want-sorted.txt"
diff "$work/want-sorted.txt" "$work/got-diagnostics.txt" || fail "the client's diagnostics differ from the checker's"
step "go to definition, references, hover"
grep -qx "definition 6:2" "$work/got.txt" || fail "definition: $(cat "$work/got.txt")"
grep -qx "references 3" "$work/got.txt" || fail "references: $(cat "$work/got.txt")"
grep -q "^hover \`%js1\`: the choice dialog" "$work/got.txt" || fail "hover: $(cat "$work/got.txt")"
step "the unsaved buffer is what is checked"
grep -qx "mended" "$work/got.txt" || fail "the mended buffer still has diagnostics: $(cat "$work/got.txt")"
step "editors/vim: a story's script is tvaro text, with its syntax"
editors="$(cd "$(dirname "$0")/../../editors" && pwd)"
timeout 60 nvim --headless -u NONE -i NONE -n --cmd "set rtp^=$editors/vim" --cmd 'filetype on' --cmd 'syntax on' \
  -c "redir! > $work/ft.txt | echo &filetype . ' ' . get(b:, 'current_syntax', 'none') | redir END" -c 'qa!' \
  "$work/story/海.txt" > /dev/null 2>&1
grep -qx "tvaro tvaro" "$work/ft.txt" || fail "the filetype and syntax: $(cat "$work/ft.txt")"
python3 -c 'import json, sys; g = json.load(open(sys.argv[1])); assert g["scopeName"] == "source.tvaro" and g["patterns"]' \
  "$editors/textmate/tvaro.tmLanguage.json" || fail "the TextMate grammar does not read as JSON"
step "done"
