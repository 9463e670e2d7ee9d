// qt_pace.cpp -- Skip and Auto on the desktop window: their View menu
// items, the one-shot timer, Ctrl and the reader's other keys and clicks,
// each handed to the front end's hooks; the decisions are the front end's.
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>

#include <iterator>

#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_view_internal.h"
#include "resources/dialogs.h"

PaceHooks desktopPaceHooks;

namespace {

const int skipModeShown = 1;  // what desktopPaceHooks.mode returns
const int autoModeShown = 2;
const int toChoiceModeShown = 3;

const char* const speedNames[] = {"Slow", "Normal", "Fast"};
static_assert(std::size(speedNames) == autoSpeedChoices, "one item per speed");


// The mark the menu bar shows while each mode runs (none while off).
const char* const modeMarks[] = {"", QT_TRANSLATE_NOOP("Menu", "\u25B6\u25B6 Skip"), QT_TRANSLATE_NOOP("Menu", "\u25B6 Auto"),
                                 QT_TRANSLATE_NOOP("Menu", "\u25B6\u25B6 Skip to Next Choice")};
static_assert(std::size(modeMarks) == toChoiceModeShown + 1, "a mark for each mode");

QTimer* paceTimer;  // single-shot; child of the frame
QAction* skipAction;
QAction* toChoiceAction;
QAction* autoAction;
QAction* unreadAction;
QAction* speedActions[autoSpeedChoices];
QAction* skipSpeedActions[skipSpeedCount];
QLabel* modeMark;  // at the menu bar's right end, child of the frame

// Beside the menus rather than in a status line: a line under the page
// would take height from the client area, and the page's zoom with it.
void showMark(int mode) {
    if (!modeMark || mode < 0 || mode > toChoiceModeShown) return;
    modeMark->setText(mode ? QCoreApplication::translate("Menu", modeMarks[mode]) : QString());
}

void showMode() {
    int mode = desktopPaceHooks.mode ? desktopPaceHooks.mode() : 0;
    if (skipAction) skipAction->setChecked(mode == skipModeShown);
    if (toChoiceAction) toChoiceAction->setChecked(mode == toChoiceModeShown);
    if (autoAction) autoAction->setChecked(mode == autoModeShown);
    showMark(mode);
}

void call(void (*hook)()) {
    if (!viewOn() || !hook) return;
    hook();
    showMode();
}

int chosenSpeed() {
    for (int i = 0; i < autoSpeedChoices; ++i)
        if (speedActions[i] && speedActions[i]->isChecked()) return i;
    return normalAutoSpeed;
}

int chosenSkipSpeed() {
    for (int i = 0; i < skipSpeedCount; ++i)
        if (skipSpeedActions[i] && skipSpeedActions[i]->isChecked()) return skipSpeeds[i].pagesPerSecond;
    return 0;
}

// A setting changed: the front end takes them, and they are kept.
void settingsChosen() {
    int unread = unreadAction && unreadAction->isChecked() ? 1 : 0, speed = chosenSpeed(), pages = chosenSkipSpeed();
    if (desktopPaceHooks.settings) desktopPaceHooks.settings(unread, speed);
    if (desktopPaceHooks.skipSpeed) desktopPaceHooks.skipSpeed(pages);
    // A speed chosen from the menu is the pace from now on.
    if (desktopAutoPace) desktopAutoPace(0, 0);
    savePaceSettings({unread, speed, 0, 0, pages});
}

bool isModifier(int qtKey) {
    return qtKey == Qt::Key_Control || qtKey == Qt::Key_Shift || qtKey == Qt::Key_Alt || qtKey == Qt::Key_Meta ||
           qtKey == Qt::Key_AltGr;
}

}  // namespace

void paceWindowMade(QMainWindow* w, QMenu* view) {
    paceWindowGone();
    PaceSettings kept = loadPaceSettings();
    paceTimer = new QTimer(w);
    paceTimer->setSingleShot(true);
    QObject::connect(paceTimer, &QTimer::timeout, [] { call(desktopPaceHooks.timerFired); });
    view->addSeparator();
    // Skip also runs while Ctrl is held, which no shortcut can say.
    skipAction = view->addAction(QStringLiteral("Skip"));
    skipAction->setCheckable(true);
    QObject::connect(skipAction, &QAction::triggered, [] { call(desktopPaceHooks.toggleSkip); });
    toChoiceAction = view->addAction(QStringLiteral("Skip to Next Choice"));
    toChoiceAction->setCheckable(true);
    toChoiceAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+N")));
    w->addAction(toChoiceAction);
    QObject::connect(toChoiceAction, &QAction::triggered, [] { call(desktopPaceHooks.toggleSkipToChoice); });
    unreadAction = view->addAction(QStringLiteral("Skip Unread Text"));
    unreadAction->setCheckable(true);
    unreadAction->setChecked(kept.skipUnread != 0);
    QObject::connect(unreadAction, &QAction::triggered, [] { settingsChosen(); });
    autoAction = view->addAction(QStringLiteral("Auto"));
    autoAction->setCheckable(true);
    autoAction->setShortcut(QKeySequence(Qt::Key_A));
    w->addAction(autoAction);  // A works with the menu hidden too
    QObject::connect(autoAction, &QAction::triggered, [] { call(desktopPaceHooks.toggleAuto); });
    QMenu* speeds = view->addMenu(QStringLiteral("Auto Speed"));
    QActionGroup* group = new QActionGroup(speeds);
    for (int i = 0; i < autoSpeedChoices; ++i) {
        speedActions[i] = speeds->addAction(QString::fromLatin1(speedNames[i]));
        speedActions[i]->setCheckable(true);
        speedActions[i]->setChecked(i == kept.autoSpeed);
        group->addAction(speedActions[i]);
        QObject::connect(speedActions[i], &QAction::triggered, [] { settingsChosen(); });
    }
    QMenu* skipMenu = view->addMenu(QStringLiteral("Skip Speed"));
    QActionGroup* skipGroup = new QActionGroup(skipMenu);
    for (int i = 0; i < skipSpeedCount; ++i) {
        skipSpeedActions[i] = skipMenu->addAction(QString::fromLatin1(skipSpeeds[i].text));
        skipSpeedActions[i]->setCheckable(true);
        skipSpeedActions[i]->setChecked(skipSpeeds[i].pagesPerSecond == kept.skipSpeed);
        skipGroup->addAction(skipSpeedActions[i]);
        QObject::connect(skipSpeedActions[i], &QAction::triggered, [] { settingsChosen(); });
    }
    modeMark = new QLabel(w->menuBar());
    modeMark->setObjectName(QStringLiteral("paceMark"));
    modeMark->setContentsMargins(8, 0, 8, 0);
    w->menuBar()->setCornerWidget(modeMark, Qt::TopRightCorner);
}

void (*desktopAutoPace)(int baseMs, int perCharMs);

void paceChosen(const PaceSettings& chosen) {
    if (unreadAction) unreadAction->setChecked(chosen.skipUnread != 0);
    for (int i = 0; i < autoSpeedChoices; ++i)
        if (speedActions[i]) speedActions[i]->setChecked(i == chosen.autoSpeed);
    if (desktopPaceHooks.settings) desktopPaceHooks.settings(chosen.skipUnread, chosen.autoSpeed);
    if (desktopAutoPace) desktopAutoPace(chosen.autoBaseMs, chosen.autoPerCharMs);
    // The Preferences do not set the skip speed: the menu's stays.
    PaceSettings kept = chosen;
    kept.skipSpeed = chosenSkipSpeed();
    savePaceSettings(kept);
}

void paceWindowGone() {
    paceTimer = nullptr;
    skipAction = toChoiceAction = autoAction = unreadAction = nullptr;
    for (QAction*& a : speedActions) a = nullptr;
    for (QAction*& a : skipSpeedActions) a = nullptr;
    modeMark = nullptr;
}

void paceKeyPressed(int qtKey, int autoRepeat) {
    if (!viewOn()) return;
    // Shift, Alt and the others alone are half of a chord, not the reader's input.
    if (qtKey != Qt::Key_Control && isModifier(qtKey)) return;
    if (qtKey != Qt::Key_Control) return call(desktopPaceHooks.readerInput);
    if (autoRepeat || !desktopPaceHooks.ctrl) return;
    desktopPaceHooks.ctrl(1);
    showMode();
}

void paceKeyReleased(int qtKey, int autoRepeat) {
    if (!viewOn() || qtKey != Qt::Key_Control || autoRepeat || !desktopPaceHooks.ctrl) return;
    desktopPaceHooks.ctrl(0);
    showMode();
}

void paceShortcutOverride(int qtKey, int modifiers) {
    // A alone is Auto's own shortcut, which turns it off or on itself.
    const int chords = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (isModifier(qtKey) || (qtKey == Qt::Key_A && !(modifiers & chords))) return;
    call(desktopPaceHooks.readerInput);
}

void paceClicked() { call(desktopPaceHooks.readerInput); }

void paceFocusLost() {
    if (!viewOn() || !desktopPaceHooks.ctrl) return;
    desktopPaceHooks.ctrl(0);
    showMode();
}

void desktopArmPaceTimer(int ms) {
    if (paceTimer) paceTimer->start(ms > 0 ? ms : 0);
}

void desktopStopPaceTimer() {
    if (paceTimer) paceTimer->stop();
}

void desktopPressDown() { desktopPressKey(keyDown); }
