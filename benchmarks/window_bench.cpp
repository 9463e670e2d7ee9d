// window_bench.cpp -- a Down press in the real Qt window (the offscreen
// platform): the key event, the step, the repaint of what it changed and the
// flush, 500 presses at zoom 1 and at zoom 4, beside the headless Down on the
// same pages (the reading group's).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <string>

#include "app/main_window.h"
#include "app/startup.h"
#include "bench_scenarios.h"
#include "platform/qt/qt_driver.h"
#include "scenario/discovery.h"

namespace {

const int windowDowns = 500;
HostWindow window;

void closeWindow() {
    if (window && !window->destroyed) platSendMessage(window, msgClose, 0, 0);
    desktopReleaseWindow();
    if (window) platDestroyWindow(window);
    window = nullptr;
}

void windowDown(benchmark::State& state) {
    QWidget* client = desktopClientArea();
    if (!client) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(client, &press);
        QApplication::sendEvent(client, &release);
        // The repaint the press asked for, and the flush to the platform.
        QApplication::processEvents();
    }
}

// The engine's part of the same press: the key reaches the window
// procedure, the step draws into the surfaces and asks for a repaint, which
// is left waiting (and done once the repetition is over).
void engineDown(benchmark::State& state) {
    for (auto _ : state) {
        platSendMessage(window, msgKeyDown, keyDown, keyDownFlags);
        platSendMessage(window, msgKeyUp, keyDown, keyUpFlags);
    }
    QApplication::processEvents();
}

BENCHMARK(windowDown)->Name("window1/Down")->Iterations(windowDowns)->MeasureProcessCPUTime();
BENCHMARK(engineDown)->Name("window1/engine")->Iterations(windowDowns);
BENCHMARK(windowDown)->Name("window4/Down")->Iterations(windowDowns)->MeasureProcessCPUTime();
BENCHMARK(engineDown)->Name("window4/engine")->Iterations(windowDowns);

// The reading group's 1,000 pages in a window at zoom, shown and read once
// through.
int setupWindow(int zoom) {
    closeWindow();
    resetEngine();
    std::string dir = makeDirectory({{"w.qxt", "w.txt\r\ng.txt\r\n640 240\r\n"},
                                       {"w.txt", pagedScript(1000)},
                                       {"g.txt", "*\r\n"}});
    platUseDriver(&desktopDriver);
    desktopUseReaderView(zoom, 0, ViewSettings{zoom, 0, 0, 0, 0, 0, 0});
    if (!chooseScenarioPath((dir + "w.qxt").c_str())) return 0;
    window = platCreateMainWindow(mainWindowProc);
    if (!window || !engineReady) return 0;
    platShowWindow(window);
    for (int i = 0; i < 200 && !(desktopFrame()->windowHandle() && desktopFrame()->windowHandle()->isExposed()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QWidget* client = desktopClientArea();
    if (!client || client->width() < 600 * zoom) {
        std::fprintf(stderr, "bench: the window at zoom %d is %d pixels wide\n", zoom, client ? client->width() : 0);
        return 0;
    }
    return 1;
}

}  // namespace

int setupWindowBench1() { return setupWindow(1); }
int setupWindowBench4() { return setupWindow(4); }
void finishWindowBench() { closeWindow(); }
