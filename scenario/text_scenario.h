// text_scenario.h -- the scenario in memory: configuration, graphic list, script.
#pragma once

#include <cstdint>
#include <vector>

#include "scenario/discovery.h"
#include "platform/platform.h"
#include "scenario/state_bytes.h"

const int graphicCount = 100;
const int sceneCount = 100;
const int sceneSlots = 4;
const int configLineBytes = 256;  // 255 bytes and the terminator

struct GraphicEntry {
    char fileName[maxFileNameBytes];  // scenario text; empty: not defined
    int x;                            // picture-buffer column of the left edge
    int y;                            // picture-buffer row of the top edge
};

// The scenario in memory: the screen it is laid out for and what the
// loader read from its files. Loaded at start, never set by reading: a
// bookmark keeps only the script's size, to know the story it was taken in.
struct TextScenarioState {
    // The screen scenarios are laid out for, set once by start-up; a
    // scenario larger than it is refused.
    int machineWidth;   // 640
    int machineHeight;  // 240
    GraphicEntry graphicTable[graphicCount];
    int sceneTable[sceneCount][sceneSlots];  // graphic numbers, -1 empty
    uint8_t* scriptData;  // the script's bytes as stored, no terminator; allocated once by the loader, kept for the run
    int scriptSize;
    int scenarioWidth;  // display area the scenario was written for
    int scenarioHeight;
};
extern TextScenarioState textScenario;

// The fields by the names the rest of the program reads them by.
inline int& machineWidth = textScenario.machineWidth;
inline int& machineHeight = textScenario.machineHeight;
inline GraphicEntry (&graphicTable)[graphicCount] = textScenario.graphicTable;
inline int (&sceneTable)[sceneCount][sceneSlots] = textScenario.sceneTable;
inline uint8_t*& scriptData = textScenario.scriptData;
inline int& scriptSize = textScenario.scriptSize;
inline int& scenarioWidth = textScenario.scenarioWidth;
inline int& scenarioHeight = textScenario.scenarioHeight;
// Largest script accepted; a bigger one is refused as if it could not be read.
const int64_t maxScriptBytes = 256LL * 1024 * 1024;

// The three-digit decimal field at positions at to at + 2 of the size line
// (length bytes and its NUL terminator): each byte minus "0" as it stands,
// the terminator included when it ends the field, so "640 24" is 640 x 192.
// A field reaching past the terminator would read bytes the line never
// gave (what an earlier line left in the buffer): its positions from the
// terminator on count 0, so a missing size line is 0 x 0.
inline int sizeLineField(const char* line, int length, int at) {
    int terminatorRead = at + 2 <= length;
    int value = 0;
    for (int i = at; i < at + 3; ++i) {
        int digit = i < length ? static_cast<signed char>(line[i]) - '0' : terminatorRead ? -'0' : 0;
        value = 10 * value + digit;
    }
    return value;
}

void loadScenario();
// The tables empty and the sizes as start-up sets them; the script, which
// the caller has released, forgotten.
void resetTextScenario();
// A bookmark's part: the script's size; read back into staged, which must
// be this story's.
void saveTextScenario(std::vector<uint8_t>& out);
void readTextScenario(StateReader& r, int& stagedScriptSize);
// Next non-empty line of file, without CR LF, into line (configLineBytes).
void readConfigLine(HostFile file, char* line);
// Full host path of programDirectory + a name from a scenario's files.
// Returns 0 when it would not fit.
int scenarioFilePath(const char* name, char* out, int outSize);
