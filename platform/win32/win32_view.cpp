// win32_view.cpp -- the reader's view of the Windows window: whole-number
// zoom and Fit, fullscreen, the page scaled by whole blocks of device pixels
// and centred on black, the screen's DPI, the mouse as keys, the first place
// on the monitor's work area, and the view's settings in settings.ini.
// Nothing here acts unless the front end turned the view on: a window without
// it (a scripted run's) is the plain window, pixel for pixel.
//
// Sections: STATE, SETTINGS, DPI, PLACE, FULLSCREEN, MENU, MOUSE, PAINT, DRIVER.
#include <cstdlib>
#include <iterator>
#include <string>

#include "platform/host_store.h"
#include "platform/reader_view.h"
#include "platform/ui_text.h"
#include "platform/view_wheel.h"
#include "platform/win32/win32_driver.h"

// ---------------------------------------------------------------- STATE

int (*win32WheelUpTaken)();

namespace {

const int standardDpi = 96;           // the DPI at which one device pixel is one display pixel
const DWORD windowStyle = WS_OVERLAPPEDWINDOW;
const DWORD fullscreenStyle = WS_POPUP;

// The View menu's zoom commands, before Skip and Auto's (40101 on).
enum ZoomCommand {
    zoomFirst = 40201,  // 1x, 2x, 3x, 4x in turn; Fit is zoomFirst + maxMenuZoom
    zoomFit = zoomFirst + maxMenuZoom,
    zoomIn,
    zoomOut,
    zoomActual,
    zoomFullscreen,
};

int readerView;        // 1: the front end turned the view on
Win32ViewSettings remembered;  // what the next run starts with
int zoomChoice = 1;    // 1 to maxMenuZoom, or fitZoomChoice
int startFullscreen;   // the window goes fullscreen once shown
HWND viewWindow;       // the main window once made
HMENU viewMenu;        // the View popup the zoom items went into
HMENU hiddenMenu;      // the menu bar while fullscreen hides it
int menuCalledBack;    // F10 showed that menu in fullscreen until the menu closes
int unitWidth, unitHeight;  // the page at zoom 1 (the scenario's display area); 0 before start-up sizes it
int windowDpi = standardDpi;
int fullscreenOn;
WINDOWPLACEMENT normalPlace;  // where the window was before fullscreen
int placedOnce;        // the window has had its first place
int escapeTaken;       // Esc left fullscreen: its key-up is ours too
int wheelRemainder;    // part of a wheel notch not yet turned
ViewPlacement placement = {1, 0, 0};  // the page in the client area, in device pixels

// ---------------------------------------------------------------- SETTINGS

const char viewSection[] = "view";
const char windowSection[] = "window";

int readInt(const char* section, const char* key, int fallback, int low, int high) {
    std::string copy;
    int replaceable = 0;
    if (!win32OpenSettingsCopy(copy, replaceable)) return fallback;
    char value[16] = "";
    GetPrivateProfileStringA(section, key, "", value, sizeof value, copy.c_str());
    DeleteFileA(copy.c_str());
    // The file is the user's to edit: anything but a number in range is left out.
    char* end = nullptr;
    long v = std::strtol(value, &end, 10);
    if (!value[0] || *end || v < low || v > high) return fallback;
    return static_cast<int>(v);
}

void writeInt(const char* section, const char* key, int value) {
    std::string copy;
    int replaceable = 0;
    if (!win32OpenSettingsCopy(copy, replaceable)) return;
    WritePrivateProfileStringA(section, key, std::to_string(value).c_str(), copy.c_str());
    if (replaceable) win32KeepSettingsCopy(copy);
    DeleteFileA(copy.c_str());
}

void saveSettings() {
    writeInt(viewSection, "zoom", remembered.zoom);
    writeInt(viewSection, "fullscreen", remembered.fullscreen);
    if (!remembered.havePosition) return;
    writeInt(windowSection, "x", remembered.x);
    writeInt(windowSection, "y", remembered.y);
}

// ---------------------------------------------------------------- DPI

// Systems before Windows 10 have no per-monitor DPI: the calls are looked up,
// and the whole screen's DPI stands in where they are missing.
typedef UINT(WINAPI* DpiForWindowCall)(HWND);
typedef BOOL(WINAPI* AdjustForDpiCall)(LPRECT, DWORD, BOOL, DWORD, UINT);

DpiForWindowCall dpiForWindow;
AdjustForDpiCall adjustForDpi;

void findDpiCalls() {
    HMODULE user = GetModuleHandleA("user32.dll");
    if (!user) return;
    dpiForWindow = reinterpret_cast<DpiForWindowCall>(reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")));
    adjustForDpi =
        reinterpret_cast<AdjustForDpiCall>(reinterpret_cast<void*>(GetProcAddress(user, "AdjustWindowRectExForDpi")));
}

int dpiOf(HWND hwnd) {
    if (dpiForWindow && hwnd) {
        UINT dpi = dpiForWindow(hwnd);
        if (dpi > 0) return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : standardDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : standardDpi;
}

// Device pixels a display pixel takes at zoom 1: the DPI's scale to the
// nearest whole number, so that every display pixel stays a sharp block.
int dpiScale() {
    int whole = (windowDpi + standardDpi / 2) / standardDpi;
    return whole < 1 ? 1 : whole;
}

// The outer size of a window whose client area is width x height, with the
// frame and menu at the window's DPI.
SIZE outerOf(int width, int height, int withMenu) {
    RECT r = {0, 0, width, height};
    if (adjustForDpi) adjustForDpi(&r, windowStyle, withMenu, 0, static_cast<UINT>(windowDpi));
    else AdjustWindowRectEx(&r, windowStyle, withMenu, 0);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// ---------------------------------------------------------------- PLACE

RECT workAreaOf(HMONITOR monitor) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (monitor && GetMonitorInfoA(monitor, &info)) return info.rcWork;
    RECT r = {0, 0, 800, 600};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

RECT monitorAreaOf(HWND hwnd) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info)) return info.rcMonitor;
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

int menuShown() { return viewWindow && GetMenu(viewWindow) != nullptr; }

// The device pixels a display pixel takes in a normal window at the zoom chosen.
int chosenScale() {
    if (zoomChoice != fitZoomChoice) return zoomChoice * dpiScale();
    RECT work = workAreaOf(MonitorFromWindow(viewWindow, MONITOR_DEFAULTTONEAREST));
    SIZE frame = outerOf(0, 0, menuShown());
    return fitZoom(work.right - work.left - frame.cx, work.bottom - work.top - frame.cy, unitWidth, unitHeight);
}

// The page in the client area as it is now: the largest whole scale that
// fits, centred on black.
void updatePlacement() {
    RECT client = {0, 0, 0, 0};
    if (viewWindow) GetClientRect(viewWindow, &client);
    ViewPlacement was = placement;
    placement = placeView(client.right, client.bottom, unitWidth, unitHeight);
    if (was.scale != placement.scale || was.left != placement.left || was.top != placement.top)
        InvalidateRect(viewWindow, nullptr, FALSE);
}

// One side of the window's place: pulled back onto the work area where it
// would run off it; a window larger than the area is centred on it, so that
// only its frame lies beyond.
int pullIn(int at, int size, int low, int high) {
    if (size > high - low) return low - (size - (high - low)) / 2;
    if (at + size > high) at = high - size;
    return at < low ? low : at;
}

// The window takes the zoom chosen at (left, top).
void applyZoom(int left, int top) {
    if (!viewWindow || unitWidth <= 0 || fullscreenOn) return;
    ViewSize client = pageClientSize(unitWidth, unitHeight, chosenScale());
    SIZE outer = outerOf(client.width, client.height, menuShown());
    RECT work = workAreaOf(MonitorFromPoint(POINT{left, top}, MONITOR_DEFAULTTONEAREST));
    left = pullIn(left, outer.cx, work.left, work.right);
    top = pullIn(top, outer.cy, work.top, work.bottom);
    SetWindowPos(viewWindow, nullptr, left, top, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    updatePlacement();
}

void applyZoomHere() {
    RECT r;
    if (!viewWindow || !GetWindowRect(viewWindow, &r)) return;
    if (IsZoomed(viewWindow)) {
        ShowWindow(viewWindow, SW_RESTORE);
        GetWindowRect(viewWindow, &r);
    }
    applyZoom(r.left, r.top);
}

// The first place: where the reader left the window, if a monitor still
// shows that place; else centred on the work area of the primary monitor.
void placeFirst() {
    ViewSize client = pageClientSize(unitWidth, unitHeight, chosenScale());
    SIZE outer = outerOf(client.width, client.height, menuShown());
    RECT was = {remembered.x, remembered.y, remembered.x + outer.cx, remembered.y + outer.cy};
    if (remembered.havePosition && MonitorFromRect(&was, MONITOR_DEFAULTTONULL)) {
        applyZoom(remembered.x, remembered.y);
        return;
    }
    RECT work = workAreaOf(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
    applyZoom(work.left + (work.right - work.left - outer.cx) / 2, work.top + (work.bottom - work.top - outer.cy) / 2);
}

void noteNormalPlace() {
    RECT r;
    if (!viewWindow || fullscreenOn || IsZoomed(viewWindow) || IsIconic(viewWindow) || !placedOnce) return;
    if (!GetWindowRect(viewWindow, &r)) return;
    remembered.havePosition = 1;
    remembered.x = r.left;
    remembered.y = r.top;
}

// ---------------------------------------------------------------- FULLSCREEN

void checkItems() {
    if (!viewMenu) return;
    CheckMenuRadioItem(viewMenu, zoomFirst, zoomFit, zoomChoice == fitZoomChoice ? zoomFit : zoomFirst + zoomChoice - 1,
                       MF_BYCOMMAND);
    CheckMenuItem(viewMenu, zoomFullscreen, MF_BYCOMMAND | (fullscreenOn ? MF_CHECKED : MF_UNCHECKED));
}

// Borderless over the whole monitor the window is on, the menu hidden; the
// page at the largest whole zoom that fits, centred on black.
void setFullscreen(int on) {
    if (!viewWindow || on == fullscreenOn) return;
    if (on) {
        normalPlace.length = sizeof normalPlace;
        GetWindowPlacement(viewWindow, &normalPlace);
        RECT screen = monitorAreaOf(viewWindow);
        fullscreenOn = 1;
        hiddenMenu = GetMenu(viewWindow);
        SetMenu(viewWindow, nullptr);
        SetWindowLongPtrA(viewWindow, GWL_STYLE, fullscreenStyle | WS_VISIBLE);
        SetWindowPos(viewWindow, HWND_TOP, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
                     SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    } else {
        fullscreenOn = 0;
        SetWindowLongPtrA(viewWindow, GWL_STYLE, windowStyle | WS_VISIBLE);
        if (hiddenMenu) SetMenu(viewWindow, hiddenMenu);
        hiddenMenu = nullptr;
        SetWindowPos(viewWindow, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPlacement(viewWindow, &normalPlace);
    }
    checkItems();
    updatePlacement();
    InvalidateRect(viewWindow, nullptr, FALSE);
}

void toggleFullscreen() {
    setFullscreen(!fullscreenOn);
    remembered.fullscreen = fullscreenOn;
    saveSettings();
}

// A zoom the reader chose: kept for the next run, and the window takes it
// now unless it is fullscreen, where the screen decides the scale.
void chooseZoom(int choice) {
    if (choice < fitZoomChoice || choice > maxMenuZoom) return;
    zoomChoice = choice;
    remembered.zoom = choice;
    saveSettings();
    checkItems();
    applyZoomHere();
}

// Ctrl+Plus and Ctrl+Minus step the zoom the window shows now, to the
// largest the monitor's work area holds at most.
void stepChosenZoom(int step) {
    int now = chosenScale() / dpiScale();
    RECT work = workAreaOf(MonitorFromWindow(viewWindow, MONITOR_DEFAULTTONEAREST));
    int fit = fitZoom(work.right - work.left, work.bottom - work.top, unitWidth * dpiScale(), unitHeight * dpiScale());
    int next = stepZoom(now < 1 ? 1 : now, step, fit);
    chooseZoom(next > maxMenuZoom ? maxMenuZoom : next);
}

// ---------------------------------------------------------------- MENU

struct ZoomItem {
    const char* text;  // null: a separator; else UTF-8, in the Menu words of win32_ui_words.cpp
    int command;
};

// The zoom items, at the top of the View menu before Skip and Auto's.
const ZoomItem zoomItems[] = {
    {"&1\u00D7", zoomFirst},
    {"&2\u00D7", zoomFirst + 1},
    {"&3\u00D7", zoomFirst + 2},
    {"&4\u00D7", zoomFirst + 3},
    {UI_TEXT("Menu", "&Fit\tCtrl+F"), zoomFit},
    {nullptr, 0},
    {UI_TEXT("Menu", "Zoom &In\tCtrl++"), zoomIn},
    {UI_TEXT("Menu", "Zoom &Out\tCtrl+-"), zoomOut},
    {UI_TEXT("Menu", "&Actual Size\tCtrl+0"), zoomActual},
    {nullptr, 0},
    {UI_TEXT("Menu", "F&ullscreen\tF11"), zoomFullscreen},
    {nullptr, 0},
};
static_assert(std::size(zoomItems) == 12, "four zooms, Fit, three steps, fullscreen and three separators");

void addZoomItems(HWND hwnd) {
    HMENU bar = GetMenu(hwnd);
    int count = bar ? GetMenuItemCount(bar) : 0;
    HMENU view = count > 0 ? GetSubMenu(bar, count - 1) : nullptr;  // Skip and Auto's View menu, added last
    if (!view) return;
    UINT at = 0;
    for (const ZoomItem& item : zoomItems) {
        if (item.text)
            InsertMenuW(view, at++, MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(item.command),
                        win32UiText("Menu", item.text).c_str());
        else InsertMenuW(view, at++, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    }
    viewMenu = view;
    checkItems();
}

int menuCommand(int id) {
    if (id >= zoomFirst && id < zoomFit) chooseZoom(id - zoomFirst + 1);
    else if (id == zoomFit) chooseZoom(fitZoomChoice);
    else if (id == zoomIn) stepChosenZoom(1);
    else if (id == zoomOut) stepChosenZoom(-1);
    else if (id == zoomActual) chooseZoom(1);
    else if (id == zoomFullscreen) toggleFullscreen();
    else return 0;
    return 1;
}

int isDown(int key) { return GetKeyState(key) < 0; }

// The view's own keys; 1 when key was one of them.
int viewKey(WPARAM key) {
    if (key == VK_F11) {
        toggleFullscreen();
        return 1;
    }
    if (key == VK_ESCAPE && fullscreenOn) {
        toggleFullscreen();
        escapeTaken = 1;
        return 1;
    }
    if (!isDown(VK_CONTROL) || isDown(VK_MENU)) return 0;
    switch (key) {
    case VK_OEM_PLUS:
    case VK_ADD: stepChosenZoom(1); return 1;
    case VK_OEM_MINUS:
    case VK_SUBTRACT: stepChosenZoom(-1); return 1;
    case '0':
    case VK_NUMPAD0: chooseZoom(1); return 1;
    case 'F': chooseZoom(fitZoomChoice); return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- MOUSE

// One press of key, down and up, through the window's whole procedure, as
// the keyboard sends it.
void pressKey(HWND hwnd, WPARAM key) {
    SendMessageA(hwnd, WM_KEYDOWN, key, keyDownFlags);
    if (IsWindow(hwnd)) SendMessageA(hwnd, WM_KEYUP, key, keyUpFlags);
}

void wheelTurned(HWND hwnd, int delta) {
    int notches = wheelNotches(wheelRemainder, delta);
    for (; notches > 0 && IsWindow(hwnd); --notches) {
        if (win32WheelUpTaken && win32WheelUpTaken()) {
            wheelRemainder = 0;  // the rest of this turn is the history's
            return;
        }
        pressKey(hwnd, VK_UP);
    }
    for (; notches < 0 && IsWindow(hwnd); ++notches) pressKey(hwnd, VK_DOWN);
}

// ---------------------------------------------------------------- PAINT

void fillBlack(HDC dc, int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return;
    RECT r = {left, top, right, bottom};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

}  // namespace

// ---------------------------------------------------------------- DRIVER


Win32ViewSettings win32LoadViewSettings() {
    Win32ViewSettings v = {1, 0, 0, 0, 0, 0, 1};
    v.zoom = readInt(viewSection, "zoom", 1, fitZoomChoice, maxMenuZoom);
    v.fullscreen = readInt(viewSection, "fullscreen", 0, 0, 1);
    v.classicWindow = readInt(viewSection, "classicWindow", 0, 0, 1);
    v.resume = readInt(viewSection, "resume", 1, 0, 1);
    const int farAway = 1 << 20;
    int x = readInt(windowSection, "x", farAway, -farAway + 1, farAway - 1);
    int y = readInt(windowSection, "y", farAway, -farAway + 1, farAway - 1);
    if (x != farAway && y != farAway) {
        v.havePosition = 1;
        v.x = x;
        v.y = y;
    }
    return v;
}

void win32UseReaderView(const Win32ViewSettings& kept) {
    readerView = 1;
    remembered = kept;
    zoomChoice = kept.zoom >= fitZoomChoice && kept.zoom <= maxMenuZoom ? kept.zoom : 1;
    startFullscreen = kept.fullscreen ? 1 : 0;
    findDpiCalls();
}

int win32ViewOn() { return readerView; }

void win32ViewSetTitle(const std::string& utf8) {
    if (!viewWindow) return;
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    if (n <= 0) return;
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], n);
    SetWindowTextW(viewWindow, wide.c_str());
}

int win32ViewScale() { return readerView ? placement.scale : 1; }

int win32ViewZoomChoice() { return zoomChoice; }

void win32ViewChooseZoom(int choice) {
    if (readerView) chooseZoom(choice);
}

Win32ViewSettings win32ViewKept() { return remembered; }

void win32ViewKeepForm(int classicWindow, int resume) {
    remembered.classicWindow = classicWindow ? 1 : 0;
    remembered.resume = resume ? 1 : 0;
    writeInt(viewSection, "classicWindow", remembered.classicWindow);
    writeInt(viewSection, "resume", remembered.resume);
}

int win32ViewZoom() {
    int zoom = readerView ? placement.scale / dpiScale() : 1;
    return zoom > 1 ? zoom : 1;
}

void win32ViewWindowMade(HWND hwnd) {
    if (!readerView) return;
    viewWindow = hwnd;
    windowDpi = dpiOf(hwnd);
    addZoomItems(hwnd);
}

int win32ViewMoveWindow(HWND hwnd, int, int, int width, int height) {
    if (!readerView || hwnd != viewWindow) return 0;
    // The story's display area is the page; the frame and the menu go around it.
    unitWidth = width > 1 ? width : 1;
    unitHeight = height > 1 ? height : 1;
    if (!placedOnce) {
        placeFirst();
        placedOnce = 1;
    } else {
        applyZoomHere();
    }
    return 1;
}

void win32ViewShown() {
    if (!readerView || !startFullscreen) return;
    startFullscreen = 0;
    setFullscreen(1);
}

int win32ViewPaint(HDC dc, HDC source, int width, int height) {
    if (!readerView || unitWidth <= 0) return 0;
    RECT client = {0, 0, 0, 0};
    GetClientRect(viewWindow, &client);
    const ViewPlacement& p = placement;
    int w = unitWidth < width ? unitWidth : width, h = unitHeight < height ? unitHeight : height;
    int right = p.left + p.scale * w, bottom = p.top + p.scale * h;
    fillBlack(dc, 0, 0, client.right, p.top);
    fillBlack(dc, 0, bottom, client.right, client.bottom);
    fillBlack(dc, 0, p.top, p.left, bottom);
    fillBlack(dc, right, p.top, client.right, bottom);
    // Whole multiples with COLORONCOLOR: every source pixel an exact block.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, p.left, p.top, p.scale * w, p.scale * h, source, 0, 0, w, h, SRCCOPY);
    return 1;
}

int win32ViewDialogPlace(int& x, int& y, int& width, int& height) {
    if (!readerView || !viewWindow) return 0;
    POINT origin = {placement.left, placement.top};
    ClientToScreen(viewWindow, &origin);
    const int s = placement.scale;
    x = origin.x + s * x;
    y = origin.y + s * y;
    width *= s;
    height *= s;
    return 1;
}

int win32ViewMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (!readerView || hwnd != viewWindow) return 0;
    *result = 0;
    switch (message) {
    case WM_COMMAND: return lParam == 0 && HIWORD(wParam) == 0 && menuCommand(LOWORD(wParam));
    case WM_KEYDOWN: return viewKey(wParam);
    case WM_KEYUP:
        if (wParam == VK_ESCAPE && escapeTaken) {
            escapeTaken = 0;
            return 1;
        }
        if (wParam == VK_F11) return 1;
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+Enter, as Windows programs toggle fullscreen.
        if (wParam == VK_RETURN) {
            if (!(lParam & (1 << 30))) toggleFullscreen();
            return 1;
        }
        return 0;
    case WM_SYSCHAR: return wParam == VK_RETURN;  // no beep for Alt+Enter
    case WM_SYSKEYUP:
        // F10 in fullscreen: the menu comes back while the reader uses it,
        // and the system opens it as F10 always does.
        if (wParam == VK_F10 && fullscreenOn && hiddenMenu && !menuCalledBack) {
            SetMenu(hwnd, hiddenMenu);
            menuCalledBack = 1;
            updatePlacement();
        }
        return 0;
    case WM_EXITMENULOOP:
        if (menuCalledBack && fullscreenOn) SetMenu(hwnd, nullptr);
        menuCalledBack = 0;
        updatePlacement();
        return 0;
    case WM_LBUTTONDOWN: pressKey(hwnd, VK_DOWN); return 1;
    case WM_RBUTTONDOWN: pressKey(hwnd, VK_SPACE); return 1;
    case WM_MOUSEWHEEL: wheelTurned(hwnd, GET_WHEEL_DELTA_WPARAM(wParam)); return 1;
    case WM_ERASEBKGND: *result = 1; return 1;  // the paint covers the whole client area
    case WM_SIZE:
        updatePlacement();
        return 0;
    case WM_EXITSIZEMOVE:
    case WM_MOVE:
        noteNormalPlace();
        return 0;
    case WM_DPICHANGED: {
        // The window went to a monitor of another scale: the page is zoomed
        // again there, where the system suggests.
        windowDpi = HIWORD(wParam) > 0 ? HIWORD(wParam) : standardDpi;
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        if (fullscreenOn) {
            RECT screen = monitorAreaOf(hwnd);
            SetWindowPos(hwnd, nullptr, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        } else if (suggested) {
            applyZoom(suggested->left, suggested->top);
        }
        updatePlacement();
        return 1;
    }
    case WM_DESTROY:
        noteNormalPlace();
        saveSettings();
        viewWindow = nullptr;
        viewMenu = nullptr;
        if (hiddenMenu && GetMenu(hwnd) != hiddenMenu) DestroyMenu(hiddenMenu);  // a menu off the window does not go with it
        hiddenMenu = nullptr;
        return 0;
    }
    return 0;
}
