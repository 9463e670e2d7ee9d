// desktop_pace_test.cpp -- Skip and Auto in the desktop window (offscreen):
// the View menu's items, Ctrl, A, other keys and clicks, the settings kept
// in desktop.ini; the pace's timer is a fake one, so nothing waits.
#include <gtest/gtest.h>

// Before Qt's headers: Qt takes the word "slots" for a macro.
#include "frontends/bookmark_commands.h"
#include "frontends/desktop_player.h"
#include "frontends/page_text.h"
#include "frontends/reading_pace.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <string>

#include "engine_fixture.h"
#include "app/main_window.h"
#include "platform/qt/desktop_driver.h"
#include "scenario/discovery.h"

namespace {

const std::string storyPath = std::string(TVARO_TESTS) + "/data/desktop/x.qxt";
const std::string firstLine = "夜の駅に、雨の音だけが響いていた。";

int armedMs = -1;
void fakeArm(int ms) { armedMs = ms; }
void fakeStop() { armedMs = -1; }

class PaceDesktopTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platUseDriver(&desktopDriver);
        savePaceSettings({0, normalAutoSpeed, 0});
        ViewSettings kept = {1, 0, 0, 0, 0};
        desktopUseReaderView(1, 0, kept);
        bookmarkFolder = makeTempDirectory("tvaro-desktop-pace");
        startDesktopPageText();
        startDesktopPace(loadPaceSettings());
        // The window's own Down and dialog count; the wait is the test's.
        paceHost.armTimer = fakeArm;
        paceHost.stopTimer = fakeStop;
        armedMs = -1;
        ASSERT_TRUE(chooseScenarioPath(storyPath.c_str()));
        window = platCreateMainWindow(desktopPageTextProc);
        platShowWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(desktopFrame()));
    }
    void TearDown() override {
        if (window && !window->destroyed) platSendMessage(window, msgClose, 0, 0);
        desktopReleaseWindow();
        if (window) platDestroyWindow(window);
        startPace();
        stopPageText();
        desktopPaceHooks = PaceHooks{};
        paceHost = PaceHost{};
        bookmarkFolder.clear();
        desktopPlainWindow();
        EngineTest::TearDown();
    }
    QWidget* client() { return desktopClientArea(); }
    QAction* viewItem(const char* text) {
        QMainWindow* frame = qobject_cast<QMainWindow*>(desktopFrame());
        for (QAction* menu : frame->menuBar()->actions())
            if (menu->text() == QStringLiteral("View"))
                for (QAction* a : menu->menu()->actions())
                    if (a->text() == QString::fromUtf8(text)) return a;
        return nullptr;
    }
    HostWindow window = nullptr;
};

TEST_F(PaceDesktopTest, CtrlSkipsAKeyOrAClickStopsAndTheMenuFollows) {
    QAction* skip = viewItem("Skip");
    QAction* autoItem = viewItem("Auto");
    ASSERT_TRUE(skip && autoItem && viewItem("Skip Unread Text") && viewItem("Auto Speed"));
    EXPECT_EQ(autoItem->shortcut(), QKeySequence(Qt::Key_A));

    // Ctrl held: the skip waits a moment (Ctrl+C is still a shortcut), then presses Down.
    QTest::keyPress(client(), Qt::Key_Control);
    EXPECT_EQ(paceMode(), paceSkip);
    EXPECT_TRUE(skip->isChecked());
    EXPECT_EQ(armedMs, ctrlHoldDelayMs);
    skipUnread = 1;  // the first page is new to this reader
    paceTimerFired();
    EXPECT_NE(pageText(), firstLine) << "a Down went to the window";
    EXPECT_EQ(armedMs, skipPeriodMs);
    QTest::keyRelease(client(), Qt::Key_Control);
    EXPECT_EQ(paceMode(), paceOff);
    EXPECT_FALSE(skip->isChecked());
    EXPECT_EQ(armedMs, -1);
    // Ctrl+C while held ends the skip before its first Down.
    QTest::keyPress(client(), Qt::Key_Control);
    QTest::keyClick(client(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(paceMode(), paceOff);
    QTest::keyRelease(client(), Qt::Key_Control);

    // A starts Auto and stops it; any other key, or a click, stops it.
    QTest::keyClick(client(), Qt::Key_A);
    EXPECT_EQ(paceMode(), paceAuto);
    EXPECT_TRUE(autoItem->isChecked());
    QTest::keyClick(client(), Qt::Key_A);
    EXPECT_EQ(paceMode(), paceOff);
    autoItem->trigger();
    EXPECT_EQ(paceMode(), paceAuto);
    QTest::keyClick(client(), Qt::Key_Up);
    EXPECT_EQ(paceMode(), paceOff);
    EXPECT_FALSE(autoItem->isChecked());
    skip->trigger();
    EXPECT_EQ(paceMode(), paceSkip);
    QTest::mouseClick(client(), Qt::LeftButton);
    EXPECT_EQ(paceMode(), paceOff);
}

TEST_F(PaceDesktopTest, SkipToNextChoiceRunsFromItsItemWithItsMarkAndItsSpeedIsKept) {
    QAction* toChoice = viewItem("Skip to Next Choice");
    ASSERT_NE(toChoice, nullptr);
    EXPECT_EQ(toChoice->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+N")));
    QMainWindow* frame = qobject_cast<QMainWindow*>(desktopFrame());
    QLabel* mark = frame->findChild<QLabel*>(QStringLiteral("paceMark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->text().isEmpty());
    QList<QAction*> speeds = viewItem("Skip Speed")->menu()->actions();
    ASSERT_EQ(speeds.size(), 6);
    EXPECT_TRUE(speeds[5]->isChecked()) << "as fast as drawing allows, until chosen";
    speeds[1]->trigger();  // ten pages a second
    EXPECT_EQ(skipSpeed, 10);
    EXPECT_EQ(loadPaceSettings().skipSpeed, 10);
    QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(paceSkipsToChoice(), 1);
    EXPECT_TRUE(toChoice->isChecked());
    EXPECT_EQ(armedMs, 100);
    EXPECT_EQ(mark->text().toStdString(), "\u25B6\u25B6 Skip to Next Choice");
    toChoice->trigger();
    EXPECT_EQ(paceMode(), paceOff);
    EXPECT_TRUE(mark->text().isEmpty());
    QTest::keyClick(desktopClientArea(), Qt::Key_A);
    EXPECT_EQ(mark->text().toStdString(), "\u25B6 Auto");
    QTest::keyClick(desktopClientArea(), Qt::Key_A);
}

TEST_F(PaceDesktopTest, SettingsAreKeptInDesktopIni) {
    QAction* unread = viewItem("Skip Unread Text");
    ASSERT_NE(unread, nullptr);
    unread->trigger();
    EXPECT_EQ(skipUnread, 1);
    QList<QAction*> speeds = viewItem("Auto Speed")->menu()->actions();
    ASSERT_EQ(speeds.size(), 3);
    EXPECT_TRUE(speeds[1]->isChecked());
    speeds[2]->trigger();
    EXPECT_EQ(autoSpeed, autoFast);
    PaceSettings kept = loadPaceSettings();
    EXPECT_EQ(kept.skipUnread, 1);
    EXPECT_EQ(kept.autoSpeed, 2);
    // A new window shows them checked.
    platSendMessage(window, msgClose, 0, 0);
    desktopReleaseWindow();
    platDestroyWindow(window);
    resetEngine();
    platUseDriver(&desktopDriver);
    ASSERT_TRUE(chooseScenarioPath(storyPath.c_str()));
    window = platCreateMainWindow(desktopPageTextProc);
    EXPECT_TRUE(viewItem("Skip Unread Text")->isChecked());
    EXPECT_TRUE(viewItem("Auto Speed")->menu()->actions()[2]->isChecked());
    savePaceSettings({0, normalAutoSpeed});
}

}  // namespace
