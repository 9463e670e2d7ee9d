// check_script.cpp -- a script judged line by line as the interpreter reads it, then read along every way the reader can take.
//
// Sections: LINES, ENCODING, LABELS, COMMANDS, ENTRY; the reading is in check_reading.cpp.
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
#include "tools/check_script.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>
namespace {

const size_t maxChoiceBytes = maxChoiceTextBytes;  // a choice text is cut there

// The shortest line that holds command c's operands, and where operand k stands.
size_t lineFor(ScriptCommandKind c) { return static_cast<size_t>(scriptCommands[c].minLength); }
size_t at(ScriptCommandKind c, int k) { return static_cast<size_t>(operandPosition(c, k)); }
std::string positions(ScriptCommandKind c, int k) {
    size_t from = at(c, k);
    return std::to_string(from) + "-" + std::to_string(from + scriptCommands[c].operandWidth - 1);
}

// ---------------------------------------------------------------- LINES

// A line ends at the first CR LF behind its start, and the last one at the
// script's end.
size_t nextLineStart(const Script& s, size_t pos) {
    for (size_t end = pos;;) {
        const void* cr = std::memchr(s.bytes + end, '\r', s.size - end);
        if (!cr) return s.size + 2;
        end = static_cast<const uint8_t*>(cr) - s.bytes;
        if (end + 1 < s.size && s.bytes[end + 1] == '\n') return end + 2;
        ++end;
    }
}

// Counted first, so that the starts take no more room than they need.
void splitLines(Script& s) {
    size_t count = 0;
    for (size_t pos = 0; pos < s.size; pos = nextLineStart(s, pos)) ++count;
    s.lineStarts.reserve(count + 1);
    size_t pos = 0;
    while (pos < s.size) {
        s.lineStarts.push_back(static_cast<uint32_t>(pos));
        pos = nextLineStart(s, pos);
    }
    s.lineStarts.push_back(static_cast<uint32_t>(pos));
}

// Offset in the file of position at of a line's text.
size_t sourceOffset(const Script& s, int index, size_t at) {
    size_t i = lineStart(s, index), end = lineEnd(s, index);
    for (size_t k = 0; k < at && i < end; ++k)
        i += s.bytes[i] == '\\' && i + 1 < s.size && s.bytes[i + 1] == 'n' ? 2 : 1;
    return i;
}

}  // namespace

void report(Script& s, size_t offset, bool error, const std::string& message) {
    int line, column;
    positionOf(s.positions, offset, line, column);
    addDiagnostic(*s.list, s.setting->file, line, column, error, message);
}

void reportAt(Script& s, int lineIndex, size_t at, bool error, const std::string& message) {
    report(s, sourceOffset(s, lineIndex, at), error, message);
}

void lineText(const Script& s, int index, std::string& text) {
    text.clear();
    const uint8_t* b = s.bytes;
    size_t end = lineEnd(s, index);
    for (size_t i = lineStart(s, index); i < end && text.size() < maxLineBytes; ++i) {
        if (b[i] == '\\' && i + 1 < s.size && b[i + 1] == 'n') {
            text.push_back('\n');
            ++i;
        } else {
            text.push_back(static_cast<char>(b[i]));
        }
    }
}

namespace {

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

void checkEncoding(Script& s, size_t start, size_t end) {
    // A byte order mark before Shift-JIS text is said once, on its own.
    size_t from = start == 0 && s.size >= 3 && s.bytes[0] == 0xEF && s.bytes[1] == 0xBB && s.bytes[2] == 0xBF ? 3 : start;
    for (size_t i = from; i < end;) {
        size_t next;
        int bad = badShiftJisAt(s.bytes, end, i, next);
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
        if (next == i + 2 && s.bytes[i + 1] == '\\' && next < end && s.bytes[next] == 'n') {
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

}  // namespace

int lineOfOffset(const Script& s, size_t offset) {
    size_t lo = 0, hi = lineCount(s);
    while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        if (lineStart(s, static_cast<int>(mid)) <= offset) lo = mid;
        else hi = mid;
    }
    return static_cast<int>(lo);
}

namespace {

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
    if (lineStart(s, line) == mark && lineEnd(s, line) == mark + 5)
        return line + 1 < lineCount(s) ? line + 1 : lineCount(s);
    // Reading goes on in the middle of a line; a definition with more on
    // its line says so where it stands.
    if (lineStart(s, line) != mark)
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
void checkColours(Script& s, int index, const std::string& text, ScriptCommandKind c) {
    if (text.size() < lineFor(c)) {
        passedOver(s, index, commandName(text) + " needs hex digits at positions " + positions(c, 0) + " and " +
                             positions(c, 1) + " (" + std::to_string(lineFor(c)) + " bytes); the line has " +
                             std::to_string(text.size()));
        return;
    }
    for (int k = 0; k < scriptCommands[c].operands; ++k)
        for (size_t digit = at(c, k); digit < at(c, k) + scriptCommands[c].operandWidth; ++digit)
            if (!isHex(text[digit])) {
                reportAt(s, index, digit, true,
                         quoted(text.substr(digit, 1)) + " at position " + std::to_string(digit) +
                             " is not a hex digit: the player reads it as 0");
                return;
            }
}

void checkLabelDefinition(Script& s, int index, const std::string& text) {
    if (text.size() < lineFor(commandLabel)) {
        reportAt(s, index, 0, false, "a label is three bytes after %t: this line defines none");
        return;
    }
    uint32_t label = labelAt(text, at(commandLabel, 0));
    size_t mark = lineStart(s, index);
    auto found = s.firstMark.find(label);
    auto defined = s.definitions.find(label);
    if (defined != s.definitions.end()) {
        reportAt(s, index, at(commandLabel, 0), true,
                 "label " + labelText(label) + " is defined again: every jump reaches the first definition, at line " +
                     std::to_string(editorLine(s, lineStart(s, defined->second))));
        return;
    }
    s.definitions.emplace(label, index);
    if (text.size() > lineFor(commandLabel) && found != s.firstMark.end() && found->second == mark) {
        size_t landing = mark + labelLineBytes;
        size_t end = lineEnd(s, index);
        std::string rest = landing < end ? std::string(s.bytes + landing, s.bytes + end) : std::string();
        reportAt(s, index, lineFor(commandLabel), true,
                 "more follows the label on its line: a jump to " + labelText(label) +
                     " goes on two bytes behind the label, and the player reads " + quoted(rest) + " as a line");
    }
}

void checkChoiceSet(Script& s, int index, const std::string& text, LineFacts& f) {
    const size_t number = at(commandChoiceSet, 0), from = at(commandChoiceSet, 1);
    if (text.size() <= number || text[number] < '0' || text[number] > lastChoiceDigit) {
        passedOver(s, index, "%s needs a choice number 0-3 at position 2");
        return;
    }
    size_t comma = text.size() > from ? text.find(',', from) : std::string::npos;
    if (text.size() < lineFor(commandChoiceSet) || comma == std::string::npos) {
        passedOver(s, index, "%s needs a comma after the choice text (%sN TEXT,LBL)");
        return;
    }
    const size_t labelEnd = scriptLabelBytes + 1;  // the comma and the label
    if (text.size() - comma < labelEnd) {
        passedOver(s, index, "%s needs the three bytes of a label after its comma");
        return;
    }
    if (comma - from > maxChoiceBytes)
        reportAt(s, index, from + maxChoiceBytes, false,
                 "the choice text is " + std::to_string(comma - from) + " bytes: the player keeps " +
                     std::to_string(maxChoiceBytes) + " and drops the rest");
    f.kind = choiceSet;
    f.value = text[number] - '0';
    f.label = labelAt(text, comma + 1);
    f.hasText = comma > from;
    if (text.size() - comma > labelEnd)
        reportAt(s, index, comma + labelEnd, false,
                 "only the three bytes " + labelText(f.label) + " after the comma are the label; " +
                     quoted(text.substr(comma + labelEnd)) + " is not read");
    f.target = resolveJump(s, index, comma + 1, f.label, "pressing this choice, reading runs on after the %js");
}

void checkJump(Script& s, int index, const std::string& text, LineFacts& f) {
    char form = text.size() > 2 ? text[2] : 0;
    switch (findScriptCommand('j', form)) {
    case commandChoiceOpen: {
        const size_t last = at(commandChoiceOpen, 0);
        if (text.size() < lineFor(commandChoiceOpen) || text[last] < firstChoiceOpenDigit || text[last] > lastChoiceDigit) {
            passedOver(s, index, "%js needs 1, 2 or 3 at position 3 (the last of choices 0-3 shown)");
            return;
        }
        f.kind = choiceOpen;
        f.value = text[last] - '0';
        break;
    }
    case commandLabelJump:
        if (text.size() < lineFor(commandLabelJump)) {
            passedOver(s, index, "%jt needs a label of three bytes at positions " + positions(commandLabelJump, 0));
            return;
        }
        f.kind = labelJump;
        f.label = labelAt(text, at(commandLabelJump, 0));
        f.target = resolveJump(s, index, at(commandLabelJump, 0), f.label, "the player does not jump and reading runs on");
        break;
    case commandSlotJump: {
        const size_t slot = at(commandSlotJump, 0);
        if (text.size() < lineFor(commandSlotJump) || !isDigit(text[slot])) {
            passedOver(s, index, "%jv needs a slot digit 0-9 at position 3");
            return;
        }
        f.kind = slotJump;
        f.value = text[slot] - '0';
        if (s.slotLabels[f.value].empty()) {
            // The slot keeps the blank label it starts with, which a "%t"
            // of three blanks defines.
            auto blank = s.firstMark.find(blankLabel);
            if (blank == s.firstMark.end())
                reportAt(s, index, slot, true,
                         "no %v" + std::to_string(f.value) + " sets slot " + std::to_string(f.value) +
                             ": its label is blank and the jump does nothing");
            else
                reportAt(s, index, slot, false,
                         "no %v" + std::to_string(f.value) + " sets slot " + std::to_string(f.value) +
                             ": its label is blank and the jump goes to the label of three blanks at line " +
                             std::to_string(editorLine(s, blank->second)));
        }
        break;
    }
    default:
        reportAt(s, index, 0, true, commandName(text) + " is no command: the player draws the line as text");
        f.kind = plainText;
    }
}

// Letters of the commands, for the hint at an upper-case one.
const char knownLetters[] = "tdfbgmsvjwnza";

void checkCommand(Script& s, int index, const std::string& text, LineFacts& f) {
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
        if (n < lineFor(commandTextArea)) {
            passedOver(s, index, "%d needs four three-digit fields at positions " + positions(commandTextArea, 0) +
                                     ", " + positions(commandTextArea, 1) + ", " + positions(commandTextArea, 2) +
                                     " and " + positions(commandTextArea, 3) + " (" +
                                     std::to_string(lineFor(commandTextArea)) + " bytes); the line has " +
                                     std::to_string(n));
            break;
        }
        {
            static const char* const names[] = {"the left", "the top", "the width", "the height"};
            static_assert(std::size(names) == 4, "the text window's four fields");
            for (int k = 0; k < scriptCommands[commandTextArea].operands; ++k) {
                size_t field = at(commandTextArea, k);
                checkDigits(s, index, t, field, scriptCommands[commandTextArea].operandWidth, names[k], "three digits");
                f.area[k] = static_cast<int16_t>(100 * (t[field] - '0') + 10 * (t[field + 1] - '0') + (t[field + 2] - '0'));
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
        if (findScriptCommand(letter, form) == commandFontColours) {
            checkColours(s, index, t, commandFontColours);
        } else if (n < lineFor(commandFontHeight)) {
            passedOver(s, index, "%f needs a two-digit height at positions " + positions(commandFontHeight, 0));
        } else {
            const size_t digits = at(commandFontHeight, 0);
            int height = 10 * (t[digits] - '0') + (t[digits + 1] - '0');
            if (height < 0 || height > maxFontHeight) {
                passedOver(s, index, "%f " + quoted(t.substr(digits, 2)) + " is not two digits and reads as height " +
                                         std::to_string(height) + ", which the player does not take");
                break;
            }
            checkDigits(s, index, t, digits, 2, "the height", "two digits");
            f.kind = fontSize;
            f.value = height;
        }
        break;
    case 'b':
        if (findScriptCommand(letter, form) == commandBackgrounds) checkColours(s, index, t, commandBackgrounds);
        else reportAt(s, index, 0, true, "unknown command " + commandName(t) + ": the player passes the line over");
        break;
    case 'g':
        if (findScriptCommand(letter, form) == commandTint) {
            checkColours(s, index, t, commandTint);
        } else if (n < lineFor(commandScene)) {
            passedOver(s, index, "%g needs a two-digit scene number at positions " + positions(commandScene, 0));
        } else {
            const size_t digits = at(commandScene, 0);
            checkDigits(s, index, t, digits, 2, "the scene number", "two digits");
            int scene = 10 * (t[digits] - '0') + (t[digits + 1] - '0');
            if (scene != 0) f.kind = keyStop;
            const ScriptSetting& set = *s.setting;
            if (scene >= 1 && scene < sceneCount && set.scenesKnown && !set.sceneDefined[scene])
                reportAt(s, index, digits, false,
                         "scene " + std::to_string(scene) +
                             " is not in the graphic list: the player shows the background alone");
        }
        break;
    case 'm':
        if (findScriptCommand(letter, form) != commandGraphicMode)
            reportAt(s, index, 0, true, "unknown command " + commandName(t) + ": the player passes the line over");
        else if (n < lineFor(commandGraphicMode)) passedOver(s, index, "%mg needs the mode's digit at position 3");
        else checkDigits(s, index, t, at(commandGraphicMode, 0), 1, "the graphic mode", "a digit");
        break;
    case 's': checkChoiceSet(s, index, t, f); break;
    case 'v':
        if (n < lineFor(commandSlotSet) || !isDigit(t[at(commandSlotSet, 0)])) {
            passedOver(s, index, "%v needs a slot digit at position 2 and a label at positions " +
                                     std::to_string(at(commandSlotSet, 1)) + "-" +
                                     std::to_string(at(commandSlotSet, 1) + scriptLabelBytes - 1) + " (" +
                                     std::to_string(lineFor(commandSlotSet)) + " bytes)");
            break;
        }
        f.kind = slotSet;
        f.value = t[at(commandSlotSet, 0)] - '0';
        f.label = labelAt(t, at(commandSlotSet, 1));
        f.target = resolveJump(s, index, at(commandSlotSet, 1), f.label, "a %jv to this slot does not jump");
        break;
    case 'j': checkJump(s, index, t, f); break;
    case 'w': f.kind = keyStop; break;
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
// Only a line whose bytes begin with "%v" can be one: no escape makes
// either byte.
void collectSlots(Script& s) {
    std::string t;
    for (int i = 0; i < lineCount(s); ++i) {
        size_t start = lineStart(s, i);
        if (lineEnd(s, i) - start < 2 || s.bytes[start] != '%' || s.bytes[start + 1] != 'v') continue;
        lineText(s, i, t);
        if (t.size() >= lineFor(commandSlotSet) && t[0] == '%' && t[1] == 'v' && isDigit(t[at(commandSlotSet, 0)]))
            s.slotLabels[t[at(commandSlotSet, 0)] - '0'].push_back(labelAt(t, at(commandSlotSet, 1)));
    }
}

void checkLines(Script& s) {
    LineFacts blank;
    std::memset(&blank, 0, sizeof blank);
    blank.kind = noEffect;
    blank.target = -1;
    s.facts.assign(lineCount(s), blank);
    std::string text;
    for (int i = 0; i < lineCount(s); ++i) {
        if (!s.utf8) checkEncoding(s, lineStart(s, i), lineEnd(s, i));
        lineText(s, i, text);
        size_t kept = text.size();
        if (kept == maxLineBytes && sourceOffset(s, i, kept) < lineEnd(s, i))
            reportAt(s, i, kept, false,
                     "the line is longer than the 998 bytes the player keeps: the rest of it is dropped");
        LineFacts& f = s.facts[i];
        if (text.empty() || text[0] == 0) f.kind = emptyLine;
        else if (text[0] != '%') f.kind = plainText;
        else checkCommand(s, i, text, f);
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
        // A folder all in UTF-8 is read as it stands: this script's
        // configuration or graphic list is not.
        report(s, first, true,
               "the script is written in UTF-8 but the configuration or the graphic list is not: the player shows "
               "its text garbled; save all three as UTF-8 and the tools and the player read the folder as it "
               "stands (or convert it with tvaro-pack --from-utf8 SRC_DIR OUT_DIR)");
    } else if (s.size >= 3 && s.bytes[0] == 0xEF && s.bytes[1] == 0xBB && s.bytes[2] == 0xBF) {
        report(s, 0, true,
               "the script begins with a UTF-8 byte order mark (EF BB BF) but is written in Shift-JIS: the player "
               "draws those three bytes as text; save it as Shift-JIS without the mark");
    }
    if (!checkLineEnds(s)) return;
    splitLines(s);
    findMarks(s);
    collectSlots(s);
    checkLines(s);
    checkReading(s);
}
