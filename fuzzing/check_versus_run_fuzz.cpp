// check_versus_run_fuzz.cpp -- ties the checker's verdict on a script to what
// the player does with it, read by the headless player with each choice
// answered with its first button in one run and its second in another:
// - a scenario the checker finds no error in shows no message box and does
//   not end stuck;
// - what the checker says does not happen does not happen: a command it
//   says is passed over changes nothing (the run with the command's letter
//   made one the player has no command for is the same, key by key, down
//   to the interpreter's state and the pixels), and a jump it says goes nowhere
//   finds no label (an undefined label, a slot no %v sets, a choice without
//   a label).
//
// Input: the script. It is written beside a configuration and a graphic
// list that are themselves clean (two scenes over one small bitmap), so
// that any error the checker names is the script's.
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzing/fuzz_engine.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "platform/headless/headless_driver.h"
#include "render/composition.h"
#include "render/surfaces.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"
#include "script/label_index.h"
#include "script/script_language.h"
#include "testing/bmp_builder.h"
#include "testing/engine_run.h"
#include "tools/check.h"
#include "tools/check_parts.h"
#include "tools/source_form.h"

namespace {

const size_t maxInputBytes = 4096;  // a few pages: the checker and two runs each input
const int downs = 24;                // Down presses of a run, each followed by the choice's answer
const size_t maxLinesMadeInert = 3;  // passed-over commands run again without their letter, per input

// A letter the player has no command for: a line of it is passed over.
constexpr char inertLetter = 'a';
static_assert(findScriptCommand(inertLetter, anyForm) < 0, "no command has the inert letter");

const char cleanGraphicList[] =
    "#01 a.bmp,0,0\r\n"
    "#02 a.bmp,500,200\r\n"
    "%01 1\r\n"
    "%02 2,1\r\n"
    "*\r\n";

std::string writeCleanScenario(const std::string& script) {
    fuzzWriteFile("s.qxt", std::string("s.txt\r\ng.txt\r\n640 240\r\n"));
    fuzzWriteFile("s.txt", script);
    fuzzWriteFile("g.txt", std::string(cleanGraphicList));
    static const std::string smallBmp = bytesText(makeBmp(BmpShape{2, 2, 24}));
    fuzzWriteFile("a.bmp", smallBmp);
    return fuzzScratchDirectory() + "s.qxt";
}

// ---------------------------------------------------------------- CLAIMS

// What the checker says of a line that the run can show.
enum ClaimKind {
    passedOverClaim,      // the command is passed over
    undefinedLabelClaim,  // %jt, %s or %v: its label is defined nowhere
    blankSlotClaim,       // %jv: no %v sets its slot, whose label stays blank
    blankChoiceClaim,     // %js: a choice has no label, so pressing it runs on
};

struct Claim {
    ClaimKind kind;
    size_t lineStart;  // offset of the line in the script
};

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }
bool endsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The kind of an error, by the checker's words for it; false for the
// others. The words around what a message quotes of the script decide, never
// the quote.
bool claimKindOf(const std::string& m, ClaimKind& kind) {
    if (startsWith(m, "passed over: ") || startsWith(m, "unknown command ")) kind = passedOverClaim;
    else if (startsWith(m, "label ") && (endsWith(m, " is not defined: the player does not jump and reading runs on") ||
                                         endsWith(m, " is not defined: pressing this choice, reading runs on after the %js") ||
                                         endsWith(m, " is not defined: a %jv to this slot does not jump")))
        kind = undefinedLabelClaim;
    else if (startsWith(m, "no %v") && endsWith(m, ": its label is blank and the jump does nothing")) kind = blankSlotClaim;
    else if (startsWith(m, "choice ") && m.size() > 8 && m.compare(8, 19, " has no label here ") == 0 &&
             endsWith(m, " before): pressing it, reading runs on after the %js"))
        kind = blankChoiceClaim;
    else return false;
    return true;
}

// The start of the CR LF line holding the byte at offset, as the player splits lines.
size_t playerLineStart(const std::string& script, size_t offset) {
    for (size_t p = offset; p >= 2; --p)
        if (script[p - 2] == '\r' && script[p - 1] == '\n') return p;
    return 0;
}

// Every claim the checker makes of the script, and whether it names any
// error. A place outside the file as it stands (a folder read as UTF-8
// counts columns in characters) makes no claim.
bool checkScript(const std::string& path, const std::string& script, std::vector<Claim>& claims) {
    TextPositions editorLines;
    indexLines(reinterpret_cast<const uint8_t*>(script.data()), script.size(), editorLines);
    bool anyError = false;
    for (const Diagnostic& d : checkScenario(path)) {
        anyError = anyError || d.error;
        ClaimKind kind;
        if (!d.error || d.line < 1 || d.column < 1 || !claimKindOf(d.message, kind)) continue;
        if (d.file.size() < 5 || d.file.compare(d.file.size() - 5, 5, "s.txt") != 0) continue;
        if (static_cast<size_t>(d.line) > editorLines.lineStarts.size()) continue;
        size_t offset = editorLines.lineStarts[d.line - 1] + static_cast<size_t>(d.column) - 1;
        if (offset < script.size()) claims.push_back({kind, playerLineStart(script, offset)});
    }
    return anyError;
}

// The line at offset as the interpreter reads it; reading stays where it was.
void playerLine(size_t offset, char (&line)[lineBufferBytes]) {
    std::memset(line, 0, sizeof line);
    int kept = scriptPos;
    scriptPos = static_cast<int>(offset);
    readScriptLine(line);
    scriptPos = kept;
}

bool isBlankLabel(const char* label) { return std::memcmp(label, "   ", labelBytes) == 0; }

// The jump claims hold in the script the player read: the label each one
// names is found nowhere by the jump's own search.
void checkJumpClaim(const Claim& c, std::vector<int>& blankSlots) {
    char line[lineBufferBytes];
    playerLine(c.lineStart, line);
    fuzzCheck(line[0] == '%', "a claim of the checker is made of a command line");
    const int command = findScriptCommand(line[1], line[2]);
    const char* label = nullptr;
    static const char blank[labelBytes] = {' ', ' ', ' '};
    if (c.kind == undefinedLabelClaim) {
        if (command == commandLabelJump) label = line + operandPosition(commandLabelJump, 0);
        else if (command == commandSlotSet) label = line + operandPosition(commandSlotSet, 1);
        else if (command == commandChoiceSet) {
            const char* comma = std::strchr(line + operandPosition(commandChoiceSet, 1), ',');
            fuzzCheck(comma != nullptr, "a %s whose label the checker names holds a comma");
            label = comma + 1;
        }
        fuzzCheck(label != nullptr, "an undefined label is named on a line that jumps to a label");
    } else if (c.kind == blankSlotClaim) {
        fuzzCheck(command == commandSlotJump, "a slot without a %v is named on a %jv");
        const char slot = *(line + operandPosition(commandSlotJump, 0));
        fuzzCheck(slot >= '0' && slot <= '9', "a %jv the checker follows names a slot");
        blankSlots.push_back(slot - '0');
        label = blank;
    } else {
        fuzzCheck(command == commandChoiceOpen, "a choice without a label is named on a %js");
        label = blank;
    }
    fuzzCheck(findLabel(label) < 0, "a jump the checker says goes nowhere finds its label");
}

// ---------------------------------------------------------------- RUNS

// Where reading stands; text drawn moves the line position, so a Down that
// only draws a line again is no stop.
struct Spot {
    int pos, pages, page, backlog, picture, lineOffset;
    bool operator==(const Spot& o) const {
        return pos == o.pos && pages == o.pages && page == o.page && backlog == o.backlog && picture == o.picture &&
               lineOffset == o.lineOffset;
    }
};
Spot spotNow() { return {scriptPos, pageCount, currentPage, backlogActive, pictureView, textArea.lineOffset}; }

// What a run showed: where reading stood after each key, the message boxes,
// and at the end the interpreter's state and the three surfaces' pixels
// (every effect a command has shows in one of them), hashed.
struct Reading {
    std::vector<Spot> spots;
    std::vector<RecordedMessage> messages;
    std::vector<uint8_t> state;
    bool operator==(const Reading& o) const {
        if (messages.size() != o.messages.size()) return false;
        for (size_t i = 0; i < messages.size(); ++i)
            if (messages[i].caption != o.messages[i].caption || messages[i].text != o.messages[i].text) return false;
        return spots == o.spots && state == o.state;
    }
};

Reading* reading;             // the run's record, while it runs
std::vector<int> blankSlots;  // slots the checker says no %v sets

void afterKey(int) {
    reading->spots.push_back(spotNow());
    for (int slot : blankSlots) fuzzCheck(isBlankLabel(labelSlot[slot]), "a slot the checker says no %v sets stays blank");
}

// Starts the engine on the script; 0 when the player read other bytes than
// the file's (a folder read as UTF-8 and converted), whose offsets the
// checker's places do not name.
bool startOn(const std::string& script) {
    fuzzResetEngine();
    // As the player starts on a story: one written in UTF-8 is read
    // converted, as the checker read it. The files written anew are other
    // files than the ones the check offered.
    const std::string path = writeCleanScenario(script);
    std::vector<Diagnostic> converting;
    offerSourceForm(path, converting);
    startEngine(path);
    fuzzCheck(engineReady == 1, "a scenario of a clean configuration and graphic list starts");
    return scriptSize == static_cast<int>(script.size()) && std::memcmp(scriptData, script.data(), script.size()) == 0;
}

// One reading, every choice answered with answer ('0' or '1'), after
// start-up; what it left is taken when keepState says so.
void readAnswering(char answer, bool keepState, Reading& out) {
    std::string keys;
    for (int i = 0; i < downs; ++i) keys += std::string("D") + answer;
    reading = &out;
    headlessAfterKey = afterKey;
    press(keys.c_str());
    headlessAfterKey = nullptr;
    out.messages = headlessRecord.messages;
    if (!keepState) return;
    saveInterpreter(out.state);
    // The pixels by their hash: a copy of every surface for every run costs
    // more than the run.
    for (const uint8_t* surface : {baseBits, picBuf, textBits})
        if (surface) {
            size_t h = std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(surface), surfaceBytes));
            out.state.insert(out.state.end(), reinterpret_cast<const uint8_t*>(&h), reinterpret_cast<const uint8_t*>(&h + 1));
        }
}

bool isScene(const char* line) {
    return line[0] == '%' && findScriptCommand(line[1], line[2]) == commandScene && !(line[2] == '0' && line[3] == '0');
}

// 1 where reading stands at a stop for a key: on a scene's line (where the
// graphic mode steps on through it), behind one, or behind a %w or a page end.
bool atKeyStop() {
    char line[lineBufferBytes];
    playerLine(static_cast<size_t>(scriptPos), line);
    if (isScene(line)) return true;
    if (scriptPos < 2 || scriptPos > scriptSize) return false;
    // The line read last, in the bytes the player read.
    const std::string_view script(reinterpret_cast<const char*>(scriptData), static_cast<size_t>(scriptSize));
    size_t start = script.rfind('\n', static_cast<size_t>(scriptPos) - 2);
    start = start == std::string::npos ? 0 : start + 1;
    playerLine(start, line);
    if (line[0] != '%') return false;
    const int command = findScriptCommand(line[1], line[2]);
    return command == commandKeyWait || command == commandPageEnd || isScene(line);
}

// The first property, at the end of a reading of a clean script.
void checkCleanReading() {
    fuzzCheck(headlessRecord.messages.empty() && headlessRecord.messagesDropped == 0,
              "a scenario the checker calls clean shows no message box");
    if (headlessRecord.openDialog || scriptPos >= scriptSize) return;
    // Stuck: reading is not at its end, and a Down changes nothing. A circle
    // that holds a stop for a key (a label, a %w or a scene, a jump back)
    // shows the same stop at every Down: the checker lets such a circle
    // pass (a story may end on a page it keeps showing), so a reading that
    // stands at a key stop there is not held against it.
    Spot before = spotNow();
    press("D");
    if (headlessRecord.openDialog || atKeyStop()) return;
    fuzzCheck(!(before == spotNow()), "a scenario the checker calls clean does not end stuck");
}

// A line the checker says is passed over, with its letter made inert, when
// the player would otherwise take it for a command; the script unchanged
// when the table has no command for it already.
std::string madeInert(const std::string& script, size_t lineStart) {
    char line[lineBufferBytes];
    playerLine(lineStart, line);
    fuzzCheck(line[0] == '%', "a command the checker says is passed over stands on a command line");
    const int command = findScriptCommand(line[1], line[2]);
    fuzzCheck(command != commandJumpText && command != commandLabel,
              "a line the checker says is passed over is neither drawn nor a label");
    // An escape before the letter would shift it: such lines stay.
    if (command < 0 || lineStart + 1 >= script.size() || script[lineStart + 1] != line[1]) return script;
    std::string inert = script;
    inert[lineStart + 1] = inertLetter;
    return inert;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > maxInputBytes) return 0;
    std::string script(reinterpret_cast<const char*>(data), size);
    fuzzResetEngine();
    std::vector<Claim> claims;
    bool clean = !checkScript(writeCleanScenario(script), script, claims);
    if (!clean && claims.empty()) return 0;
    blankSlots.clear();
    std::vector<std::string> inertScripts;
    Reading first[2];
    for (int run = 0; run < 2; ++run) {
        // The claims are read once the script is loaded as the player reads it.
        if (startOn(script) && run == 0)
            for (const Claim& c : claims) {
                if (c.kind != passedOverClaim) checkJumpClaim(c, blankSlots);
                else if (inertScripts.size() < maxLinesMadeInert) {
                    std::string inert = madeInert(script, c.lineStart);
                    if (inert != script) inertScripts.push_back(inert);
                }
            }
        // A script with errors is read only for what a run can show of them.
        if (!clean && inertScripts.empty() && blankSlots.empty()) return 0;
        readAnswering(static_cast<char>('0' + run), !inertScripts.empty(), first[run]);
        if (clean) checkCleanReading();
    }
    for (const std::string& inert : inertScripts)
        for (int run = 0; run < 2; ++run) {
            Reading again;
            startOn(inert);
            readAnswering(static_cast<char>('0' + run), true, again);
            fuzzCheck(again == first[run], "a command the checker says is passed over changes nothing in the run");
        }
    return 0;
}
