// desktop_pace_test.cpp -- Skip and Auto in the desktop window (offscreen):
// the View menu's items, Ctrl, A, other keys and clicks, the settings kept
// in desktop.ini; the pace's timer is a fake one, so nothing waits.
#include <gtest/gtest.h>

// Before Qt's headers: Qt takes the word "slots" for a macro.
#include "reader/bookmark_commands.h"
#include "programs/desktop_player.h"
#include "reader/page_text.h"
#include "reader/reading_pace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine_fixture.h"
#include "app/main_window.h"
#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_settings_file.h"
#include "platform/qt/qt_view.h"
#include "scenario/discovery.h"

namespace {

const std::string storyPath = std::string(TVARO_TESTS) + "/data/desktop/x.qxt";
const std::string firstLine = "夜の駅に、雨の音だけが響いていた。";

// Holds the wait last asked for in milliseconds, or -1 while no wait is armed. No clock runs
// behind it: a test reads the wait here and then calls paceTimerFired() itself to say that it is
// over.
int armedMs = -1;
void fakeArm(int ms) { armedMs = ms; }
void fakeStop() { armedMs = -1; }

class PaceDesktopTest : public EngineTest {
protected:
    // The order matters: the settings are saved before startDesktopPace loads them, the fake timer
    // goes in after that call, and the story is chosen before the window is made, because making
    // the window already draws the first page. A failed ASSERT here skips the test's body but
    // still runs TearDown, which is why TearDown copes with a null window.
    void SetUp() override {
        EngineTest::SetUp();
        platUseDriver(&desktopDriver);
        // desktop.ini outlives a test, so known values are written first; otherwise one test's
        // choices would be the next one's starting point.
        savePaceSettings({0, normalAutoSpeed, 0, 0});
        ViewSettings kept = {1, 0, 0, 0, 0, 1, 0};
        desktopUseReaderView(1, 0, kept);
        bookmarkFolder = makeTempDirectory("tvaro-desktop-pace");
        startDesktopPageText();
        startDesktopPace(loadPaceSettings());
        useDesktopChain();
        // The window's own Down and dialog count; the wait is the test's.
        paceHost.armTimer = fakeArm;
        paceHost.stopTimer = fakeStop;
        armedMs = -1;
        ASSERT_TRUE(chooseScenarioPath(storyPath.c_str()));
        window = platCreateMainWindow(desktopPageTextProc);
        platShowWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(desktopFrame()));
    }
    // The handle stays readable after the window has closed, so the destroyed flag tells whether a
    // close is still due; platDestroyWindow comes last. The hooks, the host and the bookmark
    // folder are globals shared by the tests of a process, so each is put back to its empty state.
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
    // Finds an item by its whole visible name, or gives null when the View menu has none. text()
    // returns a copy, so taking out the mnemonic's ampersand leaves the menu itself unchanged. The
    // search runs afresh at each call, so it also serves after a test has replaced the window.
    QAction* viewItem(const char* text) {
        QMainWindow* frame = qobject_cast<QMainWindow*>(desktopFrame());
        for (QAction* menu : frame->menuBar()->actions())
            if (menu->text().remove(QLatin1Char('&')) == QStringLiteral("View"))
                for (QAction* a : menu->menu()->actions())
                    if (a->text().remove(QLatin1Char('&')) == QString::fromUtf8(text)) return a;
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
    // Stands for the end of the wait armed by the key press. The first Down goes out now, and the
    // next wait is the skip's own period instead of the longer-purposed hold delay.
    paceTimerFired();
    EXPECT_NE(pageText(), firstLine) << "a Down went to the window";
    EXPECT_EQ(armedMs, skipPeriodMs);
    QTest::keyRelease(client(), Qt::Key_Control);
    EXPECT_EQ(paceMode(), paceOff);
    EXPECT_FALSE(skip->isChecked());
    EXPECT_EQ(armedMs, -1);
    // Ctrl+C while held ends the skip before its first Down.
    QTest::keyPress(client(), Qt::Key_Control);
    // The hold delay is still armed here and paceTimerFired() is not called, so the skip has
    // turned no page when the shortcut ends it.
    QTest::keyClick(client(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(paceMode(), paceOff);
    QTest::keyRelease(client(), Qt::Key_Control);

    // A starts Auto and stops it; any other key, or a click, stops it.
    QTest::keyClick(client(), Qt::Key_A);
    EXPECT_EQ(paceMode(), paceAuto);
    EXPECT_TRUE(autoItem->isChecked());
    QTest::keyClick(client(), Qt::Key_A);
    EXPECT_EQ(paceMode(), paceOff);
    // The menu item and the A key must lead to the same mode, so Auto is started once each way
    // before another key stops it.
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
    // The items stand in order of speed with the unlimited one last, at index 5. The choice must
    // reach both the running value and desktop.ini.
    speeds[1]->trigger();  // ten pages a second
    EXPECT_EQ(skipSpeed, 10);
    EXPECT_EQ(loadPaceSettings().skipSpeed, 10);
    QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(paceSkipsToChoice(), 1);
    EXPECT_TRUE(toChoice->isChecked());
    // The speed counts pages a second, so 10 gives a wait of 1000 / 10 = 100 ms.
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
    // An item's place in the menu matches the number kept for it: index 1 is the normal speed
    // saved by SetUp, and index 2 is autoFast, read back below as 2.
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
    // Goes into the same member as the first window, so TearDown closes this one; the first has
    // already been closed, released and destroyed above.
    window = platCreateMainWindow(desktopPageTextProc);
    EXPECT_TRUE(viewItem("Skip Unread Text")->isChecked());
    EXPECT_TRUE(viewItem("Auto Speed")->menu()->actions()[2]->isChecked());
    savePaceSettings({0, normalAutoSpeed, 0, 0});
}

// Auto stops at any key but the modifiers: a letter the engine has no use for too.
TEST_F(PaceDesktopTest, AutoStopsAtALetterKeyButNotAtShift) {
    QAction* autoItem = viewItem("Auto");
    ASSERT_NE(autoItem, nullptr);
    autoItem->trigger();
    ASSERT_EQ(paceMode(), paceAuto);
    // Shift alone must leave Auto running, while J, which has no task in the reader, must end it.
    QTest::keyClick(client(), Qt::Key_Shift);
    EXPECT_EQ(paceMode(), paceAuto);
    QTest::keyClick(client(), Qt::Key_J);
    EXPECT_EQ(paceMode(), paceOff);
    EXPECT_FALSE(autoItem->isChecked());
}

// Runs act on the Preferences dialog once it shows, then presses the button named button.
void onPreferences(std::function<void(QDialog*)> act, const char* button) {
    // The dialog runs its own event loop inside trigger(), so this must be called before
    // trigger(): the timer then ticks within that loop. It is a real Qt timer, apart from the
    // pace's fake one.
    QTimer* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act, button] {
        QDialog* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        // Stopped before act runs, so that a further tick cannot run act twice. deleteLater is
        // used because the timer is still calling this function.
        poll->stop();
        poll->deleteLater();
        act(box);
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text().remove(QLatin1Char('&')) == QString::fromLatin1(button)) return b->click();
        ADD_FAILURE() << "no " << button << " button";
        // Without a button to press the dialog would stay open and trigger() would not return;
        // rejecting it turns a hang into a failure.
        box->reject();
    });
    poll->start();
}

TEST_F(PaceDesktopTest, PreferencesSetAutosOwnPauseAndSkipAndResetToDefaults) {
    QMainWindow* frame = qobject_cast<QMainWindow*>(desktopFrame());
    QAction* preferences = nullptr;
    // Menu 1 is Edit. The item is looked up by its shortcut, so its wording may change.
    for (QAction* a : frame->menuBar()->actions()[1]->menu()->actions())
        if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+,"))) preferences = a;
    ASSERT_NE(preferences, nullptr);
    std::string preview;
    onPreferences(
        [&preview](QDialog* box) {
            // The sliders are told apart only by their order in the dialog, so a new or moved
            // slider changes these indices. A failed ASSERT leaves just this function;
            // onPreferences still presses OK.
            QList<QSlider*> sliders = box->findChildren<QSlider*>();
            ASSERT_EQ(sliders.size(), 3) << "Auto's pause and each character's, then Read Aloud's rate";
            sliders[0]->setValue(2000);
            sliders[1]->setValue(50);
            sliders[2]->setValue(5);
            for (QCheckBox* c : box->findChildren<QCheckBox*>())
                if (c->text().contains(QStringLiteral("unread"))) c->setChecked(true);
            for (QLabel* l : box->findChildren<QLabel*>())
                if (l->text().startsWith(QStringLiteral("Auto turns"))) preview = l->text().toStdString();
        },
        "OK");
    preferences->trigger();
    // 2000 ms + 40 characters x 50 ms = 4000 ms. The label is read while the dialog is open, after
    // the sliders have moved.
    EXPECT_EQ(preview, "Auto turns a page of 40 characters after 4.0 s.");
    EXPECT_EQ(skipUnread, 1);
    EXPECT_TRUE(viewItem("Skip Unread Text")->isChecked());
    // The reader's own pause wins over the chosen speed: ten characters give 2500 ms, where the
    // normal speed gives 1900 ms, as checked after the reset.
    EXPECT_EQ(autoPauseMs(10, autoSpeed), 2000 + 10 * 50);
    PaceSettings kept = loadPaceSettings();
    EXPECT_EQ(kept.autoBaseMs, 2000);
    EXPECT_EQ(kept.autoPerCharMs, 50);
    EXPECT_EQ(loadSpeechSettings().rate, 5);
    // Reset to Defaults: the normal speed's own pause, so none of the reader's is kept.
    onPreferences([](QDialog* box) {
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text().remove(QLatin1Char('&')) == QStringLiteral("Reset to Defaults")) b->click();
    }, "OK");
    preferences->trigger();
    EXPECT_EQ(skipUnread, 0);
    EXPECT_EQ(autoPauseMs(10, autoSpeed), 1000 + 10 * 90);
    // Zero stands for no pause of the reader's own, which lets the speed's 1000 ms and 90 ms a
    // character apply again.
    EXPECT_EQ(loadPaceSettings().autoBaseMs, 0);
    EXPECT_EQ(loadSpeechSettings().rate, 0);
    savePaceSettings({0, normalAutoSpeed, 0, 0});
}

// desktop.ini is read only as a regular file of a settings file's size,
// through a link to one too; anything else there is passed over (the
// defaults hold) and left as it is, and no read or write waits on it. A
// save replaces a link with a file of its own, never writing through it.
TEST(DesktopSettingsFile, WhatIsNoSettingsFileIsLeftAloneAndNeverWaitedOn) {
    enum Planted { pipe, deviceLink, tooLong, linkOut };
    struct Case { const char* what; Planted planted; int autoSpeed; } cases[] = {
        {"a pipe", pipe, normalAutoSpeed},
        {"a link to /dev/zero", deviceLink, normalAutoSpeed},
        {"a file longer than any settings file", tooLong, normalAutoSpeed},
        {"a link to a settings file outside", linkOut, 2},
    };
    // Put back at the end. A variable that was unset comes back empty, which the XDG rules treat
    // the same way.
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string home = makeTempDirectory("tvaro-settings-file");
        qputenv("XDG_CONFIG_HOME", QByteArray(home.c_str()));
        std::filesystem::create_directories(home + "/tvaro");
        std::string ini = home + "/tvaro/desktop.ini", outside = home + "/outside.ini";
        const std::string outsideText = "[reading]\nautoSpeed=2\n";
        std::ofstream(outside) << outsideText;
        switch (c.planted) {
        // Opening a pipe for reading normally blocks until a writer comes, so a plain open would
        // hang here.
        case pipe: ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0); break;
        // This device has no end, so reading until the end of the file would not finish.
        case deviceLink: std::filesystem::create_symlink("/dev/zero", ini); break;
        case tooLong:
            std::ofstream(ini) << outsideText;
            // The file begins with a valid autoSpeed=2 and is filled with zero bytes to one byte
            // past the limit. Loading the normal speed therefore shows that the size alone ruled
            // it out.
            std::filesystem::resize_file(ini, maxSettingsFileBytes + 1);
            break;
        case linkOut: std::filesystem::create_symlink(outside, ini); break;
        }
        EXPECT_EQ(loadPaceSettings().autoSpeed, c.autoSpeed);
        EXPECT_EQ(loadViewSettings().zoom, 1);
        // Sets skipUnread to 1 and autoSpeed to 0. Both differ from what was loaded before, so the
        // checks below can tell a save that happened from one that was passed over.
        savePaceSettings({1, 0});
        // symlink_status looks at the link itself; status would follow it and report the target's
        // type, hiding whether the link was replaced.
        std::filesystem::file_status kept = std::filesystem::symlink_status(ini);
        std::ifstream back(outside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), std::istreambuf_iterator<char>()), outsideText);
        if (c.planted == linkOut) {
            EXPECT_EQ(kept.type(), std::filesystem::file_type::regular) << "the link was replaced";
            EXPECT_EQ(loadPaceSettings().skipUnread, 1);
            EXPECT_EQ(loadPaceSettings().autoSpeed, 0);
        } else {
            EXPECT_EQ(kept.type(), c.planted == pipe       ? std::filesystem::file_type::fifo
                                   : c.planted == tooLong ? std::filesystem::file_type::regular
                                                          : std::filesystem::file_type::symlink);
            // The planted thing is still there, so loading falls back to the defaults again.
            EXPECT_EQ(loadPaceSettings().skipUnread, 0) << "nothing was saved over it";
        }
        std::filesystem::remove_all(home);
    }
    qputenv("XDG_CONFIG_HOME", configHome);
}

}  // namespace
