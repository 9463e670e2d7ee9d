// web_store.cpp -- the reader's files in a web page: the bookmark folder is
// the page's own store (web/page.js keeps each file, by its name, in the
// browser's IndexedDB), every other path the in-memory file system the
// page put the story into.
//
// The store answers later than a file system does: reading and replacing a
// file wait for the page (Asyncify hands control back to the browser while
// the page's database works), so the front ends' code runs as on the desktop.
#include "platform/host_store.h"

#include <emscripten.h>

#include <cstdio>
#include <cstring>

namespace {

const char storeFolder[] = "/bookmarks";  // names under it are the page's store
const int reasonBytes = 256;

// The store's name for path, or null when path lies outside the store.
const char* storeName(const std::string& path) {
    size_t n = sizeof storeFolder - 1;
    if (path.size() <= n + 1 || path.compare(0, n, storeFolder) != 0 || path[n] != '/') return nullptr;
    return path.c_str() + n + 1;
}

}  // namespace

// What the page's store does (web/page.js, reached as Module.page).
// webStoreRead: the file's size, the bytes kept for webStoreTake; -1
// missing, -2 present but unreadable.
EM_ASYNC_JS(int, webStoreRead, (const char* name), {
    return await Module.page.storeRead(UTF8ToString(name));
});
EM_JS(void, webStoreTake, (uint8_t* out), { Module.page.storeTake(HEAPU8, out); });
// 1 written (or kept for this visit), 0 with reason filled.
EM_ASYNC_JS(int, webStoreWrite, (const char* name, const uint8_t* data, int size, char* reason, int room), {
    const bytes = HEAPU8.slice(data, data + size);  // the heap may move while the page writes
    const why = await Module.page.storeWrite(UTF8ToString(name), bytes);
    if (!why) return 1;
    stringToUTF8(why, reason, room);
    return 0;
});

std::string hostBookmarkDirectory() { return storeFolder; }

int hostMakeDirectories(const std::string& path) {
    if (path == storeFolder || storeName(path)) return 1;
    return 0;
}

int hostReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& data) {
    data.clear();
    if (const char* name = storeName(path)) {
        int size = webStoreRead(name);
        if (size == -1) return keptFileMissing;
        if (size < 0) return keptFileUnreadable;
        // The browser's store is the reader's own, but a record is still held to its kind's limit.
        if (static_cast<uint64_t>(size) > maxBytes) return keptFileTooLarge;
        data.resize(static_cast<size_t>(size));
        if (size > 0) webStoreTake(data.data());
        return keptFileRead;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return keptFileMissing;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        if (data.size() + n > maxBytes) {
            std::fclose(f);
            data.clear();
            return keptFileTooLarge;
        }
        data.insert(data.end(), buffer, buffer + n);
    }
    int failed = std::ferror(f);
    std::fclose(f);
    return failed ? keptFileUnreadable : keptFileRead;
}

std::string hostReplacementName(const std::string& path) { return path + ".new"; }

// The page's database writes a file whole or not at all: no temporary name.
int hostReplaceFile(const std::string& path, const std::vector<uint8_t>& data, std::string& reason) {
    const char* name = storeName(path);
    if (!name) {
        reason = "not in the page's store";
        return 0;
    }
    char why[reasonBytes] = "";
    if (webStoreWrite(name, data.data(), static_cast<int>(data.size()), why, reasonBytes)) return 1;
    reason = why;
    return 0;
}
