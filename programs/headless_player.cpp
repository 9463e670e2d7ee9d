// headless_player.cpp -- the headless front end: `tvaro --headless`, for tests
// and for authors checking their stories; the scripted run over the
// headless driver, whose record gives the state report its host facts.
#include "programs/headless_player.h"

#include <cstdio>
#include <string>

#include "app/main_window.h"
#include "reader/bookmark_commands.h"
#include "programs/dialog_snapshot.h"
#include "programs/model_report.h"
#include "reader/page_text.h"
#include "reader/reading_pace.h"
#include "programs/scenario_argument.h"
#include "programs/scripted_run.h"
#include "programs/source_scenario.h"
#include "programs/start_at.h"
#include "reader/window_chain.h"
#include "platform/headless/headless_driver.h"
#include "platform/text_engine.h"
#include "resources/dialogs.h"
#include "scenario/discovery.h"

namespace {

void describeHost(ReportedHost& host, ReportedDialog& dialog) { describeRecordedHost(host, dialog, headlessRecord); }

// --snapshot-dialogs: the dialog open at a snapshot drawn over it.
void snapshotOpenDialog(std::vector<uint8_t>& rgb, int width, int height) {
    drawDialogSnapshot(rgb, width, height, headlessRecord.openDialog, headlessRecord.window);
}

// The pages read go beside the bookmarks and under the same rule: only
// into a folder the run was given, written at End.
int readPagesKept() { return !bookmarkFolder.empty(); }

// The window's chain, first to last: each procedure passes a message on to
// the next. A feature goes in as one row, in its place.
const ChainLink headlessChain[] = {
    {startAtWindowProc, startRequested},  // --start LABEL, --page N: read to it before the keys
    {pageTextWindowProc, nullptr},        // Copy Text (the key C), the history (H), the transcript
    {paceWindowProc, readPagesKept},      // the pages read
    {bookmarkWindowProc, nullptr},        // the keys V and L, the automatic bookmark
    {mainWindowProc, nullptr},            // the engine
};

const ScriptedProgram headlessProgram = {"tvaro --headless", "--headless", describeHost, pageTranscript};

}  // namespace

void writeHeadlessUsage(std::FILE* out) { writeScriptedUsage(out, headlessProgram); }

int runHeadlessPlayer(int argc, char** argv) {
    scriptedSnapshotOverlay = takeSnapshotDialogs(argc, argv) ? snapshotOpenDialog : nullptr;
    if (const char* reason = takeStartOptions(argc, argv)) {
        std::fprintf(stderr, "tvaro: %s\n", reason);
        return 2;
    }
    if (int status = parseScriptedArguments(headlessProgram, argc, argv)) return status;
    if (scriptedOptions.path.empty()) scriptedOptions.path = installedDemoDirectory();
    if (int status = settleScriptedRun()) return status;
    offerGivenScenario(scriptedOptions.path, 0);
    // Bookmarks: the keys V and L; closing writes the automatic one only
    // into a folder the run was given, never into the reader's own.
    bookmarkFolder = scriptedOptions.dataDir;
    automaticBookmark = !bookmarkFolder.empty();
    startPageText();
    startPace();
    useChain(headlessChain);
    headlessReset();
    headlessQueueKeys(scriptedOptions.keys.c_str());
    headlessAfterKey = snapshotAfterKey;
    headlessKeysRanOutInDialog = endInOpenDialog;
    return headlessRunApplication(argv[0], runScriptedPlayer);
}
