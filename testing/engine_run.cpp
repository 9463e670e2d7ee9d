// engine_run.cpp -- starts, drives, reads and releases the engine for the
// tests, the fuzz targets and the benchmarks.
#include "testing/engine_run.h"

#include <cstdlib>

#include "app/main_window.h"
#include "app/startup.h"
#include "platform/posix/posix_host_driver.h"
#include "render/surfaces.h"
#include "scenario/package.h"
#include "scenario/text_scenario.h"
#include "script/text_output.h"
#include "testing/module_reset.h"
#include "testing/setup_failure.h"

namespace {

HostWindow startedWindow;  // the window startEngine made, until resetEngine

void freeSurfaces() {
    // The display's bytes belong to its bitmap; the picture buffer is the
    // engine's own allocation.
    platDestroyBitmap(baseBmp);
    platDestroyBitmap(textBmp);
    platDestroyContext(baseDC);
    platDestroyContext(textDC);
    std::free(picBuf);
    baseBmp = textBmp = nullptr;
    baseDC = textDC = nullptr;
    baseBits = textBits = picBuf = nullptr;
    textFont = nullptr;  // released with textDC
}

}  // namespace

void resetEngine() {
    freeSurfaces();
    if (startedWindow) platDestroyWindow(startedWindow);
    startedWindow = nullptr;
    std::free(scriptData);
    scriptData = nullptr;
    scriptSize = 0;
    if (packageFile) platCloseFile(packageFile);
    packageFile = nullptr;

    resetModuleState();
}

HostWindow startEngine(const std::string& path, WindowProc proc) {
    if (!chooseScenarioPath(path.c_str())) setUpFailed("the scenario path is taken", path.c_str());
    startedWindow = platCreateMainWindow(proc ? proc : mainWindowProc);
    return startedWindow;
}

void press(const char* keys) {
    if (!headlessQueueKeys(keys)) setUpFailed("every letter is a key", keys);
    headlessRunKeys();
}

std::string displayPixel(int x, int y) {
    int r = -1, g = -1, b = -1;
    readPixelRgb(baseBits, x, y, r, g, b);
    return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
}

int textPixels(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int r = 255, g = 0, b = 0;
            readPixelRgb(textBits, x, y, r, g, b);
            n += r == 0;
        }
    return n;
}
