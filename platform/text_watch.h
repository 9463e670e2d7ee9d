// text_watch.h -- what every driver (posix/'s shared code for its three,
// and the Win32 one) tells a front end that follows the text on the page: each
// text drawn (not measured) into a context, each timer stopped, each modal
// dialog ended. The engine never sees it; every entry null, as at start,
// tells nothing.
#pragma once

#include "platform/platform.h"

struct TextWatch {
    void (*textDrawn)(HostContext context, const char* text);  // scenario text, NUL-terminated
    void (*timerKilled)(int id);
    void (*dialogEnded)(int templateId);
};
extern TextWatch textWatch;
