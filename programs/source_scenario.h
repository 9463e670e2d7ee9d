// source_scenario.h -- a text scenario given to a player, written in UTF-8 or naming PNG pictures, played as it stands.
#pragma once

#include <string>

// Once PATH (path) is settled: when it names a text scenario that needs it, its
// texts and pictures are converted in memory for the engine to read
// (tools/source_form.h), and what the conversion finds goes to the
// standard error as the checker writes it (quiet: not, for a player
// that prints the checker's own findings). Nothing changes otherwise.
void offerGivenScenario(const std::string& path, int quiet);
