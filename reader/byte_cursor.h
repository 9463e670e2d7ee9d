// byte_cursor.h -- little-endian fields written to and read from the kept
// files' bytes (bookmarks, the pages read, a slot's history): a reader
// that cannot run off its buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline void putLe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Reads within [at, end); a read past end fails and returns 0.
struct Cursor {
    const uint8_t* data;
    size_t at, end;
    int failed;
};

inline uint64_t takeLe(Cursor& c, int bytes) {
    if (c.end - c.at < static_cast<size_t>(bytes)) {
        c.failed = 1;
        return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(c.data[c.at + i]) << (8 * i);
    c.at += static_cast<size_t>(bytes);
    return v;
}
