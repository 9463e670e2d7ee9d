// check_versus_run_fuzz.cpp -- ties the checker's verdict on a script to what
// the player does with it: a scenario the checker finds no error in shows no
// message box and does not end stuck when the headless player reads it,
// each choice answered with its first button in one run and its second in
// another.
//
// Input: the script. It is written beside a configuration and a graphic
// list that are themselves clean (two scenes over one small bitmap), so
// that any error the checker names is the script's.
#include <string>

#include "fuzzing/fuzz_engine.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "platform/headless/headless_driver.h"
#include "render/composition.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"
#include "testing/bmp_builder.h"
#include "testing/engine_run.h"
#include "tools/check.h"

namespace {

const size_t maxInputBytes = 4096;  // a few pages: the checker and two runs each input
const int downs = 24;                // Down presses of a run, each followed by the choice's answer

const char cleanGraphicList[] =
    "#01 a.bmp,0,0\r\n"
    "#02 a.bmp,500,200\r\n"
    "%01 1\r\n"
    "%02 2,1\r\n"
    "*\r\n";

std::string writeCleanScenario(const std::string& script) {
    fuzzWriteFile("s.qxt", std::string("s.txt\r\ng.txt\r\n640 240\r\n"));
    fuzzWriteFile("s.txt", script);
    fuzzWriteFile("g.txt", std::string(cleanGraphicList));
    static const std::string smallBmp = bytesText(makeBmp(BmpShape{2, 2, 24}));
    fuzzWriteFile("a.bmp", smallBmp);
    return fuzzScratchDirectory() + "s.qxt";
}

bool checkerFindsAnError(const std::string& path) {
    for (const Diagnostic& d : checkScenario(path))
        if (d.error) return true;
    return false;
}

struct Spot {
    int pos, pages, page, backlog, picture;
};
Spot spotNow() { return {scriptPos, pageCount, currentPage, backlogActive, pictureView}; }
bool same(const Spot& a, const Spot& b) {
    return a.pos == b.pos && a.pages == b.pages && a.page == b.page && a.backlog == b.backlog &&
           a.picture == b.picture;
}

// One reading of a clean script, every choice answered with answer ('0' or '1').
void readAnswering(const std::string& script, char answer) {
    fuzzResetEngine();
    std::string path = writeCleanScenario(script);
    std::string keys;
    for (int i = 0; i < downs; ++i) keys += std::string("D") + answer;
    startEngine(path);
    fuzzCheck(engineReady == 1, "a clean scenario starts");
    press(keys.c_str());
    fuzzCheck(headlessRecord.messages.empty() && headlessRecord.messagesDropped == 0,
              "a scenario the checker calls clean shows no message box");
    if (headlessRecord.openDialog || scriptPos >= scriptSize) return;
    // Stuck: reading is not at its end, and a Down changes nothing.
    Spot before = spotNow();
    press("D");
    if (headlessRecord.openDialog) return;
    fuzzCheck(!same(before, spotNow()), "a scenario the checker calls clean does not end stuck");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > maxInputBytes) return 0;
    std::string script(reinterpret_cast<const char*>(data), size);
    fuzzResetEngine();
    if (checkerFindsAnError(writeCleanScenario(script))) return 0;
    readAnswering(script, '0');
    readAnswering(script, '1');
    return 0;
}
