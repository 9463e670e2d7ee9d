// interpreter_fuzz.cpp -- fuzzes the script interpreter as a reader drives
// it: the engine starts through the headless driver on a text scenario with
// the input's script, and the input's keys are pressed, choice dialogs and
// the backlog included.
//
// Input: the script, a NUL byte, the keys. The keys are the bytes after the
// last NUL; each of D U S F T 0 1 2 3 X R stands for itself and any other
// byte for one of them by its value. Without a NUL the whole input is the
// script and no key is pressed after start-up's own Down.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "fuzzing/fuzz_engine.h"
#include "scenario/discovery.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"
#include "platform/headless/headless_driver.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "testing/bmp_builder.h"
#include "testing/engine_run.h"

namespace {

const char keyAlphabet[] = "DUSFT0123XR";
const int keyKinds = sizeof keyAlphabet - 1;
const size_t maxKeys = 256;  // enough to page far through and back, few enough to stay fast

// Three scenes of two small bitmaps, one missing graphic and one directory.
const char graphicList[] =
    "#01 a.bmp,0,0\r\n"
    "#02 a.bmp,500,200\r\n"
    "#03 missing.bmp,0,0\r\n"
    "#04 sub,0,0\r\n"
    "%01 1\r\n"
    "%02 2,1\r\n"
    "%03 3,4,1\r\n"
    "*\r\n";

std::string keysOf(const std::string& bytes) {
    std::string keys;
    for (char c : bytes) {
        if (keys.size() == maxKeys) break;
        keys += std::strchr(keyAlphabet, c) && c ? c : keyAlphabet[static_cast<uint8_t>(c) % keyKinds];
    }
    return keys;
}

// After every key: the position stays inside the script and the page
// history inside its table.
void checkAfterKey(int) {
    fuzzCheck(scriptPos >= 0 && scriptPos <= scriptSize, "the reading position stays inside the script");
    fuzzCheck(pageCount >= 0 && pageCount < maxPages, "the page history stays inside its table");
    fuzzCheck(currentPage >= 0 && currentPage <= pageCount, "the page shown is a recorded page");
    fuzzCheck(resumePos >= 0 && resumePos <= scriptSize, "the live position stays inside the script");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzResetEngine();
    std::string all(reinterpret_cast<const char*>(data), size), script = all, keys;
    size_t nul = all.rfind('\0');
    if (nul != std::string::npos) {
        script = all.substr(0, nul);
        keys = keysOf(all.substr(nul + 1));
    }
    fuzzWriteFile("s.qxt", std::string("s.txt\r\ng.txt\r\n640 240\r\n"));
    fuzzWriteFile("s.txt", script);
    fuzzWriteFile("g.txt", std::string(graphicList));
    static const std::string smallBmp = bytesText(makeBmp(BmpShape{2, 2, 24}));
    fuzzWriteFile("a.bmp", smallBmp);
    std::string sub = fuzzScratchDirectory() + "sub";
    mkdir(sub.c_str(), 0700);

    std::string path = fuzzScratchDirectory() + "s.qxt";
    headlessAfterKey = checkAfterKey;
    startEngine(path);
    fuzzCheck(engineReady == 1, "the engine starts on any script");
    checkAfterKey(0);
    press(keys.c_str());
    return 0;
}
