// script_language.h -- the script language in one table: each command's
// letter and form, where its operands stand, the shortest line that holds
// them, and the limits the player reads them under. The interpreter runs by
// it and the checker (tools/check_script.cpp) judges by it; nothing here
// needs the engine, so the packing tool takes it alone.
#pragma once

#include <iterator>

// The commands, one row each in scriptCommands.
enum ScriptCommandKind {
    commandLabel,        // %tLBL: a label's definition
    commandTextArea,     // %dLLL,TTT,WWW,HHH: the text window
    commandFontHeight,   // %fNN: the font height
    commandFontColours,  // %fc RGB,RGB: the text's colours, reading and backlog
    commandBackgrounds,  // %bc RGB,RGB: the picture's and the backlog's background
    commandTint,         // %gc RGB,RGB: the tint's two ends
    commandScene,        // %gNN: a scene
    commandGraphicMode,  // %mgN: the graphic mode
    commandChoiceSet,    // %sN TEXT,LBL: choice N's text and label
    commandSlotSet,      // %vN LBL: label slot N
    commandChoiceOpen,   // %jsN: the choice dialog of choices 0 to N
    commandLabelJump,    // %jtLBL: a jump to a label
    commandSlotJump,     // %jvN: a jump to slot N's label
    commandJumpText,     // %j of any other form: no command, the line is drawn as text
    commandKeyWait,      // %w: a stop for a key
    commandPageEnd,      // %n: a page end
    commandRestart,      // %z: the story from its start
    scriptCommandCount
};

struct ScriptCommand {
    char letter;       // the byte after '%'
    char form;         // the byte after the letter; 0: any but the forms of the rows before
    int operandAt;     // where the first operand stands in the line
    int operandWidth;  // bytes of one operand (digits, hex digits, a label's bytes)
    int operandStep;   // from one operand to the next (the comma between them included)
    int operands;      // how many stand at fixed places
    int minLength;     // a shorter line is passed over
};

// The form byte of commands whose letter alone names them.
const char anyForm = 0;

// Row order: a letter's named forms before its any-form row.
constexpr ScriptCommand scriptCommands[] = {
    {'t', anyForm, 2, 3, 0, 1, 5},    // commandLabel
    {'d', anyForm, 2, 3, 4, 4, 17},   // commandTextArea
    {'f', anyForm, 2, 2, 0, 1, 4},    // commandFontHeight
    {'f', 'c', 4, 3, 5, 2, 12},       // commandFontColours
    {'b', 'c', 4, 3, 5, 2, 12},       // commandBackgrounds
    {'g', 'c', 4, 3, 5, 2, 12},       // commandTint
    {'g', anyForm, 2, 2, 0, 1, 4},    // commandScene
    {'m', 'g', 3, 1, 0, 1, 4},        // commandGraphicMode
    {'s', anyForm, 2, 1, 2, 2, 5},    // commandChoiceSet: the number, then the text up to a comma and a label
    {'v', anyForm, 2, 1, 2, 2, 7},    // commandSlotSet: the slot's digit, then its label
    {'j', 's', 3, 1, 0, 1, 4},        // commandChoiceOpen
    {'j', 't', 3, 3, 0, 1, 6},        // commandLabelJump
    {'j', 'v', 3, 1, 0, 1, 4},        // commandSlotJump
    {'j', anyForm, 0, 0, 0, 0, 0},    // commandJumpText
    {'w', anyForm, 0, 0, 0, 0, 2},    // commandKeyWait
    {'n', anyForm, 0, 0, 0, 0, 2},    // commandPageEnd
    {'z', anyForm, 0, 0, 0, 0, 2},    // commandRestart
};
static_assert(std::size(scriptCommands) == scriptCommandCount, "one row per command");

// Where operand k of command c stands.
constexpr int operandPosition(ScriptCommandKind c, int k) {
    return scriptCommands[c].operandAt + k * scriptCommands[c].operandStep;
}

// The limits the player reads a script under.
const int scriptLineBytes = 998;        // of a line the player keeps; the rest is dropped
const int maxFontHeight = 255;          // fontHeight is one byte: a larger height is passed over
const int maxChoiceTextBytes = 254;     // a choice's text is cut there (two NULs behind it)
const int scriptLabelBytes = 3;         // a label, after %t, %jt, a %s's comma or %vN's space
const int labelLineBytes = 7;           // "%tLBL" and its CR LF: a jump goes on behind them
const int lastChoiceDigit = '3';        // %sN and %js take choices 0 to 3
const int firstChoiceOpenDigit = '1';   // %js1 shows two buttons, %js3 four
const int lineOffsetCeiling = 1 << 24;  // the next block's offset saturates far below any surface
// The face of every text block: "ＭＳ Ｐゴシック" in code page 932.
constexpr char textBlockFace[] = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";
static_assert(sizeof textBlockFace == 16, "fifteen bytes of face name and the terminator");

// The row of a command line's letter and form; -1 for a letter the player
// has no command for (the line is passed over).
constexpr int findScriptCommand(char letter, char form) {
    int any = -1;
    for (int i = 0; i < scriptCommandCount; ++i) {
        if (scriptCommands[i].letter != letter) continue;
        if (scriptCommands[i].form == form) return i;
        if (scriptCommands[i].form == anyForm && any < 0) any = i;
    }
    return any;
}
