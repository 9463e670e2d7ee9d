// scenario_builder.cpp -- writes scenarios into temporary folders and takes
// every folder away again, so a run leaves nothing in /tmp.
#include "testing/scenario_builder.h"

#include <dirent.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "testing/setup_failure.h"

namespace {

// Makes temporary folders, fills them with scenario files in the encoding and line ends the engine
// reads, and deletes them again. Each folder is recorded here when made; removeMadeDirectories
// empties and forgets them all, on request or at exit. Failed set-up goes to setUpFailed, and the
// code after those calls relies on it not returning.
std::vector<std::string> madeDirectories;  // every folder made, each ending in '/'

void removeAtExit() { removeMadeDirectories(); }

}  // namespace

std::string makeTempDirectory(const char* prefix) {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X in place, hence the writable
    // string.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) setUpFailed("a temporary folder can be made", std::strerror(errno));
    // Registered once, on the first folder: a run that never calls
    // removeMadeDirectories (a fuzzer, a benchmark that stops early) cleans up too.
    static bool registered = false;
    if (!registered) std::atexit(removeAtExit);
    registered = true;
    madeDirectories.push_back(pattern + "/");
    return madeDirectories.back();
}

void writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) setUpFailed("a file can be written", path.c_str());
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write;
    // buffered bytes may also fail only here.
    written = std::fclose(f) == 0 && written;
    if (!written) setUpFailed("a file can be written in full", path.c_str());
}

std::string makeDirectory(const std::map<std::string, std::string>& files) {
    std::string base = makeTempDirectory("tvaro-test");
    for (const auto& [name, bytes] : files) writeFile(base + name, bytes);
    return base;
}

// The path must end in '/', as entry names are appended directly. A folder already gone is passed
// over.
void emptyDirectory(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..")) continue;
        std::string child = path + entry->d_name;
        // lstat: a link is removed, never followed out of the folder.
        struct stat st;
        if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            // rmdir takes only empty folders, so the contents go first.
            emptyDirectory(child + "/");
            rmdir(child.c_str());
        } else {
            unlink(child.c_str());
        }
    }
    closedir(dir);
}

void removeMadeDirectories() {
    for (const std::string& dir : madeDirectories) {
        emptyDirectory(dir);
        rmdir(dir.c_str());
    }
    // Keeps the call at exit from going over the same folders again.
    madeDirectories.clear();
}

// Expects bare line feeds: an existing CR LF would become CR CR LF.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "\r\n";
        else out += c;
    }
    return out;
}

std::string sjis(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) setUpFailed("the code page 932 converter opens", std::strerror(errno));
    // More than enough room, as code page 932 needs no more bytes than UTF-8: a kana shrinks from
    // 3 to 2.
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* o = out.data();
    size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // outLeft is the unused room: for one kana, 10 - 8 leaves 2 bytes.
    out.resize(out.size() - outLeft);
    // Safe after the conversion, because no trail byte equals a line feed.
    return crlf(out);
}

// Only the script is converted from UTF-8; graphics and size are written with their bytes as
// given, apart from line ends.
std::string makeScenario(const std::string& script, const std::string& graphics, const std::string& size) {
    std::string dir = makeDirectory({{"s.qxt", crlf("s.txt\ng.txt\n" + size + "\n")},
                                     {"s.txt", sjis(script)},
                                     {"g.txt", crlf(graphics)}});
    return dir + "s.qxt";
}
