// web_text.h -- where the browser's text engine finds the two font files.
#pragma once

#include <string>

// The folder of the in-memory file system holding misaki_gothic.ttf and
// ipagp.ttf, ending in '/'; the page puts them there before the engine runs.
extern std::string webFontFolder;
