// text_scenario.cpp -- owns the scenario in memory and reads the text form:
// the configuration (.qxt), the script and the graphic list.
#include "scenario/text_scenario.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "resources/names.h"
#include "scenario/package.h"
#include "script/interpreter_reset.h"

TextScenarioState textScenario;

namespace {

const uint8_t cr = 13;
// Numbers in the graphic list stop growing here: a longer run is nonsense
// and must not overflow.
const int numberCeiling = 100000000;

void showFileMessage(const char* path, const char* caption) { platMessageBox(path, caption); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A run of decimal digits from line[pos]; pos ends on the terminating
// character (or the end of the line).
int readNumberRun(const char* line, int& pos) {
    int value = 0;
    while (isDigit(line[pos])) {
        if (value < numberCeiling) value = value * 10 + (line[pos] - '0');
        ++pos;
    }
    return value;
}

// Two decimal digits at positions 1-2; -1 when they are not digits, since
// the number would fall outside the tables.
int twoDigitNumber(const char* line) {
    if (!isDigit(line[1]) || !isDigit(line[2])) return -1;
    return (line[1] - '0') * 10 + (line[2] - '0');
}

void readGraphicLine(const char* line) {
    int n = twoDigitNumber(line);
    if (n < 0 || std::strlen(line) < 4) return;
    const char* comma = std::strchr(line + 4, ',');
    if (!comma) return;  // no position: the line defines nothing
    GraphicEntry& entry = graphicTable[n];
    int nameLength = static_cast<int>(comma - (line + 4));
    std::memcpy(entry.fileName, line + 4, nameLength);  // a line is shorter than a name buffer
    entry.fileName[nameLength] = 0;
    int pos = static_cast<int>(comma - line) + 1;
    entry.x = readNumberRun(line, pos);
    if (line[pos]) ++pos;
    entry.y = readNumberRun(line, pos);
}

void readSceneLine(const char* line) {
    int s = twoDigitNumber(line);
    if (s < 0) return;
    int length = static_cast<int>(std::strlen(line));
    int pos = length < 4 ? length : 4;
    for (int k = 0; k < sceneSlots; ++k) {
        sceneTable[s][k] = readNumberRun(line, pos);
        if (!line[pos]) break;  // the line ended the run
        ++pos;                  // the separator
        if (!isDigit(line[pos])) break;
    }
}

// Opens a file named inside the scenario; path receives what a message shows.
HostFile openNamedFile(const char* name, char* path) {
    if (scenarioFilePath(name, path, maxPathBytes)) return platOpenFile(path);
    // Too long to be a path here: show the name itself.
    platScenarioTextToHost(name, static_cast<int>(std::strlen(name)), path, maxPathBytes);
    return nullptr;
}

// Reads the whole script file into scriptData; 0 when it cannot be had.
int readScriptFile(HostFile file) {
    if (!file) return 0;
    int64_t size = platFileSize(file);
    // A script is held in memory whole; a size past the ceiling is refused
    // rather than copied.
    if (size < 0 || size > maxScriptBytes) {
        platCloseFile(file);
        return 0;
    }
    uint8_t* data = static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1));
    if (!data) {
        platCloseFile(file);
        return 0;
    }
    uint32_t got = size > 0 ? platReadFile(file, data, static_cast<uint32_t>(size)) : 0;
    platCloseFile(file);
    scriptData = data;
    scriptSize = static_cast<int>(got);  // a file that shrank reads as what was there
    return 1;
}

// The file the line reader takes its bytes from, read a block at a time:
// one read per byte made a list of some hundred megabytes take minutes.
struct LineSource {
    HostFile file;            // null: nothing buffered
    uint8_t block[4096];
    uint32_t next, count;     // the unread bytes are block[next] to block[count - 1]
};
LineSource lineSource;

// Starts reading lines of file from where it stands.
void startLines(HostFile file) {
    lineSource.file = file;
    lineSource.next = lineSource.count = 0;
}

// The next byte of the file; 0 at its end.
int nextByte(uint8_t& byte) {
    LineSource& s = lineSource;
    if (s.next == s.count) {
        s.next = 0;
        s.count = platReadFile(s.file, s.block, sizeof s.block);
        if (s.count > sizeof s.block) s.count = 0;
        if (s.count == 0) return 0;
    }
    byte = s.block[s.next++];
    return 1;
}

// readConfigLine's work; returns 0 when the file was already exhausted.
int gatherConfigLine(HostFile file, char* line) {
    if (lineSource.file != file) startLines(file);
    int count = 0;
    int readAny = 0;
    uint8_t byte = 0;
    while (nextByte(byte)) {
        readAny = 1;
        if (byte == cr) {
            nextByte(byte);            // the LF, whatever it is
            if (count == 0) continue;  // empty lines are skipped
            break;
        }
        // Past 255 bytes the rest of the line is read and dropped.
        if (count < configLineBytes - 1) line[count++] = static_cast<char>(byte);
    }
    line[count] = 0;
    return readAny;
}

void resetTables() {
    for (GraphicEntry& entry : graphicTable) entry.fileName[0] = 0;
    for (auto& scene : sceneTable)
        for (int& slot : scene) slot = -1;
}

}  // namespace

int scenarioFilePath(const char* name, char* out, int outSize) {
    return platScenarioPath(programDirectory, name, out, outSize);
}

void readConfigLine(HostFile file, char* line) { gatherConfigLine(file, line); }

void loadScenario() {
    static char path[maxPathBytes];
    static char line[configLineBytes];
    resetTables();
    int dirLength = static_cast<int>(std::strlen(programDirectory));
    int nameLength = static_cast<int>(std::strlen(scenarioFileName));
    if (dirLength + nameLength >= maxPathBytes) {
        platMessageBox(scenarioFileName, captionConfigNotOpen);
        return;
    }
    std::memcpy(path, programDirectory, dirLength);
    std::memcpy(path + dirLength, scenarioFileName, nameLength + 1);

    if (compiledScenario == 1) {
        loadPackage(path);
        return;
    }

    HostFile config = platOpenFile(path);
    if (!config) {
        showFileMessage(path, captionConfigNotOpen);
        return;
    }
    static char scriptPath[maxPathBytes];
    startLines(config);
    readConfigLine(config, line);
    if (!readScriptFile(openNamedFile(line, scriptPath))) {
        showFileMessage(scriptPath, captionFileNotOpen);
        platCloseFile(config);
        startLines(nullptr);
        return;
    }
    static char listName[configLineBytes];
    readConfigLine(config, listName);
    readConfigLine(config, line);
    // Three-digit fields at positions 0-2 and 4-6, taken as they stand.
    int length = static_cast<int>(std::strlen(line));
    scenarioWidth = sizeLineField(line, length, 0);
    scenarioHeight = sizeLineField(line, length, 4);
    if ((scenarioWidth > machineWidth || scenarioHeight > machineHeight) && scenarioWidth != 0) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "Scenario display area is larger than this machine.\n\n  scenario : %d x %d\n"
                      "  machine : %d x %d",
                      scenarioWidth, scenarioHeight, machineWidth, machineHeight);
        platMessageBox(text, captionWarning);
    }
    // A new script starts the story over: the loader's one call up into the
    // interpreter (the package branch makes the same).
    resetInterpreter();
    platCloseFile(config);
    startLines(nullptr);

    static char listPath[maxPathBytes];
    HostFile list = openNamedFile(listName, listPath);
    if (!list) {
        showFileMessage(listPath, captionGraphicListNotOpen);
        return;
    }
    // A list without "*" ends at the end of the file and counts as complete.
    // Started afresh: the list's handle may be the one the configuration had.
    startLines(list);
    while (gatherConfigLine(list, line) && line[0] != '*') {
        if (line[0] == '#') readGraphicLine(line);
        else if (line[0] == '%') readSceneLine(line);
    }
    platCloseFile(list);
    startLines(nullptr);
}

void resetTextScenario() {
    textScenario = TextScenarioState{};
    machineWidth = 640;
    machineHeight = 240;
    for (auto& scene : sceneTable)
        for (int& slot : scene) slot = -1;
}

// Only the script's size is saved; the rest is loaded from the files at
// start and is the same story's whenever the size check passes.
static_assert(sizeof(TextScenarioState) ==
                  stateFieldBytes<TextScenarioState>(
                      {sizeof textScenario.scriptSize, /* loaded: */ sizeof(int) * 4 + sizeof textScenario.graphicTable +
                                                           sizeof textScenario.sceneTable + sizeof textScenario.scriptData}),
              "every field of the scenario is saved or loaded");

void saveTextScenario(std::vector<uint8_t>& out) { putInt(out, scriptSize); }

void readTextScenario(StateReader& r, int& staged) { staged = takeInt(r, scriptSize, scriptSize); }
