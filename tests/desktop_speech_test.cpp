// desktop_speech_test.cpp -- View > Read Aloud in the desktop window
// (offscreen) through a real speech-dispatcher of the test's own, whose
// generic output module writes down what it was given to say
// (tests/data/speech/); and the window with no speech server to reach.
#include <gtest/gtest.h>

// Before Qt's headers: Qt takes the word "slots" for a macro.
#include "reader/bookmark_commands.h"
#include "programs/desktop_player.h"
#include "reader/page_text.h"
#include "reader/read_aloud.h"
#include "reader/reading_pace.h"

#include <QAction>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "app/main_window.h"
#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_view.h"
#include "render/composition.h"
#include "scenario/discovery.h"

// What the speech-dispatcher client library (and its Qt plugin) never
// frees: a voice list, and the error text made by vasprintf when no server
// answers, in a library without frame pointers (its callers are not seen).
// Set here: the test's processes do not all get the suppressions file.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libspeechd\nleak:libqtexttospeech_speechd\nleak:__vasprintf_internal\n";
}

namespace {

const std::string storyPath = std::string(TVARO_TESTS) + "/data/desktop/x.qxt";
const std::string speechConfig = std::string(TVARO_TESTS) + "/data/speech";
// x.qxt's first three blocks; the second holds a line break.
const std::string firstBlock = "夜の駅に、雨の音だけが響いていた。";
const std::string secondBlock = "改札の向こうで、誰かが手を振っている。 近づくと、それは古い友人だった。";
const std::string thirdBlock = "「久しぶりだね」と彼は笑った。";

int armedMs = -1;
void fakeArm(int ms) { armedMs = ms; }
void fakeStop() { armedMs = -1; }

class ReadAloudTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        folder = makeTempDirectory("tvaro-read-aloud");
        said = folder + "/said.txt";
        socket = folder + "/speechd.sock";
    }
    // The server: on the test's own socket, with the recorder as its only module.
    void startServer() {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty())
            << "speech-dispatcher is not installed (scripts/install-deps)";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TVARO_SAID"), QString::fromStdString(said));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        server.setProcessEnvironment(env);
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.setStandardOutputFile(QString::fromStdString(folder + "/speechd.log"));
        server.start(QStringLiteral("speech-dispatcher"),
                     {QStringLiteral("-s"), QStringLiteral("-t"), QStringLiteral("0"), QStringLiteral("-C"),
                      QString::fromStdString(speechConfig), QStringLiteral("-c"), QStringLiteral("unix_socket"),
                      QStringLiteral("-S"), QString::fromStdString(socket), QStringLiteral("-P"),
                      QString::fromStdString(folder + "/speechd.pid")});
        ASSERT_TRUE(server.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([this] { return QFileInfo::exists(QString::fromStdString(socket)); }, 10000))
            << "the server made no socket";
    }
    void openWindow(int readAloud) {
        qputenv("SPEECHD_ADDRESS", QByteArray("unix_socket:") + QByteArray::fromStdString(socket));
        platUseDriver(&desktopDriver);
        saveSpeechSettings({readAloud, 0, std::string()});
        ViewSettings kept = {1, 0, 0, 0, 0, 1, 0};
        desktopUseReaderView(1, 0, kept);
        bookmarkFolder = makeTempDirectory("tvaro-read-aloud-bookmarks");
        startDesktopPageText();
        startDesktopPace(loadPaceSettings());
        paceHost.armTimer = fakeArm;
        paceHost.stopTimer = fakeStop;
        armedMs = -1;
        startDesktopReadAloud(loadSpeechSettings().readAloud);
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
        startPace();
        stopPageText();
        stopReadAloud();
        desktopPaceHooks = PaceHooks{};
        paceHost = PaceHost{};
        speechHost = SpeechHost{};
        bookmarkFolder.clear();
        desktopPlainWindow();
        if (server.state() != QProcess::NotRunning) {
            server.kill();  // the server this test started, by its own handle
            server.waitForFinished();
        }
        qunsetenv("SPEECHD_ADDRESS");
        EngineTest::TearDown();
    }
    std::vector<std::string> saidLines() {
        std::ifstream in(said);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    // Waits until the recorder wrote count messages and the voice is quiet.
    bool saidAndQuiet(size_t count) {
        return QTest::qWaitFor([&] { return saidLines().size() >= count && !desktopSpeaking(); }, 10000);
    }
    QAction* viewItem(const QString& text) {
        QMainWindow* frame = qobject_cast<QMainWindow*>(desktopFrame());
        for (QAction* menu : frame->menuBar()->actions())
            if (menu->text().remove(QLatin1Char('&')) == QStringLiteral("View"))
                for (QAction* a : menu->menu()->actions())
                    if (a->text().remove(QLatin1Char('&')).startsWith(text)) return a;
        return nullptr;
    }
    QWidget* client() { return desktopClientArea(); }
    std::string serverLog() {
        std::ifstream in(folder + "/speechd.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string folder, said, socket;
    QProcess server;
    HostWindow window = nullptr;
};

TEST_F(ReadAloudTest, EachNewBlockIsSaidOnceAndAutoWaitsForTheVoice) {
    startServer();
    openWindow(1);
    QAction* item = viewItem(QStringLiteral("Read Aloud"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isChecked()) << "as kept";
    // The first page was drawn as the window was made.
    ASSERT_TRUE(saidAndQuiet(1)) << "nothing reached the server: " << serverLog();
    QTest::keyClick(client(), Qt::Key_Down);
    ASSERT_TRUE(saidAndQuiet(2));
    // Auto: its pause is over while the voice still speaks; it turns the page
    // a moment after the voice ends, not before.
    QTest::keyClick(client(), Qt::Key_A);
    ASSERT_EQ(paceMode(), paceAuto);
    paceTimerFired();  // a Down: the third block
    ASSERT_TRUE(desktopSpeaking());
    std::string third = pageText();
    armedMs = -1;
    paceTimerFired();  // the pause is over, the voice is not
    EXPECT_EQ(pageText(), third) << "Auto went on under the voice";
    EXPECT_EQ(armedMs, -1);
    ASSERT_TRUE(saidAndQuiet(3));
    EXPECT_EQ(armedMs, afterSpeechMs) << "the page turns a moment after the voice";
    EXPECT_EQ(paceMode(), paceAuto);
    QTest::keyClick(client(), Qt::Key_A);

    EXPECT_EQ(saidLines(), (std::vector<std::string>{firstBlock, secondBlock, thirdBlock}));

    // The backlog and the way back out of it show nothing new: nothing is said.
    std::string live = pageText();
    QTest::keyClick(client(), Qt::Key_Up);
    ASSERT_EQ(backlogActive, 1);
    QTest::keyClick(client(), Qt::Key_Down);
    QTest::keyClick(client(), Qt::Key_Space);  // back to reading: the live page drawn again
    ASSERT_EQ(backlogActive, 0);
    EXPECT_EQ(pageText(), live);
    QTest::qWait(300);
    EXPECT_FALSE(desktopSpeaking());
    EXPECT_EQ(saidLines().size(), 3u);

    // Off: nothing more is said, and the setting is kept.
    item->trigger();
    EXPECT_EQ(loadSpeechSettings().readAloud, 0);
    QTest::keyClick(client(), Qt::Key_Down);
    QTest::qWait(300);
    EXPECT_EQ(saidLines().size(), 3u);
}

TEST_F(ReadAloudTest, WithNoSpeechServerTheItemSaysSoAndReadingGoesOn) {
    socket = folder + "/nobody.sock";  // no server listens there
    openWindow(1);
    QAction* item = viewItem(QStringLiteral("Read Aloud"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().remove(QLatin1Char('&')).toStdString(), "Read Aloud (No Speech Engine Found)");
    std::string first = pageText();
    QTest::keyClick(client(), Qt::Key_Down);
    EXPECT_NE(pageText(), first) << "reading stopped";
    EXPECT_FALSE(desktopSpeaking());
    // Auto does not wait for a voice that is not there.
    QTest::keyClick(client(), Qt::Key_A);
    paceTimerFired();
    EXPECT_NE(armedMs, -1);
    QTest::keyClick(client(), Qt::Key_A);
}

}  // namespace
