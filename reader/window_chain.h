// window_chain.h -- a program's chain of window procedures: the order in
// which each message passes the reader's features on its way to the main
// window's procedure, written once as a table in the program's own file.
#pragma once

#include "platform/platform.h"

// One procedure of a chain; inUse (null: always) is asked once, when the
// chain is taken, so that a feature a run does without is left out of it.
struct ChainLink {
    WindowProc procedure;
    int (*inUse)();
};

const int maxChainLinks = 12;  // the longest chain a program states, with room to grow

// The links in use, in the table's order, become the chain; the last is the
// engine's own procedure. A longer table is a program's mistake: its tail is
// left out.
void useChain(const ChainLink* links, int count);
template <int count>
void useChain(const ChainLink (&links)[count]) {
    static_assert(count <= maxChainLinks, "a chain fits maxChainLinks");
    useChain(links, count);
}
// The first procedure of the chain: the one the main window is made with.
WindowProc chainTop();
// The procedure after self: what self passes its messages to. The main
// window's procedure when self is the last or is not in the chain.
WindowProc nextProcedure(WindowProc self);
