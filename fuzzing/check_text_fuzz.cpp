// check_text_fuzz.cpp -- the scenario checker (tools/check.h) on a hostile
// text scenario. The input is laid out as the config target lays it out:
// the configuration s.qxt, then "\n--graphics--\n" and the graphic list
// g.txt, then "\n--script--\n" and the script s.txt, then optionally
// "\n--bitmap--\n" and the bitmap a.bmp; without a list part the list holds
// one graphic a.bmp drawn by scene 1, without a bitmap part a.bmp is a small
// valid bitmap. Beside them lies a directory dir.bmp. Every diagnostic has a
// place and a message, and checking the same files twice says the same.
// The seeds (corpus/check_text/) are the demo's and the test stories' files
// in that layout, their names made s.txt, g.txt and a.bmp.
#include <sys/stat.h>

#include <string>

#include "fuzzing/fuzz_engine.h"
#include "testing/bmp_builder.h"
#include "tools/check.h"

namespace {

const char graphicsSeparator[] = "\n--graphics--\n";
const char scriptSeparator[] = "\n--script--\n";
const char bitmapSeparator[] = "\n--bitmap--\n";

const std::string& smallBmp() {
    static const std::string bytes = bytesText(makeBmp(BmpShape{2, 2, 8}));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzResetEngine();
    std::string front, back, script, config, graphics, bitmap;
    if (!fuzzSplit(data, size, scriptSeparator, front, back)) back = "x\r\n";
    if (!fuzzSplit(reinterpret_cast<const uint8_t*>(back.data()), back.size(), bitmapSeparator, script, bitmap))
        bitmap = smallBmp();
    if (!fuzzSplit(reinterpret_cast<const uint8_t*>(front.data()), front.size(), graphicsSeparator, config, graphics))
        graphics = "#01 a.bmp,0,0\r\n%01 1\r\n*\r\n";
    fuzzWriteFile("s.qxt", config);
    fuzzWriteFile("g.txt", graphics);
    fuzzWriteFile("s.txt", script);
    fuzzWriteFile("a.bmp", bitmap);
    const std::string& dir = fuzzScratchDirectory();
    mkdir((dir + "dir.bmp").c_str(), 0700);

    std::vector<Diagnostic> first = checkScenario(dir + "s.qxt");
    for (const Diagnostic& d : first) {
        fuzzCheck(d.line >= 0 && d.column >= 0 && (d.line > 0 || d.column == 0), "a diagnostic has a place");
        fuzzCheck(!d.message.empty() && !formatDiagnostic(d).empty(), "a diagnostic has a message");
    }
    fuzzCheck(errorCount(first) >= 0 && static_cast<size_t>(errorCount(first)) <= first.size(), "errors are counted");
    fuzzCheck(!diagnosticsJson(first).empty(), "the diagnostics write as JSON");
    std::vector<Diagnostic> second = checkScenario(dir + "s.qxt");
    fuzzCheck(second.size() == first.size(), "the checker keeps no state between calls");
    for (size_t i = 0; i < first.size(); ++i)
        fuzzCheck(formatDiagnostic(first[i]) == formatDiagnostic(second[i]), "a second check says the same");
    return 0;
}
