// engine_fixture.cpp -- resets the engine between tests and builds scenarios on disk.
#include "engine_fixture.h"
#include "testing/module_reset.h"

#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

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
#include "app/main_window.h"
#include "app/startup.h"
#include "platform/text_engine.h"

namespace {

// Returns the engine to a blank state between tests, writes scenarios to disk and reads back drawn
// pixels. A test can go from makeScenario() to startEngine() with the path it returns, then to
// press() and the pixel readers. The started window is kept here so that resetEngine() can destroy
// it.
HostWindow startedWindow;

// Clears each handle once it is released, so a second reset cannot release it again.
void freeSurfaces() {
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

    // Comes last because the releases above take their handles from the engine's globals.
    resetModuleState();
}

std::string makeDirectory(const std::map<std::string, std::string>& files) {
    // A writable array, since mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/tvaro-test-XXXXXX";
    const char* dir = mkdtemp(pattern);
    EXPECT_NE(dir, nullptr);
    // The closing slash lets callers append a file name directly.
    std::string base = std::string(dir ? dir : "/tmp") + "/";
    for (const auto& [name, bytes] : files) {
        std::ofstream out(base + name, std::ios::binary);
        out << bytes;
    }
    return base;
}

// Expects bare LF: a CR LF already in the text would come out as CR CR LF.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "\r\n";
        else out += c;
    }
    return out;
}

std::string sjis(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* o = out.data();
    size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // iconv lowers outLeft by what it writes, so the difference is the converted length.
    out.resize(out.size() - outLeft);
    // Adding CR after the conversion is sound because no CP932 trail byte equals LF.
    return crlf(out);
}

std::string makeScenario(const std::string& script, const std::string& graphics, const std::string& size) {
    // Only the script is converted to CP932; the graphics list keeps its bytes apart from line
    // ends.
    std::string dir = makeDirectory({{"s.qxt", crlf("s.txt\ng.txt\n" + size + "\n")},
                                     {"s.txt", sjis(script)},
                                     {"g.txt", crlf(graphics)}});
    return dir + "s.qxt";
}

HostWindow startEngine(const std::string& path) {
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(chooseScenarioPath(path.c_str()));
    startedWindow = platCreateMainWindow(mainWindowProc);
    return startedWindow;
}

void press(const char* keys) {
    ASSERT_TRUE(headlessQueueKeys(keys));
    headlessRunKeys();
}

// No colour component is -1, so a read that sets nothing shows up as -1,-1,-1.
std::string displayPixel(int x, int y) {
    int r = -1, g = -1, b = -1;
    readPixelRgb(baseBits, x, y, r, g, b);
    return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
}

// Counts pixels whose red is 0; x1 and y1 are excluded, so 0, 0, 2, 2 covers four pixels. Red
// starts at 255 so that a pixel left unread is not counted.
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
