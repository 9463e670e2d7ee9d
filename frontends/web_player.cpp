// web_player.cpp -- the web page's front end: the story the page put into
// the in-memory file system, played over the browser driver; the state
// report on the page's request.
//
// The page starts one instance of the program for each story it opens, with
// the story's path as the one argument: a .qxt or .qxn file played
// directly, or a folder searched for scenarios (the list when it holds
// several).
#include <emscripten.h>

#include <cstring>
#include <string>

#include "app/main_window.h"
#include "frontends/model_report.h"
#include "frontends/state_report.h"
#include "platform/text_engine.h"
#include "platform/web/web_driver.h"
#include "resources/dialogs.h"
#include "scenario/discovery.h"

namespace {

static_assert(webMessagesKept == reportedMessagesKept, "one cap on kept messages");

std::string lastReport;  // kept for the page to read

int endsWithScenarioExtension(const std::string& p) {
    if (p.size() < 4) return 0;
    std::string tail = p.substr(p.size() - 4);
    for (char& ch : tail) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return tail == ".qxt" || tail == ".qxn";
}

// The path the page gives is absolute and its own: nothing is resolved.
int settlePath(const std::string& path) {
    if (path.empty()) return 1;
    if (endsWithScenarioExtension(path)) return chooseScenarioPath(path.c_str());
    std::string folder = path.back() == '/' ? path : path + "/";
    if (folder.size() + 1 > sizeof searchDirectoryOverride) return 0;
    std::memcpy(searchDirectoryOverride, folder.c_str(), folder.size() + 1);
    return 1;
}

void describeHost(ReportedHost& host, ReportedDialog& dialog) {
    const WebRecord& r = webRecord;
    host.windowClosed = r.windowClosed;
    host.outer = r.window ? r.window->outer : Rect{0, 0, 0, 0};
    host.timerRunning = r.timerRunning;
    for (const WebMessage& m : r.messages) host.messages.push_back({m.caption, m.text});
    host.messagesDropped = r.messagesDropped;
    describeModelHost(host, dialog, r.openDialog);
}

}  // namespace

// The reading state as `tvaro --headless --state` writes it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tvaroStateReport() {
    ReportedHost host = {};
    ReportedDialog dialog = {};
    host.dialog = nullptr;
    describeHost(host, dialog);
    lastReport = stateReport(host);
    return lastReport.c_str();
}

int main(int argc, char** argv) {
    if (!settlePath(argc > 1 ? argv[1] : "")) {
        platUseDriver(&webDriver);
        platMessageBox("the scenario's path is too long", "tvaro");
        return 2;
    }
    platUseDriver(&webDriver);
    return runPlayer(mainWindowProc);
}
