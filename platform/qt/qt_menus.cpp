// qt_menus.cpp -- the reader's menus on the desktop window: a
// mnemonic and a key for every command, File > Open, Open Recent, Start
// Over, Quick Save and Quick Load, the View menu's window and resume
// settings, F10 for the menu, and stories dropped on the window.
//
// Sections: KEYS, FILE, VIEW, DRIVER.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <iterator>
#include <string>

#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_view_internal.h"
#include "resources/dialogs.h"

void (*desktopOpenStory)(const std::string& path, int how);

namespace {

// ---------------------------------------------------------------- KEYS

struct ItemKeys {
    const char* text;   // the item as the menus name it
    const char* shown;  // with its mnemonic
    const char* keys;   // shortcuts added, separated by "; "; null: none
};

// Every menu and item, by the name it is made with (the File menu's come
// from the stories' own menu resource, which keeps its words: only what
// the menu shows is in the reader's language).
const ItemKeys itemKeys[] = {
    {"File", QT_TRANSLATE_NOOP("Menu", "&File"), nullptr},
    {"Save", QT_TRANSLATE_NOOP("Menu", "&Save\u2026"), "Ctrl+S"},
    {"Load", QT_TRANSLATE_NOOP("Menu", "&Load\u2026"), "Ctrl+L"},
    {"System", QT_TRANSLATE_NOOP("Menu", "S&ystem"), nullptr},
    {"Compile Scenario", QT_TRANSLATE_NOOP("Menu", "&Compile Scenario"), nullptr},
    {"About", QT_TRANSLATE_NOOP("Menu", "&About"), nullptr},
    {"End", QT_TRANSLATE_NOOP("Menu", "&End"), "Ctrl+Q"},
    {"Edit", QT_TRANSLATE_NOOP("Menu", "&Edit"), nullptr},
    {"Copy Text", QT_TRANSLATE_NOOP("Menu", "&Copy Text"), nullptr},
    {"View", QT_TRANSLATE_NOOP("Menu", "&View"), nullptr},
    {"1\u00D7", QT_TRANSLATE_NOOP("Menu", "&1\u00D7"), nullptr},
    {"2\u00D7", QT_TRANSLATE_NOOP("Menu", "&2\u00D7"), nullptr},
    {"3\u00D7", QT_TRANSLATE_NOOP("Menu", "&3\u00D7"), nullptr},
    {"4\u00D7", QT_TRANSLATE_NOOP("Menu", "&4\u00D7"), nullptr},
    {"Fit", QT_TRANSLATE_NOOP("Menu", "&Fit"), "Ctrl+F"},
    {"Zoom In", QT_TRANSLATE_NOOP("Menu", "Zoom &In"), nullptr},
    {"Zoom Out", QT_TRANSLATE_NOOP("Menu", "Zoom &Out"), nullptr},
    {"Actual Size", QT_TRANSLATE_NOOP("Menu", "Actual Si&ze"), nullptr},
    {"Fullscreen", QT_TRANSLATE_NOOP("Menu", "F&ullscreen"), nullptr},
    {"Skip", QT_TRANSLATE_NOOP("Menu", "S&kip"), "Ctrl+Shift+S"},
    {"Skip Unread Text", QT_TRANSLATE_NOOP("Menu", "Skip U&nread Text"), nullptr},
    {"Auto", QT_TRANSLATE_NOOP("Menu", "&Auto"), nullptr},
    {"Auto Speed", QT_TRANSLATE_NOOP("Menu", "Auto S&peed"), nullptr},
    {"Slow", QT_TRANSLATE_NOOP("Menu", "&Slow"), nullptr},
    {"Normal", QT_TRANSLATE_NOOP("Menu", "&Normal"), nullptr},
    {"Fast", QT_TRANSLATE_NOOP("Menu", "&Fast"), nullptr},
    {"History", QT_TRANSLATE_NOOP("Menu", "&History"), nullptr},
    {"Skip to Next Choice", QT_TRANSLATE_NOOP("Menu", "Skip to Ne&xt Choice"), nullptr},
    {"Skip Speed", QT_TRANSLATE_NOOP("Menu", "Skip Spee&d"), nullptr},
    {"5 Pages a Second", QT_TRANSLATE_NOOP("Menu", "&5 Pages a Second"), nullptr},
    {"10 Pages a Second", QT_TRANSLATE_NOOP("Menu", "1&0 Pages a Second"), nullptr},
    {"20 Pages a Second", QT_TRANSLATE_NOOP("Menu", "&20 Pages a Second"), nullptr},
    {"30 Pages a Second", QT_TRANSLATE_NOOP("Menu", "&30 Pages a Second"), nullptr},
    {"60 Pages a Second", QT_TRANSLATE_NOOP("Menu", "&60 Pages a Second"), nullptr},
    {"As Fast as Drawing Allows", QT_TRANSLATE_NOOP("Menu", "&As Fast as Drawing Allows"), nullptr},
};
static_assert(std::size(itemKeys) == 35, "one row per menu and item of File, Edit and View");

const ItemKeys* keysOf(const QString& text) {
    for (const ItemKeys& k : itemKeys)
        if (text == QString::fromUtf8(k.text)) return &k;
    return nullptr;
}

// Gives every action under menu its mnemonic and shortcut; a shortcut
// works with the menu hidden too (fullscreen), as the frame holds it.
void addKeys(QMainWindow* w, const QList<QAction*>& actions) {
    for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        if (const ItemKeys* k = keysOf(a->text())) {
            a->setText(QCoreApplication::translate("Menu", k->shown));
            if (k->keys) {
                QList<QKeySequence> keys = a->shortcuts();
                keys += QKeySequence::listFromString(QString::fromLatin1(k->keys));
                a->setShortcuts(keys);
                w->addAction(a);
            }
        }
        if (QMenu* sub = a->menu()) addKeys(w, sub->actions());
    }
}

// ---------------------------------------------------------------- FILE

enum FileCommand { openCommand, recentCommand, startOverCommand, quickSaveCommand, quickLoadCommand };

struct FileItem {
    const char* after;  // the item it follows ("Load"); null: at the menu's top
    const char* text;   // null: a separator
    int command;        // a FileCommand
    const char* keys;
};

// In their order; those at the top come before the stories' own items.
const FileItem fileItems[] = {
    {nullptr, QT_TRANSLATE_NOOP("Menu", "&Open\u2026"), openCommand, "Ctrl+O"},
    {nullptr, QT_TRANSLATE_NOOP("Menu", "Open &Recent"), recentCommand, nullptr},
    {nullptr, QT_TRANSLATE_NOOP("Menu", "Start O&ver"), startOverCommand, nullptr},
    {nullptr, nullptr, 0, nullptr},
    {"&Load\u2026", QT_TRANSLATE_NOOP("Menu", "&Quick Save"), quickSaveCommand, "F5"},
    {"&Load\u2026", QT_TRANSLATE_NOOP("Menu", "Quic&k Load"), quickLoadCommand, "F9"},
};
static_assert(std::size(fileItems) == 6, "Open, Open Recent, Start Over, a separator, Quick Save and Quick Load");

const char storyFilter[] = QT_TRANSLATE_NOOP("Dialog", "Stories (*.qxt *.qxn *.QXT *.QXN);;All files (*)");

void openStory(const std::string& path, int how) {
    if (desktopOpenStory) desktopOpenStory(path, how);
}

// Slot 1 straight away, as the headless player's keys save and load.
void quickSlot(int command) {
    HostWindow main = desktopWindow();
    if (desktopFrame() && main && !main->destroyed && desktopModalDepth == 0)
        platSendMessage(main, msgCommand, static_cast<uintptr_t>(command), 1);
}

void chooseStory() {
    QWidget* frame = desktopFrame();
    if (!frame || desktopModalDepth > 0) return;
    ++desktopModalDepth;
    QString path = QFileDialog::getOpenFileName(frame, QCoreApplication::translate("Dialog", "Open Story"), QDir::homePath(),
                                                QCoreApplication::translate("Dialog", storyFilter));
    --desktopModalDepth;
    if (!path.isEmpty()) openStory(path.toStdString(), desktopOpenOther);
}

void fillRecent(QMenu* recent) {
    recent->clear();
    RecentStories list = loadRecentStories();
    saveRecentStories(list);  // the missing ones go for good
    for (int i = 0; i < list.count; ++i) {
        std::string path = list.paths[i];
        QString shown = QStringLiteral("&%1 %2").arg(i + 1 < 10 ? QString::number(i + 1) : QStringLiteral("0"),
                                                        QFileInfo(QString::fromStdString(path)).fileName());
        QAction* a = recent->addAction(shown);
        a->setToolTip(QString::fromStdString(path));
        QObject::connect(a, &QAction::triggered, [path] { openStory(path, desktopOpenOther); });
    }
    if (list.count == 0) recent->addAction(QCoreApplication::translate("Menu", "No stories yet"))->setEnabled(false);
}

QAction* findAction(QMenu* menu, const char* text) {
    for (QAction* a : menu->actions())
        if (a->text() == QCoreApplication::translate("Menu", text)) return a;
    return nullptr;
}

void addFileItems(QMainWindow* w, QMenu* file) {
    QAction* top = file->actions().isEmpty() ? nullptr : file->actions().first();
    for (const FileItem& item : fileItems) {
        QAction* anchor = item.after ? findAction(file, item.after) : nullptr;
        QAction* before = item.after ? nullptr : top;
        if (anchor) {
            int at = file->actions().indexOf(anchor);
            // After the anchor and the items already put after it.
            while (at + 1 < file->actions().size() && file->actions()[at + 1]->property("reader").toBool()) ++at;
            before = at + 1 < file->actions().size() ? file->actions()[at + 1] : nullptr;
        }
        QAction* a = nullptr;
        if (!item.text) {
            a = new QAction(file);
            a->setSeparator(true);
        } else if (item.command == recentCommand) {
            QMenu* recent = new QMenu(QCoreApplication::translate("Menu", item.text), file);
            QObject::connect(recent, &QMenu::aboutToShow, [recent] { fillRecent(recent); });
            fillRecent(recent);
            a = recent->menuAction();
        } else {
            a = new QAction(QCoreApplication::translate("Menu", item.text), file);
            int command = item.command;
            if (item.keys) {
                a->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(item.keys)));
                w->addAction(a);
            }
            QObject::connect(a, &QAction::triggered, [command] {
                switch (command) {
                case openCommand: chooseStory(); break;
                case startOverCommand: openStory(std::string(), desktopOpenFromStart); break;
                case quickSaveCommand: quickSlot(menuSave); break;
                case quickLoadCommand: quickSlot(menuLoad); break;
                default: break;
                }
            });
        }
        a->setProperty("reader", true);
        file->insertAction(before, a);
    }
}

// ---------------------------------------------------------------- VIEW

// The window as the story sets it is made anew in the chosen form, at the
// page the reader is on (the story reopens where it was left).
void addViewItems(QMainWindow* w, QMenu* view) {
    view->addSeparator();
    QAction* classic = view->addAction(QCoreApplication::translate("Menu", "&Window as the Story Sets It"));
    classic->setCheckable(true);
    classic->setChecked(desktopClassicWindow() != 0);
    QObject::connect(classic, &QAction::triggered, [](bool on) {
        ViewSettings& kept = viewRemembered();
        kept.classicWindow = on ? 1 : 0;
        saveViewSettings(kept);
        openStory(std::string(), desktopOpenWindowChanged);
    });
    QAction* resume = view->addAction(QCoreApplication::translate("Menu", "&Resume Where I Left Off"));
    resume->setCheckable(true);
    resume->setChecked(viewRemembered().resume != 0);
    QObject::connect(resume, &QAction::triggered, [](bool on) {
        ViewSettings& kept = viewRemembered();
        kept.resume = on ? 1 : 0;
        saveViewSettings(kept);
    });
    (void)w;
}

}  // namespace

// ---------------------------------------------------------------- DRIVER

void menusWindowMade(QMainWindow* w) {
    QMenuBar* bar = w->menuBar();
    QMenu* file = nullptr;
    QMenu* view = nullptr;
    QMenu* edit = nullptr;
    for (QAction* a : bar->actions()) {
        if (!a->menu()) continue;
        if (a->text() == QStringLiteral("Edit")) edit = a->menu();
        if (a->text() == QStringLiteral("File")) file = a->menu();
        if (a->text() == QStringLiteral("View")) view = a->menu();
    }
    addKeys(w, bar->actions());
    if (file) addFileItems(w, file);
    if (edit) {
        QAction* preferences = edit->addAction(QCoreApplication::translate("Menu", "&Preferences\u2026"));
        preferences->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
        w->addAction(preferences);
        QObject::connect(preferences, &QAction::triggered, [w] { desktopPreferences(w); });
    }
    if (view) addViewItems(w, view);
    // F10 opens the menu, shown again where fullscreen hid it.
    QAction* menuKey = new QAction(w);
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    w->addAction(menuKey);
    QObject::connect(menuKey, &QAction::triggered, [w] {
        QMenuBar* b = w->menuBar();
        b->show();
        for (QAction* a : b->actions())
            if (a->menu()) return b->setActiveAction(a);
    });
}

int desktopStoryDropped(const QString& path) {
    QString lower = path.toLower();
    if (!desktopOpenStory || !(lower.endsWith(QStringLiteral(".qxt")) || lower.endsWith(QStringLiteral(".qxn"))))
        return 0;
    openStory(path.toStdString(), desktopOpenOther);
    return 1;
}
