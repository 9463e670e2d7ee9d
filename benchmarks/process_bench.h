// process_bench.h -- the whole headless player as a process beside a bare
// Qt program: wall time and peak memory of each, started alternately.
#pragma once

struct ProcessFigures {
    double playerSeconds, bareSeconds;  // fastest wall time of one run
    double playerBytes, bareBytes;      // median peak resident memory
    double floorBytes;                  // this process's own peak: no child reads below it
    int runs;                           // of each program
    int failed;                         // runs that did not exit with 0
};

ProcessFigures measureProcesses(int runs);

// tvaro-pack --check as a process on scripts of the novel's pages: the
// fastest wall time and the median peak resident memory at each size, and
// the peak of checking a one-line script (what the program needs whatever
// the script).
struct CheckProcessFigures {
    double seconds[2];     // 10 MB, 100 MB
    double bytes[2];
    double scriptBytes[2];
    double emptyBytes;
    int failed;            // runs that did not exit with 0
};

CheckProcessFigures measureCheckProcesses(int runs);
