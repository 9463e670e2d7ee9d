// window_chain_test.cpp -- a program's chain of window procedures: the links
// a run does without are left out, each procedure passes to the one after
// it, and a procedure outside the chain passes straight to the engine.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "reader/window_chain.h"

namespace {

long first(HostWindow, int, uintptr_t, intptr_t) { return 1; }
long second(HostWindow, int, uintptr_t, intptr_t) { return 2; }
long third(HostWindow, int, uintptr_t, intptr_t) { return 3; }
int used() { return 1; }
int unused() { return 0; }

TEST(WindowChain, LeavesOutUnusedLinksAndEndsAtTheEngine) {
    const ChainLink links[] = {{first, nullptr}, {second, unused}, {third, used}, {mainWindowProc, nullptr}};
    useChain(links);
    EXPECT_EQ(chainTop(), first);
    EXPECT_EQ(nextProcedure(first), third);   // second is not in this run's chain
    EXPECT_EQ(nextProcedure(third), mainWindowProc);
    EXPECT_EQ(nextProcedure(second), mainWindowProc);
    // A table whose first link is unused starts at the next.
    const ChainLink later[] = {{first, unused}, {second, nullptr}, {mainWindowProc, nullptr}};
    useChain(later);
    EXPECT_EQ(chainTop(), second);
    EXPECT_EQ(nextProcedure(first), mainWindowProc);
    useChain(nullptr, 0);
    EXPECT_EQ(chainTop(), mainWindowProc);
}

}  // namespace
