// pack_scenario.h -- tvaro-pack's reading of a text scenario: the configuration and the graphic list by the player's rules, and every name checked to stay in the scenario's folder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "scenario/text_scenario.h"

struct Graphic {
    std::string name;  // scenario text; empty: not defined
    int64_t x, y;
    int line;          // the graphic list's line that defines it
};

struct TextScenario {
    std::string directory;      // host text, ends with '/'
    std::string realDirectory;  // the folder every name must stay in, links resolved
    int allowOutside;           // --allow-outside: names may lead anywhere
    std::string scriptName;
    std::string listName;
    std::string listPath;
    int width, height;
    Graphic graphics[graphicCount];
    int scenes[sceneCount][sceneSlots];  // -1 empty
};

// Reads the configuration and the graphic list into scenario (allowOutside
// set by the caller); 0 with a message naming the file and the fault.
int readTextScenario(const std::string& configPath, TextScenario& scenario);
// Opens the file a name inside the scenario's files gives: joined to the
// scenario's folder as the player joins it, then, links and ".." resolved,
// refused when it leads outside that folder (unless allowOutside). what says
// which name it is, namedBy where it was written; path gets the joined path.
// Null with a message when refused or not opened.
HostFile openNamed(const TextScenario& scenario, const std::string& name, const std::string& what,
                   const std::string& namedBy, std::string& path);
