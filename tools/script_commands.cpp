// script_commands.cpp -- the script's commands with their forms and meanings, one row each.
#include "tools/script_commands.h"

#include <cstring>
#include <iterator>

// Two-letter commands before the one-letter ones they start with, so the
// first row that fits a line is its command.
const ScriptCommandInfo scriptCommands[] = {
    {"fc", "%fc 000  FFF", "text colours: columns 4-6 the reading colour, 9-11 the backlog's (one hex digit each)"},
    {"bc", "%bc FFF  000", "background colours: columns 4-6 under the picture, 9-11 of the backlog"},
    {"gc", "%gc 888  FFF", "the tint: the picture's colours washed into the range from 4-6 (low) to 9-11 (high)"},
    {"mg", "%mg1", "graphic mode 0, 1 or 2 at column 3: how a scene change is shown"},
    {"jt", "%jtend", "jump to the label at columns 3-5"},
    {"js", "%js1", "the choice dialog with choices 0 to the digit at column 3 (1-3): two to four buttons"},
    {"jv", "%jv5", "jump to the label in slot 0-9 (column 3)"},
    {"at", "%at a note", "no effect: a note for authors"},
    {"aa", "%aa a note", "no effect: a note for authors"},
    {"av", "%av a note", "no effect: a note for authors"},
    {"w", "%w", "wait for Down with an arrow; the text goes on below"},
    {"n", "%n", "end of the page: wait with a page icon, then clear the text"},
    {"z", "%z", "start the story over from its first line"},
    {"f", "%f18", "font height for the following text, two digits at columns 2-3"},
    {"d", "%d024 012 592 110", "the text window: left 2-4, top 6-8, width 10-12, height 14-16"},
    {"g", "%g02", "show scene 00-99 (columns 2-3); 00 is the background only"},
    {"t", "%tend", "a label at columns 2-4; the line is exactly 5 characters"},
    {"s", "%s0 行く,go1", "choice 0-3 (column 2): its text from column 4 to the comma, then its label"},
    {"v", "%v5 fl2", "put the label at columns 4-6 in slot 0-9 (column 2); slots 0-3 empty that choice's text"},
};
static_assert(std::size(scriptCommands) == scriptCommandCount, "one row per command");

const ScriptCommandInfo* commandOfLine(const char* line) {
    if (!line || line[0] != '%') return nullptr;
    for (const ScriptCommandInfo& c : scriptCommands)
        if (std::strncmp(line + 1, c.letters, std::strlen(c.letters)) == 0) {
            // %f and %g take digits; %fc and %gc are matched above.
            return &c;
        }
    return nullptr;
}
