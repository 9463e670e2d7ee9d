// text_scenario.h -- the scenario in memory: configuration, graphic list, script.
#pragma once

#include <cstdint>

#include "scenario/discovery.h"
#include "platform/platform.h"

const int graphicCount = 100;
const int sceneCount = 100;
const int sceneSlots = 4;
const int configLineBytes = 256;  // 255 bytes and the terminator

struct GraphicEntry {
    char fileName[maxFileNameBytes];  // scenario text; empty: not defined
    int x;                            // picture-buffer column of the left edge
    int y;                            // picture-buffer row of the top edge
};

// The screen scenarios are laid out for, set once by start-up; a scenario
// larger than it is refused.
extern int machineWidth;   // 640
extern int machineHeight;  // 240

extern GraphicEntry graphicTable[graphicCount];
extern int sceneTable[sceneCount][sceneSlots];  // graphic numbers, -1 empty
extern uint8_t* scriptData;  // the script's bytes as stored, no terminator
extern int scriptSize;
extern int scenarioWidth;    // display area the scenario was written for
extern int scenarioHeight;
// Largest script accepted; a bigger one is refused as if it could not be read.
const int64_t maxScriptBytes = 256LL * 1024 * 1024;

void loadScenario();
// The tables empty and the sizes as start-up sets them; the script, which
// the caller has released, forgotten.
void resetTextScenario();
// Next non-empty line of file, without CR LF, into line (configLineBytes).
void readConfigLine(HostFile file, char* line);
// Full host path of programDirectory + a name from a scenario's files.
// Returns 0 when it would not fit.
int scenarioFilePath(const char* name, char* out, int outSize);
