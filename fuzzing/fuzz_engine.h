// fuzz_engine.h -- what every fuzz target shares: the engine reset between
// inputs, a scratch directory for the files an input becomes, the surfaces
// the graphic targets draw into and the scenes they draw, and for the
// reading targets the scenario around a script, the keys and the checks
// after each key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Every engine module back to its program-start state, the headless driver
// installed and quiet; releases what an earlier input made, but for the
// surfaces an engine start made: those are cleared and handed to the next
// start, which takes them as its own. The first call also makes the Qt Gui
// application the text engine needs. The scratch directory is emptied.
void fuzzResetEngine();

// A scratch directory of this process, ending in '/'; fuzzResetEngine empties
// it, and it goes at exit.
const std::string& fuzzScratchDirectory();
// Writes bytes as the file name inside the scratch directory; a write that
// fails ends the run.
void fuzzWriteFile(const std::string& name, const void* bytes, size_t size);
inline void fuzzWriteFile(const std::string& name, const std::string& bytes) {
    fuzzWriteFile(name, bytes.data(), bytes.size());
}

// Makes the picture buffer and the display surface (kept for the process)
// and fills both with the grey of that value.
void fuzzUsePictureSurfaces(uint8_t grey);

// Draws the first maxScenes scenes from firstScene on that name a graphic in
// some slot; each fills and copies a whole surface, so a few are enough.
void fuzzDrawUsedScenes(int firstScene, int maxScenes);

// Splits data at the first occurrence of separator: before it into head,
// after it into tail; without one everything is head. Returns 1 when found.
int fuzzSplit(const uint8_t* data, size_t size, const char* separator, std::string& head, std::string& tail);

// Aborts with a message when an invariant of the engine does not hold, so
// the fuzzer keeps the input as a crash.
void fuzzCheck(bool holds, const char* what);

// ---- The reading targets (interpreter, interpreter_circle)

// Writes a text scenario with the script (bytes as they are) into the
// scratch directory: configuration s.qxt at 640 x 240, and a graphic list of
// three scenes over two small bitmaps, a missing graphic and a directory.
// Returns the configuration's path.
std::string fuzzWriteReadingScenario(const std::string& script);

// Keys for the headless driver from input bytes, at most maxKeys: each of
// D U S F T 0 1 2 3 X R stands for itself, any other byte for one of them by
// its value.
std::string fuzzKeys(const std::string& bytes, size_t maxKeys);

// What holds after every key, as a headlessAfterKey hook: the reading
// position stays inside the script and the page history inside its table.
void fuzzCheckReading(int keysDelivered);

// The reading targets' run: the script written out as that scenario, the
// engine started on it as the program starts, the keys pressed, the checks
// after start-up and after every key.
void fuzzReadScript(const std::string& script, const std::string& keys);
