// headless_player.h -- the headless front end: `tvaro --headless ...`.
#pragma once

#include <cstdio>

// Plays a scenario from a key script; returns the exit status.
int runHeadlessPlayer(int argc, char** argv);
// The usage, for --help.
void writeHeadlessUsage(std::FILE* out);
