// panel_text.h -- the reading panel's text as a driver shows it: the page's
// words in order, each in parts with the reading to set over a part.
#pragma once

#include <string>
#include <vector>

struct RubyPart {
    std::string text;  // UTF-8, as written
    std::string ruby;  // hiragana over it; empty: none
};

struct PanelWord {
    std::vector<RubyPart> parts;  // together the word as written
    std::string lookUp;           // its dictionary form; empty for white space and marks
};
