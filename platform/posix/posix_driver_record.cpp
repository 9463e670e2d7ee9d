// posix_driver_record.cpp -- the record the headless and browser drivers keep of
// the engine's window requests.
#include "platform/posix/posix_driver_record.h"

namespace {

const size_t recentInvalidationLimit = 64;
const int defaultWidth = 800;   // a new window's outer size until start-up sizes it
const int defaultHeight = 600;

}  // namespace

void recordWindowMade(DriverRecord& r, HostWindow window) {
    r.window = window;
    window->outer = {0, 0, defaultWidth, defaultHeight};
}

void recordQuit(DriverRecord& r, int code) {
    if (r.quitPosted) return;
    r.quitPosted = 1;
    r.quitCode = code;
    r.windowClosed = 1;
}

void recordInvalidation(DriverRecord& r, const Rect* rect) {
    ++r.invalidations;
    r.invalidPending = 1;
    // With 64 held the oldest goes first: after 65 requests the list keeps the 2nd to the 65th,
    // while the counter has risen by 65.
    if (r.recentInvalidations.size() == recentInvalidationLimit)
        r.recentInvalidations.erase(r.recentInvalidations.begin());
    r.recentInvalidations.push_back(rect ? *rect : Rect{0, 0, -1, -1});  // (0,0,-1,-1): everything
}

// Holds one timer: a second call overwrites the id and period of the first, whichever id it
// carries.
void recordTimer(DriverRecord& r, int id, int periodMs) {
    r.timerRunning = 1;
    r.timerId = id;
    r.timerPeriodMs = periodMs;
}

void recordMessage(DriverRecord& r, const char* text, const char* caption) {
    if (r.messages.size() < recordedMessagesKept) r.messages.push_back({caption, text});
    else ++r.messagesDropped;
}

void paintIfDue(DriverRecord& r) {
    HostWindow w = r.window;
    if (w && !w->destroyed && r.invalidPending) {
        // Cleared before the window procedure runs, so an invalidation made while painting stays
        // pending for the next call instead of being lost.
        r.invalidPending = 0;
        platSendMessage(w, msgPaint, 0, 0);
    }
}
