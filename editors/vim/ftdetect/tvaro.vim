" A .qxt, and the .txt files beside one, are tvaro text.
autocmd BufRead,BufNewFile *.qxt setfiletype tvaro
autocmd BufRead,BufNewFile *.txt if !empty(glob(expand('<afile>:p:h') . '/*.qxt')) | set filetype=tvaro | endif
