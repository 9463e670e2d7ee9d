// gen_cp932.cpp -- writes the code page 932 table the browser's text engine
// decodes with, taken from this system's converter, so that the browser
// reads scenario text exactly as the desktop does.
//
//   gen_cp932 OUT.h
#include <iconv.h>

#include <cstdio>

namespace {

const int leadFirst = 0x80;   // pairs are looked up for lead bytes from here
const int trailFirst = 0x40;  // and trail bytes from here
const unsigned none = 0xFFFF;

// The one UTF-16 unit the bytes decode to as a whole, or none.
unsigned decode(iconv_t cd, const unsigned char* bytes, size_t length) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes));  // iconv's signature; only read
    unsigned char out[8];
    char* o = reinterpret_cast<char*>(out);
    size_t inLeft = length, outLeft = sizeof out;
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1) || inLeft != 0 || sizeof out - outLeft != 2) return none;
    return out[0] | unsigned(out[1]) << 8;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_cp932 OUT.h\n");
        return 2;
    }
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == (iconv_t)-1) {
        std::fprintf(stderr, "gen_cp932: this system cannot convert code page 932\n");
        return 1;
    }
    FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(f, "// Written by tools/gen_cp932.cpp from the system's code page 932 converter.\n#pragma once\n"
                    "#include <cstdint>\nconst uint16_t cp932None = 0x%X;\nconst int cp932PairLeadFirst = 0x%X;\n"
                    "const int cp932PairTrailFirst = 0x%X;\nconst int cp932PairTrails = %d;\n",
                 none, leadFirst, trailFirst, 0x100 - trailFirst);
    std::fprintf(f, "static const uint16_t cp932Single[256] = {");
    for (int b = 0; b < 256; ++b) {
        unsigned char byte = static_cast<unsigned char>(b);
        std::fprintf(f, "%s0x%X,", b % 16 ? "" : "\n", decode(cd, &byte, 1));
    }
    std::fprintf(f, "\n};\nstatic const uint16_t cp932Pairs[%d] = {", (0x100 - leadFirst) * (0x100 - trailFirst));
    int n = 0;
    for (int lead = leadFirst; lead < 0x100; ++lead)
        for (int trail = trailFirst; trail < 0x100; ++trail) {
            unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            std::fprintf(f, "%s0x%X,", n++ % 16 ? "" : "\n", decode(cd, pair, 2));
        }
    std::fprintf(f, "\n};\n");
    iconv_close(cd);
    return std::fclose(f) == 0 ? 0 : 1;
}
