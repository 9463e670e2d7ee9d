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

StepResult stepScript(HostWindow window);
void readScriptLine(char* line);
void jumpToLabel(const char* label);
// All interpreter state back to its program-start zeros.
void clearInterpreterState();
