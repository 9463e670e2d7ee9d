// desktop_window.cpp -- the desktop window driver (Qt Widgets): the main
// window with its menu, painting, keys and the mouse, the reader's view
// (zoom, fullscreen), the timers and the message loop.
//
// Sections: STATE, KEYS, VIEW, WIDGETS, MENU, DRIVER.
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "resources/dialogs.h"
#include "resources/names.h"
#include "platform/qt/desktop_driver.h"

int desktopModalDepth;

namespace {

// ---------------------------------------------------------------- STATE

const int defaultWidth = 800;   // a new window's outer size until start-up sizes it
const int defaultHeight = 600;
const int maxTimers = 4;        // the engine runs one: the wait icon's blink
const int maxMenuLevels = 3;    // menu bar, File, System
const intptr_t keyDownFlags = 1;                          // repeat count 1
const intptr_t keyRepeatFlag = intptr_t(1) << 30;          // the key was already down
const intptr_t keyUpFlags = static_cast<intptr_t>(0xC0000001u);

class MainFrame;
class ClientArea;

struct TimerSlot {
    int id;         // 0: free
    QTimer* timer;  // child of the frame
};

HostWindow mainHost;      // the main window as the engine knows it; kept to the end of the process
MainFrame* frame;         // its top-level widget; null before creation and after destruction
QWidget* client;          // the client area inside it (a ClientArea)
TimerSlot timers[maxTimers];
Rect requestedOuter;      // the outer rectangle last asked for
QMargins appliedMargins;  // frame margins the client size was worked out with
int frameEventDepth;      // inside an event handler of the frame's widgets

ClientArea* painting;     // the widget whose paint event is running, null outside one
QRect paintRect;          // the area that paint event repaints

int quitPosted;           // the quit message is waiting
int quitCode;
int loopRunning;          // the main message loop runs

// The reader's view; none of it is used unless the front end turns it on.
const int pointerHideMs = 3000;  // the pointer goes after this long still, in fullscreen
const int fullscreenCommand = -1;  // View menu entries that are not a zoom
const int zoomInCommand = -2;
const int zoomOutCommand = -3;
const int actualSizeCommand = -4;

int readerView;           // 1: the View menu, the scaled picture and the mouse are on
int zoomChoice = 1;       // 1 to maxMenuZoom, or fitZoomChoice
int startFullscreen;      // the next window shown goes fullscreen
int fullscreenOn;         // the frame is fullscreen
ViewSettings remembered;  // what the reader chose, to keep for the next run
QSize unitClient;         // the client area of zoom 1: the part of the display that shows
QPoint unitOffset;        // its top-left from the outer top-left at zoom 1
ViewPlacement placement = {1, 0, 0};  // the picture in the client area now
QRect normalGeometry;     // the frame's geometry before fullscreen
int normalMaximized;      // it was maximized then
int wheelRemainder;       // part of a wheel notch not yet turned
QImage scaledRows;        // the scaled paint's rows, kept between paints
QTimer* pointerTimer;     // hides the pointer in fullscreen; child of the frame
QAction* fullscreenAction;
QAction* zoomActions[maxMenuZoom + 1];  // index fitZoomChoice is Fit

// ---------------------------------------------------------------- KEYS

struct KeyMapping {
    int qtKey;
    int virtualKey;
};

// Keys with a virtual-key code of their own; letters, digits and F1-F24 go by range.
const KeyMapping keyTable[] = {
    {Qt::Key_Escape, keyEscape},  // VK_ESCAPE
    {Qt::Key_Return, keyReturn},  // VK_RETURN
    {Qt::Key_Enter, keyReturn},   // VK_RETURN, keypad
    {Qt::Key_Space, keySpace},    // VK_SPACE
    {Qt::Key_Up, keyUp},          // VK_UP
    {Qt::Key_Down, keyDown},      // VK_DOWN
    {Qt::Key_Left, 0x25},         // VK_LEFT
    {Qt::Key_Right, 0x27},        // VK_RIGHT
    {Qt::Key_PageUp, 0x21},       // VK_PRIOR
    {Qt::Key_PageDown, 0x22},     // VK_NEXT
    {Qt::Key_End, 0x23},          // VK_END
    {Qt::Key_Home, 0x24},         // VK_HOME
    {Qt::Key_Insert, 0x2D},       // VK_INSERT
    {Qt::Key_Delete, 0x2E},       // VK_DELETE
    {Qt::Key_Backspace, 0x08},    // VK_BACK
    {Qt::Key_Tab, 0x09},          // VK_TAB
    {Qt::Key_Shift, 0x10},        // VK_SHIFT
    {Qt::Key_Control, 0x11},      // VK_CONTROL
    {Qt::Key_Alt, 0x12},          // VK_MENU
};
static_assert(std::size(keyTable) == 19, "one row per key with a code of its own");
const int virtualKeyF1 = 0x70;  // VK_F1; F23 is 0x86

// The virtual-key code of a Qt key; 0 for keys the engine has no code for.
int virtualKeyOf(int qtKey) {
    for (const KeyMapping& k : keyTable)
        if (k.qtKey == qtKey) return k.virtualKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return virtualKeyF1 + (qtKey - Qt::Key_F1);
    return 0;
}

bool windowLive() { return mainHost && !mainHost->destroyed && frame; }

void send(int message, uintptr_t wParam, intptr_t lParam) {
    if (windowLive()) platSendMessage(mainHost, message, wParam, lParam);
}

// ---------------------------------------------------------------- VIEW

// Counts the frame's event handlers that are running, so that a window
// closed from inside one is deleted only once the handler is done.
struct FrameEvent {
    FrameEvent() { ++frameEventDepth; }
    ~FrameEvent() { --frameEventDepth; }
};

QMargins frameMargins(const QWidget* w) {
    QRect f = w->frameGeometry(), g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

// The outer rectangle holds frame, caption and menu bar; the frame's
// margins are known only once the window system has framed the window.
void applyOuter(QWidget* w, const Rect& outer) {
    QMargins m = frameMargins(w);
    int width = outer.right - outer.left - m.left() - m.right();
    int height = outer.bottom - outer.top - m.top() - m.bottom();
    appliedMargins = m;
    w->move(outer.left, outer.top);
    w->resize(width > 1 ? width : 1, height > 1 ? height : 1);
}


// The plain window of today: the surface unscaled at the top-left.
bool plainView() { return placement.scale == 1 && placement.left == 0 && placement.top == 0 && !fullscreenOn; }

QRect availableArea(const QWidget* w) {
    QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, defaultWidth, defaultHeight);
}

int menuHeight(QMainWindow* w, int width) {
    QMenuBar* bar = w->menuBar();
    if (!bar || bar->isHidden()) return 0;
    int h = bar->heightForWidth(width);
    return h > 0 ? h : bar->sizeHint().height();
}

// The zoom the window is made at: Fit as the screen's available area holds it.
int effectiveZoom(QMainWindow* w) {
    if (zoomChoice != fitZoomChoice) return zoomChoice;
    QRect area = availableArea(w);
    QMargins m = frameMargins(w);
    int extra = m.top() + m.bottom() + menuHeight(w, unitClient.width());
    return fitZoom(area.width() - m.left() - m.right(), area.height() - extra, unitClient.width(), unitClient.height());
}

void updatePlacement() {
    if (!client) return;
    ViewPlacement was = placement;
    placement = readerView ? placeView(client->width(), client->height(), unitClient.width(), unitClient.height())
                           : ViewPlacement{1, 0, 0};
    // Around a scaled or centred picture black, as a screen shows nothing.
    QPalette p = client->palette();
    p.setColor(QPalette::Window, plainView() ? Qt::white : Qt::black);
    client->setPalette(p);
    if (was.scale != placement.scale || was.left != placement.left || was.top != placement.top) client->update();
}

// The requested outer rectangle, at zoom 1, applied at the zoom chosen: the
// client area becomes that of zoom 1 times the zoom, the menu and frame
// around it as they are. A fullscreen or maximized frame keeps its size.
void applyRequested(QMainWindow* w) {
    if (!readerView) return applyOuter(w, requestedOuter);
    if (fullscreenOn || w->isMaximized() || w->isFullScreen()) return;
    QMargins m = frameMargins(w);
    int width = requestedOuter.right - requestedOuter.left - m.left() - m.right();
    int menu = menuHeight(w, width);
    int height = requestedOuter.bottom - requestedOuter.top - m.top() - m.bottom() - menu;
    unitClient = QSize(width > 1 ? width : 1, height > 1 ? height : 1);
    unitOffset = QPoint(m.left(), m.top() + menu);
    int zoom = effectiveZoom(w);
    if (zoom <= 1) return applyOuter(w, requestedOuter);
    QSize inner(zoom * unitClient.width(), zoom * unitClient.height());
    inner.setHeight(inner.height() + menuHeight(w, inner.width()));
    QSize outer = inner.grownBy(m);
    // A zoomed window that would run off the screen is pulled back onto it.
    QRect area = availableArea(w);
    int left = requestedOuter.left, top = requestedOuter.top;
    if (left + outer.width() > area.right() + 1) left = area.right() + 1 - outer.width();
    if (top + outer.height() > area.bottom() + 1) top = area.bottom() + 1 - outer.height();
    if (left < area.left()) left = area.left();
    if (top < area.top()) top = area.top();
    appliedMargins = m;
    w->move(left, top);
    w->resize(inner);
}

void setFullscreen(QMainWindow* w, int on) {
    if (!w || on == fullscreenOn) return;
    if (on) {
        normalGeometry = w->geometry();
        normalMaximized = w->isMaximized();
        fullscreenOn = 1;
        w->menuBar()->hide();
        w->showFullScreen();
        // Where no window manager takes the fullscreen state the frame takes the screen itself.
        if (QScreen* screen = w->screen()) w->setGeometry(screen->geometry());
        client->setMouseTracking(true);
        if (pointerTimer) pointerTimer->start();
    } else {
        fullscreenOn = 0;
        w->menuBar()->show();
        if (normalMaximized) w->showMaximized();
        else {
            w->showNormal();
            w->setGeometry(normalGeometry);
        }
        client->setMouseTracking(false);
        if (pointerTimer) pointerTimer->stop();
        client->unsetCursor();
    }
    if (fullscreenAction) fullscreenAction->setChecked(on != 0);
    updatePlacement();
}

// A zoom the reader chose: kept for the next run, and the window takes it
// now unless it is fullscreen, where the screen decides the scale.
void chooseZoom(QMainWindow* w, int choice) {
    if (choice < fitZoomChoice || choice > maxMenuZoom) return;
    zoomChoice = choice;
    remembered.zoom = choice;
    saveViewSettings(remembered);
    if (zoomActions[choice]) zoomActions[choice]->setChecked(true);
    if (fullscreenOn) return;
    if (w->isMaximized()) w->showNormal();
    applyRequested(w);
}

void viewCommand(QMainWindow* w, int command) {
    if (!w || !client) return;
    if (command >= fitZoomChoice && command <= maxMenuZoom) return chooseZoom(w, command);
    int now = effectiveZoom(w);
    QRect area = availableArea(w);
    int fit = fitZoom(area.width(), area.height(), unitClient.width(), unitClient.height());
    switch (command) {
    case fullscreenCommand:
        setFullscreen(w, !fullscreenOn);
        remembered.fullscreen = fullscreenOn;
        saveViewSettings(remembered);
        break;
    case zoomInCommand: chooseZoom(w, std::min(stepZoom(now, 1, fit), maxMenuZoom)); break;
    case zoomOutCommand: chooseZoom(w, std::min(stepZoom(now, -1, fit), maxMenuZoom)); break;
    case actualSizeCommand: chooseZoom(w, 1); break;
    default: break;
    }
}

// One press of key: down and up, as the keyboard sends it.
void pressKey(int key) {
    send(msgKeyDown, static_cast<uintptr_t>(key), keyDownFlags);
    send(msgKeyUp, static_cast<uintptr_t>(key), keyUpFlags);
}

bool menuShown();
void setMenuShown(bool shown);

// ---------------------------------------------------------------- WIDGETS

class ClientArea : public QWidget {
public:
    ClientArea() {
        setFocusPolicy(Qt::StrongFocus);
        // The class background: white where the display surface does not reach.
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        FrameEvent inside;
        if (!windowLive()) return;
        painting = this;
        paintRect = event->rect();
        platSendMessage(mainHost, msgPaint, 0, 0);
        painting = nullptr;
    }

    void keyPressEvent(QKeyEvent* event) override {
        FrameEvent inside;
        int key = virtualKeyOf(event->key());
        // Esc in fullscreen shows the hidden menu, and hides it again; a
        // dialog open over the window takes its Esc itself.
        if (readerView && fullscreenOn && key == keyEscape && frame && !event->isAutoRepeat())
            setMenuShown(!menuShown());
        if (!key || !windowLive()) return QWidget::keyPressEvent(event);
        // An auto-repeated key-down is one more press.
        send(msgKeyDown, static_cast<uintptr_t>(key), keyDownFlags | (event->isAutoRepeat() ? keyRepeatFlag : 0));
    }

    void keyReleaseEvent(QKeyEvent* event) override {
        FrameEvent inside;
        int key = virtualKeyOf(event->key());
        // While a key repeats it stays down: no key-up between the presses.
        if (!key || event->isAutoRepeat() || !windowLive()) return QWidget::keyReleaseEvent(event);
        send(msgKeyUp, static_cast<uintptr_t>(key), keyUpFlags);
    }

    // The mouse reads as the keys do: the engine sees key presses only.
    void mousePressEvent(QMouseEvent* event) override {
        FrameEvent inside;
        int key = readerView ? mouseButtonKey(static_cast<int>(event->button())) : 0;
        if (!key || !windowLive()) return QWidget::mousePressEvent(event);
        pressKey(key);
    }

    void wheelEvent(QWheelEvent* event) override {
        FrameEvent inside;
        if (!readerView || !windowLive()) return QWidget::wheelEvent(event);
        int notches = wheelNotches(wheelRemainder, event->angleDelta().y());
        for (; notches > 0 && windowLive(); --notches) pressKey(keyUp);
        for (; notches < 0 && windowLive(); ++notches) pressKey(keyDown);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (fullscreenOn && pointerTimer) {
            unsetCursor();
            pointerTimer->start();
        }
        QWidget::mouseMoveEvent(event);
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (readerView) updatePlacement();
    }
};

class MainFrame : public QMainWindow {
protected:
    void closeEvent(QCloseEvent* event) override {
        FrameEvent inside;
        // The window goes only when the engine's default handling destroys it.
        event->ignore();
        if (desktopModalDepth == 0) send(msgClose, 0, 0);
    }

    // The frame's margins may change without the window moving; these are
    // the events by which the window system tells of a framed window.
    bool event(QEvent* event) override {
        bool handled = QMainWindow::event(event);
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowActivate:
        case QEvent::WindowStateChange:
            followWindowSystem();
            break;
        default:
            break;
        }
        return handled;
    }

public:
    // Where the window system framed or moved the window: keeps the size
    // asked for, with the frame inside it, and the engine's outer rectangle.
    void followWindowSystem() {
        if (!isVisible() || !windowLive() || frame != this) return;
        QMargins m = frameMargins(this);
        if (m != appliedMargins) {
            Rect wanted = requestedOuter;
            QRect f = frameGeometry();
            wanted.right = f.left() + (wanted.right - wanted.left);
            wanted.bottom = f.top() + (wanted.bottom - wanted.top);
            wanted.left = f.left();
            wanted.top = f.top();
            if (!readerView) return applyOuter(this, wanted);
            if (!fullscreenOn && !isMaximized() && !isFullScreen()) {
                requestedOuter = wanted;
                return applyRequested(this);
            }
        }
        QRect f = frameGeometry();
        if (!readerView) {
            mainHost->outer = {f.left(), f.top(), f.left() + f.width(), f.top() + f.height()};
            return;
        }
        // The engine places its dialogs in the window of zoom 1; the
        // driver maps them onto the picture as it is shown.
        int width = requestedOuter.right - requestedOuter.left, height = requestedOuter.bottom - requestedOuter.top;
        mainHost->outer = {f.left(), f.top(), f.left() + width, f.top() + height};
        if (!fullscreenOn && !isMaximized() && !isFullScreen()) {
            remembered.havePosition = 1;
            remembered.x = f.left();
            remembered.y = f.top();
        }
    }
};

bool menuShown() { return frame && !static_cast<QMainWindow*>(frame)->menuBar()->isHidden(); }
void setMenuShown(bool shown) {
    if (frame) static_cast<QMainWindow*>(frame)->menuBar()->setVisible(shown);
}

// ---------------------------------------------------------------- MENU

// Builds the menu bar from the menu resource; every item sends its command
// id to the window procedure.
void buildMenu(QMenuBar* bar) {
    QMenu* container[maxMenuLevels] = {};  // where items of each level go; level 0 is the bar itself
    for (int i = 0; i < mainMenuCount; ++i) {
        const MenuItem& item = mainMenu[i];
        if (item.level < 0 || item.level >= maxMenuLevels) continue;
        QMenu* in = item.level == 0 ? nullptr : container[item.level];
        if (item.level > 0 && !in) continue;  // an item of a submenu that was never opened
        if (!item.text) {
            if (in) in->addSeparator();
            continue;
        }
        QString text = QString::fromUtf8(item.text);
        if (item.command == 0) {
            QMenu* sub = in ? in->addMenu(text) : bar->addMenu(text);
            if (item.level + 1 < maxMenuLevels) container[item.level + 1] = sub;
            continue;
        }
        QAction* action = in ? in->addAction(text) : bar->addAction(text);
        int command = item.command;
        QObject::connect(action, &QAction::triggered, [command] { send(msgCommand, static_cast<uintptr_t>(command), 0); });
    }
}

struct ViewItem {
    const char* text;  // null: a separator
    int command;       // a zoom, fitZoomChoice or one of the view commands
    const char* keys;  // shortcuts, separated by "; "
};

// The View menu, after File; every shortcut also works with the menu hidden.
const ViewItem viewMenu[] = {
    {"1\u00D7", 1, nullptr},
    {"2\u00D7", 2, nullptr},
    {"3\u00D7", 3, nullptr},
    {"4\u00D7", 4, nullptr},
    {"Fit", fitZoomChoice, nullptr},
    {nullptr, 0, nullptr},
    {"Zoom In", zoomInCommand, "Ctrl++; Ctrl+="},
    {"Zoom Out", zoomOutCommand, "Ctrl+-"},
    {"Actual Size", actualSizeCommand, "Ctrl+0"},
    {nullptr, 0, nullptr},
    {"Fullscreen", fullscreenCommand, "F11; Alt+Return; Alt+Enter"},
};
static_assert(std::size(viewMenu) == 11, "four zooms, Fit, three steps, fullscreen and two separators");

void buildViewMenu(QMainWindow* w) {
    QMenu* view = w->menuBar()->addMenu(QStringLiteral("View"));
    QActionGroup* zooms = new QActionGroup(view);
    for (QAction*& a : zoomActions) a = nullptr;
    for (const ViewItem& item : viewMenu) {
        if (!item.text) {
            view->addSeparator();
            continue;
        }
        QAction* action = view->addAction(QString::fromUtf8(item.text));
        int command = item.command;
        if (item.keys) action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(item.keys)));
        if (command >= fitZoomChoice && command <= maxMenuZoom) {
            action->setCheckable(true);
            action->setChecked(command == zoomChoice);
            zooms->addAction(action);
            zoomActions[command] = action;
        }
        if (command == fullscreenCommand) {
            action->setCheckable(true);
            fullscreenAction = action;
        }
        w->addAction(action);
        QObject::connect(action, &QAction::triggered, [command] {
            if (frame) viewCommand(frame, command);
        });
    }
}

// ---------------------------------------------------------------- DRIVER

TimerSlot* findTimer(int id) {
    for (TimerSlot& t : timers)
        if (t.id == id && t.timer) return &t;
    return nullptr;
}

void stopAllTimers() {
    for (TimerSlot& t : timers) {
        if (t.timer) t.timer->stop();
        t = TimerSlot{0, nullptr};  // the timers go with the frame
    }
}

void createWindow(HostWindow window) {
    desktopReleaseWindow();
    mainHost = window;
    quitPosted = 0;
    quitCode = 0;
    // The program ends at the quit message, not when its last window goes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    frame = new MainFrame;
    frame->setObjectName(QString::fromLatin1(windowClassName));
    frame->setWindowTitle(QString::fromLatin1(windowTitle));
    buildMenu(frame->menuBar());
    fullscreenOn = 0;
    fullscreenAction = nullptr;
    placement = {1, 0, 0};
    wheelRemainder = 0;
    if (readerView) {
        buildViewMenu(frame);
        pointerTimer = new QTimer(frame);
        pointerTimer->setSingleShot(true);
        pointerTimer->setInterval(pointerHideMs);
        QObject::connect(pointerTimer, &QTimer::timeout, [] {
            if (client && fullscreenOn) client->setCursor(Qt::BlankCursor);
        });
    }
    client = new ClientArea;
    frame->setCentralWidget(client);
    client->setFocus();
    // The system's default place: centred on the screen at the default size;
    // with the reader's view where the window was last, if a screen shows it.
    QRect screen(0, 0, defaultWidth, defaultHeight);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry();
    int left = screen.left() + (screen.width() > defaultWidth ? (screen.width() - defaultWidth) / 2 : 0);
    int top = screen.top() + (screen.height() > defaultHeight ? (screen.height() - defaultHeight) / 2 : 0);
    if (readerView && remembered.havePosition && QGuiApplication::screenAt(QPoint(remembered.x, remembered.y))) {
        left = remembered.x;
        top = remembered.y;
    }
    window->outer = {left, top, left + defaultWidth, top + defaultHeight};
    requestedOuter = window->outer;
    applyRequested(frame);
    window->driverData = frame;
}

void showWindow(HostWindow window) {
    if (!frame || window != mainHost) return;
    frame->show();
    frame->raise();
    frame->activateWindow();
    frame->followWindowSystem();
    if (readerView && startFullscreen) {
        startFullscreen = 0;
        setFullscreen(frame, 1);
    }
}

void destroyWindow(HostWindow window) {
    if (window != mainHost || !frame) return;
    stopAllTimers();
    window->driverData = nullptr;
    MainFrame* gone = frame;
    frame = nullptr;
    client = nullptr;
    pointerTimer = nullptr;
    fullscreenAction = nullptr;
    gone->hide();
    // Inside one of its own event handlers the widget must outlive the handler.
    if (frameEventDepth > 0) gone->deleteLater();
    else delete gone;
}

int runMessageLoop() {
    // A window that start-up closed has posted the quit before the loop runs.
    if (!quitPosted) {
        loopRunning = 1;
        int code = QApplication::exec();
        loopRunning = 0;
        if (!quitPosted) return code;
    }
    quitPosted = 0;
    return quitCode;
}

void postQuit(int code) {
    if (quitPosted) return;  // the first quit message ends the loop
    quitPosted = 1;
    quitCode = code;
    // Outside a running loop exit() would only make the next modal loop
    // return at once; the flag alone ends the loop that comes.
    if (loopRunning) QCoreApplication::exit(code);
}

void moveWindow(HostWindow window, int x, int y, int width, int height) {
    if (window != mainHost || !frame) return;
    requestedOuter = {x, y, x + width, y + height};
    applyRequested(frame);
}

void setForeground(HostWindow window) {
    if (window != mainHost || !frame || !frame->isVisible()) return;
    frame->raise();
    frame->activateWindow();
}

void invalidate(HostWindow window, const Rect* rect) {
    if (window != mainHost || !client) return;
    if (!rect || !plainView()) {
        if (rect && rect->right > rect->left && rect->bottom > rect->top) {
            // The same display pixels where the picture shows them now.
            int s = placement.scale;
            client->update(QRect(placement.left + s * rect->left, placement.top + s * rect->top,
                                 s * (rect->right - rect->left), s * (rect->bottom - rect->top)));
        } else if (!rect) {
            client->update();
        }
        return;
    }
    if (rect->right > rect->left && rect->bottom > rect->top)
        client->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
}

// The part of the display that shows (the client area of zoom 1), scaled and
// placed; only the source pixels under the repainted area are scaled, into
// rows kept between paints.
// A screen of a whole device pixel ratio gets whole blocks of device pixels,
// drawn 1:1; a fractional ratio is left to the painter, unsmoothed.
int deviceScale() {
    qreal ratio = client ? client->devicePixelRatioF() : 1;
    int whole = static_cast<int>(ratio + 0.5);
    return whole >= 2 && ratio == whole ? whole : 1;
}

void paintScaled(const uint8_t* bits, int width, int height) {
    const int s = placement.scale, d = deviceScale();
    QRect picture(placement.left, placement.top, s * unitClient.width(), s * unitClient.height());
    QRect area = paintRect.intersected(picture);
    if (area.isEmpty()) return;
    int x0 = (area.left() - placement.left) / s, y0 = (area.top() - placement.top) / s;
    int x1 = (area.right() + 1 - placement.left + s - 1) / s, y1 = (area.bottom() + 1 - placement.top + s - 1) / s;
    x1 = std::min({x1, width, unitClient.width()});
    y1 = std::min({y1, height, unitClient.height()});
    if (x1 <= x0 || y1 <= y0) return;
    QSize need(s * d * (x1 - x0), s * d * (y1 - y0));
    if (scaledRows.width() < need.width() || scaledRows.height() < need.height()) {
        scaledRows = QImage((picture.size() * d).expandedTo(need), QImage::Format_RGB32);
        if (scaledRows.isNull()) return;
    }
    scaledRows.setDevicePixelRatio(d);
    scaleSurface(bits, width, height, x0, y0, x1 - x0, y1 - y0, s * d, reinterpret_cast<uint32_t*>(scaledRows.bits()),
                 scaledRows.bytesPerLine());
    QPainter painter(client);
    painter.setClipRect(area);
    painter.drawImage(QPoint(placement.left + s * x0, placement.top + s * y0), scaledRows, QRect(QPoint(0, 0), need));
}

// Copies the bottom-up BGR surface unshifted to the client area's top-left;
// only the part being repainted is converted.
void paint(HostWindow window, const uint8_t* bits, int width, int height) {
    if (window != mainHost || !client) return;
    if (!painting || painting != client) {
        client->update();  // outside a paint event nothing can be drawn: ask for one
        return;
    }
    if (!plainView() || (readerView && deviceScale() > 1)) {
        if (bits) paintScaled(bits, width, height);
        return;
    }
    QRect area = paintRect.intersected(QRect(0, 0, width, height));
    if (area.isEmpty() || !bits) return;
    QImage image(area.size(), QImage::Format_RGB32);
    if (image.isNull()) return;
    const int64_t stride = (int64_t(width) * 3 + 3) & ~int64_t(3);
    for (int y = 0; y < area.height(); ++y) {
        const uint8_t* in = bits + (int64_t(height) - 1 - (area.top() + y)) * stride + int64_t(area.left()) * 3;
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < area.width(); ++x) out[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
    }
    QPainter painter(client);
    painter.drawImage(area.topLeft(), image);
}

void setTimer(HostWindow window, int id, int periodMs) {
    if (window != mainHost || !frame) return;
    TimerSlot* slot = findTimer(id);
    if (!slot) {
        for (TimerSlot& t : timers)
            if (!t.timer) {
                slot = &t;
                break;
            }
        if (!slot) return;  // the table is full: the engine never runs this many
        slot->id = id;
        slot->timer = new QTimer(frame);
        QObject::connect(slot->timer, &QTimer::timeout, [id] { send(msgTimer, static_cast<uintptr_t>(id), 0); });
    }
    slot->timer->start(periodMs > 0 ? periodMs : 0);  // a running timer starts its period again
}

void killTimer(HostWindow window, int id) {
    if (window != mainHost) return;
    if (TimerSlot* slot = findTimer(id)) slot->timer->stop();
}

void beep() { QApplication::beep(); }

}  // namespace

const HostDriver desktopDriver = {
    "desktop", createWindow, showWindow, destroyWindow, runMessageLoop, postQuit, moveWindow,
    setForeground, invalidate, paint, setTimer, killTimer, desktopRunDialog, desktopMoveDialog,
    desktopMessageBox, beep,
};

QWidget* desktopFrame() { return frame; }
QWidget* desktopClientArea() { return client; }
HostWindow desktopWindow() { return mainHost; }
int desktopQuitPosted() { return quitPosted; }

void desktopUseReaderView(int zoom, int fullscreen, const ViewSettings& kept) {
    readerView = 1;
    zoomChoice = zoom >= fitZoomChoice && zoom <= maxMenuZoom ? zoom : 1;
    startFullscreen = fullscreen ? 1 : 0;
    remembered = kept;
}

void desktopPlainWindow() {
    readerView = 0;
    zoomChoice = 1;
    startFullscreen = 0;
}

ViewSettings desktopRememberedView() { return remembered; }
ViewPlacement desktopViewPlacement() { return placement; }

int desktopMapDialog(HostDialog dialog, QRect& onScreen) {
    const Rect& r = dialog->outer;
    onScreen = QRect(r.left, r.top, std::max(r.right - r.left, 1), std::max(r.bottom - r.top, 1));
    if (!readerView || !windowLive() || !client || dialog->owner != mainHost || plainView()) return 1;
    // The dialog's place in the client area of zoom 1, onto the picture as shown.
    const int s = placement.scale;
    QPoint inUnit = onScreen.topLeft() - QPoint(mainHost->outer.left, mainHost->outer.top) - unitOffset;
    QPoint origin = client->mapToGlobal(QPoint(placement.left, placement.top));
    onScreen = QRect(origin + inUnit * s, onScreen.size() * s);
    return s;
}

void desktopReleaseWindow() {
    stopAllTimers();
    if (frame) {
        if (mainHost) mainHost->driverData = nullptr;
        delete frame;
    }
    frame = nullptr;
    client = nullptr;
    // Windows closed from their own handlers are still waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int desktopHaveDisplay() {
    return std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ? 1 : 0;
}

int desktopRunApplication(int argc, char** argv, int (*program)(int argc, char** argv)) {
    // The window class, as the X11 window system reports it (WM_CLASS).
    QCoreApplication::setApplicationName(QString::fromLatin1(windowClassName));
    QApplication app(argc, argv);  // takes its own options (-platform, -display) out of argv
    int status = program(argc, argv);
    desktopReleaseWindow();
    return status;
}
