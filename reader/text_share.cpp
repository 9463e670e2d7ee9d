// text_share.cpp -- each new block of the live page to the WebSocket's
// clients and the clipboard, as the reader chose.
#include "reader/text_share.h"

#include "reader/block_shown.h"
#include "reader/reading_pace.h"
#include "platform/ui_text.h"

#include <cstdio>

// Passes blocks from the listener that startTextShare registers to the function pointers here,
// each checked for null before its call. The socket's choice and its real state are kept apart:
// sending and closing go by listening, not by socketOn.
TextShareHost textShareHost;
TextShare textShare = {0, 0, defaultTextSocketPort, 0};

namespace {

void shareBlock(const std::string& utf8) {
    // Asked for each block, so sharing resumes with the first block after skip ends; those passed
    // over are not kept.
    if (paceMode() == paceSkip) return;
    if (textShare.listening && textShareHost.sendToSocket) textShareHost.sendToSocket(utf8);
    if (textShare.clipboardOn && textShareHost.putOnClipboard) textShareHost.putOnClipboard(utf8);
}

// Leaves socketOn alone, which is how the choice outlives stopTextShare. A second call does
// nothing.
void closeSocket() {
    if (textShare.listening && textShareHost.closeSocket) textShareHost.closeSocket();
    textShare.listening = 0;
}

}  // namespace

void startTextShare(int socketOn, int clipboardOn, int port) {
    // A port out of range, such as the 0 textSocketPort returns for bad text, becomes the default.
    textShare = {0, clipboardOn ? 1 : 0, port >= 1 && port <= maxTextSocketPort ? port : defaultTextSocketPort, 0};
    listenToBlocksShown(shareBlock);
    shareTextBySocket(socketOn);
}

void stopTextShare() {
    closeSocket();
    stopListeningToBlocksShown(shareBlock);
}

int shareTextBySocket(int on) {
    textShare.socketOn = on ? 1 : 0;
    if (!on) {
        closeSocket();
        return 0;
    }
    if (textShare.listening) return 1;
    // Stands as the reason when the driver has no openSocket.
    std::string reason = uiText("Message", "no server on this system");
    if (textShareHost.openSocket && textShareHost.openSocket(textShare.port, reason)) {
        textShare.listening = 1;
        return 1;
    }
    textShare.socketOn = 0;
    if (textShareHost.tell) {
        const char* format =
            uiText("Message", "The page's text cannot be shared on 127.0.0.1:%d (%s); reading goes on without it.");
        // The first call only measures; the second may write size() + 1 bytes, its NUL landing on
        // the string's own terminator.
        int n = std::snprintf(nullptr, 0, format, textShare.port, reason.c_str());
        std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
        if (n > 0) std::snprintf(&text[0], text.size() + 1, format, textShare.port, reason.c_str());
        textShareHost.tell(text);
    }
    return 0;
}

void shareTextByClipboard(int on) { textShare.clipboardOn = on ? 1 : 0; }

int textSocketPort(const char* text) {
    if (!text || !*text) return 0;
    long port = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        port = port * 10 + (*p - '0');
        // Checked at each digit, so port is at most 65535 before the next multiplication and a
        // long row of digits cannot overflow it.
        if (port > maxTextSocketPort) return 0;
    }
    return port >= 1 ? static_cast<int>(port) : 0;
}
