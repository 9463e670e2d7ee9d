// script_commands.h -- the script's commands as an editor shows them: each command's letters, its form and
// its one-line meaning, for hover and completion in the language server.
#pragma once

#include <cstddef>

struct ScriptCommandInfo {
    const char* letters;  // after the '%': "w", "fc", "js"
    const char* form;     // an example line
    const char* meaning;  // one line, as the author's guide says it
};

const size_t scriptCommandCount = 19;
extern const ScriptCommandInfo scriptCommands[scriptCommandCount];

// The command of a script line (host text starting with '%'); null for
// a line that is none of them.
const ScriptCommandInfo* commandOfLine(const char* line);
