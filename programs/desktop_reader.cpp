// desktop_reader.cpp -- the desktop reader's view around the engine: what
// it reads of the engine's state, and the rules it applies to it (the
// rules themselves are platform/reader_view's).
#include "programs/desktop_reader.h"

#include "app/startup.h"
#include "reader/bookmark_commands.h"
#include "reader/page_text.h"
#include "reader/window_chain.h"
#include "platform/host_files.h"
#include "platform/qt/qt_driver.h"
#include "platform/reader_view.h"
#include "render/composition.h"
#include "resources/dialogs.h"
#include "scenario/discovery.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"
#include "script/text_output.h"

namespace {

DesktopReaderOptions options;
std::string storyName;   // host text, for the title
std::string titleShown;  // the title the window holds
std::string reopenPath;  // the story to open once this one has ended
int reopenHow;            // a DesktopOpen
int reopenAsked;

BacklogSpot backlogNow() { return {backlogActive, currentPage, pageCount}; }

// The scenario's file name as the reader knows it: a name not in UTF-8 is
// the story's own Shift-JIS.
std::string nameOfStory() {
    std::string name = storyNameOf(scenarioFileName);
    if (isUtf8(name)) return name;
    char host[maxFileNameBytes * 3];
    platScenarioTextToHost(name.c_str(), static_cast<int>(name.size()), host, sizeof host);
    return host;
}

int choiceTop(int dialogHeight) {
    ChoiceSpot spot = {textArea.left, textArea.top, textArea.width,  textArea.height,
                       textArea.lineOffset, fontHeight, scenarioHeight, dialogHeight};
    return placeChoiceDialog(spot);
}

void showTitle() {
    if (options.classicWindow) return;
    std::string title = readerTitle(storyName, engineReady ? backlogNow() : BacklogSpot{0, 0, 0});
    if (title == titleShown) return;
    titleShown = title;
    desktopSetTitle(title);
}

// File > Open and the others: this story's full path where none is named.
void openStory(const std::string& path, int how) {
    std::string target = path;
    if (target.empty() && !hostFullPath(std::string(programDirectory) + scenarioFileName, 1, target)) return;
    desktopAskReopen(target, how);
}

}  // namespace

void startDesktopReader(const DesktopReaderOptions& o) {
    options = o;
    titleShown.clear();
    storyName.clear();
    reopenAsked = 0;
    desktopChoiceTop = o.classicWindow ? nullptr : choiceTop;
    desktopOpenStory = openStory;
}

long desktopReaderProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    // On the newest backlog page the engine's Down would show it again:
    // forward leads out of the backlog as Space does (the classic window
    // keeps the story's own keys).
    if (message == msgKeyDown && (wParam & 0xFFFF) == keyDown && !options.classicWindow && engineReady &&
        forwardLeavesBacklog(backlogNow()))
        wParam = (wParam & ~uintptr_t(0xFFFF)) | keySpace;
    long result = nextProcedure(desktopReaderProc)(window, message, wParam, lParam);
    if (message == msgCreate) {
        storyName = nameOfStory();
        if (resumesOnOpen(options.resume, options.fromStart, 1)) resumeAutomaticBookmark(window);
    }
    if (message != msgDestroy) showTitle();
    return result;
}

void desktopAskReopen(const std::string& path, int how) {
    HostWindow main = desktopWindow();
    if (!main || main->destroyed || reopenAsked) return;
    reopenAsked = 1;
    reopenPath = path;
    reopenHow = how;
    platSendMessage(main, msgCommand, menuEnd, 0);
}

int takeReopen(std::string& path, int& how) {
    if (!reopenAsked) return 0;
    reopenAsked = 0;
    path = reopenPath;
    how = reopenHow;
    return 1;
}
