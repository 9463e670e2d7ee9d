// module_reset.cpp -- every engine module's state back to program start.
#include "tests/module_reset.h"

#include <cstring>

#include "render/composition.h"
#include "render/wait_icon.h"
#include "scenario/discovery.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/choices.h"
#include "script/interpreter.h"
#include "script/text_output.h"
#include "shell/headless.h"
#include "shell/main_window.h"
#include "shell/startup.h"

// Assigns the modules' globals one by one and leaves the rest to their own reset functions, so a
// new global needs a line here or its value leaks into the next test.
void resetModuleState() {
    machineWidth = 640, machineHeight = 240, bufferWidth = 800, bufferHeight = 600;
    engineReady = 0, startupExitCode = 0;
    pictureView = 0, backlogActive = 0, lastStepResult = pageEnd;
    resetColourSettings();
    graphicMode = 0;
    waitIconKind = 0, waitIconPhase = 0, waitIconX = 0, waitIconY = 0, waitIconTimerRunning = 0;
    // Only the first byte is cleared: the strings read as empty, though old bytes remain behind
    // the terminator.
    programDirectory[0] = 0, scenarioFileName[0] = 0, compiledScenario = 0, searchDirectoryOverride[0] = 0;
    forgetScenarioChoice();
    for (GraphicEntry& g : graphicTable) g = GraphicEntry{};
    // Empty is -1, since 0 is a valid graphic number in a slot.
    for (auto& scene : sceneTable)
        for (int& slot : scene) slot = -1;
    scenarioWidth = scenarioHeight = 0;
    clearInterpreterState();
    fontHeight = 12;
    logFont = LogFont{};
    pageCount = 0, currentPage = 0, resumePos = 0;
    // sizeof covers the whole table only while these stay arrays, not pointers.
    std::memset(pageStart, 0, sizeof pageStart);
    std::memset(pageFontHeight, 0, sizeof pageFontHeight);
    choiceVariant = 0;

    headlessReset();
    headlessEchoMessages = 0;
    headlessAfterKey = nullptr;
    headlessKeysRanOutInDialog = nullptr;
    platFailCreation(0);
    // Undoes a test's switch to another driver, such as desktopDriver.
    platUseDriver(&headlessDriver);
}
