// interpreter.h -- the script reader and command dispatcher.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "scenario/state_bytes.h"
#include "script/interpreter_reset.h"

enum StepResult { scriptReset = 0, keyWait = 1, pageEnd = 2, sceneChange = 3 };

struct TextArea {
    int left, top, width, height;  // where text is drawn, surface pixels
    int lineOffset;                // how far below top the next block starts
};

const int lineBufferBytes = 1000;  // 998 bytes of line and two NULs
const int choiceCount = 4;
const int choiceTextBytes = 256;
const int labelBytes = 3;
const int labelSlotCount = 10;

// The interpreter's state: where reading stands in the script and what the
// script has set up for the page being read. A bookmark keeps all of it.
struct InterpreterState {
    int scriptPos;      // offset of the next line in scriptData
    int replaying;      // 1 while the backlog rebuilds a page
    int clearPending;   // the next step clears the text surface first
    int recordPending;  // the next step records a new page
    int stepRunsOn;     // the next step goes on the way the last one took: the reader saw no stop between
    TextArea textArea;  // where the next block of text goes
    int currentScene;   // scene last shown by %g
    char choiceText[choiceCount][choiceTextBytes];  // scenario text, two NULs behind
    char choiceLabel[choiceCount][labelBytes];      // the label each button jumps to
    char labelSlot[labelSlotCount][labelBytes];     // the labels %jv chooses between
};
extern InterpreterState interpreter;

// The fields by the names the rest of the program reads them by.
inline int& scriptPos = interpreter.scriptPos;
inline int& replaying = interpreter.replaying;
inline int& clearPending = interpreter.clearPending;
inline int& recordPending = interpreter.recordPending;
inline int& stepRunsOn = interpreter.stepRunsOn;
inline TextArea& textArea = interpreter.textArea;
inline int& currentScene = interpreter.currentScene;
inline char (&choiceText)[choiceCount][choiceTextBytes] = interpreter.choiceText;
inline char (&choiceLabel)[choiceCount][labelBytes] = interpreter.choiceLabel;
inline char (&labelSlot)[labelSlotCount][labelBytes] = interpreter.labelSlot;

StepResult stepScript(HostWindow window);
void readScriptLine(char* line);
void jumpToLabel(const char* label);
// The way reading takes between two stops the reader sees: startWay begins
// one; wayGoesRound notes scriptPos on it and returns 1 when the way has
// provably gone round (it was there before with the same label slots and
// graphic mode), 0 otherwise. Constant memory, however long the way.
void startWay();
int wayGoesRound();
// All interpreter state back to its program-start zeros.
void clearInterpreterState();
// A bookmark's part: appends the state; reads it back into staged (checked
// against the story in memory; the reader marks what does not fit).
void saveInterpreter(std::vector<uint8_t>& out);
void readInterpreter(StateReader& r, InterpreterState& staged);
