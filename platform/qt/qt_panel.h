// qt_panel.h -- View > Reading Panel on the desktop window: a dock
// below or beside the page with its text as selectable text, readings set
// over the kanji, and a word's dictionary entry where the pointer rests or
// clicks. Its place, its text size and whether it is open are kept between
// runs. The front end hands it the words; it only shows them.
#pragma once

#include <string>
#include <vector>

#include "platform/panel_text.h"

// Set by the front end: told when the panel opens (1) or closes (0).
extern void (*desktopPanelShown)(int open);
// Set by the front end: a word's entry text for its dictionary form.
extern std::string (*desktopPanelEntry)(const std::string& lookUp);
// The page's words in the panel; note, when not empty, above them (what to install).
void desktopShowPanelText(const std::vector<PanelWord>& words, const std::string& note);
// 1 while the panel is shown.
int desktopPanelOpen();
