// read_aloud.h -- Read Aloud: each text block the reader is shown, spoken
// through a driver's speech engine; the next Down stops it, and Auto waits
// for it before turning the page. Driver-independent: a driver gives it a
// way to speak, to stop and to tell whether it still speaks, and tells it
// when the speech ended. The engine's reading never calls it; it follows
// reading as a window procedure and through the page's text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

struct SpeechHost {
    // Says utf8 after what was given since the last stop, once the window
    // is idle (the blocks of one step are said as one); 0 where no speech
    // engine could be started, and nothing is said.
    int (*speak)(const std::string& utf8);
    void (*stop)();      // what is said or waits to be said ends now
    int (*speaking)();   // 1 while anything given is still being said
};
extern SpeechHost speechHost;

// Follows the page's text (after startPageText) with Read Aloud on or off;
// nothing is said before it is on.
void startReadAloud(int on);
// Hears no more blocks, and is off (a test's end).
void stopReadAloud();
// View > Read Aloud: on (1) or off (0); off stops what is being said.
void chooseReadAloud(int on);
int readAloudOn();
// 1 once the driver found no speech engine while Read Aloud was on: reading
// goes on silently; turning it on again tries again.
int readAloudFailed();
// The driver's speech ended (said to its end or stopped): Auto, waiting for it, goes on.
void readAloudSpeechEnded();

// Stops the speech at each Down (a key, a click, Auto's own) and at the
// window's end; every message goes on to the next procedure of the chain.
long readAloudWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam);
