// bench_scenarios.h -- what the benchmarks read: scripts written for them
// (into folders of testing/'s scenario builders), and the engine started on one.
#pragma once

#include <string>

#include "platform/platform.h"
#include "testing/engine_run.h"
#include "testing/scenario_builder.h"

// A script of pages pages (code page 932, CR LF), each page a few text lines
// that wrap to several lines, with a page end behind it; the story restarts
// after the last page, so a reader can press Down for ever. The lines come
// from the novel the tests make (testing/novel_text.h).
std::string pagedScript(int pages);

// Resets the engine and starts it on the configuration at path, as the
// program does; returns the main window, null (with the reason on stderr)
// when the engine did not come up or showed a message.
HostWindow startBenchEngine(const std::string& path);

// The setups of the benchmark groups; each returns 0 (reason on stderr)
// when its group cannot run.
int setupPixelBench();
int setupViewBench();
int setupLoaderBench();
int setupJumpBench();
int setupFarJumpBench();
int setupReadingBench();
int setupBackCircleBench();
int setupLeaveCircleBench();
int setupNamesBench();
int setupBookmarkBench();
int setupCheckBench();
int setupWindowBench1();
int setupWindowBench4();
// Closes the window the last window group left open.
void finishWindowBench();
// The reading panel's group: the system's word list indexed and a window of
// its own (the window groups' closed first), closed by finishPanelBench.
int setupPanelBench();
void finishPanelBench();
