// language_desktop_test.cpp -- the desktop player's own texts in the
// reader's language (offscreen): under a Japanese locale every menu and
// item, the Preferences, History, Save list, About and message boxes and
// the title are Japanese, Qt's own buttons too; under C, POSIX and English
// locales every text is the English one; the locale, --lang and the kept
// choice decide in that order.
// Qt's keywords off: the bookmark file's slots are named so.
#define QT_NO_KEYWORDS
#include <gtest/gtest.h>

#include "reader/bookmark_commands.h"
#include "reader/bookmark_list.h"
#include "programs/desktop_player.h"
#include "reader/history_view.h"
#include "reader/page_text.h"
#include "reader/reading_history.h"
#include "reader/reading_panel.h"
#include "reader/text_share.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/qt/qt_driver.h"
#include "platform/reader_view.h"
#include "platform/ui_language.h"
#include "platform/ui_text.h"
#include "resources/dialogs.h"
#include "scenario/discovery.h"

namespace {

// Runs action on the next modal window once it shows, then closes it.
void whenModal(std::function<void(QDialog*)> action) {
    QTimer* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        QDialog* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        action(d);
        if (d->isVisible()) d->reject();  // a case that left it open fails, never hangs
    });
    poll->start();
}

bool hasJapanese(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x3040) return true;  // kana, kanji and the full-width forms
    return false;
}

// Every menu and item under actions, as "Menu > Item" with its mnemonic;
// the recent stories are the reader's own names and are left out.
void collect(const QList<QAction*>& actions, const QString& path, QStringList& into) {
    for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        QString name = path.isEmpty() ? a->text() : path + QStringLiteral(" > ") + a->text();
        into << name;
        if (a->menu() && a->menu()->actions().size() && a->menu()->actions()[0]->toolTip().contains(QLatin1Char('/')))
            continue;
        if (a->menu()) collect(a->menu()->actions(), name, into);
    }
}

class LanguageDesktopTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (size_t i = 0; i < std::size(localeNames); ++i) {
            const char* v = std::getenv(localeNames[i]);
            oldLocale[i] = v ? v : "";
            hadLocale[i] = v != nullptr;
        }
        useDesktop();
        bookmarkFolder = makeTempDirectory("tvaro-language-bookmarks");
        bookmarkAskSlot = askBookmarkSlot;
        story = makeScenario("first page\n%n\nsecond page\n%n\n", "");
    }
    void TearDown() override {
        closeWindow();
        stopPageText();
        desktopUseLanguage(uiEnglish);
        bookmarkAskSlot = nullptr;
        bookmarkFolder.clear();
        desktopPlainWindow();
        for (size_t i = 0; i < std::size(localeNames); ++i) {
            if (hadLocale[i]) setenv(localeNames[i], oldLocale[i].c_str(), 1);
            else unsetenv(localeNames[i]);
        }
        EngineTest::TearDown();
    }
    // The locale a reader's session has; the player follows it as it starts.
    void useLocale(const char* all, const char* lang) {
        if (*all) setenv("LC_ALL", all, 1);
        else unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", lang, 1);
        desktopUseLanguage(chosenUiLanguage(-1, -1));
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
    void useDesktop() {
        platUseDriver(&desktopDriver);
        ViewSettings kept = {1, 0, 0, 0, 0, 1, 0};
        desktopUseReaderView(1, 0, kept);
    }
    // The window gone and the engine as at start, for another window.
    void reopenable() {
        closeWindow();
        stopPageText();
        resetEngine();
        useDesktop();
    }
    QMainWindow* frame() { return qobject_cast<QMainWindow*>(desktopFrame()); }
    QStringList menus() {
        QStringList all;
        collect(frame()->menuBar()->actions(), QString(), all);
        return all;
    }
    QAction* item(int menu, int index) {
        QList<QAction*> items;
        for (QAction* a : frame()->menuBar()->actions()[menu]->menu()->actions())
            if (!a->isSeparator()) items << a;
        return items.value(index);
    }
    static constexpr const char* localeNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string oldLocale[3];
    bool hadLocale[3] = {};
    std::string story;
    HostWindow window = nullptr;
};

TEST_F(LanguageDesktopTest, EveryMenuAndItemIsJapaneseUnderAJapaneseLocale) {
    useLocale("", "ja_JP.UTF-8");
    open();
    QStringList all = menus();
    ASSERT_GT(all.size(), 40);
    // The zooms are figures in either language; the rest is Japanese.
    const QStringList figures = {QStringLiteral("&1\u00D7"), QStringLiteral("&2\u00D7"), QStringLiteral("&3\u00D7"),
                                 QStringLiteral("&4\u00D7")};
    for (const QString& name : all) {
        QString last = name.section(QStringLiteral(" > "), -1);
        if (!figures.contains(last)) {
            EXPECT_TRUE(hasJapanese(last)) << name.toStdString();
        }
    }
    QStringList top;
    for (QAction* a : frame()->menuBar()->actions()) top << a->text();
    EXPECT_EQ(top, (QStringList{QStringLiteral("ファイル(&F)"), QStringLiteral("編集(&E)"), QStringLiteral("表示(&V)")}));
    // The same words a reader of such players knows, in their places.
    for (const char* expected :
         {"ファイル(&F) > 開く(&O)\u2026", "ファイル(&F) > セーブ(&S)\u2026", "ファイル(&F) > クイックロード(&K)",
          "ファイル(&F) > システム(&Y) > シナリオをコンパイル(&C)", "ファイル(&F) > 終了(&E)",
          "編集(&E) > テキストをコピー(&C)", "編集(&E) > 環境設定(&P)\u2026", "表示(&V) > 既読スキップ(&K)",
          "表示(&V) > 未読もスキップ(&N)", "表示(&V) > オートの速さ(&P) > 普通(&N)", "表示(&V) > 履歴(&H)"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
    // The shortcuts are the same keys.
    EXPECT_EQ(item(0, 0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    // The reader's title names the page in the same words.
    EXPECT_EQ(readerTitle("demo", {0, 2, 2}), "demo \u2014 tvaro \u2014 2 ページ");
    EXPECT_EQ(readerTitle("demo", {1, 1, 2}), "demo \u2014 tvaro \u2014 バックログ 1 / 2 ページ \u2014 Space: 読む画面に戻る");
}

TEST_F(LanguageDesktopTest, TheDialogsAndMessagesAreJapaneseQtsOwnButtonsToo) {
    useLocale("", "ja_JP.UTF-8");
    open();
    // Edit > Preferences: every label and choice, and Qt's own Cancel.
    QStringList shown;
    QString title;
    whenModal([&](QDialog* d) {
        title = d->windowTitle();
        for (QLabel* l : d->findChildren<QLabel*>()) shown << l->text();
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) shown << b->text();
        QComboBox* language = d->findChild<QComboBox*>(QStringLiteral("language"));
        ASSERT_NE(language, nullptr);
        EXPECT_EQ(language->itemText(0), QStringLiteral("システムの設定に従う"));
        EXPECT_EQ(language->itemText(2), QStringLiteral("日本語"));
    });
    item(1, 1)->trigger();
    EXPECT_EQ(title, QStringLiteral("環境設定"));
    ASSERT_GT(shown.size(), 8);
    for (const QString& text : shown)
        if (text != QStringLiteral("OK") && text != QStringLiteral("&OK")) {
            EXPECT_TRUE(hasJapanese(text)) << text.toStdString();
        }
    EXPECT_TRUE(shown.contains(QStringLiteral("キャンセル"))) << "Qt's own words: " << shown.join(QLatin1Char('|')).toStdString();

    // File > Load with none saved: the message in the reader's language.
    QString caption, message;
    whenModal([&](QDialog* d) {
        QMessageBox* box = qobject_cast<QMessageBox*>(d);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        message = box->text();
    });
    item(0, 4)->trigger();
    EXPECT_EQ(caption, QStringLiteral("しおり"));
    EXPECT_TRUE(message.startsWith(QStringLiteral("この物語のしおりはありません。"))) << message.toStdString();

    // File > Save: the slot list's caption and rows.
    QStringList rows;
    whenModal([&](QDialog* d) {
        title = d->windowTitle();
        QListWidget* list = d->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    });
    item(0, 3)->trigger();
    EXPECT_EQ(title, QStringLiteral("セーブ"));
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rows[0], QStringLiteral("しおり 1  (なし)"));

    // View > History and File > About.
    whenModal([&](QDialog* d) { title = d->windowTitle(); });
    platSendMessage(window, msgCommand, menuHistory, 0);
    EXPECT_EQ(title, QStringLiteral("履歴"));
    whenModal([&](QDialog* d) {
        title = d->windowTitle();
        message = qobject_cast<QMessageBox*>(d)->text();
    });
    platSendMessage(window, msgCommand, menuAbout, 0);
    EXPECT_EQ(title, QStringLiteral("tvaro について"));
    EXPECT_TRUE(message.contains(QStringLiteral("MIT ライセンス"))) << message.toStdString();
}

// The texts the player's own code writes outside Qt: the share notice, the
// history's notes and the reading panel's hints, in Japanese with their
// values kept; English again once the language is.
std::string toldShare;
int refuseSocket(int, std::string& reason) { return reason = "in use", 0; }
void keepTold(const std::string& message) { toldShare = message; }

std::vector<std::string> toolkitFreeTexts() {
    std::vector<std::string> texts;
    TextShareHost kept = textShareHost;
    textShareHost = {refuseSocket, nullptr, nullptr, nullptr, keepTold};
    toldShare.clear();
    shareTextBySocket(1);
    textShareHost = kept;
    texts.push_back(toldShare);
    ReadingHistory history = {};
    history.dropped = 1;
    texts.push_back(historyDroppedLine(history));
    history.dropped = 12;
    texts.push_back(historyDroppedLine(history));
    texts.push_back(uiText("Message", historyNearestNote));
    MappedFile mapped = {nullptr, 0};
    DictionaryIndex index = {};
    std::string reason;
    EXPECT_EQ(mapDictionaryIndex("/nonexistent/edict", "/nonexistent/edict.index", mapped, index, reason), 0);
    texts.push_back(reason);
    return texts;
}

TEST_F(LanguageDesktopTest, TheSharedTextHistoryAndPanelNotesFollowTheLanguage) {
    useLocale("", "ja_JP.UTF-8");
    open();
    std::vector<std::string> ja = toolkitFreeTexts();
    ASSERT_EQ(ja.size(), 5u);
    for (const std::string& text : ja) EXPECT_TRUE(hasJapanese(QString::fromStdString(text))) << text;
    EXPECT_NE(ja[0].find("127.0.0.1:" + std::to_string(textShare.port)), std::string::npos) << ja[0];
    EXPECT_NE(ja[0].find("(in use)"), std::string::npos) << ja[0];
    EXPECT_NE(ja[2].find("12"), std::string::npos) << ja[2];
    EXPECT_NE(ja[4].find("apt install edict"), std::string::npos) << ja[4];

    desktopUseLanguage(uiEnglish);
    EXPECT_EQ(toolkitFreeTexts(), (std::vector<std::string>{
        "The page's text cannot be shared on 127.0.0.1:" + std::to_string(textShare.port) +
            " (in use); reading goes on without it.",
        "(1 older page is no longer kept)", "(12 older pages are no longer kept)",
        "That page is older than the backlog still holds: its oldest page is shown.",
        "Dictionary entries need the word list: apt install edict."}));
}

// Edit > Preferences > Language: the choice is kept for the runs to come,
// and the story opens again at its page to show it; the same choice again
// opens nothing.
TEST_F(LanguageDesktopTest, ThePreferencesLanguageIsKeptAndTheStoryOpensAgainInIt) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    std::string oldConfig = old ? old : "";
    setenv("XDG_CONFIG_HOME", makeTempDirectory("tvaro-language-config").c_str(), 1);
    static int reopened, how;
    reopened = 0;
    desktopOpenStory = [](const std::string&, int h) {
        ++reopened;
        how = h;
    };
    useLocale("", "C.UTF-8");
    open();
    EXPECT_EQ(loadLanguageSetting(), -1) << "none kept: the locale decides";
    auto choose = [&](int row) {
        whenModal([row](QDialog* d) {
            QComboBox* language = d->findChild<QComboBox*>(QStringLiteral("language"));
            ASSERT_NE(language, nullptr);
            language->setCurrentIndex(row);
            d->accept();
        });
        item(1, 1)->trigger();
    };
    choose(2);  // 日本語
    EXPECT_EQ(loadLanguageSetting(), uiJapanese);
    EXPECT_EQ(reopened, 1);
    EXPECT_EQ(how, desktopOpenWindowChanged);
    choose(2);
    EXPECT_EQ(reopened, 1) << "the same choice opens nothing again";
    choose(0);  // the system's, which is English here as the window shows it
    EXPECT_EQ(loadLanguageSetting(), -1);
    EXPECT_EQ(reopened, 1);
    desktopOpenStory = nullptr;
    if (oldConfig.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
}

// C, POSIX and English locales, and a Japanese LANG under LC_ALL=C: the
// texts as the program had them before it had translations.
TEST_F(LanguageDesktopTest, EveryTextIsEnglishUnderCPosixAndEnglishLocales) {
    desktopUseLanguage(uiEnglish);
    open();
    const QStringList english = menus();
    EXPECT_EQ(readerTitle("demo", {0, 2, 2}), "demo \u2014 tvaro \u2014 page 2");
    reopenable();
    QStringList top;
    for (const QString& name : english)
        if (!name.contains(QStringLiteral(" > "))) top << name;
    EXPECT_EQ(top, (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&View")}));
    for (const QString& name : english) EXPECT_FALSE(hasJapanese(name)) << name.toStdString();
    const char* const locales[][2] = {{"", "C"}, {"", "C.UTF-8"}, {"", "POSIX"}, {"", "en_US.UTF-8"}, {"C", "ja_JP.UTF-8"}};
    for (const auto& l : locales) {
        useLocale(l[0], l[1]);
        EXPECT_EQ(desktopLanguage(), uiEnglish) << l[0] << " " << l[1];
        EXPECT_STREQ(uiText("Message", "Bookmarks"), "Bookmarks");
        open();
        EXPECT_EQ(menus(), english) << l[0] << " " << l[1];
        reopenable();
    }
}

TEST(UiLanguage, TheLocaleThenTheKeptChoiceThenLangDecide) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        int expected;
    };
    const Case cases[] = {
        {"", "", "ja_JP.UTF-8", uiJapanese}, {"", "", "ja", uiJapanese},          {"", "", "ja_JP@x", uiJapanese},
        {"", "", "C.UTF-8", uiEnglish},      {"", "", "", uiEnglish},             {"", "", "jav_ID", uiEnglish},
        {"C", "", "ja_JP.UTF-8", uiEnglish}, {"", "ja_JP.eucJP", "en_GB", uiJapanese}, {"ja_JP", "C", "C", uiJapanese},
    };
    std::string saved[3];
    bool had[3];
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        saved[i] = v ? v : "";
    }
    for (const Case& c : cases) {
        const char* values[] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; ++i) setenv(names[i], values[i], 1);
        EXPECT_EQ(systemUiLanguage(), c.expected) << c.all << "|" << c.messages << "|" << c.lang;
        EXPECT_EQ(chosenUiLanguage(-1, -1), c.expected);
        EXPECT_EQ(chosenUiLanguage(-1, uiEnglish), uiEnglish) << "the kept choice over the locale";
        EXPECT_EQ(chosenUiLanguage(uiJapanese, uiEnglish), uiJapanese) << "--lang over the kept choice";
    }
    for (int i = 0; i < 3; ++i) {
        if (had[i]) setenv(names[i], saved[i].c_str(), 1);
        else unsetenv(names[i]);
    }
}

TEST(UiLanguage, LangIsTakenOutOfTheArgumentsAndAWrongOneIsAReason) {
    char program[] = "tvaro", lang[] = "--lang", ja[] = "ja", zoom[] = "--zoom", two[] = "2", path[] = "x.qxt",
         fr[] = "fr";
    char* argv[] = {program, zoom, two, lang, ja, path, nullptr};
    int argc = 6, language = -1;
    EXPECT_EQ(takeLanguageOption(argc, argv, language), nullptr);
    EXPECT_EQ(language, uiJapanese);
    ASSERT_EQ(argc, 4);
    EXPECT_STREQ(argv[3], "x.qxt");
    EXPECT_EQ(argv[4], nullptr);
    char* wrong[] = {program, lang, fr, nullptr};
    argc = 3;
    language = -1;
    EXPECT_STREQ(takeLanguageOption(argc, wrong, language), "--lang takes en or ja");
    EXPECT_EQ(language, -1);
    char* bare[] = {program, lang, nullptr};
    argc = 2;
    EXPECT_NE(takeLanguageOption(argc, bare, language), nullptr);
}

}  // namespace
