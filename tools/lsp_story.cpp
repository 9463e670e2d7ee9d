// lsp_story.cpp -- labels, symbols and positions of a story's texts as an editor holds them.
#include "tools/lsp_story.h"

#include <cstdint>

namespace {

// Turns a document's UTF-8 text into lines, then scans each line's first bytes for the commands
// that define or use a label, or that make a symbol. Two measures run side by side: byte offsets
// cut the strings, while UTF-16 units are what the results carry for the editor. Labels are
// counted in whole characters, so one may take more than three bytes. No state is kept between
// calls.
const int labelCharacters = 3;
const int symbolKey = 20;         // LSP SymbolKind Key: a label
const int symbolEvent = 24;       // Event: a scene shown by %g
const int symbolClass = 5;        // Class: a scene of the graphic list
const int symbolConstant = 14;    // Constant: a graphic of the list

// The length comes from the lead byte alone and the bytes after it are not examined. Callers must
// therefore allow for a step past the end of a line that stops inside a character.
size_t sequenceBytes(unsigned char b) { return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4; }

// Byte offset of character n (code points) of line from byte from; npos past the end.
size_t advance(const std::string& line, size_t from, int n) {
    size_t at = from;
    for (int k = 0; k < n; ++k) {
        if (at >= line.size()) return std::string::npos;
        at += sequenceBytes(static_cast<unsigned char>(line[at]));
    }
    // Landing exactly on the end is valid: a label may close its line.
    return at <= line.size() ? at : std::string::npos;
}

// A label shorter than three characters, as while it is being typed, adds no mention. For "%t001"
// the label starts at byte 2 and the mention runs from unit 2 to 5.
void addMention(std::vector<LabelMention>& out, const std::string& line, int number, size_t at, int definition) {
    size_t end = advance(line, at, labelCharacters);
    if (end == std::string::npos) return;
    out.push_back(LabelMention{line.substr(at, end - at), number, unitsOf(line, at), unitsOf(line, end), definition});
}

}  // namespace

std::vector<std::string> documentLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF counts as one line break; counting both would put later lines at the wrong
            // number.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // The text after the last break is a line too, even when empty, so an empty document has one
    // line.
    lines.push_back(line);
    return lines;
}

int unitsOf(const std::string& line, size_t bytes) {
    int units = 0;
    for (size_t i = 0; i < bytes && i < line.size();) {
        size_t n = sequenceBytes(static_cast<unsigned char>(line[i]));
        // Four-byte characters lie past U+FFFF and take a surrogate pair in UTF-16, hence two
        // units.
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

size_t byteAtUnits(const std::string& line, int units) {
    size_t i = 0;
    // A position inside a surrogate pair moves on to the end of that character, so the offset
    // never splits it: unit 1 of a four-byte character gives byte 4.
    for (int u = 0; u < units && i < line.size();) {
        size_t n = sequenceBytes(static_cast<unsigned char>(line[i]));
        u += n == 4 ? 2 : 1;
        i += n;
    }
    return i < line.size() ? i : line.size();
}

std::vector<LabelMention> labelMentions(const std::vector<std::string>& lines) {
    std::vector<LabelMention> out;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& l = lines[n];
        int number = static_cast<int>(n);
        if (l.size() < 2 || l[0] != '%') continue;
        if (l[1] == 't') {
            addMention(out, l, number, 2, 1);
        } else if (l.compare(1, 2, "jt") == 0) {
            addMention(out, l, number, 3, 0);
        } else if (l[1] == 'v' && l.size() >= 4) {
            // Two characters stand between the command and its label, so the label starts at byte
            // 4.
            addMention(out, l, number, 4, 0);
        } else if (l[1] == 's' && l.size() >= 4) {
            // The label follows the first comma at or after byte 4; without one the line mentions
            // none.
            size_t comma = l.find(',', 4);
            if (comma != std::string::npos) addMention(out, l, number, comma + 1, 0);
        }
    }
    return out;
}

// The end counts as inside, so a cursor just behind the label still finds it. The pointer refers
// into the caller's vector and lasts only as long as that does.
const LabelMention* mentionAt(const std::vector<LabelMention>& mentions, TextSpot spot) {
    for (const LabelMention& m : mentions)
        if (m.line == spot.line && spot.character >= m.first && spot.character <= m.last) return &m;
    return nullptr;
}

std::vector<StorySymbol> storySymbols(const std::vector<std::string>& lines) {
    std::vector<StorySymbol> out;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& l = lines[n];
        int number = static_cast<int>(n), width = unitsOf(l, l.size());
        bool twoDigits = l.size() >= 3 && l[1] >= '0' && l[1] <= '9' && l[2] >= '0' && l[2] <= '9';
        if (l.size() >= 5 && l[0] == '%' && l[1] == 't') {
            // Five bytes may be fewer than three characters; advance then gives npos and substr
            // takes the rest of the line.
            out.push_back(StorySymbol{"label " + l.substr(2, advance(l, 2, labelCharacters) - 2), symbolKey, number, 0, width});
        } else if (l.size() >= 4 && l[0] == '%' && l[1] == 'g' && l[2] >= '0' && l[2] <= '9' && l[3] >= '0' &&
                   l[3] <= '9') {
            out.push_back(StorySymbol{"scene " + l.substr(2, 2), symbolEvent, number, 0, width});
        } else if (twoDigits && l[0] == '%') {
            out.push_back(StorySymbol{"scene " + l.substr(1, 2), symbolClass, number, 0, width});
        } else if (twoDigits && l[0] == '#') {
            size_t comma = l.find(',');
            // The name lies between byte 4 and the first comma: "#03 sky.bmp,0,0" gives "sky.bmp".
            // Without a comma after byte 4 the symbol is just "graphic 03".
            std::string name = comma != std::string::npos && comma > 4 ? l.substr(4, comma - 4) : std::string();
            out.push_back(StorySymbol{"graphic " + l.substr(1, 2) + (name.empty() ? "" : " " + name), symbolConstant,
                                      number, 0, width});
        }
    }
    return out;
}
