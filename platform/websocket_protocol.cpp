// websocket_protocol.cpp -- one WebSocket connection's handshake and frames.
//
// Sections: DIGEST, HANDSHAKE, FRAMES, CONNECTION.
#include "platform/websocket_protocol.h"

#include <cstring>
#include <iterator>

namespace {

// ---------------------------------------------------------------- DIGEST

uint32_t rotateLeft(uint32_t v, int bits) { return (v << bits) | (v >> (32 - bits)); }

// Folds one 64-byte block into the five state words in h. The state carries over from block to
// block, so the blocks must come in message order, starting from the initial values sha1Digest
// sets.
void sha1Block(uint32_t h[5], const uint8_t* block) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t{block[4 * i]} << 24 | uint32_t{block[4 * i + 1]} << 16 | uint32_t{block[4 * i + 2]} << 8 |
               block[4 * i + 3];
    // The furthest look back is 16 words, so the first pass, i = 16, reaches w[0] and stays inside
    // the array.
    for (int i = 16; i < 80; ++i) w[i] = rotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) f = (b & c) | (~b & d), k = 0x5A827999;
        else if (i < 40) f = b ^ c ^ d, k = 0x6ED9EBA1;
        else if (i < 60) f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
        else f = b ^ c ^ d, k = 0xCA62C1D6;
        uint32_t t = rotateLeft(a, 5) + f + e + k + w[i];
        // t is worked out first and the words then move from e back to b, so each takes its
        // neighbour's old value.
        e = d;
        d = c;
        c = rotateLeft(b, 30);
        b = a;
        a = t;
    }
    // Added to the old state, not put in its place: this is what chains the blocks.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}

const char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The extra one is the terminating null, which strchr can also find; wellFormedKey has to rule it
// out.
static_assert(std::size(base64Alphabet) == 64 + 1, "64 digits");

// The key every server joins to the client's before the digest.
const char handshakeGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

// ---------------------------------------------------------------- HANDSHAKE

const char headersEnd[] = "\r\n\r\n";
const char refusal[] =
    "HTTP/1.1 400 Bad Request\r\nSec-WebSocket-Version: 13\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Plain ASCII only, whatever the locale; other bytes pass unchanged.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = lowerAscii(c);
    return out;
}

// Strips spaces and tabs at both ends; a string of nothing else gives an empty one.
std::string trimmed(const std::string& s) {
    size_t from = s.find_first_not_of(" \t"), to = s.find_last_not_of(" \t");
    return from == std::string::npos ? std::string() : s.substr(from, to - from + 1);
}

// 1 where the comma-separated list holds token, letters in any case.
int listHolds(const std::string& list, const char* token) {
    // Only the list is lowered, so token must already be in small letters. "keep-alive, Upgrade"
    // is tried as "keep-alive", then "upgrade".
    std::string items = lowered(list);
    size_t at = 0;
    // With <= an empty list still counts as one empty item; the last item moves at to size + 1,
    // which ends the loop.
    while (at <= items.size()) {
        size_t comma = items.find(',', at);
        if (comma == std::string::npos) comma = items.size();
        if (trimmed(items.substr(at, comma - at)) == token) return 1;
        at = comma + 1;
    }
    return 0;
}

// A key is 16 random bytes in base64: 22 digits and "==".
int wellFormedKey(const std::string& key) {
    if (key.size() != 24 || key[22] != '=' || key[23] != '=') return 0;
    for (size_t i = 0; i < 22; ++i)
        if (!std::strchr(base64Alphabet, key[i]) || key[i] == '\0') return 0;
    return 1;
}

// The answer to a whole request (its lines, the empty one left off); empty
// when it is no WebSocket opening.
std::string handshakeAnswer(const std::string& request) {
    // With no line end, substr takes the whole request as the first line and the header loop below
    // does not run; the missing headers then refuse it.
    size_t lineEnd = request.find("\r\n");
    std::string first = request.substr(0, lineEnd);
    // The size test stands before the subtraction, which would wrap round on a line shorter than 9
    // characters.
    if (first.compare(0, 4, "GET ") != 0 || first.size() < 9 || first.compare(first.size() - 9, 9, " HTTP/1.1") != 0)
        return std::string();
    std::string upgrade, connection, version, key;
    size_t at = lineEnd == std::string::npos ? request.size() : lineEnd + 2;
    while (at < request.size()) {
        size_t end = request.find("\r\n", at);
        if (end == std::string::npos) end = request.size();
        std::string line = request.substr(at, end - at);
        at = end + 2;
        size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) return std::string();
        // The name is lowered but the value keeps its case, because the key goes into the digest
        // exactly as the client sent it.
        std::string name = lowered(line.substr(0, colon)), value = trimmed(line.substr(colon + 1));
        if (name == "upgrade") upgrade = value;
        else if (name == "connection") connection = value;
        else if (name == "sec-websocket-version") version = value;
        else if (name == "sec-websocket-key") key = value;
    }
    if (!listHolds(upgrade, "websocket") || !listHolds(connection, "upgrade") || version != "13" ||
        !wellFormedKey(key))
        return std::string();
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
           wsAcceptKey(key) + "\r\n\r\n";
}

// ---------------------------------------------------------------- FRAMES

const size_t maxControlPayload = 125;

int knownOpcode(int op) {
    return op == wsContinuation || op == wsText || op == wsBinary || op == wsClose || op == wsPing || op == wsPong;
}

// High byte first, as the network order asks: 1002 becomes 0x03 0xEA.
std::string closePayload(int code) {
    return std::string{static_cast<char>((code >> 8) & 0xFF), static_cast<char>(code & 0xFF)};
}

}  // namespace

// Returns the 20 raw bytes of the digest, not hex digits.
std::string sha1Digest(const std::string& bytes) {
    uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    // The message, a 1 bit, zeros, and its length in bits: whole 64-byte blocks.
    std::string padded = bytes;
    // Zeros up to 56 bytes past a multiple of 64 leave room for the 8-byte length. A 24-character
    // key with the 36-character GUID is 60 bytes: the marker makes 61, the zeros 120, the length
    // 128, so two blocks.
    padded += static_cast<char>(0x80);
    while (padded.size() % 64 != 56) padded += '\0';
    uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
    for (int i = 7; i >= 0; --i) padded += static_cast<char>((bits >> (8 * i)) & 0xFF);
    for (size_t at = 0; at < padded.size(); at += 64) sha1Block(h, reinterpret_cast<const uint8_t*>(padded.data() + at));
    std::string digest;
    for (uint32_t word : h)
        for (int i = 3; i >= 0; --i) digest += static_cast<char>((word >> (8 * i)) & 0xFF);
    return digest;
}

// Each three bytes give four digits, and a short last group is filled with "=". A 20-byte digest
// makes seven groups, the last holding two bytes: 28 characters ending in one "=".
std::string base64Text(const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        size_t left = bytes.size() - i;
        uint32_t v = uint32_t{static_cast<uint8_t>(bytes[i])} << 16;
        if (left > 1) v |= uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8;
        if (left > 2) v |= static_cast<uint8_t>(bytes[i + 2]);
        out += base64Alphabet[(v >> 18) & 63];
        out += base64Alphabet[(v >> 12) & 63];
        out += left > 1 ? base64Alphabet[(v >> 6) & 63] : '=';
        out += left > 2 ? base64Alphabet[v & 63] : '=';
    }
    return out;
}

// The client's key is joined as the text it sent, not decoded from base64 first.
std::string wsAcceptKey(const std::string& clientKey) { return base64Text(sha1Digest(clientKey + handshakeGuid)); }

// Builds a whole message in one unmasked frame, its final bit set. The length takes the shortest
// form that holds it: 300 bytes are written as 126, 0x01, 0x2C.
std::string wsServerFrame(int opcode, const std::string& payload) {
    std::string frame(1, static_cast<char>(0x80 | (opcode & 0x0F)));
    uint64_t n = payload.size();
    if (n < 126) {
        frame += static_cast<char>(n);
    } else if (n <= 0xFFFF) {
        frame += static_cast<char>(126);
        frame += static_cast<char>((n >> 8) & 0xFF);
        frame += static_cast<char>(n & 0xFF);
    } else {
        frame += static_cast<char>(127);
        for (int i = 7; i >= 0; --i) frame += static_cast<char>((n >> (8 * i)) & 0xFF);
    }
    return frame + payload;
}

// Keeps nothing between calls: on wsFrameIncomplete the caller asks again with the same bytes and
// more behind them. frame is filled and used is nonzero only for wsFrameDone.
WsFrameRead wsReadClientFrame(const uint8_t* data, size_t n, WsFrame& frame, size_t& used) {
    used = 0;
    if (n < 2) return wsFrameIncomplete;
    int fin = data[0] >> 7, reserved = (data[0] >> 4) & 7, opcode = data[0] & 0x0F;
    int masked = data[1] >> 7;
    uint64_t length = data[1] & 0x7F;
    // The handshake answer agrees to no extension, so reserved bits must be clear; a client's
    // frames must be masked.
    if (reserved || !knownOpcode(opcode) || !masked) return wsFrameBad;
    int control = opcode >= wsClose;
    // Control frames may not be split and must fit the short length form.
    if (control && (!fin || length > maxControlPayload)) return wsFrameBad;
    size_t at = 2;
    if (length == 126) {
        if (n < at + 2) return wsFrameIncomplete;
        length = uint64_t{data[2]} << 8 | data[3];
        at += 2;
        // A length that fits the shorter form is refused, here and in the 8-byte form below.
        if (length < 126) return wsFrameBad;
    } else if (length == 127) {
        if (n < at + 8) return wsFrameIncomplete;
        length = 0;
        for (int i = 0; i < 8; ++i) length = length << 8 | data[at + i];
        at += 8;
        if (length <= 0xFFFF || (length >> 63)) return wsFrameBad;
    }
    // Checked before any size is worked out from it: the length is the client's word.
    if (length > maxClientFrameBytes) return wsFrameTooLong;
    if (n < at + 4) return wsFrameIncomplete;
    const uint8_t* mask = data + at;
    at += 4;
    // at is no more than n by now, so the subtraction cannot wrap.
    if (n - at < length) return wsFrameIncomplete;
    frame.fin = fin;
    frame.opcode = opcode;
    frame.payload.resize(static_cast<size_t>(length));
    for (size_t i = 0; i < length; ++i) frame.payload[i] = static_cast<char>(data[at + i] ^ mask[i % 4]);
    used = at + static_cast<size_t>(length);
    return wsFrameDone;
}

// ---------------------------------------------------------------- CONNECTION

namespace {

// Drops unread input and queues the last bytes. With nothing left to send the connection is closed
// at once; otherwise it stays wsClosing until wsSent has emptied the queue.
void closeWith(WsConnection& c, const std::string& last) {
    c.in.clear();
    c.out += last;
    c.state = c.out.empty() ? wsClosed : wsClosing;
}

void readHandshake(WsConnection& c) {
    size_t end = c.in.find(headersEnd);
    if (end == std::string::npos) {
        // wsReceive lets in one byte more than the limit, so that an endless request reaches this
        // test.
        if (c.in.size() > maxHandshakeBytes) closeWith(c, refusal);
        return;
    }
    std::string answer = end + 4 <= maxHandshakeBytes ? handshakeAnswer(c.in.substr(0, end)) : std::string();
    if (answer.empty()) return closeWith(c, refusal);
    // Bytes after the empty line stay in c.in: they are the first frames, which wsReceive passes
    // to readFrames in the same call.
    c.in.erase(0, end + 4);
    c.out += answer;
    c.state = wsOpen;
}

// A frame of the client's: the connection answers the control frames;
// what a client says in data frames is not for the player.
void takeFrame(WsConnection& c, const WsFrame& frame) {
    if (frame.opcode == wsPing) {
        // A pong returns the ping's own payload, which the frame reader has already held to 125
        // bytes.
        c.out += wsServerFrame(wsPong, frame.payload);
    } else if (frame.opcode == wsClose) {
        // The client's code returned, as the closing handshake asks.
        std::string code = frame.payload.size() >= 2 ? frame.payload.substr(0, 2) : std::string();
        closeWith(c, wsServerFrame(wsClose, code));
    }
}

// Takes every whole frame waiting; a close, from either side, changes the state and ends the loop.
void readFrames(WsConnection& c) {
    while (c.state == wsOpen && !c.in.empty()) {
        WsFrame frame;
        size_t used = 0;
        WsFrameRead read = wsReadClientFrame(reinterpret_cast<const uint8_t*>(c.in.data()), c.in.size(), frame, used);
        if (read == wsFrameIncomplete) return;
        if (read == wsFrameBad) return wsSendClose(c, wsProtocolError);
        if (read == wsFrameTooLong) return wsSendClose(c, wsMessageTooBig);
        c.in.erase(0, used);
        takeFrame(c, frame);
    }
}

}  // namespace

WsConnection wsStart() { return {wsHandshaking, std::string(), std::string()}; }

// Takes the input in pieces that fit the room left, letting the readers use up each piece before
// the next is added. Input after a close is ignored.
void wsReceive(WsConnection& c, const char* data, size_t n) {
    if (c.state != wsHandshaking && c.state != wsOpen) return;
    // Never more than one handshake or one frame (with its header) kept.
    const size_t bound = c.state == wsHandshaking ? maxHandshakeBytes + 1 : maxClientFrameBytes + 14;
    size_t room = c.in.size() < bound ? bound - c.in.size() : 0;
    while (n > 0 && (c.state == wsHandshaking || c.state == wsOpen)) {
        size_t take = n < room ? n : room;
        c.in.append(data, take);
        data += take;
        n -= take;
        if (c.state == wsHandshaking) readHandshake(c);
        if (c.state == wsOpen) readFrames(c);
        if (take == 0) return;  // bound reached with nothing taken: the readers above closed it
        // Bytes still left here mean the handshake is over, since one that fills its bound is
        // answered or refused, so the frame bound applies. The 14 is the longest header: 2 bytes,
        // 8 of length, 4 of mask.
        room = c.in.size() < maxClientFrameBytes + 14 ? maxClientFrameBytes + 14 - c.in.size() : 0;
    }
}

// Text is dropped unless the connection is open, so none can go out ahead of the handshake answer.
void wsSendText(WsConnection& c, const std::string& utf8) {
    if (c.state != wsOpen) return;
    std::string frame = wsServerFrame(wsText, utf8);
    if (c.out.size() + frame.size() > maxPendingOutBytes) {
        // Fallen behind by far more than a reader reads: let go, not kept without bound.
        c.out.clear();
        c.in.clear();
        // Closed without a close frame: the queue thrown away may have begun in the middle of a
        // frame, and nothing could follow that.
        c.state = wsClosed;
        return;
    }
    c.out += frame;
}

void wsSendClose(WsConnection& c, int code) {
    if (c.state == wsClosed || c.state == wsClosing) return;
    // No frame may be sent before the handshake is answered, so the connection ends without one.
    if (c.state == wsHandshaking) return closeWith(c, std::string());
    closeWith(c, wsServerFrame(wsClose, closePayload(code)));
}

int wsFinished(const WsConnection& c) { return c.state == wsClosed; }

// The caller reports how many bytes from the front of c.out have gone; a count beyond the queue is
// cut to its size.
void wsSent(WsConnection& c, size_t n) {
    c.out.erase(0, n < c.out.size() ? n : c.out.size());
    // Only a closing connection ends when its queue runs empty; for an open one that is the usual
    // state.
    if (c.state == wsClosing && c.out.empty()) c.state = wsClosed;
}
