// reading_panel_desktop_test.cpp -- View > Reading Panel in the desktop
// window (offscreen): the panel follows the page through Down and the
// backlog's Up, sets readings over kanji and nothing over kana, shows a
// word's entry under the pointer, copies its selection, keeps its text
// size and reopens with the window; without the word list it says what to
// install.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <cstdlib>
#include <string>

#include "engine_fixture.h"
#include "programs/desktop_player.h"
#include "reader/page_text.h"
#include "reader/reading_panel.h"
#include "platform/host_store.h"
#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_panel.h"
#include "app/main_window.h"
#include "render/composition.h"
#include "scenario/discovery.h"
#include "script/backlog.h"

namespace {

const char* const pages[] = {"国語を学ぶ", "今日は一人で食べる", "猫を見た"};

class ReadingPanelDesktopTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* old = std::getenv("XDG_CONFIG_HOME");
        oldConfig = old ? old : "";
        std::string folder = makeTempDirectory("tvaro-panel-desktop");
        configFolder = folder + "config";
        setenv("XDG_CONFIG_HOME", configFolder.c_str(), 1);
        resetReadingPanel();
        readingPanel.wordList = std::string(TVARO_TESTS) + "/data/reading_panel/edict-sample";
        indexPath = folder + "cache/edict.index";
        readingPanel.indexPath = indexPath;
        useDesktop();
        std::string script = "%d010 020 600 200\n";
        for (const char* p : pages) script += std::string(p) + "\n%n\n";
        story = makeScenario(script, "*\n", "640 240");
        open();
    }
    void TearDown() override {
        closeWindow();
        stopPageText();
        desktopPlainWindow();
        resetReadingPanel();
        if (oldConfig.empty()) unsetenv("XDG_CONFIG_HOME");
        else setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        EngineTest::TearDown();
    }
    void useDesktop() {
        platUseDriver(&desktopDriver);
        ViewSettings kept = {1, 0, 0, 0, 0, 1, 0};
        desktopUseReaderView(1, 0, kept);
    }
    // Another window on the same story, the engine from its start.
    void reopen(const char* wordList) {
        closeWindow();
        stopPageText();
        resetEngine();
        resetReadingPanel();
        readingPanel.wordList = wordList;
        readingPanel.indexPath = indexPath;
        useDesktop();
        open();
    }
    void open() {
        startDesktopPageText();
        ASSERT_TRUE(chooseScenarioPath(story.c_str()));
        useDesktopChain();
        window = platCreateMainWindow(desktopPageTextProc);
        platShowWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(desktopFrame()));
    }
    void closeWindow() {
        if (window && !window->destroyed) platSendMessage(window, msgClose, 0, 0);
        desktopReleaseWindow();
        if (window) platDestroyWindow(window);
        window = nullptr;
    }
    QAction* panelItem() {
        QMainWindow* frame = qobject_cast<QMainWindow*>(desktopFrame());
        for (QAction* m : frame->menuBar()->actions())
            if (m->text().remove(QLatin1Char('&')) == QStringLiteral("View"))
                for (QAction* a : m->menu()->actions())
                    if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Reading Panel")) return a;
        return nullptr;
    }
    template <typename T>
    T* part(const char* name) {
        return desktopFrame()->findChild<T*>(QString::fromLatin1(name));
    }
    std::string panelText() { return part<QTextEdit>("panelText")->toPlainText().toStdString(); }
    void key(Qt::Key k) { QTest::keyClick(desktopClientArea(), k); }
    std::string story, oldConfig, indexPath, configFolder;
    HostWindow window = nullptr;
};

// Dark pixels in the rows above the line of the character at position, over its width.
int inkAbove(QTextEdit* view, int position) {
    view->viewport()->repaint();
    QImage image = view->viewport()->grab().toImage();
    QTextCursor c(view->document());
    c.setPosition(position);
    QRect from = view->cursorRect(c);
    c.setPosition(position + 1);
    QRect to = view->cursorRect(c);
    int ink = 0;
    for (int y = std::max(from.top() - from.height() / 2, 0); y < from.top(); ++y)
        for (int x = from.left() + 1; x < to.left() - 1; ++x)
            if (qGray(image.pixel(x * image.width() / view->viewport()->width(), y)) < 128) ++ink;
    return ink;
}

}  // namespace

TEST_F(ReadingPanelDesktopTest, ThePanelFollowsDownAndUpWithReadingsOverKanji) {
    QAction* item = panelItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    EXPECT_EQ(part<QDockWidget>("readingPanel"), nullptr) << "nothing is made before the panel opens";
    const QSize page = desktopClientArea()->size();
    item->trigger();
    QDockWidget* dock = part<QDockWidget>("readingPanel");
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(qobject_cast<QMainWindow*>(desktopFrame())->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    EXPECT_EQ(pageText(), pages[0]);
    EXPECT_EQ(panelText(), pages[0]);
    EXPECT_FALSE(part<QLabel>("panelNote")->isVisible()) << part<QLabel>("panelNote")->text().toStdString();
    // The page keeps its size below the menu: the frame grew by the panel.
    EXPECT_EQ(desktopClientArea()->size(), page);
    QTextEdit* view = part<QTextEdit>("panelText");
    EXPECT_GT(inkAbove(view, 0), 0) << "こくご over 国";
    EXPECT_EQ(inkAbove(view, 2), 0) << "nothing over を";

    key(Qt::Key_Down);
    EXPECT_EQ(panelText(), pages[1]);
    EXPECT_EQ(panelText(), pageText());
    key(Qt::Key_Down);
    EXPECT_EQ(panelText(), pages[2]);
    key(Qt::Key_Up);  // the backlog's page before
    ASSERT_EQ(backlogActive, 1);
    EXPECT_EQ(panelText(), pages[1]);
    key(Qt::Key_Up);
    EXPECT_EQ(panelText(), pages[0]);
    key(Qt::Key_Down);
    EXPECT_EQ(panelText(), pages[1]);

    // The pointer on 一人 shows its entry; on は, which the sample lacks, the word alone.
    QTextCursor c(view->document());
    c.setPosition(4);  // between 一 and 人
    QTest::mouseMove(view->viewport(), view->cursorRect(c).center());
    QString entry = part<QLabel>("panelEntry")->text();
    EXPECT_TRUE(entry.startsWith(QStringLiteral("一人 【いちにん】 (n) one person\n一人 【ひとり】"))) << entry.toStdString();
    c.setPosition(2);
    QTest::mouseMove(view->viewport(), view->cursorRect(c).center() + QPoint(2, 0));
    EXPECT_TRUE(part<QLabel>("panelEntry")->text().startsWith(QStringLiteral("は\n"))) << part<QLabel>("panelEntry")->text().toStdString();

    // Ctrl+C in the panel copies its selection, not the page.
    QTextCursor sel(view->document());
    sel.setPosition(0);
    sel.setPosition(2, QTextCursor::KeepAnchor);
    view->setTextCursor(sel);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "今日");
    // Down in the panel reads on as on the page.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(panelText(), pages[2]);
    // The frame going with the panel open (its widgets released) keeps it open for the next window.
    desktopReleaseWindow();
    std::vector<uint8_t> ini;
    ASSERT_EQ(hostReadWholeFile(configFolder + "/tvaro/desktop.ini", 65536, ini), keptFileRead);
    EXPECT_NE(std::string(ini.begin(), ini.end()).find("open=true"), std::string::npos);
}

TEST_F(ReadingPanelDesktopTest, TheTextSizeAndTheOpenPanelAreKeptAndAMissingListIsNamed) {
    panelItem()->trigger();
    QSpinBox* size = part<QSpinBox>("panelSize");
    ASSERT_NE(size, nullptr);
    size->setValue(30);
    EXPECT_EQ(part<QTextEdit>("panelText")->document()->defaultFont().pointSize(), 30);
    reopen("/nonexistent/edict");
    QDockWidget* dock = part<QDockWidget>("readingPanel");
    ASSERT_NE(dock, nullptr) << "open again, as left";
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(panelItem()->isChecked());
    EXPECT_EQ(part<QSpinBox>("panelSize")->value(), 30);
    EXPECT_EQ(panelText(), pages[0]);
    QLabel* note = part<QLabel>("panelNote");
    EXPECT_TRUE(note->isVisible());
    EXPECT_NE(note->text().indexOf(QStringLiteral("apt install edict")), -1) << note->text().toStdString();
    // Closed from its own button: the menu's check follows, and the next window opens without it.
    dock->close();
    EXPECT_FALSE(panelItem()->isChecked());
    reopen("/nonexistent/edict");
    EXPECT_EQ(part<QDockWidget>("readingPanel"), nullptr);
}
