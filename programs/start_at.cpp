// start_at.cpp -- a story opened at a label or page: read to it from its start, as a reader pressing Down would.
//
// Every command on the way takes effect as in reading (colours, text
// windows, scenes, slots), so the page looks exactly as it does when read
// to; only the choices are answered here instead of by the reader.
#include "programs/start_at.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/startup.h"
#include "reader/window_chain.h"
#include "platform/posix/posix_host_driver.h"
#include "platform/ui_text.h"
#include "resources/dialogs.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/choices.h"
#include "script/interpreter.h"

namespace {

const int maxDowns = 100000;        // a story read round without reaching the place
const int labelLength = 3;

struct StartRequest {
    std::string label;         // empty: none
    int page;                  // 0: none
    std::vector<int> choices;  // the button (0-3) of each choice dialog met, in order
    int given;
};
StartRequest request;

const HostDriver* readerDriver;  // the driver as the program set it
HostDriver answeringDriver;      // the same, choice dialogs answered from the request
size_t choicesMet;

void answerChoice(HostDialog dialog) {
    int id = dialog->source ? dialog->source->id : 0;
    if (id < choiceDialogFirstId || id > choiceDialogFirstId + 2) return readerDriver->runDialog(dialog);
    size_t k = choicesMet++;
    int button = k < request.choices.size() ? request.choices[k] : 0;
    dialog->proc(dialog, msgCommand, static_cast<uintptr_t>(choiceButtonIds[button]), 0);
    if (!dialog->ended) dialog->proc(dialog, msgCommand, static_cast<uintptr_t>(choiceButtonIds[0]), 0);
    if (!dialog->ended) readerDriver->runDialog(dialog);
}

// Where reading stands once the label's definition has been read: behind
// it, as a jump to it leaves the position. -1 when no line defines it.
int behindLabel(const std::string& label) {
    for (int i = 0; i + 5 <= scriptSize; ++i) {
        const uint8_t* p = scriptData + i;
        if (p[0] == '%' && p[1] == 't' && std::memcmp(p + 2, label.data(), labelLength) == 0)
            return i + 7 < scriptSize ? i + 7 : scriptSize;
    }
    return -1;
}

int reached(int target) {
    if (request.page > 0) return pageCount >= request.page;
    return scriptPos >= target;
}

void readToStart(HostWindow window) {
    int target = 0;
    if (!request.label.empty()) {
        target = behindLabel(request.label);
        if (target < 0) {
            std::fprintf(stderr, uiText("Message", "tvaro: --start: no line of the script defines the label %s\n"),
                         request.label.c_str());
            return;
        }
    }
    readerDriver = platDriver();
    answeringDriver = *readerDriver;
    answeringDriver.runDialog = answerChoice;
    platUseDriver(&answeringDriver);
    choicesMet = 0;
    for (int downs = 0; !reached(target) && downs < maxDowns && !window->destroyed; ++downs) {
        int pages = pageCount, pos = scriptPos;
        platSendMessage(window, msgKeyDown, keyDown, keyDownFlags);
        platSendMessage(window, msgKeyUp, keyDown, keyUpFlags);
        if (pageCount == pages && scriptPos == pos) break;  // reading goes no further
    }
    if (platDriver() == &answeringDriver) platUseDriver(readerDriver);
    if (reached(target)) return;
    if (request.page > 0)
        std::fprintf(stderr, uiText("Message", "tvaro: reading does not reach page %d; it stops on page %d\n"),
                     request.page, pageCount);
    else
        std::fprintf(stderr, uiText("Message", "tvaro: reading does not reach the label %s; it stops on page %d\n"),
                     request.label.c_str(), pageCount);
}

// "0,1,3": each a button of a choice dialog, 0 to 3.
int parseChoices(const char* text, std::vector<int>& out) {
    out.clear();
    for (const char* p = text; *p;) {
        if (*p < '0' || *p > '3' || (p[1] && p[1] != ',')) return 0;
        out.push_back(*p - '0');
        p += p[1] ? 2 : 1;
    }
    return !out.empty();
}

}  // namespace

const char* takeStartOptions(int& argc, char** argv) {
    request = StartRequest{std::string(), 0, {}, 0};
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a != "--start" && a != "--page" && a != "--choices") {
            argv[kept++] = argv[i];
            continue;
        }
        if (i + 1 >= argc) return UI_TEXT("Help", "--start, --page and --choices take a value");
        const char* value = argv[++i];
        request.given = 1;
        if (a == "--start") {
            if (std::strlen(value) != labelLength) return UI_TEXT("Help", "--start takes a label of three characters");
            request.label = value;
        } else if (a == "--page") {
            char* end;
            long n = std::strtol(value, &end, 10);
            if (*end || n < 1 || n > 1000000) return UI_TEXT("Help", "--page takes a page number from 1");
            request.page = static_cast<int>(n);
        } else if (!parseChoices(value, request.choices)) {
            return UI_TEXT("Help", "--choices takes buttons 0 to 3 separated by commas (0,1,0)");
        }
    }
    if (!request.label.empty() && request.page) return UI_TEXT("Help", "--start and --page cannot be given together");
    argv[kept] = nullptr;
    argc = kept;
    return nullptr;
}

int startRequested() { return request.given; }

long startAtWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    long result = nextProcedure(startAtWindowProc)(window, message, wParam, lParam);
    if (message == msgCreate && engineReady && (!request.label.empty() || request.page > 0)) readToStart(window);
    return result;
}
