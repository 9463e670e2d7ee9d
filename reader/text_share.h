// text_share.h -- the page's text passed on as the reader sees it, the way a
// learner's tools take it: each new block of the live page as one UTF-8
// message to the clients of a WebSocket on 127.0.0.1, or onto the
// clipboard, or both (View > Share Text). Driver-independent: the driver
// gives it a server and the clipboard through TextShareHost and turns the
// menu's items into the calls below. The engine's reading never calls it;
// it hears the blocks shown (block_shown.h).
//
// Skip sends nothing: it passes pages the reader does not stop to read, and
// a dictionary page would scroll them past faster than they could be
// looked at. The backlog's pages were sent when they were first read.
#pragma once

#include <string>

const int defaultTextSocketPort = 6677;  // where the learners' pages look for text by default
const int maxTextSocketPort = 65535;

struct TextShareHost {
    // Starts listening on 127.0.0.1:port only; 0 when it cannot, reason
    // filled (the port in use, most often).
    int (*openSocket)(int port, std::string& reason);
    void (*closeSocket)();
    void (*sendToSocket)(const std::string& utf8);    // one text message to every client connected now
    void (*putOnClipboard)(const std::string& utf8);  // in place of what it held
    void (*tell)(const std::string& message);          // a problem, told to the reader
};
extern TextShareHost textShareHost;

struct TextShare {
    int socketOn;     // View > Share Text > WebSocket: 0 or 1, as the reader chose it
    int clipboardOn;  // View > Share Text > Clipboard: 0 or 1
    int port;         // the WebSocket's, 1 to maxTextSocketPort
    int listening;    // 1 while the socket is open
};
extern TextShare textShare;

// Starts following the blocks shown with the choices given (the socket
// opened where it is on); textShareHost is set first.
void startTextShare(int socketOn, int clipboardOn, int port);
// Closes the socket and stops following; the choices stay readable.
void stopTextShare();
// View > Share Text > WebSocket: opens or closes the socket. When it
// cannot be opened, the reader is told once and the choice goes back to 0;
// reading goes on. Returns textShare.socketOn.
int shareTextBySocket(int on);
// View > Share Text > Clipboard.
void shareTextByClipboard(int on);

// The PORT of --text-socket [PORT]: 1 to maxTextSocketPort, in decimal
// digits only; 0 for anything else (no port given).
int textSocketPort(const char* text);
