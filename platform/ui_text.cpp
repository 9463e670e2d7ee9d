// ui_text.cpp -- the hook the player's own texts pass through.
#include "platform/ui_text.h"

const char* (*uiTextHook)(const char* context, const char* text);

const char* uiText(const char* context, const char* text) {
    if (!uiTextHook || !text || !*text) return text;
    const char* shown = uiTextHook(context, text);
    return shown ? shown : text;
}
