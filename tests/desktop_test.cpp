// desktop_test.cpp -- the desktop window driver on Qt's offscreen platform:
// the window, its menu, keys, painting, timers, dialogs and message boxes.
#include <gtest/gtest.h>

// Before Qt's headers: Qt takes the word "slots" for a macro.
#include "reader/bookmark_commands.h"
#include "programs/desktop_reader.h"
#include "reader/bookmark_list.h"
#include "reader/compile_scenario.h"
#include "programs/desktop_player.h"
#include "reader/page_text.h"
#include "reader/window_chain.h"
#include "platform/host_files.h"
#include "platform/host_store.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "render/surfaces.h"
#include "render/wait_icon.h"
#include "resources/dialogs.h"
#include "scenario/discovery.h"
#include "scenario/text_scenario.h"
#include "script/interpreter.h"
#include "app/main_window.h"
#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_damage.h"
#include "render/composition.h"
#include "script/backlog.h"
#include "script/text_output.h"
#include "tvaro_version.h"

namespace {

const std::string storyPath = std::string(TVARO_TESTS) + "/data/desktop/x.qxt";
const int hangSeconds = 60;  // a modal loop nobody ends would otherwise hang the run

// A menu item's name without its mnemonic and the dots of an item that opens a dialog.
std::string plainText(const QAction* a) {
    return a->text().remove(QLatin1Char('&')).remove(QChar(0x2026)).toStdString();
}

// What the window procedures of these tests saw.
int paintsSeen;
std::vector<int> timerIdsSeen;

long countingProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    if (message == msgPaint) ++paintsSeen;
    if (message == msgTimer) timerIdsSeen.push_back(static_cast<int>(wParam));
    return mainWindowProc(window, message, wParam, lParam);
}

// A window with no engine behind it: only timers and the default handling.
long bareProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    if (message == msgTimer) timerIdsSeen.push_back(static_cast<int>(wParam));
    if (message == msgDestroy) platPostQuit(0);
    return platDefaultWindowProc(window, message, wParam, lParam);
}

// Runs action on the next modal dialog or message box once it shows,
// whichever modal loop is running by then.
void whenModal(std::function<void(QWidget*)> action) {
    QTimer* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        action(w);
    });
    poll->start();
}

// The modal message box showing now: its caption and text, then OK.
struct SeenBox {
    std::string caption, text;
    int buttons = 0;
    bool owned = true;
};
void dismissNextBox(SeenBox& seen) {
    whenModal([&seen](QWidget* w) {
        QMessageBox* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        seen.caption = box->windowTitle().toStdString();
        seen.text = box->text().toStdString();
        seen.buttons = static_cast<int>(box->buttons().size());
        seen.owned = box->parentWidget() != nullptr;
        box->button(QMessageBox::Ok)->click();
    });
}

QImage displaySurfaceImage() {
    QImage image(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            int r = 0, g = 0, b = 0;
            readPixelRgb(baseBits, x, y, r, g, b);
            image.setPixel(x, y, qRgb(r, g, b));
        }
    return image;
}

// Pixels of shown that differ from expected over their common area; the
// first one found in where.
int differingPixels(const QImage& shown, const QImage& expected, QPoint& where) {
    int n = 0;
    for (int y = 0; y < std::min(shown.height(), expected.height()); ++y)
        for (int x = 0; x < std::min(shown.width(), expected.width()); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF)) {
                if (n++ == 0) where = QPoint(x, y);
            }
    return n;
}

class DesktopTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platUseDriver(&desktopDriver);
        paintsSeen = 0;
        timerIdsSeen.clear();
        hang.setSingleShot(true);
        QObject::connect(&hang, &QTimer::timeout, [] {
            std::fprintf(stderr, "desktop test: a modal loop did not end\n");
            std::_Exit(1);
        });
        hang.start(hangSeconds * 1000);
    }

    void TearDown() override {
        finishWindow();
        EngineTest::TearDown();
    }

    // Starts the engine on a scenario in a desktop window, as the program does.
    HostWindow start(const std::string& path, WindowProc proc = mainWindowProc) {
        if (!path.empty()) {
            EXPECT_TRUE(chooseScenarioPath(path.c_str()));
        }
        window = platCreateMainWindow(proc);
        return window;
    }

    void show() {
        platShowWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(desktopFrame()));
    }

    // Closes the window as its frame would and forgets it.
    void finishWindow() {
        if (window && !window->destroyed) platSendMessage(window, msgClose, 0, 0);
        desktopReleaseWindow();
        if (window) platDestroyWindow(window);
        window = nullptr;
    }

    // Back to a fresh engine and driver between the cases of one test.
    void restart() {
        finishWindow();
        resetEngine();
        platUseDriver(&desktopDriver);
    }

    QWidget* client() { return desktopClientArea(); }

    HostWindow window = nullptr;
    QTimer hang;
};

// ---------------------------------------------------------------- WINDOW

TEST_F(DesktopTest, WindowHasTheClassTitleAndTheScenariosOuterSize) {
    start(storyPath);
    QWidget* frame = desktopFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName().toStdString(), "TAVRO Paint");
    EXPECT_EQ(frame->windowTitle().toStdString(), "TVARO Novel");
    EXPECT_FALSE(frame->isVisible()) << "start-up runs before the window shows";
    EXPECT_EQ(frame->frameGeometry().size(), QSize(640, 240));
    EXPECT_EQ(window->outer.right - window->outer.left, 640);
    EXPECT_EQ(window->outer.bottom - window->outer.top, 240);
    show();
    EXPECT_EQ(frame->frameGeometry().size(), QSize(640, 240));
    // Frame and menu bar lie inside the outer size: the client area is smaller.
    int frameWidth = frame->frameGeometry().width() - frame->geometry().width();
    EXPECT_EQ(client()->width(), 640 - frameWidth);
    EXPECT_LT(client()->height(), 240);
    EXPECT_GT(client()->height(), 0);
    EXPECT_TRUE(client()->hasFocus());

    // The outer rectangle follows the window where it is moved.
    frame->move(30, 40);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->outer.left == 30 && window->outer.top == 40; }));
    EXPECT_EQ(window->outer.right - window->outer.left, 640);
}

TEST_F(DesktopTest, MenuHoldsTheResourceItemsAndOnlyEndQuitsWithZero) {
    start(storyPath);
    show();
    QMainWindow* frame = qobject_cast<QMainWindow*>(desktopFrame());
    ASSERT_NE(frame, nullptr);
    QList<QAction*> bar = frame->menuBar()->actions();
    ASSERT_EQ(bar.size(), 1);
    EXPECT_EQ(bar[0]->text().toStdString(), "File");
    QMenu* file = bar[0]->menu();
    ASSERT_NE(file, nullptr);
    std::vector<std::string> items;
    for (QAction* a : file->actions()) items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"Save", "Load", "-", "System", "-", "About", "End"}));
    ASSERT_EQ(items.size(), 7u);
    QMenu* system = file->actions()[3]->menu();
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->actions().size(), 1);
    EXPECT_EQ(system->actions()[0]->text().toStdString(), "Compile Scenario");

    int position = scriptPos;
    for (QAction* a : {file->actions()[0], file->actions()[1], system->actions()[0], file->actions()[5]}) a->trigger();
    EXPECT_FALSE(desktopQuitPosted()) << "Save, Load, Compile Scenario and About do nothing";
    EXPECT_EQ(scriptPos, position);

    bool endChosen = false;
    QAction* end = file->actions()[6];
    QTimer::singleShot(0, [&] {
        endChosen = true;
        end->trigger();
    });
    EXPECT_EQ(platRunMessageLoop(), 0);
    EXPECT_TRUE(endChosen);
    EXPECT_FALSE(window->destroyed) << "End quits without destroying the window";
}

TEST_F(DesktopTest, ClosingTheFrameDestroysTheWindowAndEndsTheLoop) {
    start(storyPath);
    show();
    QPointer<QWidget> frame = desktopFrame();
    frame->close();
    EXPECT_TRUE(window->destroyed);
    EXPECT_EQ(desktopFrame(), nullptr);
    EXPECT_EQ(platRunMessageLoop(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
}

// Start-up that closes the window: never shown, and the loop ends at once
// with the code start-up posted.
TEST_F(DesktopTest, WindowThatStartUpClosedIsNeverShown) {
    struct Case {
        const char* what;
        std::string path;     // a scenario file, or a directory to search
        const char* caption;
        int exitCode;
    };
    std::string empty = makeDirectory({});
    const Case cases[] = {
        {"no scenario in the directory", empty, "Error", 0},
        {"the configuration cannot be read", empty + "missing.qxt", "File not Open (config)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        if (c.path.back() == '/') std::snprintf(searchDirectoryOverride, sizeof searchDirectoryOverride, "%s", c.path.c_str());
        else ASSERT_TRUE(chooseScenarioPath(c.path.c_str()));
        SeenBox seen;
        dismissNextBox(seen);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(runPlayer(), c.exitCode);
        EXPECT_LT(clock.elapsed(), hangSeconds * 1000 / 2);
        window = desktopWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->destroyed);
        EXPECT_EQ(desktopFrame(), nullptr);
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_EQ(seen.buttons, 1) << "only OK";
        EXPECT_FALSE(seen.owned) << "a message box has no owner";
    }
}

// ---------------------------------------------------------------- KEYS

TEST_F(DesktopTest, KeysReachTheEngineAsVirtualKeys) {
    struct Case {
        const char* what;
        std::vector<Qt::Key> keys;
        int pictureView;
        int backlogActive;
        bool advances;
    };
    const Case cases[] = {
        {"Down steps the script", {Qt::Key_Down}, 0, 0, true},
        {"Space shows the picture", {Qt::Key_Space}, 1, 0, false},
        {"F23 is Space", {Qt::Key_F23}, 1, 0, false},
        {"Space again brings the text back", {Qt::Key_Space, Qt::Key_Space}, 0, 0, false},
        {"Up enters the backlog", {Qt::Key_Up}, 0, 1, false},
        {"Esc does nothing", {Qt::Key_Escape}, 0, 0, false},
        {"a letter does nothing", {Qt::Key_A}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        start(storyPath);
        show();
        int position = scriptPos;
        for (Qt::Key k : c.keys) QTest::keyClick(client(), k);
        EXPECT_EQ(pictureView, c.pictureView);
        EXPECT_EQ(backlogActive, c.backlogActive);
        EXPECT_EQ(scriptPos != position, c.advances);
    }
}

TEST_F(DesktopTest, AutoRepeatedKeyDownsArePresses) {
    start(storyPath);
    show();
    int first = scriptPos;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(client(), &press);
    int second = scriptPos;
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(client(), &repeat);
    EXPECT_GT(second, first);
    EXPECT_GT(scriptPos, second);
}

// ---------------------------------------------------------------- PAINTING

TEST_F(DesktopTest, ClientAreaShowsTheHeadlessSnapshotPixelForPixel) {
    // Down, then Space twice: the text is back with the blank wait icon, so
    // the blink timer cannot change a pixel while the window is grabbed.
    platUseDriver(&headlessDriver);
    startEngine(storyPath);
    press("DSS");
    const QImage expected = displaySurfaceImage();
    resetEngine();

    platUseDriver(&desktopDriver);
    start(storyPath);
    show();
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Space, Qt::Key_Space}) QTest::keyClick(client(), k);
    QImage shown = client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(shown.width(), 600);
    QPoint where;
    EXPECT_EQ(differingPixels(shown, expected, where), 0) << "first at " << where.x() << "," << where.y();
    EXPECT_NE(expected.pixel(20, 20), qRgb(255, 255, 255)) << "the scenario colours the page";

    // Larger than the surface: the surface unshifted at the top-left, the
    // class background beyond it.
    desktopFrame()->resize(900, 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client()->width() == 900 && client()->height() > 600; }));
    shown = client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(differingPixels(shown, expected, where), 0) << "first at " << where.x() << "," << where.y();
    EXPECT_EQ(shown.pixel(850, 100), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(100, 650), qRgb(255, 255, 255));
}

TEST_F(DesktopTest, InvalidatingRepaintsTheWindowLater) {
    start(storyPath, countingProc);
    show();
    QTest::qWait(20);
    int before = paintsSeen;
    Rect icon = {100, 50, 108, 84};
    platInvalidate(window, &icon);
    EXPECT_EQ(paintsSeen, before) << "the repaint comes from the event loop";
    EXPECT_TRUE(QTest::qWaitFor([&] { return paintsSeen > before; }));
}

// ---------------------------------------------------------------- TIMER

TEST_F(DesktopTest, TimersTickWithTheirIdRestartAndStop) {
    start("", bareProc);
    show();
    platSetTimer(window, 7, 20);
    EXPECT_TRUE(QTest::qWaitFor([] { return timerIdsSeen.size() >= 2; }));
    EXPECT_EQ(timerIdsSeen[0], 7);
    platKillTimer(window, 7);
    platKillTimer(window, 8);  // never started: harmless
    timerIdsSeen.clear();
    QTest::qWait(100);
    EXPECT_TRUE(timerIdsSeen.empty());

    // Setting it again restarts the period.
    const int period = 600;
    platSetTimer(window, 9, period);
    QTest::qWait(period * 2 / 3);
    QElapsedTimer sinceRestart;
    platSetTimer(window, 9, period);
    sinceRestart.start();
    QTest::qWait(period * 2 / 3);
    if (sinceRestart.elapsed() < period - 50) {
        EXPECT_TRUE(timerIdsSeen.empty()) << "ticked without a new period";
    }
    EXPECT_TRUE(QTest::qWaitFor([] { return !timerIdsSeen.empty(); }, 5000));
    EXPECT_EQ(timerIdsSeen[0], 9);
}

TEST_F(DesktopTest, TheWaitIconBlinksOnTheRealTimer) {
    start(storyPath);
    show();
    ASSERT_EQ(waitIconPhase, 0);
    EXPECT_TRUE(QTest::qWaitFor([] { return waitIconPhase == 1; }, 3000));
}

// ---------------------------------------------------------------- DIALOGS

TEST_F(DesktopTest, ListDialogShowsTheScenariosSortedAndTakesTheSelected) {
    const std::string config = crlf("s.txt\ng.txt\n640 240\n");
    std::string dir = makeDirectory({{"b.qxt", config}, {"C.qxt", config}, {"s.txt", sjis("一頁\n%n\n")}, {"g.txt", "*\r\n"}});
    struct Case {
        const char* what;
        std::function<void(QDialog*, QListWidget*)> act;
        const char* taken;  // null: cancelled
    };
    const Case cases[] = {
        {"Enter takes the first", [](QDialog*, QListWidget* l) { QTest::keyClick(l, Qt::Key_Return); }, "b.qxt"},
        {"Down and Enter take the second",
         [](QDialog*, QListWidget* l) {
             QTest::keyClick(l, Qt::Key_Down);
             QTest::keyClick(l, Qt::Key_Return);
         },
         "C.qxt"},
        {"a double-click takes its entry",
         [](QDialog* d, QListWidget* l) {
             ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
             // What a real double-click delivers: a click, then the double-click.
             QPoint at = l->visualItemRect(l->item(1)).center();
             QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
             QMouseEvent dbl(QEvent::MouseButtonDblClick, at, l->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(l->viewport(), &dbl);
         },
         "C.qxt"},
        {"Esc cancels", [](QDialog*, QListWidget* l) { QTest::keyClick(l, Qt::Key_Escape); }, nullptr},
        {"the close box cancels", [](QDialog* d, QListWidget*) { d->close(); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        std::snprintf(searchDirectoryOverride, sizeof searchDirectoryOverride, "%s", dir.c_str());
        std::vector<std::string> entries;
        std::string title;
        int row = -2;
        bool listFocused = false, modal = false;
        SeenBox seen;
        whenModal([&](QWidget* w) {
            QDialog* dialog = qobject_cast<QDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            QListWidget* list = dialog->findChild<QListWidget*>();
            ASSERT_NE(list, nullptr);
            title = dialog->windowTitle().toStdString();
            for (int i = 0; i < list->count(); ++i) entries.push_back(list->item(i)->text().toStdString());
            row = list->currentRow();
            listFocused = dialog->focusWidget() == list;
            modal = dialog->isModal();
            if (!c.taken) dismissNextBox(seen);
            c.act(dialog, list);
        });
        start("");
        EXPECT_EQ(title, "ﾀﾞｲｱﾛｸﾞ");
        EXPECT_EQ(entries, (std::vector<std::string>{"b.qxt", "C.qxt"})) << "letters sorted without regard to case";
        EXPECT_EQ(row, 0);
        EXPECT_TRUE(listFocused);
        EXPECT_TRUE(modal);
        if (c.taken) {
            EXPECT_STREQ(scenarioFileName, c.taken);
            EXPECT_FALSE(window->destroyed);
        } else {
            EXPECT_STREQ(scenarioFileName, "");
            EXPECT_TRUE(window->destroyed);
            EXPECT_EQ(seen.caption, "Error");
            EXPECT_EQ(seen.text, "No scenario file exists");
        }
    }
}

// A choice dialog laid out by a procedure of the test, as the choice
// dialogs lay theirs out: the driver places what the model says.
struct ChoiceLayout {
    HostFont font;
    int x, y, width;
    std::string text[2];  // scenario text
    int height[2];
    std::vector<int> commands;
};
ChoiceLayout layout;

int layoutProc(HostDialog dialog, int message, uintptr_t wParam, intptr_t) {
    if (message == msgInitDialog) {
        int top = 0;
        for (int i = 0; i < 2; ++i) {
            platSetItemFont(dialog, choiceButtonFirstId + i, layout.font);
            platSetItemText(dialog, choiceButtonFirstId + i, layout.text[i].c_str());
            platMoveItem(dialog, choiceButtonFirstId + i, 0, top, layout.width, layout.height[i]);
            top += layout.height[i];
        }
        platMoveDialog(dialog, layout.x, layout.y, layout.width - 1, top);
        return 0;
    }
    if (message != msgCommand) return 0;
    int id = static_cast<int>(wParam & 0xFFFF);
    layout.commands.push_back(id);
    if (id < choiceButtonFirstId || id > choiceButtonFirstId + 3) return 0;  // Esc, Enter and the close box leave it open
    platEndDialog(dialog, id);
    return 1;
}

// Rows of a grabbed button that hold caption glyphs, and their columns' centre.
void glyphExtent(QWidget* button, int& firstRow, int& lastRow, int& centre) {
    QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    firstRow = lastRow = -1;
    int left = image.width(), right = -1;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 3; x < image.width() - 3; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0) {
                if (firstRow < 0) firstRow = y;
                lastRow = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    centre = right >= 0 ? (left + right + 1) / 2 : -1;
}

TEST_F(DesktopTest, ChoiceDialogPlacesButtonsWhereTheModelSaysAndOnlyAButtonEndsIt) {
    start(storyPath, countingProc);
    show();
    LogFont description;
    platSystemFont(&description);
    description.height = 12;
    description.weight = 400;
    layout = ChoiceLayout{};
    layout.font = platCreateFont(&description);
    layout.x = window->outer.left + 16;
    layout.y = window->outer.top + 60;
    layout.width = 200;
    layout.text[0] = sjis("北の町へ");
    layout.text[1] = sjis("南の港へ向かう夜行列車に、ひとりで乗ってみる");
    layout.height[0] = 12 + 8;
    layout.height[1] = 2 * 12 + 8;

    struct Seen {
        QRect dialog;
        bool frameless = false;
        std::vector<QRect> buttons;
        bool buttonFocused = true;
        bool openAfterKeys = false;
        int paintsWhileOpen = 0;
        int rows[2][2] = {};
        int centre[2] = {};
    } seen;
    whenModal([&](QWidget* w) {
        QDialog* dialog = qobject_cast<QDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        seen.dialog = dialog->geometry();
        seen.frameless = dialog->windowFlags().testFlag(Qt::FramelessWindowHint);
        QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
        std::sort(buttons.begin(), buttons.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        ASSERT_EQ(buttons.size(), 2);
        for (int i = 0; i < 2; ++i) {
            seen.buttons.push_back(buttons[i]->geometry());
            glyphExtent(buttons[i], seen.rows[i][0], seen.rows[i][1], seen.centre[i]);
        }
        seen.buttonFocused = qobject_cast<QPushButton*>(QApplication::focusWidget()) != nullptr;
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::keyClick(dialog, Qt::Key_Return);
        dialog->close();
        seen.openAfterKeys = dialog->isVisible();
        int before = paintsSeen;
        platInvalidate(window, nullptr);
        (void)QTest::qWaitFor([&] { return paintsSeen > before; }, 2000);
        seen.paintsWhileOpen = paintsSeen - before;
        QTest::mouseClick(buttons[1], Qt::LeftButton);
    });
    EXPECT_EQ(platDialogBox(window, choiceDialogFirstId, layoutProc), 1002);
    platDeleteFont(layout.font);

    EXPECT_TRUE(seen.frameless) << "a choice dialog has no caption bar";
    EXPECT_EQ(seen.dialog, QRect(layout.x, layout.y, 199, 20 + 32));
    ASSERT_EQ(seen.buttons.size(), 2u);
    EXPECT_EQ(seen.buttons[0], QRect(0, 0, 200, 20));
    EXPECT_EQ(seen.buttons[1], QRect(0, 20, 200, 32));
    EXPECT_FALSE(seen.buttonFocused) << "no button has the focus when the dialog opens";
    EXPECT_TRUE(seen.openAfterKeys) << "Esc, Enter without focus and the close box do not end it";
    EXPECT_EQ(layout.commands, (std::vector<int>{commandCancel, commandOk, commandCancel, 1002}));
    EXPECT_GT(seen.paintsWhileOpen, 0) << "the main window repaints under the dialog";
    // The captions: one line centred in the first button, two lines in the second.
    EXPECT_GE(seen.rows[0][0], 0);
    EXPECT_LE(seen.rows[0][1] - seen.rows[0][0], 12);
    EXPECT_NEAR(seen.centre[0], 100, 3);
    EXPECT_GT(seen.rows[1][1] - seen.rows[1][0], 12) << "the long caption wraps onto a second line";
}

// The story's own branch: the dialog stands under the page's text, its
// buttons stacked as their captions wrap; Enter on a focused button chooses.
TEST_F(DesktopTest, BranchOpensTheChoiceDialogUnderTheTextAndEnterOnAButtonChooses) {
    std::string path = makeScenario(
        "%d016 012 200 216\n%f12\nどちらへ行く？\n%w\n"
        "%s0 北の町へ,AAA\n%s1 南の港へ向かう夜行列車に、ひとりで乗ってみる。窓の外は雪だ,BBB\n%js1\n"
        "%tAAA\n北を選んだ。\n%n\n%tBBB\n南を選んだ。\n%n\n");
    start(path);
    show();
    QRect dialog, expected;
    std::vector<QRect> buttons;
    whenModal([&](QWidget* w) {
        dialog = w->geometry();
        expected = QRect(window->outer.left + 16, window->outer.top + 12 + textArea.lineOffset + 19, 199, 0);
        QList<QPushButton*> found = w->findChildren<QPushButton*>();
        std::sort(found.begin(), found.end(), [](QWidget* x, QWidget* y) { return x->y() < y->y(); });
        for (QPushButton* b : found) buttons.push_back(b->geometry());
        ASSERT_EQ(found.size(), 2);
        found[1]->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
    });
    QTest::keyClick(client(), Qt::Key_Down);
    ASSERT_EQ(buttons.size(), 2u) << "the branch opened no dialog";
    EXPECT_EQ(dialog.topLeft(), expected.topLeft());
    EXPECT_EQ(dialog.width(), 199) << "one pixel narrower than the text area";
    int line = buttons[0].height() - 8;
    EXPECT_GT(line, 0);
    EXPECT_EQ(buttons[0], QRect(0, 0, 200, line + 8));
    EXPECT_EQ(buttons[1], QRect(0, line + 8, 200, 2 * line + 8)) << "the long caption wraps onto two lines";
    EXPECT_EQ(dialog.height(), 3 * line + 16);
    // The step went on at the second choice's label.
    std::string script(reinterpret_cast<const char*>(scriptData), scriptSize);
    size_t second = script.find("%tBBB");
    ASSERT_NE(second, std::string::npos);
    EXPECT_GT(scriptPos, static_cast<int>(second));
    EXPECT_EQ(lastStepResult, pageEnd);
}


// ---------------------------------------------------------------- BOOKMARKS

// The reading state a bookmark must bring back, beside the display's pixels.
struct ReadingPoint {
    int scriptPos, pageCount, currentPage, backlogActive, pictureView, fontHeight, waitIconKind;
    bool operator==(const ReadingPoint& o) const {
        return scriptPos == o.scriptPos && pageCount == o.pageCount && currentPage == o.currentPage &&
               backlogActive == o.backlogActive && pictureView == o.pictureView && fontHeight == o.fontHeight &&
               waitIconKind == o.waitIconKind;
    }
};
ReadingPoint readingPointNow() {
    return {scriptPos, pageCount, currentPage, backlogActive, pictureView, fontHeight, waitIconKind};
}

// What the slot list showed when it opened.
struct SeenList {
    std::string title;
    std::vector<std::string> rows;
    int selected = -1;
    bool modal = false, listFocused = false, stillOpen = false;
    QRect geometry;
};

// On the next slot list: notes what it shows, then act drives it.
void driveNextList(SeenList& seen, std::function<void(QDialog*, QListWidget*)> act) {
    whenModal([&seen, act](QWidget* w) {
        QDialog* dialog = qobject_cast<QDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        QListWidget* list = dialog->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        seen.title = dialog->windowTitle().toStdString();
        for (int i = 0; i < list->count(); ++i) seen.rows.push_back(list->item(i)->text().toStdString());
        seen.selected = list->currentRow();
        seen.modal = dialog->isModal();
        seen.listFocused = dialog->focusWidget() == list;
        seen.geometry = dialog->geometry();
        act(dialog, list);
        seen.stillOpen = dialog->isVisible();
        if (seen.stillOpen) QTest::keyClick(list, Qt::Key_Escape);  // a test that left it open fails, never hangs
    });
}

void pickRow(QDialog*, QListWidget* list, int row) {
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Return);
}

// Bookmarks as the desktop player keeps them, in a data folder of the
// test's own: XDG_DATA_HOME is the per-user folder the player asks for.
class BookmarkDesktopTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        const char* old = std::getenv("XDG_DATA_HOME");
        oldDataHome = old ? old : "";
        dataHome = makeDirectory({});
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        bookmarkFolder.clear();
        bookmarkAskSlot = askBookmarkSlot;
        automaticBookmark = 1;
    }
    void TearDown() override {
        DesktopTest::TearDown();  // closes the window: the automatic bookmark goes to the test's folder
        bookmarkAskSlot = nullptr;
        automaticBookmark = 0;
        if (oldDataHome.empty()) unsetenv("XDG_DATA_HOME");
        else setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
    }

    // A window on the story with the bookmark commands in front, Down pressed downs times.
    void open(int downs) {
        start(storyPath, bookmarkWindowProc);
        show();
        for (int i = 0; i < downs; ++i) QTest::keyClick(client(), Qt::Key_Down);
    }
    // The File menu's item of that name, chosen as the reader chooses it.
    void choose(const char* item) {
        QMainWindow* frame = qobject_cast<QMainWindow*>(desktopFrame());
        ASSERT_NE(frame, nullptr);
        for (QAction* a : frame->menuBar()->actions()[0]->menu()->actions())
            if (plainText(a) == item) return a->trigger();
        FAIL() << "no " << item << " in the File menu";
    }
    std::string bookmarkFile() { return dataHome + "tvaro/bookmarks/" + bookmarkPath().substr(bookmarkPath().rfind('/') + 1); }

    std::string dataHome, oldDataHome;
};

TEST_F(BookmarkDesktopTest, SaveIntoSlotThreeThenLoadItInANewWindowPutsTheReaderBack) {
    open(2);
    SeenList saving;
    driveNextList(saving, [](QDialog* d, QListWidget* l) { pickRow(d, l, 2); });
    choose("Save");
    // Nothing ran between the save and now: the blink timer has not ticked.
    const QImage savedDisplay = displaySurfaceImage();
    const ReadingPoint savedPoint = readingPointNow();
    EXPECT_EQ(saving.title, "Save");
    EXPECT_TRUE(saving.modal);
    EXPECT_TRUE(saving.listFocused) << "the keyboard works the list at once";
    ASSERT_EQ(saving.rows.size(), 10u) << "slots 1-10; the automatic one is not saved into";
    EXPECT_EQ(saving.rows[0], "Slot 1  (empty)");
    EXPECT_EQ(saving.rows[9], "Slot 10  (empty)");
    EXPECT_EQ(saving.selected, 0) << "the first empty slot";
    EXPECT_FALSE(saving.stillOpen);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(bookmarkFile()))) << "in the per-user data folder";
    Rect outer = window->outer;
    EXPECT_TRUE(saving.geometry.intersects(QRect(outer.left, outer.top, outer.right - outer.left,
                                                 outer.bottom - outer.top)))
        << "over the window";

    // A new window: the story from its start.
    restart();
    bookmarkAskSlot = askBookmarkSlot;
    open(0);
    ASSERT_FALSE(readingPointNow() == savedPoint);
    SeenList loading;
    driveNextList(loading, [](QDialog* d, QListWidget* l) { pickRow(d, l, 3); });
    choose("Load");
    QPoint where;
    EXPECT_EQ(differingPixels(displaySurfaceImage(), savedDisplay, where), 0) << "first at " << where.x() << "," << where.y();
    EXPECT_TRUE(readingPointNow() == savedPoint);
    EXPECT_EQ(loading.title, "Load");
    ASSERT_EQ(loading.rows.size(), 11u) << "the automatic bookmark, then slots 1-10";
    EXPECT_EQ(loading.rows[0].rfind("Automatic  ", 0), 0u);
    EXPECT_EQ(loading.rows[1], "Slot 1  (empty)");
    // The slot's time and the first line of its page, decoded from code page 932.
    const std::string line = "「久しぶりだね」と彼は笑った。";
    EXPECT_EQ(loading.rows[3].rfind("Slot 3  ", 0), 0u) << loading.rows[3];
    EXPECT_NE(loading.rows[3].find(line), std::string::npos) << loading.rows[3];
    EXPECT_EQ(loading.rows[3].size(), std::string("Slot 3  2024-01-01 12:00  ").size() + line.size());

    // Down from there reads on as from the point saved.
    QTest::keyClick(client(), Qt::Key_Down);
    EXPECT_GT(scriptPos, savedPoint.scriptPos);
}

// Closing the frame and End both write the automatic bookmark; Load lists
// it first and selects it, the newest.
TEST_F(BookmarkDesktopTest, ClosingAndEndWriteTheAutomaticBookmarkThatLoadListsFirst) {
    for (const char* how : {"close", "End"}) {
        SCOPED_TRACE(how);
        restart();
        bookmarkAskSlot = askBookmarkSlot;
        QFile::remove(QString::fromStdString(bookmarkFile()));
        open(1);
        const QImage display = displaySurfaceImage();
        const ReadingPoint point = readingPointNow();
        if (std::string(how) == "close") {
            desktopFrame()->close();
            EXPECT_TRUE(window->destroyed);
        } else {
            choose("End");
            EXPECT_TRUE(desktopQuitPosted());
        }
        ASSERT_TRUE(QFile::exists(QString::fromStdString(bookmarkFile())));

        restart();
        bookmarkAskSlot = askBookmarkSlot;
        open(0);
        SeenList loading;
        driveNextList(loading, [](QDialog*, QListWidget* l) { QTest::keyClick(l, Qt::Key_Return); });
        choose("Load");
        ASSERT_EQ(loading.rows.size(), 11u);
        EXPECT_EQ(loading.rows[0].find("(empty)"), std::string::npos) << loading.rows[0];
        EXPECT_EQ(loading.selected, 0);
        QPoint where;
        EXPECT_EQ(differingPixels(displaySurfaceImage(), display, where), 0);
        EXPECT_TRUE(readingPointNow() == point);
    }
}

// Esc, the Cancel button and the close box take no slot; OK on an empty
// slot of Load takes none either and leaves the list open.
TEST_F(BookmarkDesktopTest, CancelAndAnEmptySlotChangeNothing) {
    open(1);
    SeenList first;
    driveNextList(first, [](QDialog* d, QListWidget* l) { pickRow(d, l, 0); });
    choose("Save");
    std::vector<uint8_t> before;
    ASSERT_EQ(hostReadWholeFile(bookmarkFile(), maxBookmarkFileBytes, before), 1);
    QTest::keyClick(client(), Qt::Key_Down);
    const ReadingPoint point = readingPointNow();

    struct Case {
        const char* what;
        const char* item;
        std::function<void(QDialog*, QListWidget*)> act;
        bool leftOpen;
    };
    const Case cases[] = {
        {"Esc in Save", "Save", [](QDialog*, QListWidget* l) { QTest::keyClick(l, Qt::Key_Escape); }, false},
        {"Cancel in Save", "Save",
         [](QDialog* d, QListWidget* l) {
             l->setCurrentRow(4);
             for (QPushButton* b : d->findChildren<QPushButton*>())
                 if (b->geometry().left() > d->width() / 2 + d->width() / 8) b->click();  // the right one
         },
         false},
        {"the close box in Load", "Load", [](QDialog* d, QListWidget*) { d->close(); }, false},
        {"Enter on an empty slot in Load", "Load", [](QDialog* d, QListWidget* l) { pickRow(d, l, 5); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeenList seen;
        driveNextList(seen, c.act);
        choose(c.item);
        EXPECT_EQ(seen.stillOpen, c.leftOpen);
        EXPECT_TRUE(readingPointNow() == point);
        std::vector<uint8_t> after;
        ASSERT_EQ(hostReadWholeFile(bookmarkFile(), maxBookmarkFileBytes, after), 1);
        EXPECT_TRUE(after == before) << "the file is as it was";
    }
}

// Over a zoomed window the list is shown at the zoom, as the other dialogs are.
TEST_F(BookmarkDesktopTest, TheListFollowsTheZoom) {
    QSize sizes[2];
    for (int zoom : {1, 2}) {
        restart();
        bookmarkAskSlot = askBookmarkSlot;
        desktopUseReaderView(zoom, 0, ViewSettings{1, 0, 0, 0, 0, 1, 0});
        open(0);
        SeenList seen;
        driveNextList(seen, [](QDialog*, QListWidget* l) { QTest::keyClick(l, Qt::Key_Escape); });
        choose("Save");
        sizes[zoom - 1] = seen.geometry.size();
    }
    desktopPlainWindow();
    EXPECT_EQ(sizes[1], sizes[0] * 2);
}

// ---------------------------------------------------------------- READER'S VIEW

TEST(DesktopView, ZoomArithmetic) {
    struct FitCase { int aw, ah, uw, uh, fit; };
    const FitCase fits[] = {
        {1920, 1080, 640, 221, 3},   // the width decides
        {1280, 1024, 640, 221, 2},
        {640, 221, 640, 221, 1},     // exactly once
        {600, 200, 640, 221, 1},     // not even once: still 1
        {100000, 100000, 640, 221, maxZoom},
        {1920, 1080, 0, 221, 1},     // a unit of no size
    };
    for (const FitCase& c : fits) EXPECT_EQ(fitZoom(c.aw, c.ah, c.uw, c.uh), c.fit) << c.aw << "x" << c.ah;
    struct StepCase { int zoom, step, fit, next; };
    const StepCase steps[] = {
        {1, 1, 3, 2}, {3, 1, 3, 3}, {4, 1, 3, 4},  // up stops at Fit, but a zoom past it stays
        {2, -1, 3, 1}, {1, -1, 3, 1}, {0, -1, 3, 1},
    };
    for (const StepCase& c : steps) EXPECT_EQ(stepZoom(c.zoom, c.step, c.fit), c.next) << c.zoom << " by " << c.step;
    ViewPlacement p = placeView(1300, 500, 640, 221);
    EXPECT_EQ(p.scale, 2);
    EXPECT_EQ(p.left, 10);
    EXPECT_EQ(p.top, 29);
    p = placeView(500, 100, 640, 221);
    EXPECT_EQ(p.scale, 1) << "smaller than the page: zoom 1 at the top-left, clipped";
    EXPECT_EQ(p.left + p.top, 0);
}

TEST(DesktopView, MouseStandsForKeys) {
    EXPECT_EQ(mouseButtonKey(Qt::LeftButton), keyDown);
    EXPECT_EQ(mouseButtonKey(Qt::RightButton), keySpace);
    EXPECT_EQ(mouseButtonKey(Qt::MiddleButton), 0);
    int rest = 0;
    EXPECT_EQ(wheelNotches(rest, 120), 1) << "away from the reader";
    EXPECT_EQ(wheelNotches(rest, -240), -2) << "towards";
    EXPECT_EQ(wheelNotches(rest, 60), 0) << "half a notch waits";
    EXPECT_EQ(wheelNotches(rest, 60), 1);
    EXPECT_LE(wheelNotches(rest, 1 << 30), 64) << "a wild delta turns a bounded number of pages";
}

TEST(DesktopView, ScalerMakesEachPixelABlock) {
    // A 3 x 2 bottom-up BGR surface, rows padded to 12 bytes.
    const uint8_t bits[] = {
        1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0,             // bottom row
        10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 0, 0,  // top row
    };
    static_assert(sizeof bits == 24, "two rows of 12 bytes");
    uint32_t out[4 * 6] = {};
    scaleSurface(bits, 3, 2, 1, 0, 2, 2, 2, out, 4 * 4);
    const uint32_t top1 = 0xFF3C3228, top2 = 0xFF5A5046, bottom1 = 0xFF060504, bottom2 = 0xFF090807;
    const uint32_t want[16] = {top1, top1, top2, top2, top1, top1, top2, top2,
                               bottom1, bottom1, bottom2, bottom2, bottom1, bottom1, bottom2, bottom2};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], want[i]) << i;
    uint32_t untouched[4] = {7, 7, 7, 7};
    scaleSurface(bits, 3, 2, 2, 0, 2, 1, 2, untouched, 16);  // runs off the surface: nothing drawn
    EXPECT_EQ(untouched[0], 7u);
}

TEST_F(DesktopTest, ReaderViewZoomsPaintsBlocksAndReadsTheMouse) {
    platUseDriver(&headlessDriver);
    startEngine(storyPath);
    press("DSS");
    const QImage expected = displaySurfaceImage();
    resetEngine();
    platUseDriver(&desktopDriver);

    ViewSettings kept = {1, 0, 0, 0, 0, 1, 0};
    desktopUseReaderView(2, 0, kept);
    start(storyPath);
    show();
    QMainWindow* frame = qobject_cast<QMainWindow*>(desktopFrame());
    ASSERT_NE(frame, nullptr);
    QList<QAction*> bar = frame->menuBar()->actions();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(plainText(bar[1]), "Edit");
    EXPECT_EQ(plainText(bar[2]), "View");
    // The client area of zoom 1: the outer 640 x 240 less frame and menu.
    QSize margins = frame->frameGeometry().size() - frame->geometry().size();
    int unitWidth = 640 - margins.width(), unitHeight = 240 - margins.height() - frame->menuBar()->height();
    EXPECT_EQ(client()->size(), QSize(2 * unitWidth, 2 * unitHeight)) << "the client area of zoom 1, doubled";
    EXPECT_EQ(window->outer.right - window->outer.left, 640) << "the engine sees the window of zoom 1";

    // A left click is Down, a right click Space twice the text back.
    int position = scriptPos;
    QTest::mouseClick(client(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_GT(scriptPos, position);
    QTest::mouseClick(client(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(pictureView, 1);
    QTest::mouseClick(client(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    QImage shown = client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += (shown.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x / 2, y / 2) & 0xFFFFFF);
    EXPECT_EQ(differing, 0) << "every display pixel a 2 x 2 block";

    // The wheel away from the reader enters the backlog.
    QWheelEvent wheel(QPointF(50, 50), client()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(client(), &wheel);
    EXPECT_EQ(backlogActive, 1);

    // Resized: the largest whole zoom that fits, centred on black.
    frame->resize(2 * unitWidth + 30, 3 * unitHeight + 40 + frame->menuBar()->height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return client()->width() == 2 * unitWidth + 30; }));
    ViewPlacement p = desktopViewPlacement();
    EXPECT_EQ(p.scale, 2);
    EXPECT_EQ(p.left, 15);
    shown = client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(3, 3) & 0xFFFFFF, 0u) << "black beside the picture";
    finishWindow();
    desktopPlainWindow();
}

// What the window shows is the backing store's own image, which the paint
// writes into straight (a grab paints afresh into a pixmap instead): at zoom
// 1 and 2 it holds the display, every pixel a block, and the class
// background outside it.
TEST_F(DesktopTest, TheBackingStoreHoldsTheDisplayAtEveryZoom) {
    platUseDriver(&headlessDriver);
    startEngine(storyPath);
    press("DSS");
    const QImage expected = displaySurfaceImage();
    for (int zoom : {1, 2}) {
        restart();
        ViewSettings kept = {1, 0, 0, 0, 0};
        desktopUseReaderView(zoom, 0, kept);
        start(storyPath);
        show();
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Space, Qt::Key_Space}) QTest::keyClick(client(), k);
        client()->repaint();  // the whole client area through the paint path, now
        QImage shown = QGuiApplication::primaryScreen()->grabWindow(desktopFrame()->winId()).toImage();
        shown = shown.convertToFormat(QImage::Format_RGB32);
        QPoint at = client()->mapTo(desktopFrame(), QPoint(0, 0));
        ASSERT_GE(shown.width(), at.x() + client()->width()) << zoom;
        ASSERT_GE(shown.height(), at.y() + client()->height()) << zoom;
        int differing = 0;
        for (int y = 0; y < client()->height(); ++y)
            for (int x = 0; x < client()->width(); ++x)
                differing += (shown.pixel(at.x() + x, at.y() + y) & 0xFFFFFF) != (expected.pixel(x / zoom, y / zoom) & 0xFFFFFF);
        EXPECT_EQ(differing, 0) << "zoom " << zoom;
        finishWindow();
    }
    desktopPlainWindow();
}

// What differs from the display as last shown: the rectangle of the pixels
// that changed inside the part the window shows, over a 5 x 3 surface (rows
// of 16 bytes, the last one padding); nothing known before the whole part
// was painted or once the surface's size changed.
TEST(DesktopDamage, TheChangedRectangleBoundsTheChangedPixelsOfTheShownPart) {
    const int width = 5, height = 3, stride = 16;
    auto at = [&](std::vector<uint8_t>& bits, int x, int y) { return &bits[(height - 1 - y) * stride + 3 * x]; };
    const Rect whole = {0, 0, width, height};
    struct Case {
        std::vector<QPoint> changed;  // pixels given a new colour
        Rect extent;                  // the part shown
        Rect expected;                // empty: nothing changed there
    };
    const Case cases[] = {
        {{}, whole, {0, 0, 0, 0}},
        {{{0, 0}}, whole, {0, 0, 1, 1}},
        {{{4, 2}}, whole, {4, 2, 5, 3}},                 // the last pixel, its last byte the row's
        {{{0, 1}, {4, 1}}, whole, {0, 1, 5, 2}},         // both ends of one row
        {{{3, 0}, {1, 2}}, whole, {1, 0, 4, 3}},         // the columns from different rows
        {{{4, 0}}, {0, 0, 4, 3}, {0, 0, 0, 0}},          // outside the part shown
        {{{2, 1}, {4, 2}}, {0, 0, 4, 3}, {2, 1, 3, 2}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bits(stride * height, 0x40);
        damageForget();
        Rect found;
        EXPECT_EQ(damageChanged(bits.data(), width, height, c.extent, found), 0) << "nothing shown yet";
        damageShown(bits.data(), width, height, {0, 0, 2, 3}, c.extent);
        EXPECT_EQ(damageChanged(bits.data(), width, height, c.extent, found), 0) << "only a part shown";
        damageShown(bits.data(), width, height, whole, c.extent);
        for (const QPoint& p : c.changed) at(bits, p.x(), p.y())[2] ^= 0x80;
        ASSERT_EQ(damageChanged(bits.data(), width, height, c.extent, found), 1);
        const int n = static_cast<int>(&c - cases);
        EXPECT_EQ(found.left, c.expected.left) << n;
        EXPECT_EQ(found.top, c.expected.top) << n;
        EXPECT_EQ(found.right, c.expected.right) << n;
        EXPECT_EQ(found.bottom, c.expected.bottom) << n;
        EXPECT_EQ(damageChanged(bits.data(), width, height - 1, c.extent, found), 0) << "another size";
    }
}

// The paint events of a widget: their count and the union of their regions.
struct PaintsSeen : QObject {
    int events = 0;
    QRegion region;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++events, region += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

// The frame as the window shows it: the backing store on the offscreen platform.
QImage shownWindow() {
    return QGuiApplication::primaryScreen()->grabWindow(desktopFrame()->winId()).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// A repaint of the whole client area paints only what differs from what the
// window shows: with no forced repaint the backing store still holds the
// display after each press, a press that adds text under the same picture
// paints fewer rows than the page has, and a repaint asked for with nothing
// changed paints nothing.
TEST_F(DesktopTest, AWholeRepaintPaintsOnlyWhatChanged) {
    platUseDriver(&headlessDriver);
    HostWindow headless = startEngine(storyPath);
    press("DSS");
    const QImage afterSpaces = displaySurfaceImage();
    press("D");
    stopWaitIcon(headless);  // the blink stopped, as below
    const QImage afterDown = displaySurfaceImage();
    for (int zoom : {1, 2}) {
        restart();
        ViewSettings kept = {1, 0, 0, 0, 0};
        desktopUseReaderView(zoom, 0, kept);
        start(storyPath);
        show();
        auto settle = [] {
            for (int i = 0; i < 3; ++i) QApplication::processEvents();  // the look, then the paint it asks for
        };
        auto matches = [&](const QImage& expected) {
            settle();
            QImage shown = shownWindow();
            QPoint at = client()->mapTo(desktopFrame(), QPoint(0, 0));
            int differing = 0;
            for (int y = 0; y < client()->height() && at.y() + y < shown.height(); ++y)
                for (int x = 0; x < client()->width() && at.x() + x < shown.width(); ++x)
                    differing += (shown.pixel(at.x() + x, at.y() + y) & 0xFFFFFF) !=
                                 (expected.pixel(x / zoom, y / zoom) & 0xFFFFFF);
            return differing;
        };
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Space, Qt::Key_Space}) {
            QTest::keyClick(client(), k);
            settle();
        }
        EXPECT_EQ(matches(afterSpaces), 0) << "zoom " << zoom;

        PaintsSeen seen;
        client()->installEventFilter(&seen);
        QTest::keyClick(client(), Qt::Key_Down);
        stopWaitIcon(window);
        EXPECT_EQ(matches(afterDown), 0) << "zoom " << zoom;
        EXPECT_GT(seen.events, 0) << "zoom " << zoom;
        EXPECT_LT(seen.region.boundingRect().height(), client()->height() / 2) << "zoom " << zoom;

        seen.events = 0;
        platInvalidate(window, nullptr);
        settle();
        EXPECT_EQ(seen.events, 0) << "zoom " << zoom;
        client()->removeEventFilter(&seen);
        finishWindow();
    }
    desktopPlainWindow();
}

// Maximized, the frame takes the screen's available area and keeps it (the
// view must not size it back to the zoom asked for); the picture takes the
// largest whole zoom the client area holds, centred on black. A page of
// 320 x 120 at zoom 1 on the offscreen platform's 800 x 600 screen: zoom 2.
TEST_F(DesktopTest, MaximizedWindowShowsTheLargestWholeZoomCentredAndKeepsItsSize) {
    const std::string smallStory = std::string(TVARO_TESTS) + "/data/desktop/small.qxt";
    platUseDriver(&headlessDriver);
    startEngine(smallStory);
    press("DSS");  // the text with the blank wait icon: nothing blinks while the window is grabbed
    const QImage expected = displaySurfaceImage();
    resetEngine();
    platUseDriver(&desktopDriver);

    ViewSettings kept = {1, 0, 0, 0, 0, 1, 0};
    desktopUseReaderView(1, 0, kept);
    start(smallStory);
    show();
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Space, Qt::Key_Space}) QTest::keyClick(client(), k);
    QMainWindow* frame = qobject_cast<QMainWindow*>(desktopFrame());
    ASSERT_NE(frame, nullptr);
    const QSize unit = client()->size();
    ASSERT_EQ(desktopViewPlacement().scale, 1);
    const QPoint normalAt = frame->frameGeometry().topLeft();

    const QRect available = frame->screen()->availableGeometry();
    frame->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isMaximized() && frame->frameGeometry() == available; }))
        << "the offscreen platform maximizes to the available area";
    QTest::qWait(50);  // the window system's events after the state change
    EXPECT_EQ(frame->frameGeometry(), available) << "sized back after maximizing";
    const QSize area = client()->size();
    const int fit = std::min(area.width() / unit.width(), area.height() / unit.height());
    ASSERT_GE(fit, 2) << "the screen holds the page at least twice";
    ViewPlacement p = desktopViewPlacement();
    EXPECT_EQ(p.scale, fit);
    EXPECT_EQ(p.left, (area.width() - fit * unit.width()) / 2);
    EXPECT_EQ(p.top, (area.height() - fit * unit.height()) / 2);

    QImage shown = client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int wrong = 0, black = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            int ux = x - p.left, uy = y - p.top;
            bool inside = ux >= 0 && uy >= 0 && ux < fit * unit.width() && uy < fit * unit.height();
            QRgb want = inside ? expected.pixel(ux / fit, uy / fit) : qRgb(0, 0, 0);
            if ((shown.pixel(x, y) & 0xFFFFFF) != (want & 0xFFFFFF)) ++wrong;
            black += !inside;
        }
    EXPECT_EQ(wrong, 0) << "every display pixel a block of " << fit << ", black around the picture";
    EXPECT_GT(black, 0);
    EXPECT_EQ(window->outer.right - window->outer.left, 320) << "the engine still sees the window of zoom 1";
    ViewSettings seen = desktopRememberedView();
    EXPECT_EQ(QPoint(seen.x, seen.y), normalAt) << "a maximized frame's place is not the one to reopen at";

    // Fullscreen and out again: maximized as before, the same picture.
    QTest::keyClick(client(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isFullScreen(); }));
    QTest::keyClick(client(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isFullScreen(); }));
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(frame->frameGeometry(), available);
    EXPECT_EQ(desktopViewPlacement().scale, fit);

    // Back to normal: the window of zoom 1 again, the surface at the top-left.
    frame->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isMaximized() && client()->size() == unit; }));
    p = desktopViewPlacement();
    EXPECT_EQ(p.scale + p.left + p.top, 1);
    finishWindow();
    desktopPlainWindow();
}

// ---------------------------------------------------------------- PAGE TEXT

// The story's pages as its text window shows them (tests/data/desktop/x.txt).
const std::string firstLine = "夜の駅に、雨の音だけが響いていた。";
const std::string secondBlock = "改札の向こうで、誰かが手を振っている。\n近づくと、それは古い友人だった。";

// The desktop program's window: the reader's view and the page's text in front of the bookmarks.
class PageTextDesktopTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ViewSettings kept = {1, 0, 0, 0, 0, 1, 0};
        desktopUseReaderView(1, 0, kept);
        startDesktopPageText();
        useDesktopChain();
        QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
        start(storyPath, desktopPageTextProc);
        show();
    }
    void TearDown() override {
        DesktopTest::TearDown();
        stopPageText();
        desktopPlainWindow();
    }
    std::string clipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }
};

TEST_F(PageTextDesktopTest, CtrlCAndEditCopyTextPutThePageOnTheClipboard) {
    QMainWindow* frame = qobject_cast<QMainWindow*>(desktopFrame());
    ASSERT_NE(frame, nullptr);
    QList<QAction*> edit = frame->menuBar()->actions()[1]->menu()->actions();
    ASSERT_EQ(edit.size(), 2);
    EXPECT_EQ(plainText(edit[0]), "Copy Text");
    EXPECT_EQ(plainText(edit[1]), "Preferences");
    EXPECT_EQ(edit[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));

    QTest::keyClick(frame, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboardText(), firstLine);
    // The next block on the same page, its in-line break a new line.
    QTest::keyClick(client(), Qt::Key_Down);
    edit[0]->trigger();
    EXPECT_EQ(clipboardText(), firstLine + "\n" + secondBlock);
    // Hidden with the menu in fullscreen, the shortcut still copies.
    QTest::keyClick(client(), Qt::Key_F11);
    QTest::keyClick(client(), Qt::Key_Down);
    QTest::keyClick(client(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboardText(), pageText());
    EXPECT_EQ(clipboardText(), "「久しぶりだね」と彼は笑った。");
}

// File > System > Compile Scenario packs the open story with tvaro-pack
// into the place the save dialog gives, and shows what the tool said.
std::string compileAnswer;  // the save dialog's answer; empty: cancelled
std::string compileShown;   // what the report showed
std::string packTool() { return TVARO_PACK; }

// A story opened where it was left: the page's text follows the automatic
// bookmark as it follows a Load.
TEST_F(PageTextDesktopTest, ResumingWhereTheReaderLeftTakesThePagesTextWithIt) {
    bookmarkFolder = makeTempDirectory("tvaro-desktop-resume");
    QTest::keyClick(client(), Qt::Key_Down);
    platSendMessage(window, msgCommand, menuCopyText, 0);
    const std::string before = copiedPageText();
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(saveBookmark(window, 0), 1);
    finishWindow();
    // The next run loads the story again, as a new start of the program does.
    std::free(scriptData);
    scriptData = nullptr;
    startDesktopPageText();
    startDesktopReader({0, 1, 0});
    useDesktopChain();
    start(storyPath, chainTop());
    show();
    platSendMessage(window, msgCommand, menuCopyText, 0);
    EXPECT_EQ(copiedPageText(), before);
    finishWindow();
    bookmarkFolder.clear();
}

TEST_F(PageTextDesktopTest, CompileScenarioPacksTheOpenStoryAsTvaroPackDoes) {
    compileHost.askPath = [](const char*, const std::string& suggested, std::string& chosen) {
        EXPECT_EQ(suggested.substr(suggested.size() - 6), "/x.qxn");
        chosen = compileAnswer;
        return compileAnswer.empty() ? 0 : 1;
    };
    compileHost.show = [](const char*, const std::string& text) { compileShown = text; };
    compileHost.tool = packTool;
    // The tool is built with the sanitizers too: its leak report knows the toolkit's caches.
    setenv("LSAN_OPTIONS", "suppressions=" TVARO_TESTS "/lsan.supp:print_suppressions=0", 1);
    std::string dir = makeDirectory({});
    compileAnswer = dir + "menu.qxn";
    compileShown.clear();
    platSendMessage(window, msgCommand, menuCompileScenario, 0);
    EXPECT_NE(compileShown.find("The package is written: " + compileAnswer), std::string::npos) << compileShown;
    std::string output, menuBytes, toolBytes, reason;
    ASSERT_EQ(desktopRunProgram(TVARO_PACK, {storyPath, dir + "tool.qxn"}, output), 0) << output;
    ASSERT_TRUE(hostReadFile(dir + "menu.qxn", menuBytes, reason)) << reason;
    ASSERT_TRUE(hostReadFile(dir + "tool.qxn", toolBytes, reason)) << reason;
    EXPECT_EQ(menuBytes, toolBytes);
    // Cancelled: nothing is packed, nothing shown.
    compileAnswer.clear();
    compileShown.clear();
    platSendMessage(window, msgCommand, menuCompileScenario, 0);
    EXPECT_EQ(compileShown, "");
}

// Qt tells a screen reader of each change of the description itself; the
// offscreen platform has no screen reader to tell, so the text is what is seen.
TEST_F(PageTextDesktopTest, AccessibleDescriptionFollowsThePage) {
    EXPECT_EQ(client()->accessibleDescription().toStdString(), firstLine);
    QTest::keyClick(client(), Qt::Key_Down);
    EXPECT_EQ(client()->accessibleDescription().toStdString(), firstLine + "\n" + secondBlock);
    QTest::keyClick(client(), Qt::Key_Down);
    EXPECT_EQ(client()->accessibleDescription().toStdString(), "「久しぶりだね」と彼は笑った。") << "a new page";
    // Into the backlog: the page shown there.
    QTest::keyClick(client(), Qt::Key_Up);
    ASSERT_EQ(backlogActive, 1);
    EXPECT_EQ(client()->accessibleDescription().toStdString(), pageText());
    EXPECT_EQ(client()->accessibleDescription().toStdString(), firstLine + "\n" + secondBlock);
}

// File > About in the desktop program: a box with the name, the version
// from CMake and the licence; the page is left as it was.
TEST_F(PageTextDesktopTest, AboutShowsTheNameVersionAndLicence) {
    QMainWindow* frame = qobject_cast<QMainWindow*>(desktopFrame());
    ASSERT_NE(frame, nullptr);
    QAction* about = nullptr;
    for (QAction* a : frame->menuBar()->actions()[0]->menu()->actions())
        if (plainText(a) == "About") about = a;
    ASSERT_NE(about, nullptr);
    int position = scriptPos;
    SeenBox seen;
    dismissNextBox(seen);
    about->trigger();
    EXPECT_EQ(seen.caption, "About tvaro");
    EXPECT_EQ(seen.text.rfind(std::string("tvaro ") + TVARO_VERSION + "\n", 0), 0u) << seen.text;
    EXPECT_NE(seen.text.find("MIT License"), std::string::npos) << seen.text;
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_EQ(scriptPos, position);
    EXPECT_FALSE(desktopQuitPosted());
}

}  // namespace
