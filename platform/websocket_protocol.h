// websocket_protocol.h -- the server's side of one WebSocket connection
// (RFC 6455), toolkit-free: the opening handshake, text frames out, the
// client's masked frames read, ping answered and close returned. A driver
// only moves bytes: what the client sent goes to wsReceive, and whatever
// lies in out is sent in order; once wsFinished says so the socket is
// closed. Every buffer is bounded: a client that sends too much, or takes
// too little of what is sent, is let go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

const size_t maxHandshakeBytes = 8192;     // far above a browser's request with its cookies
const size_t maxClientFrameBytes = 4096;   // a listening page sends pings and a close, no text of its own
const size_t maxPendingOutBytes = 1 << 20;  // some thousand pages of text not yet taken by the client

enum WsState {
    wsHandshaking,  // the client's request not read whole yet
    wsOpen,         // text may be sent
    wsClosing,      // the last bytes (a close frame, a refusal) are being sent
    wsClosed,       // nothing more: the socket is to be closed
};

enum WsOpcode { wsContinuation = 0, wsText = 1, wsBinary = 2, wsClose = 8, wsPing = 9, wsPong = 10 };

// The close codes the server sends.
const int wsNormalClosure = 1000;
const int wsProtocolError = 1002;
const int wsMessageTooBig = 1009;

struct WsConnection {
    int state;        // a WsState
    std::string in;   // received, not yet taken: at most maxHandshakeBytes or one frame
    std::string out;  // to send, in order; at most maxPendingOutBytes
};

// A new connection, waiting for the client's handshake.
WsConnection wsStart();
// n bytes from the client: the handshake answered (or refused with 400),
// frames read: a ping answered, a close returned, data dropped; a fault
// closes the connection with its code.
void wsReceive(WsConnection& c, const char* data, size_t n);
// One text message to an open connection; a client that fell too far
// behind is let go (wsClosed) instead.
void wsSendText(WsConnection& c, const std::string& utf8);
// The server ends the connection: a close frame with code, then nothing.
void wsSendClose(WsConnection& c, int code);
// 1 once the socket may be closed: nothing is to be sent any more.
int wsFinished(const WsConnection& c);
// Bytes of out the socket took: they are not sent again. A closing
// connection whose last bytes are all sent is closed.
void wsSent(WsConnection& c, size_t n);

// ---------------------------------------------------------------- the parts, for the tests

// The 20-byte SHA-1 digest of bytes.
std::string sha1Digest(const std::string& bytes);
// Standard base64 with padding.
std::string base64Text(const std::string& bytes);
// Sec-WebSocket-Accept for the client's Sec-WebSocket-Key.
std::string wsAcceptKey(const std::string& clientKey);

// One frame as the server sends it: final, unmasked.
std::string wsServerFrame(int opcode, const std::string& payload);

enum WsFrameRead { wsFrameIncomplete, wsFrameDone, wsFrameBad, wsFrameTooLong };
struct WsFrame {
    int fin;              // 1: the message's last frame
    int opcode;           // a WsOpcode
    std::string payload;  // unmasked
};
// The client's frame at the start of data: used is its length when done.
// Bad: reserved bits, an unknown opcode, a control frame fragmented or over
// 125 bytes, no mask (a client always masks), a length not in its
// shortest form. Too long: over maxClientFrameBytes.
WsFrameRead wsReadClientFrame(const uint8_t* data, size_t n, WsFrame& frame, size_t& used);
