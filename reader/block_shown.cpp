// block_shown.cpp -- the listeners to the blocks the reader sees.
#include "reader/block_shown.h"

namespace {

BlockListener listeners[maxBlockListeners];  // null: a free slot
int listenerCount;                            // slots in use, from the first

}  // namespace

int listenToBlocksShown(BlockListener listener) {
    for (int i = 0; i < listenerCount; ++i)
        if (listeners[i] == listener) return 1;
    if (!listener || listenerCount >= maxBlockListeners) return 0;
    listeners[listenerCount++] = listener;
    return 1;
}

void stopListeningToBlocksShown(BlockListener listener) {
    for (int i = 0; i < listenerCount; ++i) {
        if (listeners[i] != listener) continue;
        for (int j = i + 1; j < listenerCount; ++j) listeners[j - 1] = listeners[j];
        listeners[--listenerCount] = nullptr;
        return;
    }
}

int blocksHaveListeners() { return listenerCount > 0; }

void blockShown(const std::string& utf8) {
    // A listener may stop listening while it hears: each is taken from a copy.
    BlockListener heard[maxBlockListeners];
    int count = listenerCount;
    for (int i = 0; i < count; ++i) heard[i] = listeners[i];
    for (int i = 0; i < count; ++i) heard[i](utf8);
}
