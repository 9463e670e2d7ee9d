// block_shown.h -- each text block as the reader first sees it on the live
// page, told to whoever passes the page's text on (text sharing, and any
// other reader's tool): the same text Copy Text gives for the block, in
// UTF-8. The backlog's pages and the live page redrawn on leaving the
// backlog are no new blocks; a bookmark loaded tells the page it shows.
#pragma once

#include <string>

const int maxBlockListeners = 4;  // text sharing, a reading panel, read aloud, one spare

typedef void (*BlockListener)(const std::string& utf8);

// Adds listener (once); 0 when the table is full.
int listenToBlocksShown(BlockListener listener);
void stopListeningToBlocksShown(BlockListener listener);
// 1 while any listener is there: a block need not be decoded otherwise.
int blocksHaveListeners();

// A new block is on the live page: every listener hears it, in the order added.
void blockShown(const std::string& utf8);
