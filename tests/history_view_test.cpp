// history_view_test.cpp -- a page of the reader's history shown through the
// backlog, past the pages the backlog can hold.
#include "reader/history_view.h"

#include <string>

#include "app/main_window.h"
#include "engine_fixture.h"
#include "reader/page_text.h"
#include "reader/window_chain.h"
#include "render/composition.h"
#include "script/backlog.h"

namespace {

// Pages "page 1" to "page count", each its own text, the last one waiting.
std::string numberedPages(int count) {
    std::string script;
    for (int i = 1; i <= count; ++i) script += "page " + std::to_string(i) + (i < count ? "\n%n\n" : "\n%w\n");
    return script;
}

// The page's text followed in front of the engine, as a reader's view has it.
const ChainLink pageTextAlone[] = {{pageTextWindowProc, nullptr}, {mainWindowProc, nullptr}};

class HistoryViewTest : public EngineTest {
protected:
    // Reads pages 1 to count with the page's text followed, as a reader's view does.
    HostWindow read(int count) {
        useChain(pageTextAlone);
        startPageText();
        HostWindow window = startEngine(makeScenario(numberedPages(count)), pageTextWindowProc);
        press(std::string(static_cast<size_t>(count - 1), 'D').c_str());
        return window;
    }
    void TearDown() override {
        stopPageText();
        EngineTest::TearDown();
    }
    // The entry whose page read text.
    static int entryOf(const std::string& text) {
        std::vector<std::string> entries = historyEntries(readingHistory);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == text) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(HistoryViewTest, PastAFullBacklogAPageIsFoundByItsTextOrTheOldestHeldIsShown) {
    // 2,010 pages: the backlog keeps the newest 1,999 (pages 12 to 2010), the history all.
    const int pagesRead = 2010, held = maxPages - 1;
    HostWindow window = read(pagesRead);
    ASSERT_EQ(pageCount, held);
    ASSERT_EQ(historyEntries(readingHistory).size(), static_cast<size_t>(pagesRead));
    struct Case {
        const char* entry;   // the page clicked
        int shows;           // HistoryShown
        const char* text;    // what the backlog then shows
        int backlogPage;     // and where; 0: the live page, out of the backlog
    };
    const Case cases[] = {
        {"page 2005", historyPageShown, "page 2005", held - 5},  // numbered 1999 when read, as all after the 1999th
        {"page 1500", historyPageShown, "page 1500", 1500 - 11},
        {"page 12", historyPageShown, "page 12", 1},
        {"page 11", historyNearestShown, "page 12", 1},  // dropped by the backlog
        {"page 3", historyNearestShown, "page 12", 1},
        {"page 2010", historyPageShown, "page 2010", 0},
        {"page 2009", historyPageShown, "page 2009", held - 1},
    };
    for (const Case& c : cases) {
        int index = entryOf(c.entry);
        ASSERT_GE(index, 0) << c.entry;
        EXPECT_EQ(showHistoryEntryPage(window, readingHistory, index), c.shows) << c.entry;
        EXPECT_EQ(pageText(), c.text) << c.entry;
        EXPECT_EQ(backlogActive, c.backlogPage ? 1 : 0) << c.entry;
        if (c.backlogPage) {
            EXPECT_EQ(currentPage, c.backlogPage) << c.entry;
        }
    }
    EXPECT_EQ(showHistoryEntryPage(window, readingHistory, pagesRead), historyNotShown) << "no such entry";
}

TEST_F(HistoryViewTest, BelowAFullBacklogTheEntrysNumberNamesItsPage) {
    HostWindow window = read(12);
    EXPECT_EQ(showHistoryEntryPage(window, readingHistory, entryOf("page 4")), historyPageShown);
    EXPECT_EQ(currentPage, 4);
    EXPECT_EQ(pageText(), "page 4");
    EXPECT_EQ(showHistoryEntryPage(window, readingHistory, entryOf("page 9")), historyPageShown);
    EXPECT_EQ(currentPage, 9);
    EXPECT_EQ(pageText(), "page 9");
}

}  // namespace
