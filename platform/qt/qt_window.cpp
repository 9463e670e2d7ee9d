// qt_window.cpp -- the desktop main window (Qt Widgets): its frame and
// menu, painting, keys and the mouse, the timers and the message loop; the
// reader's view on it lives in qt_view.cpp.
//
// Sections: STATE, KEYS, FRAME, WIDGETS, MENU, DRIVER.
#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindowStateChangeEvent>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "resources/dialogs.h"
#include "resources/names.h"
#include "platform/qt/qt_damage.h"
#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_view_internal.h"

int desktopModalDepth;

namespace {

// ---------------------------------------------------------------- STATE

const int defaultWidth = 800;   // a new window's outer size until start-up sizes it
const int defaultHeight = 600;
const int maxTimers = 4;        // the engine runs one: the wait icon's blink
const int maxMenuLevels = 3;    // menu bar, File, System
const char desktopEntryName[] = "tvaro";  // the installed tvaro.desktop and the icon's theme name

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
QRegion paintRegion;      // its rectangles, the only pixels the flush shows
int paintReached;         // 1 once that paint event reached paint()
int wholeAsked;           // the whole client area was asked to be repainted since the last look at the display
int looking;              // the display is being compared with what is shown, not painted
int lookReached;          // 1 once that look reached paint()

int quitPosted;           // the quit message is waiting
int quitCode;
int loopRunning;          // the main message loop runs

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

// The engine paints its display once, to compare it with what the window
// shows; the window is then repainted where they differ.
void lookAtDisplay() {
    if (!wholeAsked) return;
    wholeAsked = 0;
    if (!windowLive() || !client) return;
    looking = 1;
    lookReached = 0;
    platSendMessage(mainHost, msgPaint, 0, 0);
    looking = 0;
    if (!lookReached && client) client->update();
}

// ---------------------------------------------------------------- FRAME

// Counts the frame's event handlers that are running, so that a window
// closed from inside one is deleted only once the handler is done.
struct FrameEvent {
    FrameEvent() { ++frameEventDepth; }
    ~FrameEvent() { --frameEventDepth; }
};

// The outer rectangle holds frame, caption and menu bar; the frame's
// margins are known only once the window system has framed the window.
void applyOuter(QWidget* w, const Rect& outer) {
    QMargins m = desktopFrameMargins(w);
    int width = outer.right - outer.left - m.left() - m.right();
    int height = outer.bottom - outer.top - m.top() - m.bottom();
    appliedMargins = m;
    w->move(outer.left, outer.top);
    w->resize(width > 1 ? width : 1, height > 1 ? height : 1);
}

// One press of key: down and up, as the keyboard sends it.
void pressKey(int key) {
    send(msgKeyDown, static_cast<uintptr_t>(key), keyDownFlags);
    send(msgKeyUp, static_cast<uintptr_t>(key), keyUpFlags);
}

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
        paintRect = event->rect();
        paintRegion = event->region();
        paintReached = 0;
        if (windowLive()) {
            painting = this;
            platSendMessage(mainHost, msgPaint, 0, 0);
            painting = nullptr;
        }
        // Once the client paints its own pixels, a paint that drew nothing
        // still shows the class background.
        if (!paintReached && testAttribute(Qt::WA_OpaquePaintEvent)) paintBackground(this, paintRect, QRect());
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            const QKeyEvent* key = static_cast<const QKeyEvent*>(event);
            paceShortcutOverride(key->key(), static_cast<int>(key->modifiers()));
        }
        return QWidget::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        FrameEvent inside;
        int key = virtualKeyOf(event->key());
        paceKeyPressed(event->key(), event->isAutoRepeat());
        viewKeyPressed(static_cast<QMainWindow*>(desktopFrame()), key, event->isAutoRepeat());
        if (!key || !windowLive()) return QWidget::keyPressEvent(event);
        // An auto-repeated key-down is one more press.
        send(msgKeyDown, static_cast<uintptr_t>(key), keyDownFlags | (event->isAutoRepeat() ? keyRepeatFlag : 0));
    }

    void keyReleaseEvent(QKeyEvent* event) override {
        FrameEvent inside;
        int key = virtualKeyOf(event->key());
        paceKeyReleased(event->key(), event->isAutoRepeat());
        // While a key repeats it stays down: no key-up between the presses.
        if (!key || event->isAutoRepeat() || !windowLive()) return QWidget::keyReleaseEvent(event);
        send(msgKeyUp, static_cast<uintptr_t>(key), keyUpFlags);
    }

    // The mouse reads as the keys do: the engine sees key presses only.
    void mousePressEvent(QMouseEvent* event) override {
        FrameEvent inside;
        paceClicked();
        int key = viewMouseKey(static_cast<int>(event->button()));
        if (!key || !windowLive()) return QWidget::mousePressEvent(event);
        pressKey(key);
    }

    void wheelEvent(QWheelEvent* event) override {
        FrameEvent inside;
        paceClicked();
        if (!viewOn() || !windowLive()) return QWidget::wheelEvent(event);
        int notches = viewWheelNotches(event->angleDelta().y());
        for (; notches > 0 && windowLive(); --notches) {
            if (desktopWheelUpTaken && desktopWheelUpTaken()) break;
            pressKey(keyUp);
        }
        for (; notches < 0 && windowLive(); ++notches) pressKey(keyDown);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        viewPointerMoved(this);
        QWidget::mouseMoveEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override {
        paceFocusLost();
        QWidget::focusOutEvent(event);
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        viewClientResized();
    }
};

class MainFrame : public QMainWindow {
    int leftLargeState = 0;  // it was maximized or fullscreen until the last state change

protected:
    // A story dropped on the window opens in its place (the reader's view only accepts drops).
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls() && !event->mimeData()->urls().isEmpty() &&
            event->mimeData()->urls().first().isLocalFile())
            event->acceptProposedAction();
    }

    void dropEvent(QDropEvent* event) override {
        FrameEvent inside;
        const QList<QUrl> urls = event->mimeData()->urls();
        if (!urls.isEmpty() && desktopModalDepth == 0 && desktopStoryDropped(urls.first().toLocalFile()))
            event->acceptProposedAction();
    }

    void closeEvent(QCloseEvent* event) override {
        FrameEvent inside;
        // The window goes only when the engine's default handling destroys it.
        event->ignore();
        if (desktopModalDepth == 0) send(msgClose, 0, 0);
    }

    // The frame's margins may change without the window moving; these are
    // the events by which the window system tells of a framed window.
    bool event(QEvent* event) override {
        // Just before the backing store is painted: what the whole repaint
        // asked for becomes the part of the display that changed.
        if (event->type() == QEvent::UpdateRequest && frame == this) lookAtDisplay();
        bool handled = QMainWindow::event(event);
        if (event->type() == QEvent::WindowStateChange) {
            Qt::WindowStates was = static_cast<QWindowStateChangeEvent*>(event)->oldState();
            if ((was & (Qt::WindowMaximized | Qt::WindowFullScreen)) && !isMaximized() && !isFullScreen())
                leftLargeState = 1;
        }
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
        QMargins m = desktopFrameMargins(this);
        if (m != appliedMargins) {
            Rect wanted = requestedOuter;
            QRect f = frameGeometry();
            // Back from maximized or fullscreen the window goes to its last
            // normal place, not to where the large frame stood.
            if (!leftLargeState) {
                wanted.right = f.left() + (wanted.right - wanted.left);
                wanted.bottom = f.top() + (wanted.bottom - wanted.top);
                wanted.left = f.left();
                wanted.top = f.top();
            }
            leftLargeState = 0;
            if (!viewOn()) return applyOuter(this, wanted);
            if (viewFrameNormal(this)) {
                requestedOuter = wanted;
                return desktopApplyRequested(this);
            }
        }
        QRect f = frameGeometry();
        if (!viewOn()) {
            mainHost->outer = {f.left(), f.top(), f.left() + f.width(), f.top() + f.height()};
            return;
        }
        // The engine places its dialogs in the window of zoom 1; the
        // driver maps them onto the picture as it is shown.
        int width = requestedOuter.right - requestedOuter.left, height = requestedOuter.bottom - requestedOuter.top;
        mainHost->outer = {f.left(), f.top(), f.left() + width, f.top() + height};
        viewFramedAt(this, f.left(), f.top());
    }
};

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
    wholeAsked = 0;
    damageForget();
    quitPosted = 0;
    quitCode = 0;
    // The program ends at the quit message, not when its last window goes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    frame = new MainFrame;
    frame->setObjectName(QString::fromLatin1(windowClassName));
    frame->setWindowTitle(QString::fromLatin1(windowTitle));
    buildMenu(frame->menuBar());
    viewWindowMade(frame);
    client = new ClientArea;
    frame->setCentralWidget(client);
    client->setFocus();
    // The system's default place: centred on the screen at the default size;
    // with the reader's view where the window was last, if a screen shows it.
    QRect screen(0, 0, defaultWidth, defaultHeight);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry();
    int left = screen.left() + (screen.width() > defaultWidth ? (screen.width() - defaultWidth) / 2 : 0);
    int top = screen.top() + (screen.height() > defaultHeight ? (screen.height() - defaultHeight) / 2 : 0);
    viewStartPlace(left, top);
    window->outer = {left, top, left + defaultWidth, top + defaultHeight};
    requestedOuter = window->outer;
    desktopApplyRequested(frame);
    window->driverData = frame;
}

void showWindow(HostWindow window) {
    if (!frame || window != mainHost) return;
    frame->show();
    frame->raise();
    frame->activateWindow();
    frame->followWindowSystem();
    viewWindowShown(frame);
}

void destroyWindow(HostWindow window) {
    if (window != mainHost || !frame) return;
    stopAllTimers();
    window->driverData = nullptr;
    MainFrame* gone = frame;
    frame = nullptr;
    client = nullptr;
    viewWindowGone();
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
    desktopApplyRequested(frame);
}

void setForeground(HostWindow window) {
    if (window != mainHost || !frame || !frame->isVisible()) return;
    frame->raise();
    frame->activateWindow();
}

// Asks for the display pixels of rect to be repainted where the window shows them.
void invalidateRect(const Rect& rect) {
    // A scaled or placed picture: the same display pixels where it shows them now.
    if (!viewPlain()) return viewInvalidate(client, rect);
    if (rect.right > rect.left && rect.bottom > rect.top)
        client->update(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
}

void invalidate(HostWindow window, const Rect* rect) {
    if (window != mainHost || !client) return;
    if (rect) return invalidateRect(*rect);
    // Left to the next paint of the backing store, which then repaints only
    // what differs from what the window shows.
    if (!wholeAsked && frame)
        QCoreApplication::postEvent(frame, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    wholeAsked = 1;
}

// The look before a paint: the part of the display that differs from what
// the window shows is asked to be repainted; all of it where that is not known.
void paintChanged(const uint8_t* bits, int width, int height) {
    lookReached = 1;
    Rect extent, changed;
    if (!bits || !viewSourceArea(client, client->rect(), width, height, extent) ||
        !damageChanged(bits, width, height, extent, changed))
        return client->update();
    if (changed.right > changed.left) invalidateRect(changed);
}

// 1 where the paint event draws into the image the window shows (not into
// a pixmap the client area is grabbed into).
bool intoBackingStore() {
    QBackingStore* store = client->backingStore();
    if (!store) return false;
    QPainter probe(client);
    const QPaintEngine* engine = probe.paintEngine();
    return engine && engine->paintDevice() == store->paintDevice();
}

// Copies the bottom-up BGR surface unshifted to the client area's top-left
// under paintRect; only that part is converted, straight into the image the
// window shows where it can be had.
void paintPart(const uint8_t* bits, int width, int height) {
    paintBackground(client, paintRect, bits ? viewPictureRect(client, width, height) : QRect());
    if (viewPaint(client, paintRect, bits, width, height)) return;
    QRect area = paintRect.intersected(QRect(0, 0, width, height));
    if (area.isEmpty() || !bits) return;
    QPainter painter(client);
    if (scaleIntoDevice(painter, client, area, QPoint(0, 0), 1, bits, width, height)) return;
    QImage image(area.size(), QImage::Format_RGB32);
    if (image.isNull()) return;
    const int64_t stride = (int64_t(width) * 3 + 3) & ~int64_t(3);
    for (int y = 0; y < area.height(); ++y) {
        const uint8_t* in = bits + (int64_t(height) - 1 - (area.top() + y)) * stride + int64_t(area.left()) * 3;
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < area.width(); ++x) out[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
    }
    painter.drawImage(area.topLeft(), image);
}

void paint(HostWindow window, const uint8_t* bits, int width, int height) {
    if (window != mainHost || !client) return;
    if (looking) return paintChanged(bits, width, height);
    if (!painting || painting != client) {
        client->update();  // outside a paint event nothing can be drawn: ask for one
        return;
    }
    paintReached = 1;
    // Every pixel of the client area is painted here, the class background
    // around the picture too, so Qt need not fill the background first.
    client->setAttribute(Qt::WA_OpaquePaintEvent);
    // Each rectangle of the region on its own: the pixels between them are
    // not flushed, so nothing may be written there; what was written is
    // kept as shown.
    const QRegion region = paintRegion.isEmpty() ? QRegion(paintRect) : paintRegion;
    const bool shownImage = intoBackingStore();
    for (const QRect& r : region) {
        paintRect = r;
        paintPart(bits, width, height);
        Rect area, extent;
        if (!shownImage) continue;
        if (bits && viewSourceArea(client, r, width, height, area) &&
            viewSourceArea(client, client->rect(), width, height, extent))
            damageShown(bits, width, height, area, extent);
        else
            damageForget();
    }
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
void desktopSetTitle(const std::string& utf8) {
    if (frame) frame->setWindowTitle(QString::fromStdString(utf8));
}
void desktopPressKey(int key) { pressKey(key); }
QWidget* desktopClientArea() { return client; }
HostWindow desktopWindow() { return mainHost; }
int desktopQuitPosted() { return quitPosted; }

QMargins desktopFrameMargins(const QWidget* w) {
    QRect f = w->frameGeometry(), g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

void desktopApplyRequested(QMainWindow* w) {
    if (!viewApplyRequested(w, requestedOuter, appliedMargins)) applyOuter(w, requestedOuter);
}

void desktopReleaseWindow() {
    stopAllTimers();
    if (frame) {
        if (mainHost) mainHost->driverData = nullptr;
        delete frame;
    }
    frame = nullptr;
    client = nullptr;
    viewWindowGone();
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
    desktopInstallLanguage();
    // The installed desktop entry and icon, by their name: a desktop shows
    // them for the window; without them installed nothing changes.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(desktopEntryName));
    QApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(desktopEntryName)));
    int status = program(argc, argv);
    desktopReleaseWindow();
    return status;
}
