" Vim syntax for tvaro stories: scripts (text lines and % commands) and
" graphic lists (#NN FILE,X,Y graphics, %SS A,B scenes, * the end).
" Install: copy editors/vim/ into ~/.vim (or ~/.config/nvim); the files of a
" folder with a .qxt are taken as tvaro text by ftdetect/tvaro.vim.
if exists("b:current_syntax")
  finish
endif

" Commands: the letters, then their operands.
syn match tvaroNote      "^%a[tav].*$"
syn match tvaroStop      "^%[wnz]\>.*$"
syn match tvaroLabelDef  "^%t\zs.\{3}"
syn match tvaroJump      "^%j[tv]\zs.*$"
syn match tvaroChoiceBox "^%js[1-3]"
syn match tvaroChoice    "^%s[0-3].\zs[^,]*" nextgroup=tvaroChoiceLbl
syn match tvaroChoiceLbl ",\zs.\{3}" contained
syn match tvaroSlot      "^%v[0-9].\zs.\{3}"
syn match tvaroColour    "^%[fbg]c .\{3}  .\{3}"
syn match tvaroCommand   "^%[a-z]\+[0-9]*"
syn match tvaroBreak     "\\n"
" Graphic lists.
syn match tvaroGraphic   "^#[0-9][0-9] [^,]*,[0-9]*,[0-9]*"
syn match tvaroScene     "^%[0-9][0-9] .*$"
syn match tvaroListEnd   "^\*.*$"
syn match tvaroComment   "^;.*$"

hi def link tvaroNote      Comment
hi def link tvaroComment   Comment
hi def link tvaroStop      Statement
hi def link tvaroLabelDef  Label
hi def link tvaroJump      Identifier
hi def link tvaroChoiceBox Statement
hi def link tvaroChoice    String
hi def link tvaroChoiceLbl Identifier
hi def link tvaroSlot      Identifier
hi def link tvaroColour    Constant
hi def link tvaroCommand   Keyword
hi def link tvaroBreak     Special
hi def link tvaroGraphic   Type
hi def link tvaroScene     Type
hi def link tvaroListEnd   PreProc

let b:current_syntax = "tvaro"
