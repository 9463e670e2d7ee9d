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
#include "script/text_output.h"

int scriptPos;
int replaying;
int clearPending;
int recordPending;
TextArea textArea;
char choiceText[choiceCount][choiceTextBytes];
char choiceLabel[choiceCount][labelBytes];
char labelSlot[labelSlotCount][labelBytes];
int currentScene;
int stepRunsOn;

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

const int maxFontHeight = 255;  // fontHeight is one byte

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

// %d: the text window.
void setTextArea(const char* line) {
    textArea.left = threeDigits(line + 2);
    textArea.top = threeDigits(line + 6);
    textArea.width = threeDigits(line + 10);
    textArea.height = threeDigits(line + 14);
}

// %s: choice N's text and label. Lines without a digit 0-3 or a full
// label after the comma set nothing.
void setChoice(const char* line, int length) {
    if (line[2] < '0' || line[2] > '3' || length < 5) return;
    const char* comma = std::strchr(line + 4, ',');
    if (!comma || line + length - comma < 4) return;
    int n = line[2] - '0';
    int textLength = static_cast<int>(comma - (line + 4));
    if (textLength > choiceTextBytes - 2) textLength = choiceTextBytes - 2;  // cut at 254 bytes
    std::memcpy(choiceText[n], line + 4, textLength);
    choiceText[n][textLength] = 0;
    choiceText[n][textLength + 1] = 0;
    std::memcpy(choiceLabel[n], comma + 1, labelBytes);
}

// %v: label slot N; the choice of the same number loses its text.
void setLabelSlot(const char* line) {
    if (!isDigit(line[2])) return;
    int n = line[2] - '0';
    std::memcpy(labelSlot[n], line + 4, labelBytes);
    if (n < choiceCount) std::memset(choiceText[n], 0, 2);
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
    scriptPos = i + 7 < scriptSize ? i + 7 : scriptSize;
}

void resetInterpreter() {
    // A new script: its labels are indexed afresh at the first jump.
    forgetLabelIndex();
    startScriptOver();
}

void clearInterpreterState() {
    scriptPos = 0;
    replaying = 0;
    clearPending = 0;
    recordPending = 0;
    textArea = TextArea{};
    std::memset(choiceText, 0, sizeof choiceText);
    std::memset(choiceLabel, 0, sizeof choiceLabel);
    std::memset(labelSlot, 0, sizeof labelSlot);
    currentScene = 0;
    stepRunsOn = 0;
    startWay();
    forgetLabelIndex();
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
        char letter = line[1];
        char form = line[2];
        switch (letter) {
        case 'd':
            if (length >= 17 && !replaying) setTextArea(line);
            break;
        case 'f':
            if (form == 'c') {
                if (length >= 12 && !replaying) {
                    colourSettings.textColour[0] = hexColour(line + 4);
                    colourSettings.textColour[1] = hexColour(line + 9);
                }
            } else if (length >= 4) {
                // 10·d1 + d2 whatever the two bytes are ("%f1:" is 20); only a
                // height the 8-bit fontHeight cannot hold is passed over.
                int height = 10 * digitValue(line[2]) + digitValue(line[3]);
                if (height >= 0 && height <= maxFontHeight) setFontHeight(height);
            }
            break;
        case 'b':
            if (form == 'c' && length >= 12 && !replaying) {
                colourSettings.pictureBackground = hexColour(line + 4);
                colourSettings.backlogBackground = hexColour(line + 9);
            }
            break;
        case 'g':
            if (form == 'c') {
                if (length >= 12 && !replaying) {
                    colourSettings.tintLow = hexColour(line + 4);
                    colourSettings.tintHigh = hexColour(line + 9);
                }
            } else if (length >= 4 && !replaying) {
                if (showScene(window, 10 * digitValue(line[2]) + digitValue(line[3]))) {
                    // The Down command steps on through it: one way still.
                    stepRunsOn = graphicMode != 0;
                    return sceneChange;
                }
            }
            break;
        case 'm':
            if (form == 'g' && length >= 4 && !replaying) graphicMode = digitValue(line[3]);
            break;
        case 's':
            if (!replaying) setChoice(line, length);
            break;
        case 'v':
            if (length >= 7 && !replaying) setLabelSlot(line);
            break;
        case 'j':
            if (form == 's') {
                if (line[3] < '1' || line[3] > '3') break;
                if (replaying) {
                    clearPending = 1;
                    return pageEnd;
                }
                platInvalidate(window, nullptr);
                // The reader's choice starts a new way; a dialog that ended
                // without one leaves reading on the way it was.
                if (showChoices(window, line[3] - '1')) startWay();
                drawTextBlock(window, nullptr);
                recordPage();
            } else if (form == 't' || form == 'v') {
                if (form == 't' && length >= 6) jumpToLabel(line + 3);
                else if (form == 'v' && isDigit(line[3])) jumpToLabel(labelSlot[line[3] - '0']);
                else break;
                if (wayGoesRound()) {
                    // A circle: it ends as a page end that leaves reading in
                    // it, so each further Down comes round once more.
                    startWaitIcon(window, replaying ? hollowArrowIcon : pageIcon);
                    return pageEnd;
                }
            } else {
                drawTextBlock(window, line);
            }
            break;
        case 'w':
            if (!replaying) startWaitIcon(window, arrowIcon);
            return keyWait;
        case 'n':
            clearPending = 1;
            if (replaying) {
                startWaitIcon(window, hollowArrowIcon);
            } else {
                startWaitIcon(window, pageIcon);
                recordPending = 1;
            }
            return pageEnd;
        case 'z':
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
