// interpreter.cpp -- owns the reading position and interpreter state; reads
// script lines and runs the % commands.
#include "script/interpreter.h"

#include <cstring>

#include "render/composition.h"
#include "render/wait_icon.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/choices.h"
#include "script/label_index.h"
#include "script/script_language.h"
#include "script/text_output.h"

InterpreterState interpreter;

namespace {

const uint8_t cr = 13;
const uint8_t lf = 10;
const int maxLineBytes = lineBufferBytes - 2;

// ---- Circles
// Where reading goes from a position is decided by the label slots (%jv)
// and, for a Down that steps through scene changes, by the graphic mode;
// text, fonts and colours never change the way, and a choice is the
// reader's own. So reading that comes back to a position with the same
// slots and mode goes round for ever, and nothing short of that does.
// Every circle passes a jump, so the way points are the positions behind
// jumps. One point is remembered (Brent's method): it moves to the point
// met after 1, 2, 4, ... further points, and meeting it again proves a
// circle within about three rounds of it, in constant memory.
struct WayPoint {
    int pos;
    int graphicMode;
    char slots[labelSlotCount][labelBytes];
};
WayPoint wayMark;         // the remembered way point
int wayMarkSet;           // 0 until the way has met its first point
long long wayPower;       // points between two moves of the mark
long long wayLength;      // points met since the mark last moved

int hexDigitValue(char c) {
    int v = 0;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    return v * 17;
}

int digitValue(char c) { return c - '0'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int threeDigits(const char* p) { return 100 * digitValue(p[0]) + 10 * digitValue(p[1]) + digitValue(p[2]); }

// One colour from three hex digits.
RgbColour hexColour(const char* p) { return {hexDigitValue(p[0]), hexDigitValue(p[1]), hexDigitValue(p[2])}; }

void setBlank(char* label) { std::memset(label, ' ', labelBytes); }

// The fixed places of the script language's commands are the table's.
static_assert(scriptLabelBytes == labelBytes, "a label's bytes");
static_assert(maxChoiceTextBytes == choiceTextBytes - 2, "a choice's text and its two NULs");
static_assert(scriptLineBytes == lineBufferBytes - 2, "a line and its two NULs");
static_assert(lastChoiceDigit - '0' + 1 == choiceCount, "the choices %s sets");
static_assert(scriptCommands[commandTextArea].operandWidth == 3, "the text window's fields are three digits");

// Operand k of the command on line.
const char* operand(const char* line, ScriptCommandKind command, int k) { return line + operandPosition(command, k); }

// %d: the text window.
void setTextArea(const char* line) {
    textArea.left = threeDigits(operand(line, commandTextArea, 0));
    textArea.top = threeDigits(operand(line, commandTextArea, 1));
    textArea.width = threeDigits(operand(line, commandTextArea, 2));
    textArea.height = threeDigits(operand(line, commandTextArea, 3));
}

// %s: choice N's text and label. Lines without a digit 0-3 or a full
// label after the comma set nothing.
void setChoice(const char* line, int length) {
    const char digit = *operand(line, commandChoiceSet, 0);
    if (digit < '0' || digit > lastChoiceDigit || length < scriptCommands[commandChoiceSet].minLength) return;
    const char* text = operand(line, commandChoiceSet, 1);
    const char* comma = std::strchr(text, ',');
    if (!comma || line + length - comma < scriptLabelBytes + 1) return;
    int n = digit - '0';
    int textLength = static_cast<int>(comma - text);
    if (textLength > maxChoiceTextBytes) textLength = maxChoiceTextBytes;
    std::memcpy(choiceText[n], text, textLength);
    choiceText[n][textLength] = 0;
    choiceText[n][textLength + 1] = 0;
    std::memcpy(choiceLabel[n], comma + 1, labelBytes);
}

// %v: label slot N; the choice of the same number loses its text.
void setLabelSlot(const char* line) {
    const char digit = *operand(line, commandSlotSet, 0);
    if (!isDigit(digit)) return;
    int n = digit - '0';
    std::memcpy(labelSlot[n], operand(line, commandSlotSet, 1), labelBytes);
    if (n < choiceCount) std::memset(choiceText[n], 0, 2);
}

// Two digits at p read as 10·d1 + d2 whatever the bytes are ("%f1:" is 20).
int twoDigits(const char* p) { return 10 * digitValue(p[0]) + digitValue(p[1]); }

// A line at least as long as command needs.
bool holds(int length, ScriptCommandKind command) { return length >= scriptCommands[command].minLength; }

// %jt or %jv: 1 when the line holds its jump and it was taken (a label
// defined nowhere leaves reading where it is, and is taken all the same).
int takeJump(ScriptCommandKind command, const char* line, int length) {
    if (command == commandLabelJump) {
        if (!holds(length, commandLabelJump)) return 0;
        jumpToLabel(operand(line, commandLabelJump, 0));
        return 1;
    }
    const char slot = *operand(line, commandSlotJump, 0);
    if (!isDigit(slot)) return 0;
    jumpToLabel(labelSlot[slot - '0']);
    return 1;
}

// The %g scene command outside replay; 1 when the step stops for it.
int showScene(HostWindow window, int scene) {
    drawScene(window, scene);
    currentScene = scene;
    composeDisplay();
    overlayText(window, 0, 0, machineWidth - 1, machineHeight - 1);
    return scene != 0;
}

// Past 998 bytes the rest of a line is dropped: the reader only looks for
// its CR LF. No escape holds a CR, so the first CR LF ends the line.
void skipToLineEnd() {
    while (scriptPos < scriptSize) {
        const void* found = std::memchr(scriptData + scriptPos, cr, static_cast<size_t>(scriptSize - scriptPos));
        if (!found) {
            scriptPos = scriptSize;
            return;
        }
        scriptPos = static_cast<int>(static_cast<const uint8_t*>(found) - scriptData) + 1;
        if (scriptPos < scriptSize && scriptData[scriptPos] == lf) {
            ++scriptPos;
            return;
        }
    }
}

// The reading state of a new story, at the script's first line.
void startScriptOver() {
    scriptPos = 0;
    for (int i = 0; i < choiceCount; ++i) {
        std::memset(choiceText[i], 0, 2);
        setBlank(choiceLabel[i]);
    }
    for (char* slot : labelSlot) setBlank(slot);
    textArea.left = 0;
    textArea.top = 0;
    textArea.width = scenarioWidth;
    textArea.height = scenarioHeight;
    clearPending = 1;
    recordPending = 1;
    currentPage = 0;
    platSystemFont(&logFont);
    setWaitIconPosition(0, 250);
}

}  // namespace

void readScriptLine(char* line) {
    int count = 0;
    while (scriptPos < scriptSize) {
        if (count == maxLineBytes) {
            skipToLineEnd();
            break;
        }
        uint8_t b = scriptData[scriptPos];
        int next = scriptPos + 1 < scriptSize ? scriptData[scriptPos + 1] : -1;
        if (b == '\\' && next == 'n') {
            b = lf;
            scriptPos += 2;
        } else if (b == cr && next == lf) {
            scriptPos += 2;
            break;
        } else {
            ++scriptPos;
        }
        line[count++] = static_cast<char>(b);
    }
    line[count] = 0;
    line[count + 1] = 0;
}

void jumpToLabel(const char* label) {
    int i = findLabel(label);
    // A label that is defined nowhere leaves the position where it is.
    if (i < 0) return;
    // Behind the definition and its CR LF; a definition that ends the
    // script without them leaves the position at the end.
    scriptPos = i + labelLineBytes < scriptSize ? i + labelLineBytes : scriptSize;
}

void resetInterpreter() {
    // A new script: its labels are indexed afresh at the first jump.
    forgetLabelIndex();
    startScriptOver();
}

void clearInterpreterState() {
    interpreter = InterpreterState{};
    startWay();
    forgetLabelIndex();
}

// Every field is saved: one added to InterpreterState goes into the two
// functions below, or the assertion stops the build.
static_assert(sizeof(InterpreterState) ==
                  stateFieldBytes<InterpreterState>({sizeof(int) * 5, sizeof(TextArea), sizeof(int),
                                                     sizeof interpreter.choiceText, sizeof interpreter.choiceLabel,
                                                     sizeof interpreter.labelSlot}),
              "every field of the interpreter is saved");

void saveInterpreter(std::vector<uint8_t>& out) {
    const InterpreterState& s = interpreter;
    for (int v : {s.scriptPos, s.replaying, s.clearPending, s.recordPending, s.stepRunsOn}) putInt(out, v);
    const TextArea& a = s.textArea;
    for (int v : {a.left, a.top, a.width, a.height, a.lineOffset}) putInt(out, v);
    putBytes(out, s.choiceText, sizeof s.choiceText);
    putBytes(out, s.choiceLabel, sizeof s.choiceLabel);
    putBytes(out, s.labelSlot, sizeof s.labelSlot);
    putInt(out, s.currentScene);
}

void readInterpreter(StateReader& r, InterpreterState& s) {
    const int c = coordinateBound;
    s.scriptPos = takeInt(r, 0, scriptSize);
    s.replaying = takeFlag(r), s.clearPending = takeFlag(r), s.recordPending = takeFlag(r);
    s.stepRunsOn = takeFlag(r);
    TextArea& a = s.textArea;
    a.left = takeInt(r, -c, c), a.top = takeInt(r, -c, c), a.width = takeInt(r, -c, c);
    a.height = takeInt(r, -c, c), a.lineOffset = takeInt(r, 0, c);
    takeBytes(r, s.choiceText, sizeof s.choiceText);
    takeBytes(r, s.choiceLabel, sizeof s.choiceLabel);
    takeBytes(r, s.labelSlot, sizeof s.labelSlot);
    // The dialog reads a choice's text up to its two NULs: both must be there.
    for (const auto& text : s.choiceText)
        if (text[choiceTextBytes - 2] != 0 || text[choiceTextBytes - 1] != 0) r.failed = 1;
    s.currentScene = takeInt(r, -sceneBound, sceneBound);
}

void startWay() {
    wayMarkSet = 0;
    wayPower = 1;
    wayLength = 0;
}

int wayGoesRound() {
    WayPoint here;
    std::memset(&here, 0, sizeof here);  // compared whole, padding included
    here.pos = scriptPos;
    here.graphicMode = graphicMode;
    std::memcpy(here.slots, labelSlot, sizeof here.slots);
    if (wayMarkSet && std::memcmp(&here, &wayMark, sizeof here) == 0) return 1;
    if (!wayMarkSet || ++wayLength == wayPower) {
        wayMark = here;
        wayMarkSet = 1;
        wayPower *= 2;
        wayLength = 0;
    }
    return 0;
}

StepResult stepScript(HostWindow window) {
    static char line[lineBufferBytes];
    if (clearPending) {
        drawTextBlock(window, nullptr);
        clearPending = 0;
    }
    if (!replaying && recordPending) recordPage();
    stopWaitIcon(window);

    if (!stepRunsOn) startWay();
    stepRunsOn = 0;
    for (;;) {
        // The end of the script is a page end that goes nowhere: nothing is
        // marked pending, so further steps stay here and record nothing.
        if (scriptPos >= scriptSize) break;
        readScriptLine(line);
        if (line[0] != '%') {
            if (line[0] == 0) advanceLineOffset(fontHeight + 1);
            else drawTextBlock(window, line);
            continue;
        }
        // Positions past the end read as NUL, which no operand test accepts,
        // so lines too short for their command are passed over.
        int length = static_cast<int>(std::strlen(line));
        const int command = findScriptCommand(line[1], line[2]);
        switch (command) {
        case commandTextArea:
            if (holds(length, commandTextArea) && !replaying) setTextArea(line);
            break;
        case commandFontColours:
            if (holds(length, commandFontColours) && !replaying) {
                colourSettings.textColour[0] = hexColour(operand(line, commandFontColours, 0));
                colourSettings.textColour[1] = hexColour(operand(line, commandFontColours, 1));
            }
            break;
        case commandFontHeight:
            if (holds(length, commandFontHeight)) {
                // Any two bytes make a height; only one the 8-bit fontHeight
                // cannot hold is passed over.
                int height = twoDigits(operand(line, commandFontHeight, 0));
                if (height >= 0 && height <= maxFontHeight) setFontHeight(height);
            }
            break;
        case commandBackgrounds:
            if (holds(length, commandBackgrounds) && !replaying) {
                colourSettings.pictureBackground = hexColour(operand(line, commandBackgrounds, 0));
                colourSettings.backlogBackground = hexColour(operand(line, commandBackgrounds, 1));
            }
            break;
        case commandTint:
            if (holds(length, commandTint) && !replaying) {
                colourSettings.tintLow = hexColour(operand(line, commandTint, 0));
                colourSettings.tintHigh = hexColour(operand(line, commandTint, 1));
            }
            break;
        case commandScene:
            if (holds(length, commandScene) && !replaying) {
                if (showScene(window, twoDigits(operand(line, commandScene, 0)))) {
                    // The Down command steps on through it: one way still.
                    stepRunsOn = graphicMode != 0;
                    return sceneChange;
                }
            }
            break;
        case commandGraphicMode:
            if (holds(length, commandGraphicMode) && !replaying)
                graphicMode = digitValue(*operand(line, commandGraphicMode, 0));
            break;
        case commandChoiceSet:
            if (!replaying) setChoice(line, length);
            break;
        case commandSlotSet:
            if (holds(length, commandSlotSet) && !replaying) setLabelSlot(line);
            break;
        case commandChoiceOpen: {
            const char last = *operand(line, commandChoiceOpen, 0);
            if (last < firstChoiceOpenDigit || last > lastChoiceDigit) break;
            if (replaying) {
                clearPending = 1;
                return pageEnd;
            }
            platInvalidate(window, nullptr);
            // The reader's choice starts a new way; a dialog that ended
            // without one leaves reading on the way it was.
            if (showChoices(window, last - firstChoiceOpenDigit)) startWay();
            drawTextBlock(window, nullptr);
            recordPage();
            break;
        }
        case commandLabelJump:
        case commandSlotJump:
            if (!takeJump(static_cast<ScriptCommandKind>(command), line, length)) break;
            if (wayGoesRound()) {
                // A circle: it ends as a page end that leaves reading in
                // it, so each further Down comes round once more.
                startWaitIcon(window, replaying ? hollowArrowIcon : pageIcon);
                return pageEnd;
            }
            break;
        case commandJumpText:
            drawTextBlock(window, line);
            break;
        case commandKeyWait:
            if (!replaying) startWaitIcon(window, arrowIcon);
            return keyWait;
        case commandPageEnd:
            clearPending = 1;
            if (replaying) {
                startWaitIcon(window, hollowArrowIcon);
            } else {
                startWaitIcon(window, pageIcon);
                recordPending = 1;
            }
            return pageEnd;
        case commandRestart:
            // The reset of resetInterpreter on the same script, whose label
            // index stays.
            startScriptOver();
            return scriptReset;
        default:
            break;  // %t, %a... and letters without an action
        }
    }
    startWaitIcon(window, replaying ? hollowArrowIcon : pageIcon);
    return pageEnd;
}
