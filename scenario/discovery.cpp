// discovery.cpp -- owns the program directory and the chosen scenario: finds
// the scenario files and lets the reader choose one.
#include "scenario/discovery.h"

#include <cstring>

#include "resources/dialogs.h"
#include "resources/names.h"

DiscoveryState discovery;

namespace {

// Candidates, only while selectScenario runs; the entry after the last name
// stays empty as the end marker.
char scenarioNames[maxScenarioNames][maxFileNameBytes];
int& scenarioGiven = discovery.scenarioGiven;

// The last four bytes of name, with A-Z lowered, equal ending.
bool endsWith(const char* name, const char* ending) {
    size_t length = std::strlen(name);
    if (length < 4) return false;
    for (int i = 0; i < 4; ++i) {
        char c = name[length - 4 + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != ending[i]) return false;
    }
    return true;
}

// Names longer than a name buffer are cut; the file system gives at most 255 bytes.
void copyName(char* out, const char* name) {
    size_t length = strnlen(name, maxFileNameBytes - 1);
    std::memcpy(out, name, length);
    out[length] = 0;
}

// Sets programDirectory to dir with a trailing '/'; 0 when it does not fit.
int setProgramDirectory(const char* dir, size_t length) {
    bool slash = length > 0 && dir[length - 1] == '/';
    if (length + (slash ? 0 : 1) >= sizeof programDirectory) return 0;
    std::memcpy(programDirectory, dir, length);
    if (!slash) programDirectory[length++] = '/';
    programDirectory[length] = 0;
    return 1;
}

void settleForm() { compiledScenario = endsWith(scenarioFileName, ".qxt") ? 0 : 1; }

}  // namespace

int chooseScenarioPath(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    if (!*name || std::strlen(name) >= maxFileNameBytes) return 0;
    if (!(slash ? setProgramDirectory(path, slash - path + 1) : setProgramDirectory("./", 2))) return 0;
    copyName(scenarioFileName, name);
    scenarioGiven = 1;
    return 1;
}

int selectScenario(HostWindow window) {
    if (scenarioGiven) {
        settleForm();
        return 1;
    }
    if (searchDirectoryOverride[0]) {
        if (!setProgramDirectory(searchDirectoryOverride, std::strlen(searchDirectoryOverride))) return 0;
    } else {
        char path[maxPathBytes];
        if (!platExecutablePath(path, sizeof path)) return 0;
        const char* slash = std::strrchr(path, '/');
        if (!slash || !setProgramDirectory(path, slash - path + 1)) return 0;
    }

    char name[maxFileNameBytes];
    HostSearch search = platFindFirst(programDirectory, name, sizeof name);
    if (!search) return 0;
    int count = 0;
    do {
        // Past 255 names the rest are passed over: the table keeps its end marker.
        if (count < maxScenarioNames - 1 && endsWith(name, ".qxt")) copyName(scenarioNames[count++], name);
        if (count < maxScenarioNames - 1 && endsWith(name, ".qxn")) copyName(scenarioNames[count++], name);
    } while (platFindNext(search, name, sizeof name));
    platFindClose(search);
    scenarioNames[count][0] = 0;
    scenarioFileName[0] = 0;

    if (count == 0) {
        platMessageBox(textNoScenario, captionError);
        return 0;
    }
    if (count == 1) copyName(scenarioFileName, scenarioNames[0]);
    else platDialogBox(window, scenarioListDialogId, scenarioListDialogProc);
    if (!scenarioFileName[0]) {
        platMessageBox(textNoScenario, captionError);
        return 0;
    }
    settleForm();
    return 1;
}

int scenarioListDialogProc(HostDialog dialog, int message, uintptr_t wParam, intptr_t) {
    if (message == msgInitDialog) {
        for (int i = 0; i < maxScenarioNames && scenarioNames[i][0]; ++i)
            platListAdd(dialog, scenarioListBoxId, scenarioNames[i]);
        platListSetSelection(dialog, scenarioListBoxId, 0);
        platSetItemFocus(dialog, scenarioListBoxId);
        return 0;
    }
    if (message != msgCommand) return 0;
    int id = static_cast<int>(wParam & 0xFFFF);
    int notification = static_cast<int>((wParam >> 16) & 0xFFFF);
    bool take = id == commandOk || (id == scenarioListBoxId && notification == listDoubleClick);
    if (!take && id != commandCancel) return 0;
    if (take) {
        int selected = platListSelection(dialog, scenarioListBoxId);
        if (selected >= 0) platListText(dialog, scenarioListBoxId, selected, scenarioFileName, maxFileNameBytes);
    }
    platEndDialog(dialog, 1);
    platInvalidate(platDialogOwner(dialog), nullptr);
    return 1;
}

void forgetScenarioChoice() { scenarioGiven = 0; }

void resetDiscovery() { discovery = DiscoveryState{}; }
