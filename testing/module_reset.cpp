// module_reset.cpp -- every engine module's state back to program start,
// each through the reset its module exports beside the state.
#include "testing/module_reset.h"

#include "app/main_window.h"
#include "app/startup.h"
#include "platform/headless/headless_driver.h"
#include "render/composition.h"
#include "render/surfaces.h"
#include "render/wait_icon.h"
#include "scenario/discovery.h"
#include "scenario/package.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/choices.h"
#include "script/interpreter.h"
#include "script/text_output.h"

void resetModuleState() {
    resetDiscovery();
    resetTextScenario();
    resetPackage();
    resetSurfaces();
    resetReadingState();
    resetStartup();

    headlessReset();
    headlessEchoMessages = 0;
    headlessAfterKey = nullptr;
    headlessKeysRanOutInDialog = nullptr;
    platFailCreation(0);
    platUseDriver(&headlessDriver);
}
