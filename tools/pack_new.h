// pack_new.h -- tvaro-pack --new DIR: a short story to start from, written as authors write (UTF-8, a PNG picture).
#pragma once

#include <string>

// Writes the story into dir, made if missing; refuses a dir that holds
// anything. Exit status: 0 written, 1 a fault.
int newStory(const std::string& dir);
