// check_fuzz.cpp -- the scenario checker (tools/check.h) on hostile files:
// the input laid out as the config target lays it out (configuration, then
// "\n--graphics--\n" and the graphic list, then "\n--script--\n" and the
// script, beside a small bitmap a.bmp), checked as a text scenario; and the
// whole input checked as a package. Replayed over the config and package
// corpora; the libFuzzer build does not hold it yet.
#include <string>

#include "fuzzing/fuzz_engine.h"
#include "testing/bmp_builder.h"
#include "tools/check.h"

namespace {

const char graphicsSeparator[] = "\n--graphics--\n";
const char scriptSeparator[] = "\n--script--\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzResetEngine();
    std::string front, script, config, graphics;
    if (!fuzzSplit(data, size, scriptSeparator, front, script)) script = "x\r\n";
    if (!fuzzSplit(reinterpret_cast<const uint8_t*>(front.data()), front.size(), graphicsSeparator, config, graphics))
        graphics = "#01 a.bmp,0,0\r\n%01 1\r\n*\r\n";
    fuzzWriteFile("s.qxt", config);
    fuzzWriteFile("g.txt", graphics);
    fuzzWriteFile("s.txt", script);
    fuzzWriteFile("a.bmp", bytesText(makeBmp(BmpShape{2, 2, 8})));
    fuzzWriteFile("p.qxn", data, size);
    const std::string& dir = fuzzScratchDirectory();
    for (const char* name : {"s.qxt", "p.qxn"})
        for (const Diagnostic& d : checkScenario(dir + name)) {
            fuzzCheck(d.line >= 0 && d.column >= 0 && !d.message.empty(), "a diagnostic has a place and a message");
            fuzzCheck(!formatDiagnostic(d).empty(), "a diagnostic formats");
        }
    return 0;
}
