// byte_order.h -- little-endian fields in memory, as packages and BMP files store them.
#pragma once

#include <cstdint>

// Callers have checked that the bytes lie inside their buffer.
inline uint32_t le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
inline uint32_t le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Each stores the low 16 or 32 bits of value.
inline void putLe16(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value & 0xFF);
    p[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}
inline void putLe32(uint8_t* p, uint32_t value) {
    putLe16(p, value & 0xFFFF);
    putLe16(p + 2, value >> 16);
}
