// ui_text.h -- the player's own words (its menus, dialogs, messages and
// --help) in the reader's language; the engine's captions never pass here.
#pragma once

// Marks a literal as one of the player's own texts for the translation
// files (i18n/); it is the literal itself.
#define UI_TEXT(context, text) text

// The text in the reader's language, through the hook a window driver
// sets; without one (the headless player, the tools) the English text itself.
const char* uiText(const char* context, const char* text);

extern const char* (*uiTextHook)(const char* context, const char* text);
