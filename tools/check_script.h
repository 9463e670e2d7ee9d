// check_script.h -- a script as the checker holds it: its lines as the interpreter reads them and what each one does, shared by the line checks (check_script.cpp) and the reading (check_reading.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/script_language.h"
#include "tools/check_parts.h"

const size_t maxLineBytes = scriptLineBytes;  // the interpreter's line buffer, two NULs behind
const int slotCount = 10;             // label slots of %v and %jv
const uint32_t blankLabel = 0x202020;  // what the reset leaves in every label

// A line is the bytes from its start to its CR LF; lines are kept as
// offsets into the script's bytes, their text made again where it is read.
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
    keyStop,      // %w, and %g with a scene other than 0: the reader presses a key
    noEffect,     // everything else
};

// Kept for every line, so packed: a script of short lines costs a few
// bytes a line beside its own.
struct LineFacts {
    uint8_t kind;       // a LineKind
    uint8_t value;      // %f: height; %s, %v: number; %js: last choice; %jv: slot
    uint8_t hasText;    // %s: the choice text is not empty
    union {
        int16_t area[4];  // %d: three digits each, whatever the bytes are
        struct {
            uint32_t label;  // %s, %v, %jt: the label's three bytes
            int target;      // line the jump goes on at; -1: runs on (undefined)
        };
    };
};
static_assert(sizeof(LineFacts) == 12, "a line's facts stay packed");

struct Script {
    const ScriptSetting* setting;
    const uint8_t* bytes;
    size_t size;
    TextPositions positions;
    // Offset of each line's first byte, and one more: the last line's end + 2,
    // as if a CR LF followed it.
    std::vector<uint32_t> lineStarts;
    std::vector<LineFacts> facts;
    std::unordered_map<uint32_t, size_t> firstMark;   // label -> offset of its first "%t"
    std::unordered_map<uint32_t, int> definitions;    // label -> first line defining it
    std::vector<uint32_t> slotLabels[slotCount];  // every label a %v puts into each slot
    CheckList* list;
    int utf8;
};

inline int lineCount(const Script& s) { return static_cast<int>(s.lineStarts.size()) - 1; }
inline size_t lineStart(const Script& s, int i) { return s.lineStarts[i]; }
inline size_t lineEnd(const Script& s, int i) { return s.lineStarts[i + 1] - 2; }  // the bytes before its CR LF
// Line i's text as the interpreter keeps it (escapes replaced, 998 bytes at
// most) into text.
void lineText(const Script& s, int i, std::string& text);

// A diagnostic at a byte offset of the script, or at position at of a line's text.
void report(Script& s, size_t offset, bool error, const std::string& message);
void reportAt(Script& s, int lineIndex, size_t at, bool error, const std::string& message);
// The line holding the byte at offset.
int lineOfOffset(const Script& s, size_t offset);
// Follows every way the reader can take from the start: text below the text
// window, choices shown without text or label, unreachable lines, and an
// end reached without %z.
void checkReading(Script& s);
