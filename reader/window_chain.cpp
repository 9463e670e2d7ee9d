// window_chain.cpp -- the chain of window procedures the program took.
#include "reader/window_chain.h"

#include "app/main_window.h"

namespace {

WindowProc chain[maxChainLinks];  // the procedures in use, first to last
int chainLength;

}  // namespace

void useChain(const ChainLink* links, int count) {
    chainLength = 0;
    for (int i = 0; i < count && chainLength < maxChainLinks; ++i)
        if (!links[i].inUse || links[i].inUse()) chain[chainLength++] = links[i].procedure;
}

WindowProc chainTop() { return chainLength ? chain[0] : mainWindowProc; }

WindowProc nextProcedure(WindowProc self) {
    for (int i = 0; i + 1 < chainLength; ++i)
        if (chain[i] == self) return chain[i + 1];
    return mainWindowProc;
}
