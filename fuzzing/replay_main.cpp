// replay_main.cpp -- a fuzz target without the fuzzer: feeds every file named
// on the command line, or every file of a directory named there, to
// LLVMFuzzerTestOneInput once, and reports each file it takes.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzzing/fuzz_engine.h"

namespace {

bool isDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The files of a directory in name order, so every run replays them alike.
std::vector<std::string> filesOf(const std::string& directory) {
    std::vector<std::string> files;
    DIR* dir = opendir(directory.c_str());
    if (!dir) return files;
    while (dirent* entry = readdir(dir)) {
        std::string path = directory + "/" + entry->d_name;
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) files.push_back(path);
    }
    closedir(dir);
    std::sort(files.begin(), files.end());
    return files;
}

bool replay(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the file's size, as the fuzzer hands inputs over, so
    // a read one byte past the input is caught here too.
    std::vector<uint8_t> input(bytes.begin(), bytes.end());
    static uint8_t none;  // an empty input still comes with a pointer
    uint8_t* data = input.empty() ? &none : input.data();
    LLVMFuzzerTestOneInput(data, input.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE-OR-DIRECTORY...\n", argv[0]);
        return 2;
    }
    int replayed = 0, failed = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<std::string> files = isDirectory(argv[i]) ? filesOf(argv[i]) : std::vector<std::string>{argv[i]};
        for (const std::string& file : files) {
            if (replay(file)) ++replayed;
            else ++failed;
        }
    }
    std::printf("%d inputs replayed, %d unreadable\n", replayed, failed);
    return failed || replayed == 0 ? 1 : 0;
}
