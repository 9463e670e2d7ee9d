// qt_view.cpp -- the reader's view of the main window: zoom, Fit and
// fullscreen on the frame, the Edit and View menus, the clipboard and the
// accessible description, the scaled paint, the pointer hidden
// in fullscreen, and the arithmetic under them (the settings kept between
// runs: qt_settings.cpp).
//
// Sections: MOUSE, SCALER (no window state), then STATE,
// FRAME, FULLSCREEN, MENU, PAINT, DRIVER (the view on the main window).
#include "platform/qt/qt_view.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/platform.h"
#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_settings_file.h"
#include "platform/qt/qt_view_internal.h"
#include "resources/dialogs.h"
#include "resources/names.h"

// ---------------------------------------------------------------- ZOOM

// fitZoom, stepZoom and placeView: platform/reader_view.cpp.

// ---------------------------------------------------------------- MOUSE

namespace {

struct ButtonMapping {
    int button;  // Qt::MouseButton
    int key;
};

// Reading with the mouse alone: the keys the buttons stand for.
const ButtonMapping buttonTable[] = {
    {0x00000001, keyDown},   // Qt::LeftButton: the next page
    {0x00000002, keySpace},  // Qt::RightButton: the plain picture and back
};
static_assert(std::size(buttonTable) == 2, "left and right button");

}  // namespace

int mouseButtonKey(int button) {
    for (const ButtonMapping& b : buttonTable)
        if (b.button == button) return b.key;
    return 0;
}

// ---------------------------------------------------------------- SCALER

namespace {

inline uint32_t rgbOf(const uint8_t* bgr) {
    return 0xFF000000u | uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | uint32_t(bgr[0]);
}

// One source row widened into out; the scale fixed at compile time for the
// zooms a reader uses, so the inner loop is straight stores.
template <int S>
void widenRow(const uint8_t* in, int w, uint32_t* out) {
    for (int x = 0; x < w; ++x) {
        uint32_t v = rgbOf(in + 3 * x);
        for (int k = 0; k < S; ++k) out[k] = v;
        out += S;
    }
}

void widenRowAny(const uint8_t* in, int w, int scale, uint32_t* out) {
    for (int x = 0; x < w; ++x) {
        uint32_t v = rgbOf(in + 3 * x);
        for (int k = 0; k < scale; ++k) out[k] = v;
        out += scale;
    }
}

}  // namespace

void scaleSurface(const uint8_t* bits, int width, int height, int x, int y, int w, int h, int scale, uint32_t* dest,
                  int64_t destStride) {
    if (!bits || !dest || w <= 0 || h <= 0 || scale < 1 || x < 0 || y < 0 || x + w > width || y + h > height) return;
    const int64_t stride = (int64_t(width) * 3 + 3) & ~int64_t(3);
    const size_t rowBytes = size_t(w) * scale * 4;
    uint8_t* out = reinterpret_cast<uint8_t*>(dest);
    for (int row = 0; row < h; ++row) {
        const uint8_t* in = bits + (int64_t(height) - 1 - (y + row)) * stride + int64_t(x) * 3;
        uint32_t* first = reinterpret_cast<uint32_t*>(out);
        switch (scale) {
        case 1: widenRow<1>(in, w, first); break;
        case 2: widenRow<2>(in, w, first); break;
        case 3: widenRow<3>(in, w, first); break;
        case 4: widenRow<4>(in, w, first); break;
        default: widenRowAny(in, w, scale, first); break;
        }
        // The block's other rows are the first one again.
        for (int k = 1; k < scale; ++k) std::memcpy(out + k * destStride, out, rowBytes);
        out += scale * destStride;
    }
}

// ---------------------------------------------------------------- STATE

namespace {

// The reader's view; none of it is used unless the front end turns it on.
const int pointerHideMs = 3000;    // the pointer goes after this long still, in fullscreen
const int fullscreenCommand = -1;  // View menu entries that are not a zoom
const int zoomInCommand = -2;
const int zoomOutCommand = -3;
const int actualSizeCommand = -4;
const QRect noScreen(0, 0, 800, 600);
const char readerProgramName[] = "tvaro";  // the reader's window's class and accessible name  // the area taken where no screen is known: a new window's size

int readerView;           // 1: the View menu, the scaled picture and the mouse are on
int classicWindow = 1;    // 1: the window as the story sets it; 0: the whole page below the menu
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

// ---------------------------------------------------------------- FRAME

QRect availableArea(const QWidget* w) {
    QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : noScreen;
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
    QMargins m = desktopFrameMargins(w);
    int extra = m.top() + m.bottom() + menuHeight(w, unitClient.width());
    return fitZoom(area.width() - m.left() - m.right(), area.height() - extra, unitClient.width(), unitClient.height());
}

void updatePlacement() {
    QWidget* client = desktopClientArea();
    if (!client) return;
    ViewPlacement was = placement;
    placement = readerView ? placeView(client->width(), client->height(), unitClient.width(), unitClient.height())
                           : ViewPlacement{1, 0, 0};
    // Around a scaled or centred picture black, as a screen shows nothing.
    QPalette p = client->palette();
    p.setColor(QPalette::Window, viewPlain() ? Qt::white : Qt::black);
    client->setPalette(p);
    if (was.scale != placement.scale || was.left != placement.left || was.top != placement.top) client->update();
}

// ---------------------------------------------------------------- FULLSCREEN

void setFullscreen(QMainWindow* w, int on) {
    QWidget* client = desktopClientArea();
    if (!w || !client || on == fullscreenOn) return;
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
    desktopApplyRequested(w);
}

void viewCommand(QMainWindow* w, int command) {
    if (!w || !desktopClientArea()) return;
    if (command >= fitZoomChoice && command <= maxMenuZoom) return chooseZoom(w, command);
    int now = effectiveZoom(w);
    QRect area = availableArea(w);
    int fit = fitZoom(area.width(), area.height(), unitClient.width(), unitClient.height());
    switch (command) {
    case fullscreenCommand:
        // Kept before the frame changes, so that whatever sees the new
        // frame (the reader closing the window at once) finds it kept.
        remembered.fullscreen = !fullscreenOn;
        saveViewSettings(remembered);
        setFullscreen(w, remembered.fullscreen);
        break;
    case zoomInCommand: chooseZoom(w, std::min(stepZoom(now, 1, fit), maxMenuZoom)); break;
    case zoomOutCommand: chooseZoom(w, std::min(stepZoom(now, -1, fit), maxMenuZoom)); break;
    case actualSizeCommand: chooseZoom(w, 1); break;
    default: break;
    }
}

// ---------------------------------------------------------------- MENU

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
            if (QWidget* frame = desktopFrame()) viewCommand(static_cast<QMainWindow*>(frame), command);
        });
    }
    view->addSeparator();
    historyWindowMade(w, view);
    paceWindowMade(w, view);
    shareWindowMade(w, view);
    panelWindowMade(w, view);
    speechWindowMade(w, view);
}

// The Edit menu, before View: Copy Text goes to the window procedure as the
// command the front end takes; its shortcut also works with the menu hidden.
void buildEditMenu(QMainWindow* w) {
    QMenu* edit = w->menuBar()->addMenu(QStringLiteral("Edit"));
    QAction* copy = edit->addAction(QStringLiteral("Copy Text"));
    copy->setShortcut(QKeySequence(QKeySequence::Copy));
    w->addAction(copy);
    QObject::connect(copy, &QAction::triggered, [] {
        HostWindow main = desktopWindow();
        if (desktopFrame() && main && !main->destroyed) platSendMessage(main, msgCommand, menuCopyText, 0);
    });
}

// ---------------------------------------------------------------- PAINT

// A screen of a whole device pixel ratio gets whole blocks of device pixels,
// drawn 1:1; a fractional ratio is left to the painter, unsmoothed.
int deviceScale(const QWidget* client) {
    qreal ratio = client ? client->devicePixelRatioF() : 1;
    int whole = static_cast<int>(ratio + 0.5);
    return whole >= 2 && ratio == whole ? whole : 1;
}

// The part of the display that shows (the client area of zoom 1), scaled and
// placed; only the source pixels under the repainted area are scaled,
// straight into the image the window shows where it can be had, else into
// rows kept between paints and drawn from there.
void paintScaled(QWidget* client, const QRect& paintRect, const uint8_t* bits, int width, int height) {
    const int s = placement.scale, d = deviceScale(client);
    QRect picture(placement.left, placement.top, s * unitClient.width(), s * unitClient.height());
    QRect area = paintRect.intersected(picture);
    if (area.isEmpty()) return;
    int x0 = (area.left() - placement.left) / s, y0 = (area.top() - placement.top) / s;
    int x1 = (area.right() + 1 - placement.left + s - 1) / s, y1 = (area.bottom() + 1 - placement.top + s - 1) / s;
    x1 = std::min({x1, width, unitClient.width()});
    y1 = std::min({y1, height, unitClient.height()});
    if (x1 <= x0 || y1 <= y0) return;
    QPainter painter(client);
    if (scaleIntoDevice(painter, client, area, QPoint(placement.left, placement.top), s, bits, width, height)) return;
    QSize need(s * d * (x1 - x0), s * d * (y1 - y0));
    if (scaledRows.width() < need.width() || scaledRows.height() < need.height()) {
        scaledRows = QImage((picture.size() * d).expandedTo(need), QImage::Format_RGB32);
        if (scaledRows.isNull()) return;
    }
    scaledRows.setDevicePixelRatio(d);
    scaleSurface(bits, width, height, x0, y0, x1 - x0, y1 - y0, s * d, reinterpret_cast<uint32_t*>(scaledRows.bits()),
                 scaledRows.bytesPerLine());
    painter.setClipRect(area);
    painter.drawImage(QPoint(placement.left + s * x0, placement.top + s * y0), scaledRows, QRect(QPoint(0, 0), need));
}

}  // namespace

// ---------------------------------------------------------------- DRIVER

int viewOn() { return readerView; }

int viewWholePage() { return readerView && !classicWindow; }

int viewPlain() { return placement.scale == 1 && placement.left == 0 && placement.top == 0 && !fullscreenOn; }

void viewWindowMade(QMainWindow* w) {
    fullscreenOn = 0;
    placement = {1, 0, 0};
    wheelRemainder = 0;
    viewWindowGone();
    if (!readerView) return;
    buildEditMenu(w);
    buildViewMenu(w);
    menusWindowMade(w);
    w->setAcceptDrops(true);
    pointerTimer = new QTimer(w);
    pointerTimer->setSingleShot(true);
    pointerTimer->setInterval(pointerHideMs);
    QObject::connect(pointerTimer, &QTimer::timeout, [] {
        QWidget* client = desktopClientArea();
        if (client && fullscreenOn) client->setCursor(Qt::BlankCursor);
    });
}

void viewWindowGone() {
    paceWindowGone();
    shareWindowGone();
    panelWindowGone();
    speechWindowGone();
    pointerTimer = nullptr;
    fullscreenAction = nullptr;
    for (QAction*& a : zoomActions) a = nullptr;
}

void viewWindowShown(QMainWindow* w) {
    if (!readerView || !startFullscreen) return;
    startFullscreen = 0;
    setFullscreen(w, 1);
}

void viewStartPlace(int& left, int& top) {
    if (!readerView || !remembered.havePosition || !QGuiApplication::screenAt(QPoint(remembered.x, remembered.y)))
        return;
    left = remembered.x;
    top = remembered.y;
}

// The client area becomes that of zoom 1 times the zoom, the menu and frame
// around it as they are.
int viewApplyRequested(QMainWindow* w, const Rect& requested, QMargins& applied) {
    if (!readerView) return 0;
    if (!viewFrameNormal(w)) return 1;
    QMargins m = desktopFrameMargins(w);
    if (viewWholePage()) {
        // The story's display area is the client area's, the frame and the
        // menu around it: the page's last rows show.
        ViewSize page = pageClientSize(requested.right - requested.left, requested.bottom - requested.top, 1);
        unitClient = QSize(page.width, page.height);
        unitOffset = QPoint(0, 0);
    } else {
        int width = requested.right - requested.left - m.left() - m.right();
        int menu = menuHeight(w, width);
        int height = requested.bottom - requested.top - m.top() - m.bottom() - menu;
        unitClient = QSize(width > 1 ? width : 1, height > 1 ? height : 1);
        unitOffset = QPoint(m.left(), m.top() + menu);
    }
    int zoom = effectiveZoom(w);
    QSize panel = panelExtent();
    if (zoom <= 1 && !viewWholePage() && panel.isNull()) return 0;
    QSize inner(zoom * unitClient.width(), zoom * unitClient.height());
    inner.setHeight(inner.height() + menuHeight(w, inner.width()));
    inner += panel;  // the reading panel beside or below the page, where it is open
    QSize outer = inner.grownBy(m);
    // A zoomed window that would run off the screen is pulled back onto it.
    QRect area = availableArea(w);
    int left = requested.left, top = requested.top;
    if (left + outer.width() > area.right() + 1) left = area.right() + 1 - outer.width();
    if (top + outer.height() > area.bottom() + 1) top = area.bottom() + 1 - outer.height();
    if (left < area.left()) left = area.left();
    if (top < area.top()) top = area.top();
    applied = m;
    w->move(left, top);
    w->resize(inner);
    return 1;
}

int viewFrameNormal(const QMainWindow* w) { return !fullscreenOn && !w->isMaximized() && !w->isFullScreen(); }

void viewFramedAt(const QMainWindow* w, int x, int y) {
    if (!viewFrameNormal(w)) return;
    remembered.havePosition = 1;
    remembered.x = x;
    remembered.y = y;
}

void viewClientResized() {
    if (readerView) updatePlacement();
}

// Esc in fullscreen leaves it (F10 shows the menu there); a dialog open
// over the window takes its Esc itself.
void viewKeyPressed(QMainWindow* w, int key, int autoRepeat) {
    if (readerView && fullscreenOn && key == keyEscape && w && !autoRepeat) {
        remembered.fullscreen = 0;
        saveViewSettings(remembered);
        setFullscreen(w, 0);
    }
}

int viewMouseKey(int button) { return readerView ? mouseButtonKey(button) : 0; }

int viewWheelNotches(int delta) { return wheelNotches(wheelRemainder, delta); }

void viewPointerMoved(QWidget* client) {
    if (!fullscreenOn || !pointerTimer) return;
    client->unsetCursor();
    pointerTimer->start();
}

void viewInvalidate(QWidget* client, const Rect& rect) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    const int s = placement.scale;
    client->update(QRect(placement.left + s * rect.left, placement.top + s * rect.top, s * (rect.right - rect.left),
                         s * (rect.bottom - rect.top)));
}

QRect viewPictureRect(QWidget* client, int width, int height) {
    if (viewPlain() && !(readerView && deviceScale(client) > 1)) return QRect(0, 0, width, height);
    const int s = placement.scale;
    return QRect(placement.left, placement.top, s * unitClient.width(), s * unitClient.height());
}

int viewSourceArea(QWidget* client, const QRect& area, int width, int height, Rect& source) {
    source = {0, 0, 0, 0};
    const QRect shown = area & viewPictureRect(client, width, height) & client->rect();
    if (shown.isEmpty()) return 1;
    const int s = placement.scale;
    const int left = shown.left() - placement.left, top = shown.top() - placement.top;
    const int right = shown.right() + 1 - placement.left, bottom = shown.bottom() + 1 - placement.top;
    if (left % s || top % s || right % s || bottom % s) return 0;
    source = {left / s, top / s, std::min(right / s, width), std::min(bottom / s, height)};
    return 1;
}

int viewPaint(QWidget* client, const QRect& area, const uint8_t* bits, int width, int height) {
    if (viewPlain() && !(readerView && deviceScale(client) > 1)) return 0;
    if (bits) paintScaled(client, area, bits, width, height);
    return 1;
}

void desktopUseReaderView(int zoom, int fullscreen, const ViewSettings& kept) {
    readerView = 1;
    zoomChoice = zoom >= fitZoomChoice && zoom <= maxMenuZoom ? zoom : 1;
    startFullscreen = fullscreen ? 1 : 0;
    remembered = kept;
}

// The program's name is the window's class (WM_CLASS on X11) and the name
// screen readers know it by: the stories' own class in the classic window.
void desktopUseClassicWindow(int on) {
    classicWindow = on ? 1 : 0;
    QCoreApplication::setApplicationName(QString::fromLatin1(classicWindow ? windowClassName : readerProgramName));
}

int desktopClassicWindow() { return classicWindow; }

int desktopReaderChoices() { return readerView; }

int (*desktopChoiceTop)(int dialogHeight);

void desktopPlainWindow() {
    readerView = 0;
    classicWindow = 1;
    zoomChoice = 1;
    startFullscreen = 0;
}

ViewSettings desktopRememberedView() { return remembered; }

ViewSettings& viewRemembered() { return remembered; }

int desktopZoomChoice() { return zoomChoice; }

void viewChooseZoom(QMainWindow* w, int choice) {
    if (w && desktopClientArea()) chooseZoom(w, choice);
}

void desktopSetClipboardText(const std::string& utf8) {
    if (QClipboard* board = QGuiApplication::clipboard()) board->setText(QString::fromStdString(utf8));
}

void desktopDescribePage(const std::string& utf8) {
    QWidget* client = desktopClientArea();
    if (!client) return;
    // The setter itself sends QAccessible::DescriptionChanged to an active
    // screen reader; a second event would have the page spoken twice.
    client->setAccessibleDescription(QString::fromStdString(utf8));
}
ViewPlacement desktopViewPlacement() { return placement; }

int desktopMapDialog(HostDialog dialog, QRect& onScreen) {
    const Rect& r = dialog->outer;
    onScreen = QRect(r.left, r.top, std::max(r.right - r.left, 1), std::max(r.bottom - r.top, 1));
    HostWindow main = desktopWindow();
    QWidget* client = desktopClientArea();
    if (!readerView || !main || main->destroyed || !desktopFrame() || !client || dialog->owner != main ||
        (viewPlain() && !viewWholePage()))
        return 1;
    // The dialog's place in the client area of zoom 1, onto the picture as shown.
    const int s = placement.scale;
    QPoint inUnit = onScreen.topLeft() - QPoint(main->outer.left, main->outer.top) - unitOffset;
    // Over the whole page a choice goes below its question, where the front end says.
    const int choiceId = dialog->source ? dialog->source->id - choiceDialogFirstId : -1;
    if (viewWholePage() && choiceId >= 0 && choiceId < 3 && desktopChoiceTop)
        inUnit.setY(desktopChoiceTop(onScreen.height()));
    QPoint origin = client->mapToGlobal(QPoint(placement.left, placement.top));
    onScreen = QRect(origin + inUnit * s, onScreen.size() * s);
    return s;
}
