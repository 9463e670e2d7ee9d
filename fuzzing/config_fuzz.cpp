// config_fuzz.cpp -- fuzzes the text form: the configuration (.qxt), the
// graphic list and the script file, read by loadScenario, and the graphics
// the list names opened through the scenario's own names.
//
// Input: the configuration, then optionally "\n--graphics--\n" and the
// graphic list, then optionally "\n--script--\n" and the script. Without a
// graphic list part g.txt holds "*"; without a script part s.txt holds one
// line. Beside them lie a small bitmap a.bmp, a directory sub/ holding
// b.bmp, and directories named like a list (dir.txt) and a graphic (dir.bmp).
#include <sys/stat.h>

#include <cstring>

#include "fuzzing/fuzz_engine.h"
#include "scenario/discovery.h"
#include "render/graphic_loader.h"
#include "scenario/text_scenario.h"
#include "script/interpreter.h"
#include "platform/headless/headless_driver.h"
#include "testing/bmp_builder.h"

namespace {

const char graphicsSeparator[] = "\n--graphics--\n";
const char scriptSeparator[] = "\n--script--\n";
const int maxScenesDrawn = 3;  // enough to reach every slot path, few enough to stay fast

// A 2 x 2 bitmap at 8 bits with a full palette, made once.
const std::string& smallBmp() {
    static const std::string bytes = bytesText(makeBmp(BmpShape{2, 2, 8}));
    return bytes;
}

void layOutFiles(const uint8_t* data, size_t size) {
    const std::string& dir = fuzzScratchDirectory();
    std::string front, script, config, graphics;
    int haveScript = fuzzSplit(data, size, scriptSeparator, front, script);
    int haveGraphics = fuzzSplit(reinterpret_cast<const uint8_t*>(front.data()), front.size(), graphicsSeparator,
                                 config, graphics);
    if (!haveGraphics) graphics = "*\r\n";
    if (!haveScript) script = "x\r\n";
    fuzzWriteFile("s.qxt", config);
    fuzzWriteFile("g.txt", graphics);
    fuzzWriteFile("s.txt", script);
    fuzzWriteFile("a.bmp", smallBmp());
    mkdir((dir + "sub").c_str(), 0700);
    fuzzWriteFile("sub/b.bmp", smallBmp());
    mkdir((dir + "dir.txt").c_str(), 0700);
    mkdir((dir + "dir.bmp").c_str(), 0700);
}

void checkTables() {
    fuzzCheck(!scriptData || (scriptSize >= 0 && scriptSize <= maxScriptBytes), "the script size is bounded");
    for (const GraphicEntry& g : graphicTable)
        fuzzCheck(std::memchr(g.fileName, 0, sizeof g.fileName) != nullptr, "graphic names are terminated");
    for (const auto& scene : sceneTable)
        for (int slot : scene) fuzzCheck(slot >= -1, "scene slots are graphic numbers or -1");
    fuzzCheck(scriptPos == 0, "a loaded scenario starts at the top");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzResetEngine();
    layOutFiles(data, size);
    std::strcpy(programDirectory, fuzzScratchDirectory().c_str());
    std::strcpy(scenarioFileName, "s.qxt");
    compiledScenario = 0;
    loadScenario();
    checkTables();

    // Every named graphic once, then the first scenes with something in them.
    fuzzUsePictureSurfaces(255);
    for (int n = 0; n < graphicCount; ++n)
        if (graphicTable[n].fileName[0]) loadGraphic(n);
    fuzzDrawUsedScenes(0, maxScenesDrawn);
    return 0;
}
