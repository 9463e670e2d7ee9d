// win32_share.h -- View > Share Text in the Windows program: the menu's two
// items, the WebSocket server on 127.0.0.1 (WinSock, the protocol of
// platform/websocket_protocol.h) and the choices kept in settings.ini; the
// decisions are the front end's (text_share.h).
#pragma once

#include <windows.h>

#include <string>

#include "platform/share_hooks.h"

extern ShareHooks win32ShareHooks;  // all null: the items do nothing
// The items' commands, after the reader's menu's (40301 on).
const int win32ShareSocketCommand = 40401;
const int win32ShareClipboardCommand = 40402;

struct Win32ShareSettings {
    int socket;     // View > Share Text > WebSocket: 0 or 1
    int clipboard;  // View > Share Text > Clipboard: 0 or 1
};
// [view] shareSocket and shareClipboard of settings.ini, as the menu wrote them; 0 where there are none.
Win32ShareSettings win32LoadShareSettings();

// Appends View > Share Text to the View menu (after win32AddViewMenu).
void win32AddShareMenu(HWND window);
// The window's messages: 1 when it was one of the items' commands.
int win32ShareMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The server on 127.0.0.1:port only, its sockets' events arriving as
// messages of a window of its own; 0 with the system's reason when it
// cannot listen. Closing lets every client go.
int win32OpenTextSocket(int port, std::string& reason);
void win32CloseTextSocket();
// One text message to every client connected now.
void win32SendText(const std::string& utf8);
// A problem of sharing, in a message box.
void win32TellSharing(const std::string& message);
