// pace_hooks.h -- Skip and Auto as a windowed driver hands them to the front
// end, which runs them: what the window tells it (Ctrl, any other key or
// click, the View menu's items, the timer) and what the menu asks back.
#pragma once

// A null entry: the window does nothing there.
struct PaceHooks {
    void (*ctrl)(int down);     // Ctrl went down (1) or up (0) in the window
    void (*readerInput)();      // any other key or a click in the window
    void (*toggleSkip)();       // View > Skip
    void (*toggleAuto)();       // View > Auto and the A key
    void (*timerFired)();       // the one-shot timer came round
    int (*mode)();              // 0 off, 1 skipping, 2 turning pages: the menu's checks
    void (*settings)(int skipUnread, int autoSpeed);  // View > Skip Unread Text, View > Auto Speed
    void (*toggleSkipToChoice)();  // View > Skip to Next Choice; mode() then returns 3
    void (*skipSpeed)(int pagesPerSecond);  // View > Skip Speed: 5 to 60, or 0 as fast as drawing allows
};
