// state_bytes.h -- the reading state's byte coding, shared by every module
// that saves its state into a bookmark: little-endian 32-bit fields and raw
// byte runs, read back by a reader that cannot run off its buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

inline void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void putInt(std::vector<uint8_t>& out, int v) { putU32(out, static_cast<uint32_t>(v)); }
inline void putBytes(std::vector<uint8_t>& out, const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

struct StateReader {
    const uint8_t* data;
    size_t size, at;
    int failed;  // a read ran past the end or a value was out of bounds
};

// 0 past the end, and the reader marked failed.
inline uint32_t takeU32(StateReader& r) {
    if (r.size - r.at < 4) {
        r.failed = 1;
        r.at = r.size;
        return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(r.data[r.at + i]) << (8 * i);
    r.at += 4;
    return v;
}
// Zeros past the end, and the reader marked failed.
inline void takeBytes(StateReader& r, void* p, size_t n) {
    if (r.size - r.at < n) {
        r.failed = 1;
        r.at = r.size;
        std::memset(p, 0, n);
        return;
    }
    std::memcpy(p, r.data + r.at, n);
    r.at += n;
}
// An int that must lie in low..high; anything else marks the reader failed.
inline int takeInt(StateReader& r, int low, int high) {
    int v = static_cast<int>(takeU32(r));
    if (v < low || v > high) r.failed = 1;
    return v;
}
inline int takeFlag(StateReader& r) { return takeInt(r, 0, 1); }

// Bounds that every value the script can set lies within: three digits
// read from any bytes (each -48 to 207) give -5328 to 22977; two give
// -528 to 2277; one -48 to 207. Positions past them are no state this
// engine reaches, so a bookmark holding them is damaged.
const int coordinateBound = 1 << 24;
const int sceneBound = 3000;
const int modeBound = 256;

// The size a module's state struct S has when it holds exactly the fields
// whose sizes are given (saved or declared derived), its tail padded. A
// module asserts sizeof(S) against it beside its save, so a field added to
// the struct and to neither list stops the build.
template <typename S>
constexpr size_t stateFieldBytes(std::initializer_list<size_t> sizes) {
    size_t n = 0;
    for (size_t s : sizes) n += s;
    return (n + alignof(S) - 1) / alignof(S) * alignof(S);
}
