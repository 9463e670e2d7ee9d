// win32_window.cpp -- surfaces, fonts and text, the main window, painting, the timer and message boxes over Win32.
//
// The engine's window procedure is reached through one system window
// procedure that turns the messages the engine knows into its own and
// leaves every other one to the system's default handling.
//
// Sections: STATE, SURFACES, TEXT, WINDOW, PAINTING, TIMER, MESSAGES.
#include <cstring>
#include <iterator>

#include "platform/text_watch.h"
#include "platform/win32/win32_driver.h"
#include "platform/win32/win32_share.h"
#include "resources/dialogs.h"
#include "resources/names.h"

// ---------------------------------------------------------------- STATE

HINSTANCE appInstance;
int appShowCommand = SW_SHOWDEFAULT;
HostWindow win32MainWindow;
int win32QuitReceived;
int (*win32LoopIdle)();
void (*win32DialogIdle)(HostDialog);
void (*win32MessageShown)(const char*, const char*);
int win32DismissMessages;
int win32ScriptedTicks;
TextWatch textWatch;

namespace {

const char dialogClassName[] = "#32770";  // the class of message boxes and dialogs

HostWindowRec mainWindowRec;  // the one main window
int classRegistered;
int paintBegun;               // the engine's paint handler began painting
int ticksGranted;             // scripted ticks still to let through
HHOOK dismissHook;
int messageShowing;           // a message box is on its way up

struct MessagePair {
    UINT system;
    int host;
};

const MessagePair messageTable[] = {
    {WM_CREATE, msgCreate},
    {WM_DESTROY, msgDestroy},
    {WM_CLOSE, msgClose},
    {WM_PAINT, msgPaint},
    {WM_COMMAND, msgCommand},
    {WM_TIMER, msgTimer},
    {WM_KEYDOWN, msgKeyDown},
    {WM_KEYUP, msgKeyUp},
    {WM_INITDIALOG, msgInitDialog},
};
static_assert(std::size(messageTable) == msgInitDialog, "one row per HostMessage");

int hostMessage(UINT message) {
    for (const MessagePair& p : messageTable)
        if (p.system == message) return p.host;
    return 0;
}

UINT systemMessage(int message) {
    for (const MessagePair& p : messageTable)
        if (p.host == message) return p.system;
    return WM_NULL;
}

int usable(HostWindow window) { return window && window->hwnd && !window->destroyed; }

void noteOuter(HostWindow window) {
    RECT r;
    if (usable(window) && GetWindowRect(window->hwnd, &r)) window->lastOuter = {r.left, r.top, r.right, r.bottom};
}

LRESULT CALLBACK mainWindowAdapter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HostWindow window = &mainWindowRec;
    if (!window->hwnd) window->hwnd = hwnd;  // the first message of the window being made
    if (window->hwnd != hwnd || window->destroyed) return DefWindowProcA(hwnd, message, wParam, lParam);
    // Skip and Auto see the reader's keys first; their own timer and menu
    // items go no further (the engine takes any timer for its blink).
    if (win32PaceMessage(hwnd, message, wParam, lParam)) return 0;
    if (win32ShareMessage(hwnd, message, wParam, lParam)) return 0;
    LRESULT viewResult = 0;
    if (win32ViewMessage(hwnd, message, wParam, lParam, &viewResult)) return viewResult;
    if (win32ReaderMenuMessage(hwnd, message, wParam, lParam)) return 0;
    switch (message) {
    case WM_ENTERIDLE:
        if (win32DialogIdle && wParam == MSGF_DIALOGBOX && win32OpenDialog &&
            win32OpenDialog->hwnd == reinterpret_cast<HWND>(lParam)) {
            win32DialogIdle(win32OpenDialog);
            return 0;
        }
        break;
    case WM_TIMER:
        if (win32ScriptedTicks) {
            if (ticksGranted == 0) return 0;
            --ticksGranted;
        }
        break;
    case WM_CREATE:
        noteOuter(window);
        win32AddEditMenu(hwnd);  // the menu bar is whole before start-up runs in this message
        win32AddViewMenu(hwnd);
        win32AddShareMenu(hwnd);
        win32AddClassicWindowItem(hwnd);
        win32ViewWindowMade(hwnd);
        win32ReaderMenuMade(hwnd);
        break;
    case WM_COMMAND:
        // The engine has nothing to do with About: the system's dialog shows it.
        if (LOWORD(wParam) == menuAbout && lParam == 0) {
            win32ShowAbout(hwnd);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        window->destroyed = 1;
        break;
    }
    int host = hostMessage(message);
    if (!host || !window->proc) return DefWindowProcA(hwnd, message, wParam, lParam);
    paintBegun = 0;
    long result = window->proc(window, host, wParam, lParam);
    // A paint handler that drew nothing still leaves the window valid, or
    // the system would ask again at once.
    if (message == WM_PAINT && !paintBegun && !window->destroyed) ValidateRect(hwnd, nullptr);
    if (message == WM_DESTROY) window->destroyed = 1;
    return result;
}

int registerWindowClass() {
    if (classRegistered) return 1;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = 0;
    wc.lpfnWndProc = mainWindowAdapter;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = appInstance;
    // The program's own icon, at the sizes the frame and the task bar ask for.
    wc.hIcon = LoadIconA(appInstance, MAKEINTRESOURCEA(programIconId));
    if (!wc.hIcon) wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wc.hIconSm = static_cast<HICON>(LoadImageA(appInstance, MAKEINTRESOURCEA(programIconId), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = menuName;
    wc.lpszClassName = windowClassName;
    classRegistered = RegisterClassExA(&wc) != 0;
    return classRegistered;
}

LRESULT CALLBACK dismissMessageBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && messageShowing) {
        HWND box = reinterpret_cast<HWND>(wParam);
        char className[16] = "";
        GetClassNameA(box, className, sizeof className);
        if (std::strcmp(className, dialogClassName) == 0) {
            messageShowing = 0;
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(dismissHook, code, wParam, lParam);
}

}  // namespace

// ---------------------------------------------------------------- SURFACES

HostBitmap platCreateBitmap(int width, int height, uint8_t** bits) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: bottom-up rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    DWORD error = GetLastError();
    if (screen) ReleaseDC(nullptr, screen);
    if (!bitmap || !memory) {
        SetLastError(error);  // for the message start-up shows
        return nullptr;
    }
    *bits = static_cast<uint8_t*>(memory);
    return new HostBitmapRec{bitmap};
}

HostContext platCreateContext() {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    DWORD error = GetLastError();
    if (screen) ReleaseDC(nullptr, screen);
    if (!dc) {
        SetLastError(error);
        return nullptr;
    }
    // Glyphs alone, black: the white surface stays as it is around them.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    return new HostContextRec{dc, nullptr};
}

void platSelectBitmap(HostContext context, HostBitmap bitmap) {
    if (context && bitmap) SelectObject(context->dc, bitmap->bitmap);
}

// ---------------------------------------------------------------- TEXT

static_assert(sizeof(LOGFONTA) == sizeof(LogFont), "LogFont keeps the system's layout");

void platSystemFont(LogFont* out) {
    LOGFONTA f = {};
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof f, &f);
    *out = LogFont{};
    out->height = f.lfHeight;
    out->width = f.lfWidth;
    out->escapement = f.lfEscapement;
    out->orientation = f.lfOrientation;
    out->weight = f.lfWeight;
    out->italic = f.lfItalic;
    out->underline = f.lfUnderline;
    out->strikeOut = f.lfStrikeOut;
    out->charSet = f.lfCharSet;
    out->outPrecision = f.lfOutPrecision;
    out->clipPrecision = f.lfClipPrecision;
    out->quality = f.lfQuality;
    out->pitchAndFamily = f.lfPitchAndFamily;
    std::memcpy(out->faceName, f.lfFaceName, faceNameBytes);
    out->faceName[faceNameBytes - 1] = '\0';
}

HFONT win32MessageFont(int pixels) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    LOGFONTW f = {};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) f = metrics.lfMessageFont;
    f.lfHeight = -pixels;
    f.lfWidth = 0;
    return CreateFontIndirectW(&f);
}

// GDI's fonts need nothing started first.
void platPrepareText() {}

HostFont platCreateFont(const LogFont* description) {
    LOGFONTA f = {};
    f.lfHeight = description->height;
    f.lfWidth = description->width;
    f.lfEscapement = description->escapement;
    f.lfOrientation = description->orientation;
    f.lfWeight = description->weight;
    f.lfItalic = description->italic;
    f.lfUnderline = description->underline;
    f.lfStrikeOut = description->strikeOut;
    f.lfCharSet = description->charSet;
    f.lfOutPrecision = description->outPrecision;
    f.lfClipPrecision = description->clipPrecision;
    // Text pixels are found by being black: glyphs are drawn without
    // smoothing, whatever the system's font smoothing would make of the
    // qualities that leave it to the system.
    f.lfQuality = description->quality <= PROOF_QUALITY ? NONANTIALIASED_QUALITY : description->quality;
    f.lfPitchAndFamily = description->pitchAndFamily;
    std::memcpy(f.lfFaceName, description->faceName, faceNameBytes);
    f.lfFaceName[faceNameBytes - 1] = '\0';
    HFONT font = CreateFontIndirectA(&f);
    return font ? new HostFontRec{font} : nullptr;
}

HostFont platSelectFont(HostContext context, HostFont font) {
    if (!context || !font) return nullptr;
    SelectObject(context->dc, font->font);
    HostFont old = context->font;
    context->font = font;
    return old;
}

void platDeleteFont(HostFont font) {
    if (!font) return;
    DeleteObject(font->font);
    delete font;
}

// The text is code page 932; the A form converts it by the code page of the
// selected font's character set.
int platDrawText(HostContext context, const char* text, const Rect* rect, int flags) {
    RECT r = {rect->left, rect->top, rect->right, rect->bottom};
    UINT format = 0;
    if (flags & textWordBreak) format |= DT_WORDBREAK;
    if (flags & textCenter) format |= DT_CENTER;
    if (flags & textMeasureOnly) format |= DT_CALCRECT;
    if (textWatch.textDrawn && !(flags & textMeasureOnly)) textWatch.textDrawn(context, text);
    int height = DrawTextA(context->dc, text, -1, &r, format);
    // The engine reads the pixels next: whatever the system still holds
    // back of the drawing lands in the section first.
    GdiFlush();
    return height;
}

// ---------------------------------------------------------------- WINDOW

HostWindow platCreateMainWindow(WindowProc proc) {
    if (!registerWindowClass()) return nullptr;
    mainWindowRec = HostWindowRec{nullptr, proc, 0, {0, 0, 0, 0}};
    win32MainWindow = &mainWindowRec;
    // Start-up runs inside this call (WM_CREATE); when it closes the window
    // there the call yields no window, but the record says what happened.
    HWND hwnd = CreateWindowExA(0, windowClassName, windowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, appInstance, nullptr);
    if (!hwnd && !mainWindowRec.hwnd) return nullptr;
    return &mainWindowRec;
}

void platShowWindow(HostWindow window) {
    if (!usable(window)) return;
    ShowWindow(window->hwnd, appShowCommand);
    UpdateWindow(window->hwnd);
    win32ViewShown();
}

long platSendMessage(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    if (!usable(window)) return 0;
    return static_cast<long>(SendMessageA(window->hwnd, systemMessage(message), wParam, lParam));
}

long platDefaultWindowProc(HostWindow window, int message, uintptr_t wParam, intptr_t lParam) {
    if (!usable(window)) return 0;
    return static_cast<long>(DefWindowProcA(window->hwnd, systemMessage(message), wParam, lParam));
}

void platPostQuit(int code) { PostQuitMessage(code); }

int platRunMessageLoop() {
    MSG msg;
    for (;;) {
        if (win32LoopIdle) {
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (!win32LoopIdle()) return 0;
                continue;
            }
        } else {
            BOOL got = GetMessageA(&msg, nullptr, 0, 0);
            if (got == -1) return 0;
            if (got == 0) break;
        }
        if (msg.message == WM_QUIT) break;
        if (win32TranslateEditKeys(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    win32QuitReceived = 1;
    return static_cast<int>(msg.wParam);
}

Rect platWindowRect(HostWindow window) {
    if (!window) return Rect{0, 0, 0, 0};
    noteOuter(window);
    return window->lastOuter;
}

void platMoveWindow(HostWindow window, int x, int y, int width, int height) {
    if (!usable(window)) return;
    if (!win32ViewMoveWindow(window->hwnd, x, y, width, height)) MoveWindow(window->hwnd, x, y, width, height, TRUE);
    noteOuter(window);
}

void platSetForeground(HostWindow window) {
    if (usable(window)) SetForegroundWindow(window->hwnd);
}

// ---------------------------------------------------------------- PAINTING

void platInvalidate(HostWindow window, const Rect* rect) {
    if (!usable(window)) return;
    if (!rect) {
        InvalidateRect(window->hwnd, nullptr, FALSE);
        return;
    }
    RECT r = {rect->left, rect->top, rect->right, rect->bottom};
    InvalidateRect(window->hwnd, &r, FALSE);
}

void platPaint(HostWindow window, HostContext context, int width, int height) {
    if (!usable(window) || !context) return;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window->hwnd, &ps);
    paintBegun = 1;
    if (dc && !win32ViewPaint(dc, context->dc, width, height)) BitBlt(dc, 0, 0, width, height, context->dc, 0, 0, SRCCOPY);
    EndPaint(window->hwnd, &ps);
}

// ---------------------------------------------------------------- TIMER

void platSetTimer(HostWindow window, int id, int periodMs) {
    if (usable(window)) SetTimer(window->hwnd, static_cast<UINT_PTR>(id), static_cast<UINT>(periodMs), nullptr);
}

void platKillTimer(HostWindow window, int id) {
    if (usable(window)) KillTimer(window->hwnd, static_cast<UINT_PTR>(id));
    if (textWatch.timerKilled) textWatch.timerKilled(id);
}

void win32GrantTick() { ++ticksGranted; }

// ---------------------------------------------------------------- MESSAGES

void platMessageBox(const char* text, const char* caption) {
    ++win32DialogsShown;
    if (win32MessageShown) win32MessageShown(text, caption);
    if (win32DismissMessages) {
        if (!dismissHook) dismissHook = SetWindowsHookExA(WH_CBT, dismissMessageBox, nullptr, GetCurrentThreadId());
        messageShowing = 1;
    }
    win32ViewMessageComing();
    // A box of the program's own in Japanese says it in UTF-8; the engine's
    // captions and messages are host text, as stored stories expect them.
    if (win32IsOwnJapanese(caption)) MessageBoxW(nullptr, win32OwnText(text).c_str(), win32OwnText(caption).c_str(), MB_OK);
    else MessageBoxA(nullptr, text, caption, MB_OK);
    win32ViewMessageGone();
    messageShowing = 0;
}

void platBeep() { MessageBeep(MB_ICONINFORMATION); }

int platLastError() { return static_cast<int>(GetLastError()); }
