// interpreter.h -- the script reader and command dispatcher.
#pragma once

#include "platform/platform.h"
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

extern int scriptPos;      // offset of the next line in scriptData
extern int replaying;      // 1 while the backlog rebuilds a page
extern int clearPending;   // the next step clears the text surface first
extern int recordPending;  // the next step records a new page
extern TextArea textArea;
extern char choiceText[choiceCount][choiceTextBytes];  // scenario text, two NULs behind
extern char choiceLabel[choiceCount][labelBytes];
extern char labelSlot[labelSlotCount][labelBytes];
extern int currentScene;   // scene last shown by %g
extern int stepRunsOn;     // the next step goes on the way the last one took: the reader saw no stop between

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
