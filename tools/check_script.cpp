// check_script.cpp -- a script judged line by line as the interpreter reads it, then read along every way the reader can take.
//
// Sections: LINES, ENCODING, LABELS, COMMANDS, READING, ENTRY.
//
// The line by line checks are the interpreter's own tests (script/
// interpreter.cpp): a line ends at CR LF only, "\n" is one byte, operands
// stand at fixed positions and are not tested to be digits, a command too
// short for its positions is passed over, a jump takes the first "%t" and
// label anywhere in the script, and a label defined nowhere leaves reading
// where it is. The reading then follows every way from the start (text,
// jumps, each button of a choice, label slots, restarts) with the text
// window, the font height and the line position, and measures each text
// line with the host's fonts as the player draws it.
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/check_parts.h"

namespace {

const size_t maxLineBytes = 998;      // the interpreter's line buffer, two NULs behind
const size_t maxChoiceBytes = 254;    // a choice text is cut there
const int lineOffsetCeiling = 1 << 24;
const int statesPerLine = 4;          // ways through one line that are followed apart
const int slotCount = 10;             // label slots of %v and %jv
// The face every text block is drawn in: "ＭＳ Ｐゴシック" in code page 932.
const char textBlockFace[] = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";

// ---------------------------------------------------------------- LINES

struct Line {
    size_t start, end;  // the bytes before its CR LF
    std::string text;   // as the interpreter keeps it: escapes replaced, 998 bytes at most
};

// What the reading needs of a command line, found by the line checks.
enum LineKind {
    plainText,    // drawn (text, or a %j line drawn as text)
    emptyLine,
    textArea,     // %d with its fields
    fontSize,     // %f two digits
    choiceSet,    // %s
    slotSet,      // %v
    choiceOpen,   // %js
    labelJump,    // %jt
    slotJump,     // %jv
    pageEnd,      // %n
    restart,      // %z
    labelLine,    // %t: jumps land behind it
    noEffect,     // everything else
};

struct LineFacts {
    LineKind kind;
    int value;          // %d: unused; %f: height; %s, %v: number; %js: last choice; %jv: slot
    int area[4];        // %d
    uint32_t label;     // %s, %v, %jt: the label's three bytes
    int labelKnown;     // 1: label has a definition the jump reaches
    int target;         // line the jump goes on at; -1: runs on (undefined)
    int hasText;        // %s: the choice text is not empty
};

struct Script {
    const ScriptSetting* setting;
    const uint8_t* bytes;
    size_t size;
    TextPositions positions;
    std::vector<Line> lines;
    std::vector<LineFacts> facts;
    std::unordered_map<uint32_t, size_t> firstMark;   // label -> offset of its first "%t"
    std::unordered_map<uint32_t, int> definitions;    // label -> first line defining it
    std::vector<uint32_t> slotLabels[slotCount];  // every label a %v puts into each slot
    CheckList* list;
    int utf8;
};

void splitLines(Script& s) {
    size_t pos = 0;
    while (pos < s.size) {
        Line line;
        line.start = pos;
        size_t end = pos;
        for (;;) {
            const void* cr = std::memchr(s.bytes + end, '\r', s.size - end);
            if (!cr) {
                end = s.size;
                pos = s.size;
                break;
            }
            end = static_cast<const uint8_t*>(cr) - s.bytes;
            if (end + 1 < s.size && s.bytes[end + 1] == '\n') {
                pos = end + 2;
                break;
            }
            ++end;
        }
        line.end = end;
        s.lines.push_back(line);
    }
}

// The line as the interpreter's buffer holds it.
void lineText(const Script& s, Line& line) {
    line.text.clear();
    const uint8_t* b = s.bytes;
    for (size_t i = line.start; i < line.end && line.text.size() < maxLineBytes; ++i) {
        if (b[i] == '\\' && i + 1 < s.size && b[i + 1] == 'n') {
            line.text.push_back('\n');
            ++i;
        } else {
            line.text.push_back(static_cast<char>(b[i]));
        }
    }
}

// Offset in the file of position at of a line's text.
size_t sourceOffset(const Script& s, const Line& line, size_t at) {
    size_t i = line.start;
    for (size_t k = 0; k < at && i < line.end; ++k)
        i += s.bytes[i] == '\\' && i + 1 < s.size && s.bytes[i + 1] == 'n' ? 2 : 1;
    return i;
}

void report(Script& s, size_t offset, bool error, const std::string& message) {
    int line, column;
    positionOf(s.positions, offset, line, column);
    addDiagnostic(*s.list, s.setting->file, line, column, error, message);
}

void reportAt(Script& s, int lineIndex, size_t at, bool error, const std::string& message) {
    const Line& line = s.lines[lineIndex];
    report(s, sourceOffset(s, line, at), error, message);
}

int editorLine(const Script& s, size_t offset) {
    int line, column;
    positionOf(s.positions, offset, line, column);
    return line;
}

std::string labelText(uint32_t label) {
    uint8_t bytes[3] = {static_cast<uint8_t>(label >> 16), static_cast<uint8_t>(label >> 8),
                        static_cast<uint8_t>(label)};
    return quoted(bytes, 3);
}

uint32_t labelAt(const std::string& text, size_t at) {
    return static_cast<uint8_t>(text[at]) << 16 | static_cast<uint8_t>(text[at + 1]) << 8 |
           static_cast<uint8_t>(text[at + 2]);
}

const uint32_t blankLabel = 0x202020;  // what the reset leaves in every label

// ---------------------------------------------------------------- ENCODING

// Line ends other than CR LF. A script without any CR LF is one line to
// the player: one error says so, and 0 stops the line checks.
int checkLineEnds(Script& s) {
    size_t crlf = 0, first = s.size;
    int firstIsLf = 0;
    for (size_t i = 0; i < s.size; ++i) {
        uint8_t b = s.bytes[i];
        if (b == '\r' && i + 1 < s.size && s.bytes[i + 1] == '\n') {
            ++crlf;
            ++i;
        } else if ((b == '\n' || b == '\r') && first == s.size) {
            first = i;
            firstIsLf = b == '\n';
        }
    }
    if (first == s.size) return 1;
    if (crlf == 0) {
        report(s, first, true,
               std::string("the line ends are ") + (firstIsLf ? "LF" : "CR") +
                   " alone: the player ends a line at CR LF only and reads the whole script as one line; save it "
                   "with CR LF line ends");
        return 0;
    }
    for (size_t i = 0; i < s.size; ++i) {
        uint8_t b = s.bytes[i];
        if (b == '\r' && i + 1 < s.size && s.bytes[i + 1] == '\n') ++i;
        else if (b == '\n') report(s, i, true, "a line ends in LF without CR: the player joins the next line to this one");
        else if (b == '\r') report(s, i, true, "a CR without LF: the player does not end the line here");
    }
    return 1;
}

void checkEncoding(Script& s, const Line& line) {
    for (size_t i = line.start; i < line.end;) {
        size_t next;
        int bad = badShiftJisAt(s.bytes, line.end, i, next);
        if (bad) {
            char hex[16];
            if (bad == 2) std::snprintf(hex, sizeof hex, "0x%02X 0x%02X", s.bytes[i], s.bytes[i + 1]);
            else std::snprintf(hex, sizeof hex, "0x%02X", s.bytes[i]);
            report(s, i, true, std::string(bad == 2 ? "the bytes " : "the byte ") + hex +
                                   (bad == 2 ? " are" : " is") +
                                   " no Shift-JIS character: the player shows an unknown glyph");
            return;
        }
        if (s.bytes[i] == 0) {
            report(s, i, true, "a NUL byte: the player's line ends here and the rest of it is not shown");
            return;
        }
        // The escape test knows no double-byte characters: a second byte
        // 0x5C ("\") followed by "n" is a line break.
        if (next == i + 2 && s.bytes[i + 1] == '\\' && next < line.end && s.bytes[next] == 'n') {
            report(s, i, true, quoted(s.bytes + i, 2) +
                                   " followed by 'n': the player reads its second byte and the n as a line break "
                                   "(\\n) and shows the character broken");
            return;
        }
        i = next;
    }
}

// ---------------------------------------------------------------- LABELS

// Every "%t" with three bytes behind it, as the jump's search finds them:
// anywhere, the first one of each label wins.
void findMarks(Script& s) {
    for (size_t i = 0; i + 5 <= s.size; ++i) {
        const void* next = std::memchr(s.bytes + i, '%', s.size - 4 - i);
        if (!next) break;
        i = static_cast<const uint8_t*>(next) - s.bytes;
        if (s.bytes[i + 1] != 't') continue;
        uint32_t label = s.bytes[i + 2] << 16 | s.bytes[i + 3] << 8 | s.bytes[i + 4];
        s.firstMark.emplace(label, i);
    }
}

int lineOfOffset(const Script& s, size_t offset) {
    size_t lo = 0, hi = s.lines.size();
    while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        if (s.lines[mid].start <= offset) lo = mid;
        else hi = mid;
    }
    return static_cast<int>(lo);
}

// Resolves a jump to label from line index: where reading goes on, or -1
// with a diagnostic when the label is defined nowhere or the jump lands
// inside a line.
// what says what the player does instead of an undefined label's jump.
int resolveJump(Script& s, int index, size_t labelAt, uint32_t label, const char* what) {
    auto found = s.firstMark.find(label);
    if (found == s.firstMark.end()) {
        reportAt(s, index, labelAt, true, "label " + labelText(label) + " is not defined: " + what);
        return -1;
    }
    size_t mark = found->second;
    int line = lineOfOffset(s, mark);
    if (s.lines[line].start == mark && s.lines[line].end == mark + 5)
        return line + 1 < static_cast<int>(s.lines.size()) ? line + 1 : static_cast<int>(s.lines.size());
    // Reading goes on in the middle of a line; a definition with more on
    // its line says so where it stands.
    if (s.lines[line].start != mark)
        reportAt(s, index, labelAt, true,
                 "the jump to label " + labelText(label) + " lands inside line " +
                     std::to_string(editorLine(s, mark)) + ", where '%t' and the label stand in the text: a jump "
                     "takes the first of them in the script");
    return line + 1;
}

// ---------------------------------------------------------------- COMMANDS

int isDigit(char c) { return c >= '0' && c <= '9'; }
int isHex(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

std::string commandName(const std::string& text) { return quoted(text.substr(0, text.size() < 3 ? text.size() : 3)); }

void passedOver(Script& s, int index, const std::string& why) {
    reportAt(s, index, 0, true, "passed over: " + why);
}

// Fields of fixed width that are not digits; the player reads each byte
// minus "0" all the same.
void checkDigits(Script& s, int index, const std::string& text, size_t at, int digits, const char* what,
                 const char* form) {
    int value = 0, allDigits = 1;
    for (int k = 0; k < digits; ++k) {
        value = value * 10 + (text[at + k] - '0');
        allDigits &= isDigit(text[at + k]);
    }
    if (!allDigits)
        reportAt(s, index, at, true,
                 std::string(what) + " " + quoted(text.substr(at, digits)) + " is not " + form +
                     ": the player reads it as " + std::to_string(value));
}

// %fc, %bc, %gc: six hex digits at 4-6 and 9-11.
void checkColours(Script& s, int index, const std::string& text) {
    if (text.size() < 12) {
        passedOver(s, index, commandName(text) + " needs hex digits at positions 4-6 and 9-11 (12 bytes); the line "
                             "has " + std::to_string(text.size()));
        return;
    }
    for (size_t at : {4, 5, 6, 9, 10, 11})
        if (!isHex(text[at])) {
            reportAt(s, index, at, true,
                     quoted(text.substr(at, 1)) + " at position " + std::to_string(at) +
                         " is not a hex digit: the player reads it as 0");
            return;
        }
}

void checkLabelDefinition(Script& s, int index, const std::string& text) {
    if (text.size() < 5) {
        reportAt(s, index, 0, false, "a label is three bytes after %t: this line defines none");
        return;
    }
    uint32_t label = labelAt(text, 2);
    size_t mark = s.lines[index].start;
    auto found = s.firstMark.find(label);
    auto defined = s.definitions.find(label);
    if (defined != s.definitions.end()) {
        reportAt(s, index, 2, true,
                 "label " + labelText(label) + " is defined again: every jump reaches the first definition, at line " +
                     std::to_string(editorLine(s, s.lines[defined->second].start)));
        return;
    }
    s.definitions.emplace(label, index);
    if (text.size() > 5 && found != s.firstMark.end() && found->second == mark) {
        size_t landing = mark + 7;
        const Line& line = s.lines[index];
        std::string rest = landing < line.end ? std::string(s.bytes + landing, s.bytes + line.end) : std::string();
        reportAt(s, index, 5, true,
                 "more follows the label on its line: a jump to " + labelText(label) +
                     " goes on two bytes behind the label, and the player reads " + quoted(rest) + " as a line");
    }
}

void checkChoiceSet(Script& s, int index, const std::string& text, LineFacts& f) {
    if (text.size() < 3 || text[2] < '0' || text[2] > '3') {
        passedOver(s, index, "%s needs a choice number 0-3 at position 2");
        return;
    }
    size_t comma = text.size() > 4 ? text.find(',', 4) : std::string::npos;
    if (text.size() < 5 || comma == std::string::npos) {
        passedOver(s, index, "%s needs a comma after the choice text (%sN TEXT,LBL)");
        return;
    }
    if (text.size() - comma < 4) {
        passedOver(s, index, "%s needs the three bytes of a label after its comma");
        return;
    }
    if (comma - 4 > maxChoiceBytes)
        reportAt(s, index, 4 + maxChoiceBytes, false,
                 "the choice text is " + std::to_string(comma - 4) + " bytes: the player keeps " +
                     std::to_string(maxChoiceBytes) + " and drops the rest");
    f.kind = choiceSet;
    f.value = text[2] - '0';
    f.label = labelAt(text, comma + 1);
    f.hasText = comma > 4;
    if (text.size() - comma > 4)
        reportAt(s, index, comma + 4, false,
                 "only the three bytes " + labelText(f.label) + " after the comma are the label; " +
                     quoted(text.substr(comma + 4)) + " is not read");
    f.target = resolveJump(s, index, comma + 1, f.label, "pressing this choice, reading runs on after the %js");
}

void checkJump(Script& s, int index, const std::string& text, LineFacts& f) {
    char form = text.size() > 2 ? text[2] : 0;
    if (form == 's') {
        if (text.size() < 4 || text[3] < '1' || text[3] > '3') {
            passedOver(s, index, "%js needs 1, 2 or 3 at position 3 (the last of choices 0-3 shown)");
            return;
        }
        f.kind = choiceOpen;
        f.value = text[3] - '0';
    } else if (form == 't') {
        if (text.size() < 6) {
            passedOver(s, index, "%jt needs a label of three bytes at positions 3-5");
            return;
        }
        f.kind = labelJump;
        f.label = labelAt(text, 3);
        f.target = resolveJump(s, index, 3, f.label, "the player does not jump and reading runs on");
    } else if (form == 'v') {
        if (text.size() < 4 || !isDigit(text[3])) {
            passedOver(s, index, "%jv needs a slot digit 0-9 at position 3");
            return;
        }
        f.kind = slotJump;
        f.value = text[3] - '0';
        if (s.slotLabels[f.value].empty())
            reportAt(s, index, 3, true,
                     "no %v" + std::to_string(f.value) + " sets slot " + std::to_string(f.value) +
                         ": its label is blank and the jump does nothing");
    } else {
        reportAt(s, index, 0, true, commandName(text) + " is no command: the player draws the line as text");
        f.kind = plainText;
    }
}

// Letters of the commands, for the hint at an upper-case one.
const char knownLetters[] = "tdfbgmsvjwnza";

void checkCommand(Script& s, int index, LineFacts& f) {
    const std::string& text = s.lines[index].text;
    // The line as the interpreter sees it ends at its first NUL.
    std::string t = text.substr(0, std::strlen(text.c_str()));
    char letter = t.size() > 1 ? t[1] : 0;
    char form = t.size() > 2 ? t[2] : 0;
    size_t n = t.size();
    switch (letter) {
    case 't':
        f.kind = labelLine;
        checkLabelDefinition(s, index, t);
        break;
    case 'd':
        if (n < 17) {
            passedOver(s, index, "%d needs four three-digit fields at positions 2-4, 6-8, 10-12 and 14-16 (17 bytes); "
                                 "the line has " + std::to_string(n));
            break;
        }
        {
            static const char* const names[] = {"the left", "the top", "the width", "the height"};
            for (int k = 0; k < 4; ++k) {
                checkDigits(s, index, t, 2 + 4 * k, 3, names[k], "three digits");
                size_t at = 2 + 4 * k;
                f.area[k] = 100 * (t[at] - '0') + 10 * (t[at + 1] - '0') + (t[at + 2] - '0');
            }
            f.kind = textArea;
            const ScriptSetting& set = *s.setting;
            if (f.area[2] <= 0 || f.area[3] <= 0)
                reportAt(s, index, 0, false, "the text window has no width or no height: no text shows in it");
            else if (set.width > 0 && (f.area[0] + f.area[2] > set.width || f.area[1] + f.area[3] > set.height))
                reportAt(s, index, 0, false,
                         "the text window reaches past the " + std::to_string(set.width) + " x " +
                             std::to_string(set.height) + " display area: text there is not seen");
        }
        break;
    case 'f':
        if (form == 'c') {
            checkColours(s, index, t);
        } else if (n < 4) {
            passedOver(s, index, "%f needs a two-digit height at positions 2-3");
        } else {
            int height = 10 * (t[2] - '0') + (t[3] - '0');
            if (height < 0 || height > 255) {
                passedOver(s, index, "%f " + quoted(t.substr(2, 2)) + " is not two digits and reads as height " +
                                         std::to_string(height) + ", which the player does not take");
                break;
            }
            checkDigits(s, index, t, 2, 2, "the height", "two digits");
            f.kind = fontSize;
            f.value = height;
        }
        break;
    case 'b':
        if (form == 'c') checkColours(s, index, t);
        else reportAt(s, index, 0, true, "unknown command " + commandName(t) + ": the player passes the line over");
        break;
    case 'g':
        if (form == 'c') {
            checkColours(s, index, t);
        } else if (n < 4) {
            passedOver(s, index, "%g needs a two-digit scene number at positions 2-3");
        } else {
            checkDigits(s, index, t, 2, 2, "the scene number", "two digits");
            int scene = 10 * (t[2] - '0') + (t[3] - '0');
            const ScriptSetting& set = *s.setting;
            if (scene >= 1 && scene < sceneCount && set.scenesKnown && !set.sceneDefined[scene])
                reportAt(s, index, 2, false,
                         "scene " + std::to_string(scene) +
                             " is not in the graphic list: the player shows the background alone");
        }
        break;
    case 'm':
        if (form != 'g') reportAt(s, index, 0, true, "unknown command " + commandName(t) + ": the player passes the line over");
        else if (n < 4) passedOver(s, index, "%mg needs the mode's digit at position 3");
        else checkDigits(s, index, t, 3, 1, "the graphic mode", "a digit");
        break;
    case 's': checkChoiceSet(s, index, t, f); break;
    case 'v':
        if (n < 7 || !isDigit(t[2])) {
            passedOver(s, index, "%v needs a slot digit at position 2 and a label at positions 4-6 (7 bytes)");
            break;
        }
        f.kind = slotSet;
        f.value = t[2] - '0';
        f.label = labelAt(t, 4);
        f.target = resolveJump(s, index, 4, f.label, "a %jv to this slot does not jump");
        break;
    case 'j': checkJump(s, index, t, f); break;
    case 'w': break;
    case 'n': f.kind = pageEnd; break;
    case 'z': f.kind = restart; break;
    case 'a':
        if (form == 't' || form == 'a' || form == 'v') break;  // remarks
        reportAt(s, index, 0, true, "unknown command " + commandName(t) + ": the player passes the line over");
        break;
    case 0: reportAt(s, index, 0, false, "a '%' alone: the player passes the line over"); break;
    default: {
        std::string hint;
        char lower = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter + 32) : 0;
        if (lower && std::strchr(knownLetters, lower)) hint = std::string(" (commands are lower case: '%") + lower + "')";
        reportAt(s, index, 0, true, "unknown command " + commandName(t) + ": the player passes the line over" + hint);
    }
    }
}

// Slot labels first: a %jv may stand before the %v that sets its slot.
void collectSlots(Script& s) {
    for (const Line& line : s.lines) {
        const std::string& t = line.text;
        if (t.size() >= 7 && t[0] == '%' && t[1] == 'v' && isDigit(t[2])) s.slotLabels[t[2] - '0'].push_back(labelAt(t, 4));
    }
}

void checkLines(Script& s) {
    s.facts.assign(s.lines.size(), LineFacts{noEffect, 0, {0, 0, 0, 0}, 0, 0, -1, 0});
    for (size_t i = 0; i < s.lines.size(); ++i) {
        Line& line = s.lines[i];
        if (!s.utf8) checkEncoding(s, line);
        size_t kept = line.text.size();
        if (kept == maxLineBytes && sourceOffset(s, line, kept) < line.end)
            reportAt(s, static_cast<int>(i), kept, false,
                     "the line is longer than the 998 bytes the player keeps: the rest of it is dropped");
        LineFacts& f = s.facts[i];
        if (line.text.empty() || line.text[0] == 0) f.kind = emptyLine;
        else if (line.text[0] != '%') f.kind = plainText;
        else checkCommand(s, static_cast<int>(i), f);
    }
}

// ---------------------------------------------------------------- READING

struct WayState {
    int lineOffset;
    int area[4];               // left, top, width, height
    int fontHeight;
    uint32_t choiceLabel[4];
    int choiceText;            // bit k: choice k has a text
    bool operator==(const WayState& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

struct Reading {
    std::vector<uint8_t> visits;          // ways followed through each line, up to statesPerLine
    std::vector<std::vector<WayState>> seen;
    std::vector<uint8_t> reported;        // bit 0: text below the window; bits 1-4: a choice's fault
    std::vector<uint64_t> measuredKey;    // font height and width of the last measure of a line
    std::vector<int> measuredHeight;
    int endReached;
};

// The measuring context and a font per font height, made on first use and
// kept for the process: every check measures with the same ones.
struct Measuring {
    HostContext context;
    HostFont fonts[256];
    int lineHeights[256];  // 0: not measured yet
};
Measuring measuring;

HostFont fontFor(int fontHeight) {
    Measuring& r = measuring;
    if (!r.fonts[fontHeight]) {
        LogFont face = {};
        face.height = 4 - fontHeight;  // negative: the character height
        face.charSet = 128;
        face.quality = 2;
        face.pitchAndFamily = 0x31;
        std::memcpy(face.faceName, textBlockFace, sizeof textBlockFace);
        r.fonts[fontHeight] = platCreateFont(&face);
    }
    return r.fonts[fontHeight];
}

int measure(const char* text, int fontHeight, int width) {
    platSelectFont(measuring.context, fontFor(fontHeight));
    Rect rect = {0, 0, width - 1, lineOffsetCeiling};
    return platDrawText(measuring.context, text, &rect, textWordBreak | textMeasureOnly);
}

int lineHeight(int fontHeight) {
    int& h = measuring.lineHeights[fontHeight];
    if (!h) h = measure("A", fontHeight, lineOffsetCeiling);
    return h > 0 ? h : 1;
}

void advance(WayState& w, int pixels) {
    long long next = static_cast<long long>(w.lineOffset) + pixels;
    w.lineOffset = next > lineOffsetCeiling ? lineOffsetCeiling : static_cast<int>(next);
}

// A text line drawn at the way's state: measured, judged against the
// bottom of the text window, and the line position moved on.
void drawLine(Script& s, Reading& r, int index, WayState& w) {
    const std::string& text = s.lines[index].text;
    int width = w.area[2];
    uint64_t key = static_cast<uint64_t>(w.fontHeight) << 32 | static_cast<uint32_t>(width);
    int h;
    if (r.measuredKey[index] == key + 1) {
        h = r.measuredHeight[index];
    } else {
        h = measure(text.c_str(), w.fontHeight, width);
        r.measuredKey[index] = key + 1;
        r.measuredHeight[index] = h;
    }
    long long blockTop = static_cast<long long>(w.area[1]) + w.lineOffset;
    long long bottom = static_cast<long long>(w.area[1]) + w.area[3] - 1;  // rows from here on are clipped
    if (blockTop + h > bottom && h > 0 && !(r.reported[index] & 1) && !s.utf8 && w.area[2] > 0 && w.area[3] > 0) {
        r.reported[index] |= 1;
        int rows = lineHeight(w.fontHeight);
        int lines = h / rows;
        std::string where = "the text window ends at row " + std::to_string(bottom);
        if (blockTop >= bottom) {
            reportAt(s, index, 0, false,
                     "the text runs below the text window and none of it shows: it would start at row " +
                         std::to_string(blockTop) + ", " + where);
        } else {
            long long whole = (bottom - blockTop) / rows;  // lines that fit wholly
            std::string which = lines > 1 ? "from its line " + std::to_string(whole + 1) + " of " +
                                                std::to_string(lines) + " on, "
                                          : "";
            reportAt(s, index, 0, false, "the text runs below the text window: " + which + "it is cut (" + where +
                                             ", the text at row " + std::to_string(blockTop + h) + ")");
        }
    }
    advance(w, h + 4);
}

WayState startState(const ScriptSetting& set, int fontHeight) {
    WayState w;
    std::memset(&w, 0, sizeof w);  // compared whole, padding included
    w.area[2] = set.width;
    w.area[3] = set.height;
    w.fontHeight = fontHeight;
    for (uint32_t& l : w.choiceLabel) l = blankLabel;
    return w;
}

// 1 when this way through the line is new and is to be followed.
int firstVisit(Reading& r, int index, const WayState& w) {
    std::vector<WayState>& seen = r.seen[index];
    for (const WayState& o : seen)
        if (o == w) return 0;
    if (seen.size() >= static_cast<size_t>(statesPerLine)) return 0;
    seen.push_back(w);
    return 1;
}

struct Way {
    int line;
    WayState state;
};

// Follows one way from line until it ends or meets a way already followed;
// the other branches go onto pending.
void followWay(Script& s, Reading& r, Way way, std::vector<Way>& pending) {
    int count = static_cast<int>(s.lines.size());
    int i = way.line;
    WayState w = way.state;
    while (i < count) {
        if (!firstVisit(r, i, w)) return;
        const LineFacts& f = s.facts[i];
        int next = i + 1;
        switch (f.kind) {
        case plainText: drawLine(s, r, i, w); break;
        case emptyLine: advance(w, w.fontHeight + 1); break;
        case textArea: std::memcpy(w.area, f.area, sizeof w.area); break;
        case fontSize: w.fontHeight = f.value; break;
        case choiceSet:
            w.choiceLabel[f.value] = f.label;
            w.choiceText = f.hasText ? w.choiceText | 1 << f.value : w.choiceText & ~(1 << f.value);
            break;
        case slotSet:
            if (f.value < 4) w.choiceText &= ~(1 << f.value);
            break;
        case choiceOpen: {
            WayState after = w;
            after.lineOffset = 0;
            next = -1;
            for (int k = 0; k <= f.value; ++k) {
                int bit = 2 << k;
                if (!(w.choiceText & (1 << k)) && !(r.reported[i] & bit)) {
                    r.reported[i] |= bit;
                    reportAt(s, i, 0, false,
                             "choice " + std::to_string(k) + " has no text here: its button is blank");
                }
                uint32_t label = w.choiceLabel[k];
                int target = -1;
                if (label == blankLabel) {
                    if (!(r.reported[i] & (bit << 4))) {
                        r.reported[i] |= bit << 4;
                        reportAt(s, i, 0, true,
                                 "choice " + std::to_string(k) + " has no label here (no %s" + std::to_string(k) +
                                     " before): pressing it, reading runs on after the %js");
                    }
                } else {
                    auto found = s.firstMark.find(label);
                    if (found != s.firstMark.end()) target = lineOfOffset(s, found->second) + 1;
                }
                if (target < 0) target = i + 1;
                if (next < 0) next = target;
                else pending.push_back(Way{target, after});
            }
            w = after;
            break;
        }
        case labelJump:
            if (f.target >= 0) next = f.target;
            break;
        case slotJump: {
            next = -1;
            for (uint32_t label : s.slotLabels[f.value]) {
                auto found = s.firstMark.find(label);
                int target = found != s.firstMark.end() ? lineOfOffset(s, found->second) + 1 : i + 1;
                if (next < 0) next = target;
                else pending.push_back(Way{target, w});
            }
            if (next < 0) next = i + 1;
            break;
        }
        case pageEnd: w.lineOffset = 0; break;
        case restart: {
            WayState reset = startState(*s.setting, w.fontHeight);
            next = 0;
            w = reset;
            break;
        }
        case labelLine:
        case noEffect: break;
        }
        i = next;
    }
    r.endReached = 1;
}

void checkReading(Script& s) {
    Reading r;
    size_t count = s.lines.size();
    r.visits.assign(count, 0);
    r.seen.assign(count, {});
    r.reported.assign(count, 0);
    r.measuredKey.assign(count, 0);
    r.measuredHeight.assign(count, 0);
    r.endReached = 0;
    if (!measuring.context) measuring.context = platCreateContext();
    if (!measuring.context) return;
    std::vector<Way> pending;
    pending.push_back(Way{0, startState(*s.setting, 12)});
    while (!pending.empty()) {
        Way way = pending.back();
        pending.pop_back();
        followWay(s, r, way, pending);
    }
    // Lines no way reaches: one warning at the start of each stretch of
    // them that holds more than empty lines and labels (a jump lands behind
    // its label's line, never on it).
    for (size_t i = 0; i < count; ++i) {
        if (!r.seen[i].empty()) continue;
        size_t first = i;
        while (i < count && r.seen[i].empty()) ++i;
        size_t shown = first;
        while (shown < i && (s.facts[shown].kind == emptyLine || s.facts[shown].kind == labelLine)) ++shown;
        if (shown == i) continue;
        std::string why;
        if (first > 0) {
            LineKind before = s.facts[first - 1].kind;
            if (before == labelJump || before == slotJump || before == choiceOpen || before == restart)
                why = ": the line before it always jumps away, and no jump comes here";
        }
        reportAt(s, static_cast<int>(shown), 0, false, "unreachable: reading never comes here" + why);
    }
    if (r.endReached) {
        const Line& last = s.lines.back();
        report(s, last.start, true,
               "reading reaches the end of the script without a %z after this line: the reader is left on a page "
               "icon with nothing after it; end the story with %z or a jump");
    }
}

}  // namespace

// ---------------------------------------------------------------- ENTRY

void checkScript(const ScriptSetting& setting, CheckList& list) {
    // Held only while it is checked: a player that checks what it shows
    // keeps no copy of the script.
    Script s;
    s.setting = &setting;
    s.bytes = setting.script;
    s.size = setting.size;
    s.list = &list;
    indexLines(s.bytes, s.size, s.positions);
    if (s.size == 0) {
        addDiagnostic(list, setting.file, 0, 0, true, "the script is empty: the player shows a page icon and nothing else");
        return;
    }
    s.utf8 = looksLikeUtf8(s.bytes, s.size);
    if (s.utf8) {
        size_t first = 0;
        while (first < s.size && s.bytes[first] < 0x80) ++first;
        report(s, first, true,
               "the script is written in UTF-8, not Shift-JIS: the player shows its text garbled; convert the "
               "scenario with tvaro-pack --from-utf8 SRC_DIR OUT_DIR");
    }
    if (!checkLineEnds(s)) return;
    splitLines(s);
    for (Line& line : s.lines) lineText(s, line);
    findMarks(s);
    collectSlots(s);
    checkLines(s);
    checkReading(s);
}
