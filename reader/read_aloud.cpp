// read_aloud.cpp -- the blocks the reader is shown, handed to the driver's
// speech engine as they are drawn.
#include "reader/read_aloud.h"

#include "reader/block_shown.h"
#include "reader/reading_pace.h"
#include "reader/window_chain.h"

SpeechHost speechHost;

namespace {

int on;      // View > Read Aloud is checked
int failed;  // the driver had no speech engine when asked to speak

void sayBlock(const std::string& utf8) {
    // Skip turns pages faster than anything can be said: each Down would
    // cut the speech short before a word of it is heard.
    if (!on || failed || paceMode() == paceSkip || !speechHost.speak || utf8.empty()) return;
    if (!speechHost.speak(utf8)) failed = 1;
}

int speaking() { return on && speechHost.speaking ? speechHost.speaking() : 0; }

}  // namespace

void startReadAloud(int onAtStart) {
    on = onAtStart ? 1 : 0;
    failed = 0;
    listenToBlocksShown(sayBlock);
    paceHost.speaking = speaking;
}

void chooseReadAloud(int chosen) {
    on = chosen ? 1 : 0;
    failed = 0;
    if (!on && speechHost.stop) speechHost.stop();
}

void stopReadAloud() {
    stopListeningToBlocksShown(sayBlock);
    on = 0;
}

int readAloudOn() { return on; }

int readAloudFailed() { return failed; }

void readAloudSpeechEnded() { paceSpeechEnded(); }

long readAloudWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    int downPressed = message == msgKeyDown && static_cast<int>(wParam & 0xFFFF) == keyDown;
    if ((downPressed || message == msgDestroy) && on && speechHost.stop) speechHost.stop();
    return nextProcedure(readAloudWindowProc)(window, message, wParam, lParam);
}
