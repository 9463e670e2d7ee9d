// lsp_story.h -- what the language server reads from a script or graphic list as the editor holds it (UTF-8).
#pragma once

#include <string>
#include <vector>

// A place in a document: line and character from 0, characters as UTF-16 units.
struct TextSpot {
    int line, character;
};

// A label written in a script line: its definition (%t) or a use of it.
struct LabelMention {
    std::string label;  // three characters, UTF-8
    int line;           // from 0
    int first, last;    // UTF-16 units of the label on its line, last exclusive
    int definition;     // 1: the %t line
};

std::vector<std::string> documentLines(const std::string& text);
// UTF-16 units of line up to byte offset bytes.
int unitsOf(const std::string& line, size_t bytes);
// Byte offset of UTF-16 unit units in line (its end when past it).
size_t byteAtUnits(const std::string& line, int units);

// Every label mention of a script.
std::vector<LabelMention> labelMentions(const std::vector<std::string>& lines);
// The mention at spot, or null.
const LabelMention* mentionAt(const std::vector<LabelMention>& mentions, TextSpot spot);

// A symbol of a document: a label, a scene shown, a graphic or a scene of a list.
struct StorySymbol {
    std::string name;
    int kind;  // an LSP SymbolKind
    int line;
    int first, last;  // UTF-16 units
};
std::vector<StorySymbol> storySymbols(const std::vector<std::string>& lines);
