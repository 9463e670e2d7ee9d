// check_script.h -- a script as the checker holds it: its lines as the interpreter reads them and what each one does, shared by the line checks (check_script.cpp) and the reading (check_reading.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/check_parts.h"

const size_t maxLineBytes = 998;      // the interpreter's line buffer, two NULs behind
const int slotCount = 10;             // label slots of %v and %jv
const uint32_t blankLabel = 0x202020;  // what the reset leaves in every label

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
    keyStop,      // %w, and %g with a scene other than 0: the reader presses a key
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

// A diagnostic at a byte offset of the script, or at position at of a line's text.
void report(Script& s, size_t offset, bool error, const std::string& message);
void reportAt(Script& s, int lineIndex, size_t at, bool error, const std::string& message);
// The line holding the byte at offset.
int lineOfOffset(const Script& s, size_t offset);
// Follows every way the reader can take from the start: text below the text
// window, choices shown without text or label, unreachable lines, and an
// end reached without %z.
void checkReading(Script& s);
