// panel_bench.cpp -- the reading panel over the system's word list (Debian's
// edict, 19 MB) and MeCab: a look-up in the mapped index, the words of a
// page with their readings, opening View > Reading Panel in the real Qt
// window (the index checked and mapped, the page's words, the dock shown and
// painted), and the index made from the word list, once.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "bench_scenarios.h"
#include "programs/desktop_player.h"
#include "reader/page_text.h"
#include "reader/reading_panel.h"
#include "platform/host_store.h"
#include "platform/qt/qt_driver.h"
#include "platform/word_analysis.h"
#include "scenario/discovery.h"

namespace {

// Words a reader points at: kanji, kana, verbs in their dictionary form, and one the list lacks.
const char* const lookedUp[] = {"国語", "今日", "食べる", "ありがとう", "見る", "学校", "猫", "煌羅"};
const char pageLine[] = "夜の駅に、雨の音だけが響いていた。改札の向こうで、誰かが手を振っている。";
std::string indexPath;
HostWindow window;
QAction* panelAction;

void lookUp(benchmark::State& state) {
    size_t i = 0, found = 0;
    for (auto _ : state) {
        found += panelEntryText(lookedUp[i++ % std::size(lookedUp)]).size();
        benchmark::DoNotOptimize(found);
    }
}

void pageWords(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<PanelWord> words = panelWordsOf(pageLine);
        benchmark::DoNotOptimize(words.data());
    }
}

// View > Reading Panel from closed to shown and painted: the front end
// finds its analyser and index again each time (as a new run does).
void openPanel(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        panelAction->setChecked(false);
        QApplication::processEvents();
        resetReadingPanel();
        readingPanel.indexPath = indexPath;
        state.ResumeTiming();
        panelAction->setChecked(true);
        desktopFrame()->repaint();
        QApplication::processEvents();
    }
    if (!readingPanel.haveDictionary || !readingPanel.haveWords) state.SkipWithError(readingPanel.note.c_str());
}

void makeIndex(benchmark::State& state) {
    std::string dir = makeTempDirectory("tvaro-bench-index");
    for (auto _ : state) {
        MappedFile mapped = {nullptr, 0};
        DictionaryIndex index = {};
        std::string reason, path = dir + "edict.index";
        std::remove(path.c_str());
        if (!mapDictionaryIndex(defaultWordListPath, path, mapped, index, reason)) state.SkipWithError(reason.c_str());
        hostUnmapFile(mapped);
    }
}

BENCHMARK(lookUp)->Name("panel/lookUp");
BENCHMARK(pageWords)->Name("panel/page");
BENCHMARK(openPanel)->Name("panel/open")->Iterations(20);
BENCHMARK(makeIndex)->Name("panel/index")->Iterations(1)->Repetitions(1);

QAction* findPanelAction() {
    QMainWindow* frame = qobject_cast<QMainWindow*>(desktopFrame());
    for (QAction* m : frame->menuBar()->actions())
        if (m->menu())
            for (QAction* a : m->menu()->actions())
                if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Reading Panel")) return a;
    return nullptr;
}

}  // namespace

int setupPanelBench() {
    finishWindowBench();
    resetEngine();
    std::string dir = makeDirectory({{"p.qxt", "p.txt\r\ng.txt\r\n640 240\r\n"},
                                       {"p.txt", sjis(std::string(pageLine) + "\n%n\n")},
                                       {"g.txt", "*\r\n"}});
    indexPath = dir + "edict.index";
    resetReadingPanel();
    readingPanel.indexPath = indexPath;
    openReadingPanel();  // the index made once, here
    if (!readingPanel.haveDictionary || !readingPanel.haveWords) {
        std::fprintf(stderr, "bench: %s\n", readingPanel.note.c_str());
        return 0;
    }
    platUseDriver(&desktopDriver);
    desktopUseReaderView(1, 0, ViewSettings{1, 0, 0, 0, 0, 1, 0});
    startDesktopPageText();
    if (!chooseScenarioPath((dir + "p.qxt").c_str())) return 0;
    window = platCreateMainWindow(desktopPageTextProc);
    if (!window || !engineReady) return 0;
    platShowWindow(window);
    for (int i = 0; i < 200 && !(desktopFrame()->windowHandle() && desktopFrame()->windowHandle()->isExposed()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    panelAction = findPanelAction();
    if (!panelAction || pageText().empty()) {
        std::fprintf(stderr, "bench: no Reading Panel item, or no page\n");
        return 0;
    }
    return 1;
}

void finishPanelBench() {
    if (window && !window->destroyed) platSendMessage(window, msgClose, 0, 0);
    desktopReleaseWindow();
    if (window) platDestroyWindow(window);
    window = nullptr;
    stopPageText();
    resetReadingPanel();
}
