// live_reload_test.cpp -- `tvaro --watch` on Qt's offscreen platform: the window's story
// loaded again when its files are edited, at the same page; a broken edit keeps what is shown.
#include <gtest/gtest.h>

// Before Qt's headers: Qt takes the word "slots" for a macro.
#include "reader/bookmark_commands.h"
#include "programs/desktop_player.h"
#include "reader/live_reload.h"
#include "reader/page_text.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine_fixture.h"
#include "platform/qt/qt_driver.h"
#include "render/surfaces.h"
#include "scenario/discovery.h"
#include "script/backlog.h"

namespace {

const int hangSeconds = 60;     // a modal loop nobody ends would otherwise hang the run
const int reloadWaitMs = 10000; // far beyond the watcher's quiet time, however slow the machine

// Standard error into a file while a case runs, to read what the reload said.
class StderrCapture {
public:
    StderrCapture() : path_(makeTempDirectory("tvaro-stderr") + "err") {
        std::fflush(stderr);
        saved_ = dup(2);
        int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    ~StderrCapture() {
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
    }
    std::string text() const {
        std::fflush(stderr);
        std::string bytes, reason;
        FILE* f = std::fopen(path_.c_str(), "rb");
        if (!f) return bytes;
        char block[4096];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.append(block, n);
        std::fclose(f);
        return bytes;
    }

private:
    std::string path_;
    int saved_;
};

// Clicks choice button index of the next modal dialog once it shows.
void chooseWhenShown(int index) {
    QTimer* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, index] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        QList<QPushButton*> buttons = w->findChildren<QPushButton*>();
        if (index >= buttons.size()) return;
        poll->stop();
        poll->deleteLater();
        buttons[index]->click();
    });
    poll->start();
}

// A page, a branch of two, a page each way meeting again, and one more page.
const char storyScript[] =
    "一頁目\n%w\n%n\n"
    "%s0 左へ,AAA\n%s1 右へ,BBB\n%js1\n"
    "%tAAA\n左の頁\n%w\n%n\n%jtCCC\n"
    "%tBBB\n右の頁\n%w\n%n\n"
    "%tCCC\n終わりの頁\n%w\n%z\n";

// Writes text (UTF-8, "\n" lines) as the file path in code page 932 with CR
// LF, as an editor saves it: into a new file renamed over the old one.
void saveByRename(const std::string& path, const std::string& text) {
    writeFile(path + ".new", sjis(text));
    ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
}

std::string displayBytes() {
    return std::string(reinterpret_cast<const char*>(baseBits), static_cast<size_t>(bufferWidth) * bufferHeight * 3);
}

class LiveReloadTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hang.setSingleShot(true);
        QObject::connect(&hang, &QTimer::timeout, [] {
            std::fprintf(stderr, "live reload test: a modal loop did not end\n");
            std::_Exit(1);
        });
        hang.start(hangSeconds * 1000);
        config = makeScenario(storyScript);
        folder = config.substr(0, config.rfind('/') + 1);
        ASSERT_TRUE(chooseScenarioPath(config.c_str()));
        platUseDriver(&desktopDriver);
        startLiveReload(config);
        startDesktopPageText();
        useDesktopChain();
        window = platCreateMainWindow(liveReloadWindowProc);
        platShowWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(desktopFrame()));
    }
    void TearDown() override {
        if (window && !window->destroyed) platSendMessage(window, msgClose, 0, 0);
        desktopReleaseWindow();
        if (window) platDestroyWindow(window);
        stopLiveReload();
        stopPageText();
        EngineTest::TearDown();
    }
    void down() { QTest::keyClick(desktopClientArea(), Qt::Key_Down); }

    std::string config, folder;
    HostWindow window = nullptr;
    QTimer hang;
};

TEST_F(LiveReloadTest, EditsShowAtTheSamePageBrokenOnesKeepThePageAndSayWhy) {
    // To page 3 through the branch's second choice.
    ASSERT_EQ(pageText(), "一頁目");
    down();
    chooseWhenShown(1);
    down();
    ASSERT_EQ(pageCount, 3);
    ASSERT_EQ(pageText(), "右の頁");
    const uint64_t firstKey = storyKey();

    // Saved by rename: the edited page 3, reached through the same choice
    // without asking again.
    std::string edited = storyScript;
    edited.replace(edited.find("右の頁"), std::strlen("右の頁"), "右の新しい頁");
    saveByRename(folder + "s.txt", edited);
    ASSERT_TRUE(QTest::qWaitFor([] { return pageText() == "右の新しい頁"; }, reloadWaitMs)) << pageText();
    EXPECT_EQ(pageCount, 3);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The version shown has its own bookmarks: its key, taken at the reload.
    const uint64_t editedKey = storyKey();
    EXPECT_NE(editedKey, firstKey);

    // Broken: a jump to a label defined nowhere, and the graphic list gone,
    // so the new version does not load. The page stays, pixel for pixel.
    std::string shown = displayBytes();
    {
        StderrCapture err;
        std::string broken = edited;
        broken.replace(broken.find("%jtCCC"), std::strlen("%jtCCC"), "%jtZZZ");
        writeFile(folder + "s.txt", sjis(broken));
        ASSERT_EQ(std::remove((folder + "g.txt").c_str()), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return err.text().find("the version shown stays") != std::string::npos; },
                                    reloadWaitMs));
        EXPECT_NE(err.text().find("g.txt"), std::string::npos) << err.text();
    }
    EXPECT_EQ(pageText(), "右の新しい頁");
    EXPECT_EQ(pageCount, 3);
    EXPECT_TRUE(displayBytes() == shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no message box for a broken version";
    EXPECT_EQ(storyKey(), editedKey) << "the version shown keeps its key, whatever its files now hold";
    // Reading goes on in the version shown.
    down();
    down();
    EXPECT_EQ(pageText(), "終わりの頁");
    EXPECT_EQ(pageCount, 4);

    // Mended, in place, and shorter: the last page it has, which waits
    // there for ever.
    writeFile(folder + "s.txt", sjis("一頁目\n%w\n%n\n短い話\n%tEND\n%w\n%jtEND\n"));
    writeFile(folder + "g.txt", sjis("*\n"));
    ASSERT_TRUE(QTest::qWaitFor([] { return pageText() == "短い話"; }, reloadWaitMs)) << pageText();
    EXPECT_EQ(pageCount, 2);
}

}  // namespace
