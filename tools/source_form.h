// source_form.h -- a text scenario as its author writes it, read by every tool and player as it stands.
//
// A scenario folder is written in UTF-8 when its configuration, script and
// graphic list are all valid UTF-8 (any line ends, a byte order mark or
// none) and either the configuration begins with the UTF-8 byte order mark
// or one of the three holds a character of three UTF-8 bytes or more (every
// kana and kanji): text that Shift-JIS cannot be. Its texts are converted
// in memory to code page 932 with CR LF line ends, and offered in place of
// the files (platform/offered_files.h), so the player, the checker and the
// packer read them unchanged. In any text scenario a graphic whose file is
// a PNG or JPEG picture is offered as the BMP file the player draws.
// Diagnostics are given back at the source's own lines, and columns counted
// in characters as an editor counts them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/check.h"

// Converts and offers the scenario of configPath where it needs it,
// replacing what was offered before; findings gets what the conversion
// itself finds (a character with no Shift-JIS form, a picture that cannot
// be read, transparency composited). Returns 1 when something was offered,
// 0 when the scenario is read from disk as it stands.
int offerSourceForm(const std::string& configPath, std::vector<Diagnostic>& findings);
// Texts an editor holds unsaved, read in place of their files on disk by
// the next offers (each by the identity of the file at its path); empty:
// every text from disk.
void useUnsavedTexts(const std::vector<std::pair<std::string, std::string>>& pathsAndTexts);
// Reads from disk again.
void withdrawSourceForm();
// 1 when the offered scenario's texts are converted from UTF-8.
int sourceFormIsUtf8();

// Diagnostics on an offered text, at its converted bytes, moved to the
// source's columns in characters (the lines are the same).
void mapSourcePositions(std::vector<Diagnostic>& diagnostics);
