// fuzz_engine.cpp -- the engine reset, scratch files, surfaces and scene
// drawing shared by the fuzz targets, over testing/'s engine run and builders.
#include "fuzzing/fuzz_engine.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/composition.h"
#include "render/surfaces.h"
#include "scenario/text_scenario.h"
#include "testing/engine_run.h"
#include "testing/scenario_builder.h"

namespace {

QGuiApplication* application;
int applicationArgc = 1;
char applicationName[] = "tvaro-fuzz";
char* applicationArgv[] = {applicationName, nullptr};

std::string scratch;
uint8_t* keptPicture;  // the picture targets' buffers, made once
uint8_t* keptDisplay;

void makeApplication() {
    if (application) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    application = new QGuiApplication(applicationArgc, applicationArgv);
}

}  // namespace

void fuzzCheck(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "engine invariant broken: %s\n", what);
    std::abort();
}

void fuzzResetEngine() {
    makeApplication();
    // A picture target's buffers stay with it for the next input; what the
    // engine made itself is released with the rest.
    if (picBuf == keptPicture) picBuf = nullptr;
    if (baseBits == keptDisplay) baseBits = nullptr;
    resetEngine();
    if (!scratch.empty()) emptyDirectory(scratch);
}

const std::string& fuzzScratchDirectory() {
    if (scratch.empty()) scratch = makeTempDirectory("tvaro-fuzz");
    return scratch;
}

void fuzzWriteFile(const std::string& name, const void* bytes, size_t size) {
    writeFile(fuzzScratchDirectory() + name, std::string(static_cast<const char*>(bytes), size));
}

void fuzzUsePictureSurfaces(uint8_t grey) {
    if (!keptPicture) {
        keptPicture = static_cast<uint8_t*>(std::malloc(surfaceBytes));
        keptDisplay = static_cast<uint8_t*>(std::malloc(surfaceBytes));
    }
    picBuf = keptPicture;
    baseBits = keptDisplay;
    // One value in every channel: a byte fill, many times faster than a
    // pixel fill under the sanitizers.
    std::memset(picBuf, grey, surfaceBytes);
    std::memset(baseBits, grey, surfaceBytes);
}

int fuzzSplit(const uint8_t* data, size_t size, const char* separator, std::string& head, std::string& tail) {
    std::string all(reinterpret_cast<const char*>(data), size);
    size_t at = all.find(separator);
    if (at == std::string::npos) {
        head = all;
        tail.clear();
        return 0;
    }
    head = all.substr(0, at);
    tail = all.substr(at + std::strlen(separator));
    return 1;
}

void fuzzDrawUsedScenes(int firstScene, int maxScenes) {
    int drawn = 0;
    for (int s = firstScene; s < sceneCount && drawn < maxScenes; ++s) {
        bool used = false;
        for (int slot : sceneTable[s]) used = used || slot >= 0;
        if (!used) continue;
        drawScene(nullptr, s);
        ++drawn;
    }
}
