// interpreter_fuzz.cpp -- fuzzes the script interpreter as a reader drives
// it: the engine starts through the headless driver on a text scenario with
// the input's script, and the input's keys are pressed, choice dialogs and
// the backlog included.
//
// Input: the script, a NUL byte, the keys. The keys are the bytes after the
// last NUL; each of D U S F T 0 1 2 3 X R stands for itself and any other
// byte for one of them by its value; at most 64 keys. Without a NUL the
// whole input is the script and no key is pressed after start-up's own Down.
#include <string>

#include "fuzzing/fuzz_engine.h"
#include "app/startup.h"
#include "platform/headless/headless_driver.h"
#include "testing/engine_run.h"

namespace {

// Enough to page through a few dozen pages and back. Every page turn clears
// and composes whole surfaces (some 0.1 ms), so the cap sets the speed: at
// 64 a minute's run reached more coverage than at 256.
const size_t maxKeys = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzResetEngine();
    std::string all(reinterpret_cast<const char*>(data), size), script = all, keys;
    size_t nul = all.rfind('\0');
    if (nul != std::string::npos) {
        script = all.substr(0, nul);
        keys = fuzzKeys(all.substr(nul + 1), maxKeys);
    }
    fuzzReadScript(script, keys);
    return 0;
}
