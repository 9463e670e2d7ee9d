// bench_scenarios.cpp -- the benchmarks' scripts, and the engine started on
// them through the headless driver, as the tests start it.
#include "bench_scenarios.h"

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "scenario/text_scenario.h"
#include "testing/novel_text.h"
#include "app/startup.h"

namespace {

// Code page 932 bytes to UTF-8; the novel is stored in them.
std::string utf8FromCp932(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "";
    std::string out(bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* o = out.data();
    size_t outLeft = out.size();
    size_t done = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return "";
    out.resize(out.size() - outLeft);
    return out;
}

// The novel's sentences, each ending with its full stop; a line that ends
// without one ends its sentence there, and blank lines give none.
std::vector<std::string> sentences(const std::string& text) {
    static const std::string stop = "\xE3\x80\x82";  // the ideographic full stop
    std::vector<std::string> out;
    std::string current;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = 0;
        while (start < line.size()) {
            size_t end = line.find(stop, start);
            end = end == std::string::npos ? line.size() : end + stop.size();
            current += line.substr(start, end - start);
            if (end != line.size() || line.compare(line.size() - stop.size(), stop.size(), stop) == 0) {
                out.push_back(current);
                current.clear();
            }
            start = end;
        }
        if (!current.empty()) out.push_back(current), current.clear();
    }
    return out;
}

// Counts the characters of UTF-8 text.
size_t characters(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

const int linesPerPage = 4;          // text lines, each its own block
const size_t charactersPerLine = 110;  // about two and a half lines of the 640-pixel page

}  // namespace

// The novel the tests read, as UTF-8.
const std::string& novelUtf8() {
    static const std::string text = utf8FromCp932(novelText(400));
    return text;
}

std::string pagedScript(int pages) {
    std::vector<std::string> source = sentences(novelUtf8());
    std::string script;
    size_t next = 0;
    for (int page = 0; page < pages; ++page) {
        for (int l = 0; l < linesPerPage; ++l) {
            // Sentences join until the next would make the line too long; a
            // longer sentence stands alone.
            std::string line = source[next++ % source.size()];
            while (characters(line) + characters(source[next % source.size()]) <= charactersPerLine)
                line += source[next++ % source.size()];
            script += line + "\n";
        }
        script += "%n\n";
    }
    script += "%z\n";
    return sjis(script);
}

HostWindow startBenchEngine(const std::string& path) {
    resetEngine();
    HostWindow window = startEngine(path);
    if (!engineReady) {
        std::fprintf(stderr, "bench: the engine did not start on %s\n", path.c_str());
        return nullptr;
    }
    for (const RecordedMessage& m : headlessMessages()) {
        std::fprintf(stderr, "bench: %s showed \"%s: %s\"\n", path.c_str(), m.caption.c_str(), m.text.c_str());
        return nullptr;
    }
    return window;
}
