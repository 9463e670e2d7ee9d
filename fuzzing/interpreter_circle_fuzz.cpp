// interpreter_circle_fuzz.cpp -- fuzzes the interpreter on large scripts that
// go round: a few input bytes describe a block of lines (labels, jumps by
// label, slot and choice, text, waits, page ends, scenes and the graphic
// mode), which is written out several times beside up to 4 MB of padding
// lines; then keys are pressed, Up, Down and Space among them. Every key
// must return: a step that goes round for ever, or for seconds a key, ends
// as the fuzzer's timeout.
//
// Input:
//   byte 0   lines in the block, 1 + b % 32
//   byte 1   times the block is written, 1 + b % 16
//   byte 2   padding: b x 16 KiB of lines "a" (at most 4 MB)
//   byte 3   where the padding lies: b % 4 is 0 before the blocks, 1 after
//            them, 2 inside the first block after its first half, 3 half
//            before and half after
//   then two bytes a line, its kind and its argument (lineKinds below);
//   then the keys, as the interpreter target reads them, at most maxKeys.
// Bytes missing at the end count as 0.
#include <algorithm>
#include <string>

#include "fuzzing/fuzz_engine.h"
#include "app/startup.h"
#include "platform/headless/headless_driver.h"
#include "testing/engine_run.h"

namespace {

const int headerBytes = 4;
const int maxBlockLines = 32;
const int maxRepeats = 16;
const size_t paddingUnit = 16 * 1024;  // 255 of them: a script of about 4 MB
const char paddingLine[] = "a\r\n";
const size_t paddingLineBytes = sizeof paddingLine - 1;
// Few keys: on a big script one key may read thousands of lines.
const size_t maxKeys = 32;

// The label names lines use; no seed defines "zzz", so a jump to it
// searches the whole script.
const char* const labels[] = {"abc", "def", "nxt", "cir", "ci2", "zzz"};
const int labelCount = sizeof labels / sizeof labels[0];

const char* const texts[] = {
    "hello", "world", "page one", "page two", "text A", "circle", "round",
    "\x95\x5c\x8e\xa6",  // two characters in code page 932, the first ending in a backslash byte
};
const int textCount = sizeof texts / sizeof texts[0];

std::string digit(int value) { return std::string(1, static_cast<char>('0' + value)); }

// The kinds of line; lineOf makes each from its argument a.
enum LineKind { labelLine, labelJump, slotJump, slotSet, choiceSet, choiceJump, textLine, waitLine, pageLine,
                sceneLine, modeLine, kindCount };

std::string lineOf(int kind, int a) {
    const std::string label = labels[a % labelCount];
    switch (kind) {
        case labelLine: return "%t" + label;                             // %tabc
        case labelJump: return "%jt" + label;                            // %jtabc
        case slotJump: return "%jv" + digit(a % 10);                     // %jv0
        case slotSet: return "%v" + digit(a / labelCount % 10) + " " + label;  // %v0 abc
        case choiceSet:  // %s0 hello,abc: label, then slot, then text from the argument
            return "%s" + digit(a / labelCount % 4) + " " + texts[a / (labelCount * 4) % textCount] + "," + label;
        case choiceJump: return "%js" + digit(1 + a % 3);                // %js1 to %js3
        case textLine: return a < 0xF0 ? texts[a % textCount] : std::string(300, 'x');  // a long line wraps
        case waitLine: return "%w";
        case pageLine: return "%n";
        case sceneLine: return "%g0" + digit(a % 5);                     // scenes 0 to 4, 4 has no slots
        case modeLine: return "%mg" + digit(a % 2);
    }
    return "";
}

// The longest padding, made once: the input takes whole lines of it.
const std::string& paddingLines() {
    static std::string lines;
    if (lines.empty()) {
        const size_t longest = (255 * paddingUnit + paddingLineBytes - 1) / paddingLineBytes * paddingLineBytes;
        lines = paddingLine;
        while (lines.size() < longest) lines += lines.substr(0, std::min(lines.size(), longest - lines.size()));
    }
    return lines;
}

// The padding's lines from line first, count of them.
void appendPadding(std::string& script, size_t first, size_t count) {
    script.append(paddingLines(), first * paddingLineBytes, count * paddingLineBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto at = [&](size_t i) { return i < size ? data[i] : 0; };
    fuzzResetEngine();
    const int lines = 1 + at(0) % maxBlockLines, repeats = 1 + at(1) % maxRepeats, where = at(3) % 4;
    const size_t padLines = (at(2) * paddingUnit + paddingLineBytes - 1) / paddingLineBytes, half = padLines / 2;

    std::string firstHalf, secondHalf;
    for (int i = 0; i < lines; ++i) {
        size_t d = headerBytes + 2 * static_cast<size_t>(i);
        (i < lines / 2 ? firstHalf : secondHalf) += lineOf(at(d) % kindCount, at(d + 1)) + "\r\n";
    }
    const std::string block = firstHalf + secondHalf;
    std::string script;
    if (where == 0) appendPadding(script, 0, padLines);
    if (where == 3) appendPadding(script, 0, half);
    script += firstHalf;
    if (where == 2) appendPadding(script, 0, padLines);
    script += secondHalf;
    for (int r = 1; r < repeats; ++r) script += block;
    if (where == 1) appendPadding(script, 0, padLines);
    if (where == 3) appendPadding(script, half, padLines - half);

    size_t keysFrom = headerBytes + 2 * static_cast<size_t>(lines);
    std::string keys;
    if (keysFrom < size) keys = fuzzKeys(std::string(reinterpret_cast<const char*>(data) + keysFrom, size - keysFrom), maxKeys);

    fuzzReadScript(script, keys);
    // Keys stop only when the program ends; each of the others came back.
    fuzzCheck(headlessRecord.quitPosted || headlessRecord.keysDelivered == static_cast<int>(keys.size()),
              "every key is taken and returns");
    return 0;
}
