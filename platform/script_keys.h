// script_keys.h -- the letters of a key script, what each one presses; one
// table for every driver that plays keys from a script.
#pragma once

#include <iterator>
#include <string>

#include "platform/platform.h"

enum ScriptKeyKind {
    scriptKeyPress,   // a key-down and key-up of `key` to whatever has the keyboard
    scriptKeyMenuEnd, // the menu's End
    scriptKeyTick,    // one message of a running blink timer
    scriptKeyChoice,  // button `key` (0-3) of an open choice dialog
    scriptKeyMenuSave, // the menu's Save, straight into bookmark slot `key`
    scriptKeyMenuLoad, // the menu's Load, straight from bookmark slot `key`
    scriptKeyMenuCopy, // Edit > Copy Text: the page's text
    scriptKeyMenuHistory, // View > History: the pages read, into the state report
};

struct ScriptKey {
    char letter;
    ScriptKeyKind kind;
    int key;  // virtual-key code, or the choice button's index
};

const ScriptKey scriptKeys[] = {
    {'D', scriptKeyPress, keyDown},
    {'U', scriptKeyPress, keyUp},
    {'S', scriptKeyPress, keySpace},
    {'F', scriptKeyPress, keyF23},
    {'X', scriptKeyPress, keyEscape},
    {'R', scriptKeyPress, keyReturn},
    {'Q', scriptKeyMenuEnd, 0},
    {'T', scriptKeyTick, 0},
    {'0', scriptKeyChoice, 0},
    {'1', scriptKeyChoice, 1},
    {'2', scriptKeyChoice, 2},
    {'3', scriptKeyChoice, 3},
    {'V', scriptKeyMenuSave, 1},
    {'L', scriptKeyMenuLoad, 1},
    {'C', scriptKeyMenuCopy, 0},
    {'H', scriptKeyMenuHistory, 0},
};
static_assert(std::size(scriptKeys) == 16, "D U S F X R Q T 0-3 V L C H");

// The usage and this message stay as they were before H: every existing
// output of the scripted run is kept byte for byte; H is in the manual.
const char scriptKeysRefused[] = "KEYS may hold only D U S F X R Q T 0 1 2 3 V L C and blanks";

// The entry of a letter; null when it is no key.
inline const ScriptKey* findScriptKey(char letter) {
    for (const ScriptKey& k : scriptKeys)
        if (k.letter == letter) return &k;
    return nullptr;
}

// Appends the keys of text to keys, blanks left out; 0, appending nothing,
// when a character is no key.
inline int takeScriptKeys(const std::string& text, std::string& keys) {
    std::string taken;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (!findScriptKey(c)) return 0;
        taken += c;
    }
    keys += taken;
    return 1;
}
