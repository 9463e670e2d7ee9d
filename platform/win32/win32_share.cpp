// win32_share.cpp -- View > Share Text in the Windows window: its menu
// items and settings, and the WebSocket server: a listening socket on
// 127.0.0.1 and a few clients, each socket's events posted by WinSock to a
// message-only window of this file, the bytes handed to the protocol
// (websocket_protocol.h), which decides what is sent.
//
// Sections: SERVER, MENU.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/win32/win32_share.h"

#include <iterator>

#include "platform/ui_text.h"
#include "platform/websocket_protocol.h"
#include "platform/win32/win32_driver.h"

ShareHooks win32ShareHooks;

namespace {

// ---------------------------------------------------------------- SERVER

const int maxClients = 8;  // a reader's page or two, with room; more are refused
const UINT socketMessage = WM_APP + 1;  // wParam the socket, lParam WSAGETSELECTEVENT and WSAGETSELECTERROR
const char windowClass[] = "tvaro text socket";
const int receiveBytes = 4096;

struct Client {
    SOCKET socket;  // INVALID_SOCKET: a free slot
    WsConnection connection;
};

int winsockStarted;
HWND eventWindow;  // message-only: receives the sockets' events
SOCKET listener = INVALID_SOCKET;
Client clients[maxClients];

Client* clientOf(SOCKET s) {
    for (Client& c : clients)
        if (c.socket != INVALID_SOCKET && c.socket == s) return &c;
    return nullptr;
}

void dropClient(Client& c) {
    closesocket(c.socket);
    c.socket = INVALID_SOCKET;
    c.connection = wsStart();
}

// Sends what the connection has for the client, as far as the socket takes
// it now; the rest goes when FD_WRITE says there is room.
void flush(Client& c) {
    while (!c.connection.out.empty()) {
        int chunk = c.connection.out.size() > (1u << 16) ? (1 << 16) : static_cast<int>(c.connection.out.size());
        int sent = send(c.socket, c.connection.out.data(), chunk, 0);
        if (sent == SOCKET_ERROR) {
            if (WSAGetLastError() != WSAEWOULDBLOCK) return dropClient(c);
            break;
        }
        wsSent(c.connection, static_cast<size_t>(sent));
    }
    if (wsFinished(c.connection)) dropClient(c);
}

void accepted() {
    SOCKET s = accept(listener, nullptr, nullptr);
    if (s == INVALID_SOCKET) return;
    for (Client& c : clients) {
        if (c.socket != INVALID_SOCKET) continue;
        c.socket = s;
        c.connection = wsStart();
        if (WSAAsyncSelect(s, eventWindow, socketMessage, FD_READ | FD_WRITE | FD_CLOSE) != 0) dropClient(c);
        return;
    }
    closesocket(s);  // no room
}

void readable(Client& c) {
    char bytes[receiveBytes];
    int got = recv(c.socket, bytes, sizeof bytes, 0);
    if (got == 0 || (got == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK)) return dropClient(c);
    if (got > 0) wsReceive(c.connection, bytes, static_cast<size_t>(got));
    flush(c);
}

LRESULT CALLBACK eventProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != socketMessage) return DefWindowProcA(hwnd, message, wParam, lParam);
    SOCKET s = static_cast<SOCKET>(wParam);
    int event = WSAGETSELECTEVENT(lParam);
    if (s == listener && listener != INVALID_SOCKET) {
        if (event == FD_ACCEPT) accepted();
        return 0;
    }
    Client* c = clientOf(s);
    if (!c) return 0;  // a socket already let go
    if (event == FD_READ) readable(*c);
    else if (event == FD_WRITE) flush(*c);
    else if (event == FD_CLOSE) dropClient(*c);
    return 0;
}

int makeEventWindow() {
    if (eventWindow) return 1;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = eventProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = windowClass;
    RegisterClassA(&wc);  // already registered by an earlier open: the same class
    eventWindow = CreateWindowExA(0, windowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    return eventWindow != nullptr;
}

std::string reasonOf(int error) {
    if (error == WSAEADDRINUSE) return "the port is in use";
    if (error == WSAEACCES) return "the port may not be used";
    return win32SystemReason(static_cast<DWORD>(error));
}

// ---------------------------------------------------------------- MENU

const char shareMenuText[] = "Share &Text";
const char socketItem[] = "&WebSocket";
const char clipboardItem[] = "&Clipboard";
const char viewMenuText[] = "View";
const char viewSection[] = "view";  // as desktop.ini has them on Linux
const char socketKey[] = "shareSocket";
const char clipboardKey[] = "shareClipboard";

HWND shareWindow;  // the window the menu was added to
HMENU shareMenu;
Win32ShareSettings kept;

void showChecks() {
    if (!shareMenu) return;
    int socketOn = win32ShareHooks.socketOn && win32ShareHooks.socketOn();
    int clipboardOn = win32ShareHooks.clipboardOn && win32ShareHooks.clipboardOn();
    CheckMenuItem(shareMenu, win32ShareSocketCommand, MF_BYCOMMAND | (socketOn ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(shareMenu, win32ShareClipboardCommand, MF_BYCOMMAND | (clipboardOn ? MF_CHECKED : MF_UNCHECKED));
}

void saveSettings() {
    std::string copy;
    int replaceable = 0;
    if (!win32OpenSettingsCopy(copy, replaceable)) return;
    WritePrivateProfileStringA(viewSection, socketKey, kept.socket ? "1" : "0", copy.c_str());
    WritePrivateProfileStringA(viewSection, clipboardKey, kept.clipboard ? "1" : "0", copy.c_str());
    if (replaceable) win32KeepSettingsCopy(copy);
    DeleteFileA(copy.c_str());
}

// The View menu: the menu bar's popup of that name.
HMENU viewMenuOf(HMENU bar) {
    for (int i = GetMenuItemCount(bar) - 1; i >= 0; --i) {
        wchar_t text[32] = L"";
        GetMenuStringW(bar, static_cast<UINT>(i), text, static_cast<int>(std::size(text)), MF_BYPOSITION);
        if (win32UiText("Menu", viewMenuText) == text) return GetSubMenu(bar, i);
    }
    return nullptr;
}

}  // namespace

int win32OpenTextSocket(int port, std::string& reason) {
    win32CloseTextSocket();
    WSADATA data;
    if (!winsockStarted && WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        reason = "WinSock cannot start";
        return 0;
    }
    winsockStarted = 1;
    if (!makeEventWindow()) {
        reason = win32SystemReason(GetLastError());
        return 0;
    }
    for (Client& c : clients) c.socket = INVALID_SOCKET;
    listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET) {
        reason = reasonOf(WSAGetLastError());
        return 0;
    }
    // No other program may take the port over while the player listens on it.
    BOOL exclusive = TRUE;
    setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    // The loopback address only: no other machine reaches the reader's text.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, SOMAXCONN) != 0 ||
        WSAAsyncSelect(listener, eventWindow, socketMessage, FD_ACCEPT) != 0) {
        reason = reasonOf(WSAGetLastError());
        closesocket(listener);
        listener = INVALID_SOCKET;
        return 0;
    }
    return 1;
}

void win32CloseTextSocket() {
    if (listener == INVALID_SOCKET) return;
    for (Client& c : clients)
        if (c.socket != INVALID_SOCKET) {
            wsSendClose(c.connection, wsNormalClosure);
            flush(c);
            if (c.socket != INVALID_SOCKET) dropClient(c);
        }
    closesocket(listener);
    listener = INVALID_SOCKET;
}

void win32SendText(const std::string& utf8) {
    for (Client& c : clients) {
        if (c.socket == INVALID_SOCKET) continue;
        wsSendText(c.connection, utf8);
        flush(c);
    }
}

void win32TellSharing(const std::string& message) { platMessageBox(message.c_str(), uiText("Dialog", "Share Text")); }

Win32ShareSettings win32LoadShareSettings() {
    Win32ShareSettings s = {0, 0};
    std::string copy;
    int replaceable = 0;
    if (!win32OpenSettingsCopy(copy, replaceable)) return s;
    char value[8] = "";
    GetPrivateProfileStringA(viewSection, socketKey, "", value, sizeof value, copy.c_str());
    s.socket = value[0] == '1' && value[1] == '\0';
    GetPrivateProfileStringA(viewSection, clipboardKey, "", value, sizeof value, copy.c_str());
    s.clipboard = value[0] == '1' && value[1] == '\0';
    DeleteFileA(copy.c_str());
    kept = s;
    return s;
}

void win32AddShareMenu(HWND window) {
    HMENU bar = GetMenu(window);
    HMENU view = bar ? viewMenuOf(bar) : nullptr;
    HMENU share = view ? CreatePopupMenu() : nullptr;
    if (!share) return;
    AppendMenuW(share, MF_STRING, win32ShareSocketCommand, win32UiText("Menu", socketItem).c_str());
    AppendMenuW(share, MF_STRING, win32ShareClipboardCommand, win32UiText("Menu", clipboardItem).c_str());
    AppendMenuW(view, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(view, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(share), win32UiText("Menu", shareMenuText).c_str());
    shareWindow = window;
    shareMenu = share;
    showChecks();
}

int win32ShareMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd != shareWindow) return 0;
    if (message == WM_DESTROY) {
        shareWindow = nullptr;
        shareMenu = nullptr;  // the menu bar takes its menus with it
        return 0;
    }
    if (message != WM_COMMAND || lParam != 0) return 0;
    int id = LOWORD(wParam);
    if (id != win32ShareSocketCommand && id != win32ShareClipboardCommand) return 0;
    // A window without hooks (a scripted run's) changes nothing of the reader's.
    if (!win32ShareHooks.bySocket || !win32ShareHooks.byClipboard) return 1;
    if (id == win32ShareSocketCommand) {
        int on = !(win32ShareHooks.socketOn && win32ShareHooks.socketOn());
        kept.socket = win32ShareHooks.bySocket(on);
    } else {
        int on = !(win32ShareHooks.clipboardOn && win32ShareHooks.clipboardOn());
        win32ShareHooks.byClipboard(on);
        kept.clipboard = on;
    }
    showChecks();
    saveSettings();
    return 1;
}
