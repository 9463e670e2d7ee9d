// lsp.h -- tvaro-pack --lsp: a language server for stories, JSON-RPC over the standard input and output.
//
// What an editor gets: the checker's diagnostics as the author types (on
// open and on each change, once typing pauses; the unsaved text is checked,
// not the file on disk), go to definition and find references of labels
// (%t, %jt, %s..., %v), a hover with a command's meaning, completion of
// command letters and of the labels defined, and document symbols (labels
// and scenes).
//
// Positions: the checker counts columns in characters; an editor's columns
// are UTF-16 units. Every character a story can hold (code page 932) is one
// UTF-16 unit, so they are the same number less one (LSP counts from 0);
// characters past U+FFFF, which no story can hold, count two units.
#pragma once

// Serves until the client sends exit; the exit status is 0 after shutdown, 1 otherwise.
int runLanguageServer();
