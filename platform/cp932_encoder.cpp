// cp932_encoder.cpp -- code page 932 from Unicode, built from decodeCp932's table.
#include "platform/cp932_encoder.h"

#include <iterator>
#include <unordered_map>

#include "platform/shift_jis.h"
#include "platform/text_engine.h"

namespace {

// The same JIS character under another mapping than the code page's: what
// a UTF-8 editor writes for it, and what the code page's table decodes it as.
struct Variant {
    char32_t from, to;
};
const Variant variants[] = {
    {0x301C, 0xFF5E},  // WAVE DASH -> FULLWIDTH TILDE (8160)
    {0x2016, 0x2225},  // DOUBLE VERTICAL LINE -> PARALLEL TO (8161)
    {0x2212, 0xFF0D},  // MINUS SIGN -> FULLWIDTH HYPHEN-MINUS (817C)
    {0x00A2, 0xFFE0},  // CENT SIGN -> FULLWIDTH CENT SIGN (8191)
    {0x00A3, 0xFFE1},  // POUND SIGN -> FULLWIDTH POUND SIGN (8192)
    {0x00AC, 0xFFE2},  // NOT SIGN -> FULLWIDTH NOT SIGN (81CA)
    {0x2014, 0x2015},  // EM DASH -> HORIZONTAL BAR (815C)
};
static_assert(std::size(variants) == 7, "one row per variant");

std::unordered_map<char32_t, unsigned> table;  // code point -> code (one byte, or lead << 8 | trail)
int tableMade;                                 // 1 once every code was decoded

// The one code point bytes decode to; 0 when they decode to none or to more.
char32_t decodedCodePoint(const char* bytes, int length) {
    std::string utf8 = decodeCp932(bytes, length);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t n = utf8.size();
    char32_t c = 0;
    size_t need = 0;
    if (n == 1 && p[0] < 0x80) return p[0];
    if (n == 2 && (p[0] & 0xE0) == 0xC0) c = p[0] & 0x1F, need = 2;
    else if (n == 3 && (p[0] & 0xF0) == 0xE0) c = p[0] & 0x0F, need = 3;
    else if (n == 4 && (p[0] & 0xF8) == 0xF0) c = p[0] & 0x07, need = 4;
    else return 0;
    for (size_t i = 1; i < need; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        c = c << 6 | (p[i] & 0x3F);
    }
    return c == 0xFFFD ? 0 : c;  // U+FFFD is what an unmapped code decodes to
}

int inSelectedIbmRows(unsigned code) { return code >> 8 == 0xED || code >> 8 == 0xEE; }

void makeTable() {
    tableMade = 1;
    for (unsigned b = 0; b < 0x100; ++b) {
        if (isShiftJisLeadByte(static_cast<unsigned char>(b))) continue;
        char one = static_cast<char>(b);
        char32_t c = b == 0 ? 0 : decodedCodePoint(&one, 1);
        if (c || b == 0) table.emplace(c, b);
    }
    // Ascending order: the first code met for a character is the lowest.
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isShiftJisLeadByte(static_cast<unsigned char>(lead))) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char32_t c = decodedCodePoint(pair, 2);
            if (!c) continue;
            unsigned code = lead << 8 | trail;
            auto [at, inserted] = table.emplace(c, code);
            if (!inserted && inSelectedIbmRows(at->second) && !inSelectedIbmRows(code)) at->second = code;
        }
    }
}

}  // namespace

int encodeCp932(char32_t c, unsigned char out[2]) {
    if (!tableMade) makeTable();
    auto at = table.find(c);
    if (at == table.end())
        for (const Variant& v : variants)
            if (v.from == c) at = table.find(v.to);
    if (at == table.end()) return 0;
    unsigned code = at->second;
    if (code < 0x100) {
        out[0] = static_cast<unsigned char>(code);
        return 1;
    }
    out[0] = static_cast<unsigned char>(code >> 8);
    out[1] = static_cast<unsigned char>(code & 0xFF);
    return 2;
}
