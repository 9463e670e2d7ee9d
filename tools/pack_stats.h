// pack_stats.h -- tvaro-pack --stats: how long a story is, counted from its script and graphic list.
#pragma once

#include <string>

// Prints the counts of the story at path (a text scenario, as it stands, or
// a package); json: one JSON object. Exit status: 0 printed, 1 a fault.
int storyStats(const std::string& path, int json);
