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
