// share_hooks.h -- View > Share Text as a windowed driver hands it to the
// front end, which decides: the menu's two items and what they show.
#pragma once

// A null entry: the item does nothing there.
struct ShareHooks {
    int (*bySocket)(int on);     // View > Share Text > WebSocket; returns what the item shows now
    void (*byClipboard)(int on); // View > Share Text > Clipboard
    int (*socketOn)();           // the items' checks when the menu is made
    int (*clipboardOn)();
};
