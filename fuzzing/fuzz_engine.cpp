// fuzz_engine.cpp -- the engine reset, scratch files, surfaces, scene
// drawing and the reading targets' scenario, keys and checks, shared by the
// fuzz targets over testing/'s engine run and builders.
#include "fuzzing/fuzz_engine.h"

#include <sys/stat.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/startup.h"
#include "platform/headless/headless_driver.h"
#include "platform/platform.h"
#include "render/composition.h"
#include "render/surfaces.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"
#include "testing/bmp_builder.h"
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

// The five surfaces the engine's start-up made, kept from one input to the
// next: start-up takes them again when all are there (createSurfaces), so an
// input costs no fresh 4 MB of pages, each faulted in on first touch.
struct EngineSurfaces {
    HostBitmap baseBmp, textBmp;
    HostContext baseDC, textDC;
    uint8_t *baseBits, *textBits, *picBuf;
};
EngineSurfaces keptSurfaces;

const char keyAlphabet[] = "DUSFT0123XR";
const int keyKinds = sizeof keyAlphabet - 1;

// Three scenes of two small bitmaps, one missing graphic and one directory.
const char readingGraphicList[] =
    "#01 a.bmp,0,0\r\n"
    "#02 a.bmp,500,200\r\n"
    "#03 missing.bmp,0,0\r\n"
    "#04 sub,0,0\r\n"
    "%01 1\r\n"
    "%02 2,1\r\n"
    "%03 3,4,1\r\n"
    "*\r\n";

void makeApplication() {
    if (application) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    application = new QGuiApplication(applicationArgc, applicationArgv);
}

// Out of the engine's hands before the reset, which would release them.
void keepEngineSurfaces() {
    if (!baseBmp || !baseDC || !textBmp || !textDC || !picBuf) return;
    keptSurfaces = {baseBmp, textBmp, baseDC, textDC, baseBits, textBits, picBuf};
    baseBmp = textBmp = nullptr;
    baseDC = textDC = nullptr;
    baseBits = textBits = picBuf = nullptr;
}

// Back for the next start, as start-up makes them: every byte 0 and no font
// in the text surface's context.
void handOverEngineSurfaces() {
    const EngineSurfaces& k = keptSurfaces;
    if (!k.baseBmp) return;
    if (HostFont font = platSelectFont(k.textDC, nullptr)) platDeleteFont(font);
    std::memset(k.baseBits, 0, surfaceBytes);
    std::memset(k.textBits, 0, surfaceBytes);
    textRowsChanged();
    std::memset(k.picBuf, 0, surfaceBytes);
    baseBmp = k.baseBmp;
    textBmp = k.textBmp;
    baseDC = k.baseDC;
    textDC = k.textDC;
    baseBits = k.baseBits;
    textBits = k.textBits;
    picBuf = k.picBuf;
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
    keepEngineSurfaces();
    resetEngine();
    handOverEngineSurfaces();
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

std::string fuzzWriteReadingScenario(const std::string& script) {
    fuzzWriteFile("s.qxt", std::string("s.txt\r\ng.txt\r\n640 240\r\n"));
    fuzzWriteFile("s.txt", script);
    fuzzWriteFile("g.txt", std::string(readingGraphicList));
    static const std::string smallBmp = bytesText(makeBmp(BmpShape{2, 2, 24}));
    fuzzWriteFile("a.bmp", smallBmp);
    mkdir((fuzzScratchDirectory() + "sub").c_str(), 0700);
    return fuzzScratchDirectory() + "s.qxt";
}

std::string fuzzKeys(const std::string& bytes, size_t maxKeys) {
    std::string keys;
    for (char c : bytes) {
        if (keys.size() == maxKeys) break;
        keys += std::strchr(keyAlphabet, c) && c ? c : keyAlphabet[static_cast<uint8_t>(c) % keyKinds];
    }
    return keys;
}

void fuzzCheckReading(int) {
    fuzzCheck(scriptPos >= 0 && scriptPos <= scriptSize, "the reading position stays inside the script");
    fuzzCheck(pageCount >= 0 && pageCount < maxPages, "the page history stays inside its table");
    fuzzCheck(currentPage >= 0 && currentPage <= pageCount, "the page shown is a recorded page");
    fuzzCheck(resumePos >= 0 && resumePos <= scriptSize, "the live position stays inside the script");
}

void fuzzReadScript(const std::string& script, const std::string& keys) {
    std::string path = fuzzWriteReadingScenario(script);
    headlessAfterKey = fuzzCheckReading;
    startEngine(path);
    fuzzCheck(engineReady == 1, "the engine starts on any script");
    fuzzCheckReading(0);
    press(keys.c_str());
}
