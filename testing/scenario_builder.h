// scenario_builder.h -- scenarios and folders of files written for one run,
// and the text encodings they are stored in.
#pragma once

#include <map>
#include <string>

// A fresh folder /tmp/prefix-XXXXXX (under TMPDIR when set), ending in '/';
// removed with every other made here by removeMadeDirectories or at exit.
std::string makeTempDirectory(const char* prefix);
// A fresh folder tvaro-test-XXXXXX holding files (name -> bytes); returns it
// with a trailing '/'.
std::string makeDirectory(const std::map<std::string, std::string>& files);
// Writes bytes as the file at path; a write that fails ends the run.
void writeFile(const std::string& path, const std::string& bytes);

// Removes everything under path (a folder ending in '/'), not path itself.
void emptyDirectory(const std::string& path);
// Removes every folder made here so far, with what is in it.
void removeMadeDirectories();

// A text scenario: configuration "s.qxt" naming "s.txt" and "g.txt" with the
// size line given; script and graphic list as given (in code page 932 bytes,
// "\n" turned into CR LF). Returns the configuration's path.
std::string makeScenario(const std::string& script, const std::string& graphics = "*\n",
                         const std::string& size = "640 240");

// UTF-8 to code page 932 bytes, and "\n" to CR LF.
std::string sjis(const std::string& utf8);
std::string crlf(const std::string& text);
