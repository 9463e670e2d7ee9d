// lsp_none.cpp -- tvaro-pack --lsp where the tool is built without its language server (the Windows build).
#include <cstdio>

#include "tools/lsp.h"

int runLanguageServer() {
    std::fprintf(stderr, "tvaro-pack: --lsp: this build has no language server; the Linux tvaro-pack serves editors\n");
    return 2;
}
