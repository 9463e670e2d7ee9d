// engine_fixture.h -- the engine over the headless driver, reset between tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/headless/headless_driver.h"

// Every module back to its program-start state; the headless driver installed
// and quiet. Releases what an earlier start made.
void resetEngine();

// A fresh directory holding files (name -> bytes); returns it with a trailing '/'.
std::string makeDirectory(const std::map<std::string, std::string>& files);

// A text scenario: configuration "s.qxt" naming "s.txt" and "g.txt" with the
// size line given; script and graphic list as given (in code page 932 bytes,
// "\n" turned into CR LF). Returns the configuration's path.
std::string makeScenario(const std::string& script, const std::string& graphics = "*\n",
                         const std::string& size = "640 240");

// UTF-8 to code page 932 bytes, and "\n" to CR LF.
std::string sjis(const std::string& utf8);
std::string crlf(const std::string& text);

// Starts the engine on the scenario at path, as the program does.
HostWindow startEngine(const std::string& path);
// Presses keys in the started engine.
void press(const char* keys);

class EngineTest : public testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override { resetEngine(); }
};

// The colour of a display pixel as "r,g,b".
std::string displayPixel(int x, int y);
// Number of text-surface pixels whose red is 0 in the rectangle.
int textPixels(int x0, int y0, int x1, int y1);
