// process_bench.cpp -- runs `tvaro --headless demo.qxt` (start, load, first
// page, exit) and a Qt program that only starts and exits, alternately, and
// takes the fastest wall time and the median peak resident memory of each.
//
// A child's peak as the system reports it is never below the peak of the
// process that spawned it (the exec carries the old peak over), so this runs
// first, while the benchmark process is still small; ProcessFigures says how
// small, and a figure at that floor is no measurement.
#include "process_bench.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_scenarios.h"

extern char** environ;

namespace {

struct RunFigures {
    double seconds;
    double bytes;
    int ok;
};

// One run of argv with stdout and stderr discarded, on the offscreen platform.
RunFigures runOnce(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {0, 0, 0};
    int status = 0;
    struct rusage usage = {};
    // wait4 gives this child's own peak, not the largest of all children so far.
    if (wait4(pid, &status, 0, &usage) != pid) return {0, 0, 0};
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return {seconds, usage.ru_maxrss * 1024.0, ok};
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

ProcessFigures measureProcesses(int runs) {
    if (runs < 1) runs = 1;
    const std::vector<std::string> player = {TVARO_PLAYER, "--headless", TVARO_DEMO};
    const std::vector<std::string> bare = {TVARO_BARE_QT};
    runOnce(player), runOnce(bare);  // warm the page cache and the font cache
    std::vector<double> playerSeconds, bareSeconds, playerBytes, bareBytes;
    int failed = 0;
    for (int i = 0; i < runs; ++i) {
        // Alternating the order keeps either from always running second.
        for (int k = 0; k < 2; ++k) {
            bool isPlayer = (i + k) % 2 == 0;
            RunFigures f = runOnce(isPlayer ? player : bare);
            if (!f.ok) ++failed;
            (isPlayer ? playerSeconds : bareSeconds).push_back(f.seconds);
            (isPlayer ? playerBytes : bareBytes).push_back(f.bytes);
        }
    }
    struct rusage self = {};
    getrusage(RUSAGE_SELF, &self);
    return {*std::min_element(playerSeconds.begin(), playerSeconds.end()),
            *std::min_element(bareSeconds.begin(), bareSeconds.end()),
            median(playerBytes),
            median(bareBytes),
            self.ru_maxrss * 1024.0,
            runs,
            failed};
}

namespace {

// A scenario of about bytes of the novel's pages, written a megabyte at a
// time so that this process stays small (see the top of this file).
std::string writeCheckScenario(const std::string& name, long long bytes) {
    std::string dir = makeDirectory({{name + ".qxt", name + ".txt\r\ng.txt\r\n640 240\r\n"}, {"g.txt", "*\r\n"}});
    std::string chunk = pagedScript(bytes < 1000 ? 0 : 1000);
    chunk.resize(chunk.size() - std::strlen("%z\r\n"));
    std::FILE* f = std::fopen((dir + name + ".txt").c_str(), "wb");
    if (!f) return "";
    for (long long written = 0; written < bytes && !chunk.empty(); written += static_cast<long long>(chunk.size()))
        std::fwrite(chunk.data(), 1, chunk.size(), f);
    std::fputs("%z\r\n", f);
    std::fclose(f);
    return dir + name + ".qxt";
}

}  // namespace

CheckProcessFigures measureCheckProcesses(int runs) {
    if (runs < 1) runs = 1;
    CheckProcessFigures figures = {};
    const long long sizes[2] = {10LL * 1000 * 1000, 100LL * 1000 * 1000};
    std::vector<double> emptyBytes;
    std::string empty = writeCheckScenario("e", 0);
    for (int size = 0; size < 2; ++size) {
        std::string path = writeCheckScenario("c" + std::to_string(size), sizes[size]);
        std::FILE* f = std::fopen((path.substr(0, path.size() - 4) + ".txt").c_str(), "rb");
        if (f) {
            std::fseek(f, 0, SEEK_END);
            figures.scriptBytes[size] = static_cast<double>(std::ftell(f));
            std::fclose(f);
        }
        runOnce({TVARO_PACK, "--check", path});  // the page cache and the font cache warm
        std::vector<double> seconds, bytes;
        for (int i = 0; i < runs; ++i) {
            RunFigures r = runOnce({TVARO_PACK, "--check", path});
            if (!r.ok) ++figures.failed;
            seconds.push_back(r.seconds);
            bytes.push_back(r.bytes);
            RunFigures e = runOnce({TVARO_PACK, "--check", empty});
            if (!e.ok) ++figures.failed;
            emptyBytes.push_back(e.bytes);
        }
        figures.seconds[size] = *std::min_element(seconds.begin(), seconds.end());
        figures.bytes[size] = median(bytes);
    }
    figures.emptyBytes = median(emptyBytes);
    return figures;
}
