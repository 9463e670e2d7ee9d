// share_desktop_test.cpp -- View > Share Text in the desktop window
// (offscreen): each new block onto the clipboard, to a real WebSocket
// client on the loopback address, none from the backlog or Skip; the
// choices kept in desktop.ini; a port in use told once.
#include <gtest/gtest.h>

// Before Qt's headers: Qt takes the word "slots" for a macro.
#include "reader/bookmark_commands.h"
#include "programs/desktop_player.h"
#include "reader/page_text.h"
#include "reader/reading_pace.h"
#include "reader/text_share.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTcpServer>
#include <QTest>
#include <QWebSocket>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "app/main_window.h"
#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_view.h"
#include "scenario/discovery.h"
#include "script/backlog.h"

namespace {

const std::string storyPath = std::string(TVARO_TESTS) + "/data/desktop/x.qxt";
// tests/data/desktop/x.txt: the first page's second block, then the second page's.
const std::string secondBlock = "改札の向こうで、誰かが手を振っている。\n近づくと、それは古い友人だった。";
const std::string thirdBlock = "「久しぶりだね」と彼は笑った。";

void noTimer(int) {}
void noStop() {}

class ShareDesktopTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platUseDriver(&desktopDriver);
        saveShareSettings({0, 0});
        ViewSettings kept = {1, 0, 0, 0, 0, 1, 0};
        desktopUseReaderView(1, 0, kept);
        bookmarkFolder = makeTempDirectory("tvaro-desktop-share");
        QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
    }
    // The program's start: the page's text, the pace and the sharing, then the window.
    void open(int socketForced, int port) {
        startDesktopPageText();
        startDesktopPace(loadPaceSettings());
        paceHost.armTimer = noTimer;  // Skip's Downs are the test's
        paceHost.stopTimer = noStop;
        startDesktopTextShare(socketForced, port);
        ASSERT_TRUE(chooseScenarioPath(storyPath.c_str()));
        useDesktopChain();
        window = platCreateMainWindow(desktopPageTextProc);
        platShowWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(desktopFrame()));
    }
    void TearDown() override {
        if (window && !window->destroyed) platSendMessage(window, msgClose, 0, 0);
        desktopReleaseWindow();
        if (window) platDestroyWindow(window);
        stopTextShare();
        startPace();
        stopPageText();
        desktopPaceHooks = PaceHooks{};
        desktopShareHooks = ShareHooks{};
        paceHost = PaceHost{};
        bookmarkFolder.clear();
        desktopPlainWindow();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w)) delete w;
        saveShareSettings({0, 0});
        EngineTest::TearDown();
    }
    QWidget* client() { return desktopClientArea(); }
    QAction* shareItem(const char* text) {
        QMainWindow* frame = qobject_cast<QMainWindow*>(desktopFrame());
        for (QAction* menu : frame->menuBar()->actions()) {
            if (menu->text().remove(QLatin1Char('&')) != QStringLiteral("View")) continue;
            for (QAction* a : menu->menu()->actions())
                if (a->menu() && a->text().remove(QLatin1Char('&')) == QStringLiteral("Share Text"))
                    for (QAction* item : a->menu()->actions())
                        if (item->text().remove(QLatin1Char('&')) == QString::fromUtf8(text)) return item;
        }
        return nullptr;
    }
    std::string clipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }
    int noticesShown() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->windowTitle() == QStringLiteral("Share Text") && w->isVisible()) ++n;
        return n;
    }
    HostWindow window = nullptr;
};

TEST_F(ShareDesktopTest, ClipboardTakesEachNewBlockButNoneFromTheBacklogOrSkip) {
    open(0, defaultTextSocketPort);
    QAction* socket = shareItem("WebSocket");
    QAction* clipboard = shareItem("Clipboard");
    ASSERT_TRUE(socket && clipboard);
    EXPECT_FALSE(socket->isChecked());
    EXPECT_FALSE(clipboard->isChecked());
    EXPECT_EQ(clipboardText(), "stale") << "nothing shared until chosen";

    clipboard->trigger();
    EXPECT_TRUE(clipboard->isChecked());
    EXPECT_EQ(loadShareSettings().clipboard, 1) << "kept for the next run";
    EXPECT_EQ(loadShareSettings().socket, 0);
    QTest::keyClick(client(), Qt::Key_Down);
    EXPECT_EQ(clipboardText(), secondBlock) << "the block as Copy Text gives it";

    // Into the backlog and back: the pages shown again are no new blocks.
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
    QTest::keyClick(client(), Qt::Key_Down);  // the second page
    EXPECT_EQ(clipboardText(), thirdBlock);
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
    QTest::keyClick(client(), Qt::Key_Up);
    QTest::keyClick(client(), Qt::Key_Space);
    EXPECT_EQ(clipboardText(), "stale");

    // Skip passes the pages without sharing them; reading on shares again.
    skipUnread = 1;
    paceToggleSkip();
    ASSERT_EQ(paceMode(), paceSkip);
    int page = pageCount;
    paceTimerFired();
    paceTimerFired();
    EXPECT_NE(pageCount, page) << "Skip read on";
    EXPECT_EQ(clipboardText(), "stale");
    paceToggleSkip();
    QTest::keyClick(client(), Qt::Key_Down);
    EXPECT_EQ(clipboardText(), pageText().substr(pageText().rfind('\n') + 1));
    EXPECT_NE(clipboardText(), "stale");

    clipboard->trigger();
    EXPECT_EQ(loadShareSettings().clipboard, 0);
}

TEST_F(ShareDesktopTest, WebSocketSendsEachBlockToLoopbackClientsAndAPortInUseIsToldOnce) {
    QTcpServer holder;  // the port in use, then freed for the player
    ASSERT_TRUE(holder.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const int port = holder.serverPort();
    open(1, port);
    QAction* socket = shareItem("WebSocket");
    ASSERT_NE(socket, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticesShown() == 1; }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the notice leaves the window to the reader";
    EXPECT_FALSE(socket->isChecked());
    EXPECT_EQ(textShare.listening, 0);
    QTest::keyClick(client(), Qt::Key_Down);
    EXPECT_EQ(noticesShown(), 1) << "told once, not at every block";
    EXPECT_EQ(loadShareSettings().socket, 0) << "--text-socket holds for the run only";

    holder.close();
    socket->trigger();
    EXPECT_TRUE(socket->isChecked());
    ASSERT_EQ(textShare.listening, 1);
    EXPECT_EQ(loadShareSettings().socket, 1);
    QWebSocket learner;
    std::vector<std::string> got;
    QObject::connect(&learner, &QWebSocket::textMessageReceived,
                     [&got](const QString& message) { got.push_back(message.toStdString()); });
    learner.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return learner.state() == QAbstractSocket::ConnectedState; }));
    QTest::qWait(50);  // the server takes the connection in
    QTest::keyClick(client(), Qt::Key_Down);  // the second page
    ASSERT_TRUE(QTest::qWaitFor([&] { return !got.empty(); }));
    EXPECT_EQ(got, std::vector<std::string>{thirdBlock});

    // Off: the clients are let go and the port is free again.
    socket->trigger();
    EXPECT_FALSE(socket->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return learner.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(holder.listen(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(port)));
}

}  // namespace
