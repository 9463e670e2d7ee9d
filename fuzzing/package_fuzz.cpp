// package_fuzz.cpp -- fuzzes the compiled package (.qxn): the input is the
// package file. loadScenario reads header, scene table and script; the
// directory lookup and the graphic loader then run through the package path
// for every directory entry and the first scenes with something in them.
#include <cstring>

#include "fuzzing/fuzz_engine.h"
#include "scenario/discovery.h"
#include "render/graphic_loader.h"
#include "scenario/package.h"
#include "scenario/text_scenario.h"

namespace {

const int maxScenesDrawn = 3;  // each fills and copies a whole surface

void checkLookups(int64_t fileSize) {
    // Numbers beyond the directory are asked for too: a scene line or slot may name them.
    for (int n = -1; n <= graphicCount; ++n) {
        int x = -1, y = -1;
        uint32_t length = 0;
        if (!lookupPackageGraphic(n, x, y, length)) continue;
        fuzzCheck(n >= 0 && n < graphicCount, "only directory entries have records");
        fuzzCheck(x >= 0 && x <= 0xFFFF && y >= 0 && y <= 0xFFFF, "record positions are 16 bits");
        fuzzCheck(length <= fileSize - packageHeaderBytes - 8, "a bitmap ends inside the package");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzResetEngine();
    fuzzWriteFile("s.qxn", data, size);
    std::strcpy(programDirectory, fuzzScratchDirectory().c_str());
    std::strcpy(scenarioFileName, "s.qxn");
    compiledScenario = 1;
    loadScenario();
    if (!scriptData) {
        fuzzCheck(scenarioWidth == 0 && scenarioHeight == 0, "a refused package sets no size");
        return 0;
    }
    int64_t fileSize = static_cast<int64_t>(size);
    fuzzCheck(scriptSize >= 0 && scriptSize <= fileSize - packageHeaderBytes, "the script lies inside the package");
    for (const auto& scene : sceneTable)
        for (int slot : scene) fuzzCheck(slot >= -1 && slot < graphicCount, "slots name directory entries or none");
    checkLookups(fileSize);

    fuzzUsePictureSurfaces(255);
    for (int n = 0; n < graphicCount; ++n) loadGraphic(n);
    fuzzDrawUsedScenes(1, maxScenesDrawn);
    return 0;
}
