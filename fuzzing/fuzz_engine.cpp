// fuzz_engine.cpp -- the engine reset, scratch files and surfaces shared by the fuzz targets.
#include "fuzzing/fuzz_engine.h"
#include "testing/module_reset.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/composition.h"
#include "render/surfaces.h"
#include "render/wait_icon.h"
#include "scenario/discovery.h"
#include "scenario/package.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/choices.h"
#include "script/interpreter.h"
#include "script/text_output.h"
#include "platform/headless/headless_driver.h"
#include "app/main_window.h"
#include "app/startup.h"

// Release operations of platform_common.cpp that no engine header declares.
void platDestroyBitmap(HostBitmap bitmap);
void platDestroyContext(HostContext context);
void platDestroyWindow(HostWindow window);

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

// Removes everything under path (a directory), not path itself.
void emptyDirectory(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..")) continue;
        std::string child = path + entry->d_name;
        struct stat st;
        if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            emptyDirectory(child + "/");
            rmdir(child.c_str());
        } else {
            unlink(child.c_str());
        }
    }
    closedir(dir);
}

void removeScratch() {
    if (scratch.empty()) return;
    emptyDirectory(scratch);
    rmdir(scratch.c_str());
}

void releaseSurfaces() {
    // A picture target's buffers stay with it; the engine's own are freed.
    if (picBuf != keptPicture) std::free(picBuf);
    if (baseBmp) platDestroyBitmap(baseBmp);
    else if (baseBits != keptDisplay) std::free(baseBits);
    platDestroyBitmap(textBmp);
    platDestroyContext(baseDC);
    platDestroyContext(textDC);
    baseBmp = textBmp = nullptr;
    baseDC = textDC = nullptr;
    baseBits = textBits = picBuf = nullptr;
    textFont = nullptr;  // released with textDC
}

}  // namespace

void fuzzCheck(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "engine invariant broken: %s\n", what);
    std::abort();
}

void fuzzResetEngine() {
    makeApplication();
    releaseSurfaces();
    if (headlessRecord.window) platDestroyWindow(headlessRecord.window);
    std::free(scriptData);
    scriptData = nullptr;
    scriptSize = 0;
    if (packageFile) platCloseFile(packageFile);
    packageFile = nullptr;

    resetModuleState();
    if (!scratch.empty()) emptyDirectory(scratch);
}

const std::string& fuzzScratchDirectory() {
    if (scratch.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tvaro-fuzz-XXXXXX";
        char* made = mkdtemp(pattern.data());
        fuzzCheck(made != nullptr, "a scratch directory can be made");
        scratch = std::string(made) + "/";
        std::atexit(removeScratch);
    }
    return scratch;
}

void fuzzWriteFile(const std::string& name, const void* bytes, size_t size) {
    std::string path = fuzzScratchDirectory() + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    fuzzCheck(f != nullptr, "a scratch file can be written");
    if (size) std::fwrite(bytes, 1, size, f);
    std::fclose(f);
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
