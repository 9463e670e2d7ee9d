// websocket_fuzz.cpp -- fuzzes the WebSocket server's protocol (the Windows
// program's text sharing reads what any local program sends it). The first
// byte says how the rest arrives: its low bit, after a valid handshake or
// as the handshake itself; the other bits, the size of the pieces it comes
// in (1 to 128 bytes). Between pieces a text message is sent and part of
// what lies in out is taken, as a socket would. Whatever comes, the state
// is one of the four, the buffers stay within their bounds, a finished
// connection has nothing left to send, and nothing is read after it.
#include <string>

#include "fuzzing/fuzz_engine.h"
#include "platform/websocket_protocol.h"

namespace {

const char handshake[] =
    "GET / HTTP/1.1\r\nHost: 127.0.0.1:6677\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

void checkBounds(const WsConnection& c) {
    fuzzCheck(c.state >= wsHandshaking && c.state <= wsClosed, "a state of the four");
    fuzzCheck(c.in.size() <= maxHandshakeBytes + 1 && c.in.size() <= maxClientFrameBytes + 14 + maxHandshakeBytes,
              "what is kept of the input is bounded");
    fuzzCheck(c.out.size() <= maxPendingOutBytes + maxHandshakeBytes, "what waits to be sent is bounded");
    if (c.state == wsClosed) fuzzCheck(c.out.empty(), "a closed connection sends nothing more");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int opened = data[0] & 1;
    const size_t piece = 1 + (data[0] >> 1);
    ++data;
    --size;
    WsConnection c = wsStart();
    if (opened) {
        wsReceive(c, handshake, sizeof handshake - 1);
        fuzzCheck(c.state == wsOpen, "the sample handshake opens");
    }
    size_t sentTexts = 0;
    for (size_t at = 0; at < size; at += piece) {
        size_t n = size - at < piece ? size - at : piece;
        int before = c.state;
        wsReceive(c, reinterpret_cast<const char*>(data + at), n);
        checkBounds(c);
        if (before == wsClosed || before == wsClosing)
            fuzzCheck(c.state == before || c.state == wsClosed, "nothing is read after a close");
        wsSendText(c, std::string("text ") + std::to_string(++sentTexts));
        checkBounds(c);
        wsSent(c, c.out.size() / 2);
        checkBounds(c);
    }
    wsSendClose(c, wsNormalClosure);
    wsSent(c, c.out.size());
    fuzzCheck(wsFinished(c), "closed once the close is sent");
    return 0;
}
