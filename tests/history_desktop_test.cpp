// history_desktop_test.cpp -- the reader's history and the bookmarks'
// pictures in the desktop window (offscreen): View > History lists the
// pages, finds and copies, a click shows a page as the headless player
// paging back shows it; the wheel past the backlog's first page opens it;
// the Save list shows each slot's picture; a bookmark file of the first
// version still loads.
// Qt's keywords off: the bookmark file's slots are named so.
#define QT_NO_KEYWORDS
#include <gtest/gtest.h>

#include "reader/bookmark_commands.h"
#include "reader/bookmark_file.h"
#include "reader/bookmark_list.h"
#include "programs/desktop_player.h"
#include "reader/page_text.h"
#include "platform/host_store.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "app/main_window.h"
#include "platform/qt/qt_driver.h"
#include "render/composition.h"
#include "render/surfaces.h"
#include "scenario/discovery.h"
#include "script/backlog.h"
#include "script/interpreter.h"

namespace {

// Twelve pages of one line each, over a picture, so that pages differ in the display.
std::string twelvePages() {
    // Each page's only text is "page N", so the expected history rows can be built from the page
    // number alone. Row i, counted from 0, is page i + 1.
    std::string script = "%d010 020 600 200\n";
    for (int i = 1; i <= 12; ++i) script += "page " + std::to_string(i) + "\n%n\n";
    return script;
}

// Reads the composed picture in baseBits, not the widget. The same comparison therefore works for
// a desktop run and a headless one, and two pictures in this one format compare pixel for pixel.
QImage displayImage() {
    QImage image(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            int r = 0, g = 0, b = 0;
            readPixelRgb(baseBits, x, y, r, g, b);
            image.setPixel(x, y, qRgb(r, g, b));
        }
    return image;
}

// Runs action on the next modal dialog once it shows.
void whenModal(std::function<void(QDialog*)> action) {
    // Call this before the step that opens the dialog: that step returns only when the dialog
    // closes, so the poll has to fire from the dialog's own event loop. Locals that action
    // captures by reference must outlive that step.
    QTimer* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        QDialog* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        // Stopped before action runs, because simulated keys and clicks may process events, and
        // another timeout would start action a second time.
        poll->stop();
        poll->deleteLater();
        action(d);
        if (d->isVisible()) d->reject();  // a case that left it open fails, never hangs
    });
    poll->start();
}

std::vector<std::string> rowsOf(const QListWidget* list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
    return rows;
}

// Every test begins with the twelve-page story open in a real desktop window on its first page,
// with user data kept in a temporary folder. Tests may close and reopen the window midway.
class HistoryDesktopTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* old = std::getenv("XDG_DATA_HOME");
        oldDataHome = old ? old : "";
        // Set before the window opens, so bookmarks saved by a test go to a fresh folder and not
        // to the user's own.
        setenv("XDG_DATA_HOME", makeTempDirectory("tvaro-history-data").c_str(), 1);
        platUseDriver(&desktopDriver);
        ViewSettings kept = {1, 0, 0, 0, 0, 1, 0};
        desktopUseReaderView(1, 0, kept);
        bookmarkFolder.clear();
        bookmarkAskSlot = askBookmarkSlot;
        story = makeScenario(twelvePages(), "#01 sky.bmp,0,0\n%01 1\n*\n");
        // Needs story, whose folder it copies into, and must come before open(), which starts the
        // scenario that names the picture.
        copyBitmap();
        open();
    }
    void TearDown() override {
        // The window goes first, while the page text, the hooks and the engine behind it still
        // exist.
        closeWindow();
        stopPageText();
        bookmarkAskSlot = nullptr;
        desktopWheelUpTaken = nullptr;
        desktopPlainWindow();
        // oldDataHome is empty when the variable was not set before the test, so it is removed
        // again.
        if (oldDataHome.empty()) unsetenv("XDG_DATA_HOME");
        else setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
        EngineTest::TearDown();
    }
    void copyBitmap() {
        std::vector<uint8_t> bytes;
        std::string from = std::string(TVARO_TESTS) + "/data/history/sky.bmp", reason;
        ASSERT_EQ(hostReadWholeFile(from, maxBookmarkFileBytes, bytes), keptFileRead) << "missing " << from;
        // The scenario names sky.bmp without a folder, so the copy is put beside the scenario
        // file.
        std::string to = story.substr(0, story.rfind('/')) + "/sky.bmp";
        ASSERT_TRUE(hostReplaceFile(to, bytes, reason)) << reason;
    }
    // The scenario is chosen before the window is created, and the wait at the end matters because
    // the tests send keys and clicks to a window that must already be showing. The last test calls
    // this again after a reset.
    void open() {
        startDesktopPageText();
        ASSERT_TRUE(chooseScenarioPath(story.c_str()));
        useDesktopChain();
        window = platCreateMainWindow(desktopPageTextProc);
        platShowWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(desktopFrame()));
    }
    // May run twice in one test, once in the body and once in TearDown. The null window then skips
    // the close message and the destruction.
    void closeWindow() {
        if (window && !window->destroyed) platSendMessage(window, msgClose, 0, 0);
        desktopReleaseWindow();
        if (window) platDestroyWindow(window);
        window = nullptr;
    }
    // One press turns one page, so from the first page n presses lead to page n + 1: downs(9) ends
    // on page 10.
    void downs(int n) {
        for (int i = 0; i < n; ++i) QTest::keyClick(desktopClientArea(), Qt::Key_Down);
    }
    // Compares texts without the mnemonic ampersand and the ellipsis character, so "Save" also
    // finds an entry shown as "&Save…". Only copies of the texts are changed. Returns null when
    // nothing matches.
    QAction* menuItem(const char* menu, const char* text) {
        QMainWindow* frame = qobject_cast<QMainWindow*>(desktopFrame());
        for (QAction* m : frame->menuBar()->actions())
            if (m->text().remove(QLatin1Char('&')) == QString::fromLatin1(menu))
                for (QAction* a : m->menu()->actions())
                    if (a->text().remove(QLatin1Char('&')).remove(QChar(0x2026)) == QString::fromUtf8(text)) return a;
        return nullptr;
    }
    std::string story, oldDataHome;
    HostWindow window = nullptr;
};

TEST_F(HistoryDesktopTest, TheWindowListsThePagesAndAClickShowsOneAsTheBacklogDoes) {
    downs(9);  // pages 1 to 10 read, the tenth being read
    QAction* history = menuItem("View", "History");
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    std::vector<std::string> rows;
    int newest = -1, shownPage = 0, inBacklog = 0;
    QImage shown;
    whenModal([&](QDialog* d) {
        QListWidget* list = d->findChild<QListWidget*>(QStringLiteral("historyList"));
        ASSERT_NE(list, nullptr);
        rows = rowsOf(list);
        newest = list->currentRow();
        // Item 2 is page 3. Item rectangles are in viewport coordinates, so the click goes to the
        // viewport and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        // Page, backlog flag and display are taken while the dialog is still open, to record what
        // the click itself did.
        shownPage = currentPage;
        inBacklog = backlogActive;
        shown = displayImage();
        QTest::keyClick(list, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible()) << "Esc closes it";
    });
    history->trigger();
    ASSERT_EQ(rows.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rows[static_cast<size_t>(i)], "page " + std::to_string(i + 1));
    EXPECT_EQ(newest, 9) << "the newest selected";
    EXPECT_EQ(shownPage, 3);
    EXPECT_EQ(inBacklog, 1);
    // The headless player paging back to the third page shows the same display.
    closeWindow();
    stopPageText();
    resetEngine();
    startEngine(story, mainWindowProc);
    // Nine downs reach page 10 and seven ups go back to page 3, the page clicked in the window.
    press("DDDDDDDDDUUUUUUU");
    ASSERT_EQ(currentPage, 3);
    EXPECT_TRUE(shown == displayImage()) << "the display differs from the headless run's";
}

TEST_F(HistoryDesktopTest, CtrlFFindsAnOlderPageAndCtrlCCopiesTheSelection) {
    downs(5);
    int found = -1;
    std::string copied;
    whenModal([&](QDialog* d) {
        QListWidget* list = d->findChild<QListWidget*>(QStringLiteral("historyList"));
        QLineEdit* search = d->findChild<QLineEdit*>(QStringLiteral("historySearch"));
        ASSERT_TRUE(list && search);
        EXPECT_FALSE(search->isVisible()) << "shown by Ctrl+F only";
        QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(search->isVisible());
        // All rows share the beginning "page ", so the last character typed decides the match: row
        // 1.
        QTest::keyClicks(search, QStringLiteral("page 2"));
        found = list->currentRow();
        // Drops the row the search selected, so that the copy holds just rows 0 and 3, joined by a
        // line break.
        list->clearSelection();
        list->item(0)->setSelected(true);
        list->item(3)->setSelected(true);
        // The search field had the keyboard focus. Ctrl+C is meant for the list's rows, not for
        // the text typed there.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        copied = QApplication::clipboard()->text().toStdString();
    });
    QTest::keyClick(desktopFrame(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(copied, "page 1\npage 4");
}

TEST_F(HistoryDesktopTest, TheWheelPastTheBacklogsFirstPageOpensTheHistory) {
    downs(2);
    auto wheelUp = [] {
        QWidget* client = desktopClientArea();
        QPointF at(client->width() / 2.0, client->height() / 2.0);
        // An angle delta of 120 is one wheel notch, positive for up. The event is sent directly,
        // so a dialog it opens has closed again when wheelUp returns.
        QWheelEvent event(at, client->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(client, &event);
    };
    // From page 3, two notches page back to page 1. The third finds no earlier page and opens the
    // history.
    wheelUp();
    wheelUp();
    ASSERT_EQ(backlogActive, 1);
    ASSERT_EQ(currentPage, 1);
    size_t listed = 0;
    whenModal([&](QDialog* d) {
        if (QListWidget* list = d->findChild<QListWidget*>(QStringLiteral("historyList"))) listed = rowsOf(list).size();
    });
    wheelUp();
    EXPECT_EQ(listed, 3u);
    EXPECT_EQ(currentPage, 1) << "the notch that opened it pages nothing";
}

// Each slot's picture: the display's scenario area, every fourth pixel from
// the middle of its block.
QImage expectedPicture(const QImage& display) {
    // 160 x 60 blocks of 4 x 4 pixels cover the top-left 640 x 240 of the display. The last
    // sample, for 159,59, is display pixel 638,238.
    QImage p(160, 60, QImage::Format_RGB32);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 160; ++x) p.setPixel(x, y, display.pixel(4 * x + 2, 4 * y + 2));
    return p;
}

TEST_F(HistoryDesktopTest, TheSaveListShowsEachSlotsPictureTheDisplayScaledDown) {
    downs(2);
    QAction* save = menuItem("File", "Save");
    ASSERT_NE(save, nullptr);
    whenModal([](QDialog* d) {
        QListWidget* list = d->findChild<QListWidget*>();
        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_Return);
    });
    save->trigger();
    // Taken after the save but before any page is turned, so it shows what the bookmark saw.
    const QImage saved = expectedPicture(displayImage());
    downs(3);  // another display, so the picture is the one saved
    QImage icon;
    bool emptyHasNone = false;
    // This visit only looks: nothing is accepted, and whenModal rejects the dialog afterwards, so
    // slot 1 keeps its first picture.
    whenModal([&](QDialog* d) {
        QListWidget* list = d->findChild<QListWidget*>();
        icon = list->item(1)->icon().pixmap(list->iconSize()).toImage().convertToFormat(QImage::Format_RGB32);
        emptyHasNone = list->item(0)->icon().isNull();
    });
    save->trigger();
    EXPECT_TRUE(emptyHasNone);
    ASSERT_EQ(icon.size(), QSize(160, 60));
    int colours = 0;
    // Becomes 2 at the first pixel that differs from the corner. Without this check, two blank
    // pictures would pass the comparison below.
    for (int y = 0; y < 60 && colours < 2; ++y)
        for (int x = 0; x < 160; ++x) colours = saved.pixel(x, y) != saved.pixel(0, 0) ? 2 : colours;
    EXPECT_EQ(colours, 2) << "a picture with the page's text over its background";
    EXPECT_TRUE(icon == saved) << "the picture is not the display scaled down";
}

// A bookmark file of the first version: what this version wrote, less the
// pictures and histories, with the version and checksums of then.
std::vector<uint8_t> firstVersionOf(const BookmarkFile& f) {
    // A 20-byte header: eight letters, the version in bytes 8 to 11, the length in 12 to 15 and a
    // checksum in 16 to 19. The last two stay zero until the slots are written.
    std::vector<uint8_t> d = {'T', 'V', 'B', 'K', 'M', 'A', 'R', 'K', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Writes the low byte first: put(300, 2) appends 44, then 1.
    auto put = [&d](uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) d.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(f.storyKey, 8);
    put(bookmarkSlotCount, 4);
    for (const BookmarkSlot& s : f.slots) {
        put(s.used ? 1 : 0, 1);
        // An unused slot is its zero flag byte and nothing more.
        if (!s.used) continue;
        put(static_cast<uint64_t>(s.savedAt), 8);
        put(s.firstLine.size(), 2);
        d.insert(d.end(), s.firstLine.begin(), s.firstLine.end());
        put(s.state.size(), 4);
        d.insert(d.end(), s.state.begin(), s.state.end());
    }
    // Counts the four bytes of the closing checksum, which is appended only at the end.
    size_t length = d.size() + 4;
    for (int i = 0; i < 4; ++i) d[12 + i] = static_cast<uint8_t>(length >> (8 * i));
    // The order is fixed: this checksum covers the first 16 bytes, length included, and the
    // closing one covers everything before it, this checksum included.
    uint32_t header = bookmarkCrc(d.data(), 16);
    for (int i = 0; i < 4; ++i) d[16 + i] = static_cast<uint8_t>(header >> (8 * i));
    put(bookmarkCrc(d.data(), d.size()), 4);
    return d;
}

TEST_F(HistoryDesktopTest, ABookmarkFileOfTheFirstVersionStillLoads) {
    downs(4);
    ASSERT_EQ(saveBookmark(window, 2), 1);
    const QImage savedDisplay = displayImage();
    const int savedPos = scriptPos;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(hostReadWholeFile(bookmarkPath(), maxBookmarkFileBytes, bytes), keptFileRead);
    BookmarkFile file;
    ASSERT_EQ(readBookmarkFile(bytes.data(), bytes.size(), storyKey(), file), bookmarkFine);
    std::string reason;
    ASSERT_TRUE(hostReplaceFile(bookmarkPath(), firstVersionOf(file), reason)) << reason;
    // Imitates a new start of the program: window, page text and engine state are gone, and only
    // the rewritten file carries the bookmark over. The desktop driver is chosen again before the
    // window is opened.
    closeWindow();
    stopPageText();
    resetEngine();
    platUseDriver(&desktopDriver);
    open();
    bool noPicture = false;
    whenModal([&](QDialog* d) {
        QListWidget* list = d->findChild<QListWidget*>();
        // A missing picture alone would also fit an unused slot, so the row's text must not say
        // "empty" either.
        noPicture = list->item(2)->icon().isNull() && !list->item(2)->text().contains(QStringLiteral("empty"));
        list->setCurrentRow(2);
        QTest::keyClick(list, Qt::Key_Return);
    });
    menuItem("File", "Load")->trigger();
    EXPECT_TRUE(noPicture) << "slot 2 listed, with no picture";
    // Position and display both have to match: the old file's state must bring back the page
    // itself, not just a place in the script.
    EXPECT_EQ(scriptPos, savedPos);
    EXPECT_TRUE(displayImage() == savedDisplay);
}

}  // namespace
