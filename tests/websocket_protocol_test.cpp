// websocket_protocol_test.cpp -- the WebSocket server's protocol of our own
// (the Windows program's): the digest and base64 against their published
// vectors, the handshake as browsers send it and as they must not, the
// frames out in each length form, the client's frames read, faults closed
// with their codes and every buffer held to its bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/websocket_protocol.h"

namespace {

// Drives the WebSocket protocol purely in memory: bytes from a client go in through wsReceive, and
// the tests compare what gathers in the connection's out buffer with exact bytes. A connection
// starts handshaking, opens on a good request, and closes on a refusal, a close frame or a fault.
// wsSent plays the socket by taking bytes off out, so a test drains it before the next comparison.
// The helpers build requests and masked frames and hand over a connection that is already open.
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The handshake of RFC 6455's own example, as a browser sends it.
const std::string sampleKey = "dGhlIHNhbXBsZSBub25jZQ==";
// The extra text goes in just before the blank line that ends the request, so it has to be whole
// header lines, each with its own line break.
std::string request(const std::string& extra = "", const std::string& key = sampleKey) {
    return "GET /chat HTTP/1.1\r\nHost: 127.0.0.1:6677\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
           "Sec-WebSocket-Key: " + key + "\r\nSec-WebSocket-Version: 13\r\nOrigin: null\r\n" + extra + "\r\n";
}
// Holds for sampleKey alone, as the last header's value is derived from the key.
const std::string accepted =
    "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n";

// A frame as a client sends it: masked, with the length in its shortest form.
std::string clientFrame(int first, const std::string& payload, const std::string& mask = "\x12\x34\x56\x78") {
    std::string f(1, static_cast<char>(first));
    size_t n = payload.size();
    // The mask bit 0x80 shares its byte with the length: 5 goes out as 85, and 126 as FE 00 7E.
    // There is no eight-byte form here, so a payload has to stay within 65535 bytes.
    if (n < 126) {
        f += static_cast<char>(0x80 | n);
    } else {
        f += static_cast<char>(0x80 | 126);
        f += static_cast<char>(n >> 8);
        f += static_cast<char>(n & 0xFF);
    }
    f += mask;
    // The mask repeats every four bytes, so it must hold at least four; with the default one 'h'
    // (68) goes out as 7A.
    for (size_t i = 0; i < n; ++i) f += static_cast<char>(payload[i] ^ mask[i % 4]);
    return f;
}

WsConnection opened() {
    WsConnection c = wsStart();
    std::string r = request();
    wsReceive(c, r.data(), r.size());
    EXPECT_EQ(c.state, wsOpen);
    EXPECT_EQ(c.out, accepted);
    // Takes the handshake's answer off the buffer, so that callers can compare out with their own
    // frames alone.
    wsSent(c, c.out.size());
    return c;
}

void receive(WsConnection& c, const std::string& bytes) { wsReceive(c, bytes.data(), bytes.size()); }

TEST(WebSocketProtocol, DigestAndBase64MatchTheirPublishedVectors) {
    struct Digest {
        std::string input, sha1;
    };
    // The lengths sit around the 64-byte block: 55 bytes, one padding byte and the 8-byte length
    // fill it exactly, 56 need a second block, and 64 leave a block of padding alone.
    const Digest digests[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},  // the padding in the same block
        {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},  // the length spilling into a second
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {std::string(1000, 'a'), "291e9a6c66994949b57ba5e650361e98fc36b1ba"},
    };
    for (const Digest& d : digests) EXPECT_EQ(hex(sha1Digest(d.input)), d.sha1) << d.input.size() << " bytes";
    const char* const base64[][2] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},      {"foo", "Zm9v"},
                                     {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    // The inputs run through every remainder of three: one byte left over ends in two '=', two
    // bytes in one, none in no padding.
    for (const auto& b : base64) EXPECT_EQ(base64Text(b[0]), b[1]);
    EXPECT_EQ(wsAcceptKey(sampleKey), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WebSocketProtocol, HandshakeIsAnsweredWholeOrInPiecesAndAnythingElseRefused) {
    opened();
    // A byte at a time, with letters in other cases, as any client may send them.
    WsConnection c = wsStart();
    std::string r = "GET / HTTP/1.1\r\nupgrade: WebSocket\r\nCONNECTION: Upgrade\r\nsec-websocket-key:   " + sampleKey +
                    "\r\nSec-WebSocket-Version: 13\r\n\r\n";
    for (char ch : r) {
        // Checked before each byte goes in, so the connection may not open until the very last
        // one, the end of the blank line.
        EXPECT_EQ(c.state, wsHandshaking);
        wsReceive(c, &ch, 1);
    }
    EXPECT_EQ(c.state, wsOpen);
    EXPECT_EQ(c.out, accepted);

    struct Refused {
        std::string request, why;
    };
    // Most rows spoil one part of an otherwise good handshake, so that part alone has to cause the
    // refusal. The last never reaches its blank line and is longer than maxHandshakeBytes.
    const Refused refused[] = {
        {"POST /chat HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + sampleKey +
             "\r\nSec-WebSocket-Version: 13\r\n\r\n",
         "not a GET"},
        {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", "a plain page asked for"},
        {request().replace(request().find("13\r\n"), 2, "8"), "another version"},
        {request("", "c2hvcnQ="), "a key of other than 16 bytes"},
        {request("", "dGhlIHNhbXBsZSBub25jZ\x01=="), "a key of other characters"},
        {request("broken line\r\n"), "a header line with no name"},
        {"GET / HTTP/1.1\r\n" + std::string(maxHandshakeBytes, 'x'), "a request without end"},
    };
    for (const Refused& bad : refused) {
        WsConnection b = wsStart();
        receive(b, bad.request);
        EXPECT_EQ(b.state, wsClosing) << bad.why;
        // The 24 characters are the status line without its break; the rest of the answer is left
        // open.
        EXPECT_EQ(b.out.compare(0, 24, "HTTP/1.1 400 Bad Request"), 0) << bad.why;
        wsSendText(b, "no");
        wsSent(b, b.out.size());
        EXPECT_TRUE(wsFinished(b)) << bad.why << ": closed once the refusal is sent";
    }
}

TEST(WebSocketProtocol, TextGoesOutInEachLengthFormAndOnlyOnceOpen) {
    WsConnection c = wsStart();
    wsSendText(c, "too early");
    EXPECT_TRUE(c.out.empty()) << "nothing before the handshake";
    c = opened();
    struct Form {
        size_t length;
        std::string header;
    };
    // The lengths lie on both sides of each change of form: 125 is the last in one byte, 126 the
    // first in two, 65536 the first in eight. Headers with zero bytes are given their size, since
    // a plain literal would end at the first zero.
    const Form forms[] = {
        {0, std::string("\x81\x00", 2)},
        {125, "\x81\x7D"},
        {126, std::string("\x81\x7E\x00\x7E", 4)},
        {65535, "\x81\x7E\xFF\xFF"},
        {65536, std::string("\x81\x7F\x00\x00\x00\x00\x00\x01\x00\x00", 10)},
    };
    for (const Form& f : forms) {
        std::string text(f.length, 'a');
        wsSendText(c, text);
        EXPECT_EQ(c.out, f.header + text) << f.length;
        wsSent(c, c.out.size());
    }
    // UTF-8 as it is: one message, the bytes unchanged.
    wsSendText(c, "丘の上の灯り");
    // Six characters of three bytes each make 18, the 0x12 of the header: the length counts bytes,
    // not characters.
    EXPECT_EQ(c.out, std::string("\x81\x12") + "丘の上の灯り");
}

TEST(WebSocketProtocol, PingIsAnsweredCloseReturnedAndDataDropped) {
    WsConnection c = opened();
    // The first byte is the final bit 0x80 plus the opcode: 9 a ping, 1 text, A a pong. All three
    // frames arrive in one call, so reading has to go on past the first.
    receive(c, clientFrame(0x89, "hi") + clientFrame(0x81, "a page's own words") + clientFrame(0x8A, ""));
    EXPECT_EQ(c.out, std::string("\x8A\x02hi", 4)) << "one pong, nothing for text or a pong";
    wsSent(c, c.out.size());
    // A frame split anywhere is read once it is whole.
    std::string ping = clientFrame(0x89, "split");
    // The frame is 2 + 4 + 5 = 11 bytes, so the part already received has to be kept from one call
    // to the next.
    for (size_t i = 0; i < ping.size(); ++i) receive(c, ping.substr(i, 1));
    EXPECT_EQ(c.out, std::string("\x8A\x05split", 7));
    wsSent(c, c.out.size());
    // 03 E8 is code 1000, high byte first, followed by a reason; the answer carries the code
    // without the reason.
    receive(c, clientFrame(0x88, std::string("\x03\xE8", 2) + "bye"));
    EXPECT_EQ(c.state, wsClosing);
    EXPECT_EQ(c.out, std::string("\x88\x02\x03\xE8", 4)) << "the client's code returned";
    wsSendText(c, "late");
    receive(c, clientFrame(0x89, "late"));
    EXPECT_EQ(c.out.size(), 4u) << "nothing after the close";
    wsSent(c, 4);
    EXPECT_TRUE(wsFinished(c));
}

TEST(WebSocketProtocol, FaultyFramesCloseWithTheirCode) {
    struct Fault {
        std::string frame;
        int code;
        const char* why;
    };
    // C1 adds the reserved bit 0x40 to a text frame, and 09 is a ping without its final bit. The
    // two rows with eight-byte lengths stop after the header, so the fault has to be found from
    // the announced length, before any payload comes.
    const Fault faults[] = {
        {std::string("\x81\x02hi", 4), wsProtocolError, "unmasked"},
        {clientFrame(0xC1, "x"), wsProtocolError, "a reserved bit"},
        {clientFrame(0x83, "x"), wsProtocolError, "an unknown opcode"},
        {clientFrame(0x09, "x"), wsProtocolError, "a ping in pieces"},
        {clientFrame(0x89, std::string(126, 'x')), wsProtocolError, "a ping over 125 bytes"},
        {std::string("\x81\xFE\x00\x05\x00\x00\x00\x00hello", 13), wsProtocolError, "a short length in the long form"},
        {std::string("\x81\xFF\x80\x00\x00\x00\x00\x00\x00\x00", 10), wsProtocolError, "a length with its top bit"},
        {clientFrame(0x81, std::string(maxClientFrameBytes + 1, 'x')), wsMessageTooBig, "over the bound"},
        {std::string("\x81\xFF\x00\x00\x00\x01\x00\x00\x00\x00", 10), wsMessageTooBig, "4 GiB announced"},
    };
    for (const Fault& f : faults) {
        WsConnection c = opened();
        receive(c, f.frame);
        EXPECT_EQ(c.state, wsClosing) << f.why;
        EXPECT_EQ(c.out, std::string("\x88\x02", 2) + static_cast<char>(f.code >> 8) + static_cast<char>(f.code & 0xFF))
            << f.why;
        // What the client sent is dropped with the fault, so a closing connection holds none of
        // it.
        EXPECT_TRUE(c.in.empty()) << f.why;
    }
    // The largest frame a client may send is read.
    WsConnection c = opened();
    // The bound itself is allowed and one byte more is not. The ping behind the large frame is
    // answered only if reading resumes exactly at that frame's end.
    receive(c, clientFrame(0x81, std::string(maxClientFrameBytes, 'x')) + clientFrame(0x89, "ok"));
    EXPECT_EQ(c.state, wsOpen);
    EXPECT_EQ(c.out, std::string("\x8A\x02ok", 4));
}

TEST(WebSocketProtocol, AClientThatTakesNothingIsLetGoAtTheBound) {
    WsConnection c = opened();
    const std::string page(1000, 'x');
    size_t sent = 0;
    // Nothing calls wsSent, so out can only grow. The count ends the loop at about twice the
    // bound, should the connection never close.
    while (c.state == wsOpen && sent < 2 * maxPendingOutBytes / page.size()) {
        wsSendText(c, page);
        ++sent;
        EXPECT_LE(c.out.size(), maxPendingOutBytes);
    }
    // Passing the bound finishes the connection at once: the waiting pages are thrown away and no
    // close frame is left to send.
    EXPECT_TRUE(wsFinished(c));
    EXPECT_TRUE(c.out.empty());
    // A page takes 1004 bytes with its header, and sent also counts the page that went over. Were
    // the bound 10000, nine pages would fill 9036 bytes and the tenth end it: 10 > 9 - 1.
    EXPECT_GT(sent, maxPendingOutBytes / (page.size() + 4) - 1) << "every page up to the bound was kept";
}

}  // namespace
