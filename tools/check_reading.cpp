// check_reading.cpp -- a script read along every way the reader can take, with the text window, the font height and the line position, each text line measured with the host's fonts as the player draws it.
#include <cstring>
#include <string>
#include <vector>

#include "tools/check_script.h"

namespace {

int editorLineOf(const Script& s, int lineIndex) {
    int line, column;
    positionOf(s.positions, s.lines[lineIndex].start, line, column);
    return line;
}

const int lineOffsetCeiling = 1 << 24;
const int statesPerLine = 4;          // ways through one line that are followed apart
// The face every text block is drawn in: "ＭＳ Ｐゴシック" in code page 932.
const char textBlockFace[] = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";

struct WayState {
    int lineOffset;
    int area[4];               // left, top, width, height
    int fontHeight;
    uint32_t choiceLabel[4];
    int choiceText;            // bit k: choice k has a text
    bool operator==(const WayState& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

struct Reading {
    std::vector<std::vector<WayState>> seen;
    std::vector<uint16_t> reported;       // bit 0: text below the window; 1-4, 5-8: a choice's text, label
    std::vector<uint64_t> measuredKey;    // font height and width of the last measure of a line
    std::vector<int> measuredHeight;
    int endReached;
};

// The measuring context and a font per font height, made on first use and
// kept for the process: every check measures with the same ones.
struct Measuring {
    HostContext context;
    HostFont fonts[256];
    int lineHeights[256];  // 0: not measured yet
};
Measuring measuring;

HostFont fontFor(int fontHeight) {
    Measuring& r = measuring;
    if (!r.fonts[fontHeight]) {
        LogFont face = {};
        face.height = 4 - fontHeight;  // negative: the character height
        face.charSet = 128;
        face.quality = 2;
        face.pitchAndFamily = 0x31;
        std::memcpy(face.faceName, textBlockFace, sizeof textBlockFace);
        r.fonts[fontHeight] = platCreateFont(&face);
    }
    return r.fonts[fontHeight];
}

int measure(const char* text, int fontHeight, int width) {
    platSelectFont(measuring.context, fontFor(fontHeight));
    Rect rect = {0, 0, width - 1, lineOffsetCeiling};
    return platDrawText(measuring.context, text, &rect, textWordBreak | textMeasureOnly);
}

int lineHeight(int fontHeight) {
    int& h = measuring.lineHeights[fontHeight];
    if (!h) h = measure("A", fontHeight, lineOffsetCeiling);
    return h > 0 ? h : 1;
}

void advance(WayState& w, int pixels) {
    long long next = static_cast<long long>(w.lineOffset) + pixels;
    w.lineOffset = next > lineOffsetCeiling ? lineOffsetCeiling : static_cast<int>(next);
}

// A text line drawn at the way's state: measured, judged against the
// bottom of the text window, and the line position moved on.
void drawLine(Script& s, Reading& r, int index, WayState& w) {
    const std::string& text = s.lines[index].text;
    int width = w.area[2];
    uint64_t key = static_cast<uint64_t>(w.fontHeight) << 32 | static_cast<uint32_t>(width);
    int h;
    if (r.measuredKey[index] == key + 1) {
        h = r.measuredHeight[index];
    } else {
        h = measure(text.c_str(), w.fontHeight, width);
        r.measuredKey[index] = key + 1;
        r.measuredHeight[index] = h;
    }
    long long blockTop = static_cast<long long>(w.area[1]) + w.lineOffset;
    long long bottom = static_cast<long long>(w.area[1]) + w.area[3] - 1;  // rows from here on are clipped
    if (blockTop + h > bottom && h > 0 && !(r.reported[index] & 1) && !s.utf8 && w.area[2] > 0 && w.area[3] > 0) {
        r.reported[index] |= 1;
        int rows = lineHeight(w.fontHeight);
        int lines = h / rows;
        std::string where = "the text window ends at row " + std::to_string(bottom);
        if (blockTop >= bottom) {
            reportAt(s, index, 0, false,
                     "the text runs below the text window and none of it shows: it would start at row " +
                         std::to_string(blockTop) + ", " + where);
        } else {
            long long whole = (bottom - blockTop) / rows;  // lines that fit wholly
            std::string which = lines > 1 ? "from its line " + std::to_string(whole + 1) + " of " +
                                                std::to_string(lines) + " on, "
                                          : "";
            reportAt(s, index, 0, false, "the text runs below the text window: " + which + "it is cut (" + where +
                                             ", the text at row " + std::to_string(blockTop + h) + ")");
        }
    }
    advance(w, h + 4);
}

WayState startState(const ScriptSetting& set, int fontHeight) {
    WayState w;
    std::memset(&w, 0, sizeof w);  // compared whole, padding included
    w.area[2] = set.width;
    w.area[3] = set.height;
    w.fontHeight = fontHeight;
    for (uint32_t& l : w.choiceLabel) l = blankLabel;
    return w;
}

// 1 when this way through the line is new and is to be followed.
int firstVisit(Reading& r, int index, const WayState& w) {
    std::vector<WayState>& seen = r.seen[index];
    for (const WayState& o : seen)
        if (o == w) return 0;
    if (seen.size() >= static_cast<size_t>(statesPerLine)) return 0;
    seen.push_back(w);
    return 1;
}

struct Way {
    int line;
    WayState state;
};

// Follows one way from line until it ends or meets a way already followed;
// the other branches go onto pending.
void followWay(Script& s, Reading& r, Way way, std::vector<Way>& pending) {
    int count = static_cast<int>(s.lines.size());
    int i = way.line;
    WayState w = way.state;
    while (i < count) {
        if (!firstVisit(r, i, w)) return;
        const LineFacts& f = s.facts[i];
        int next = i + 1;
        switch (f.kind) {
        case plainText: drawLine(s, r, i, w); break;
        case emptyLine: advance(w, w.fontHeight + 1); break;
        case textArea: std::memcpy(w.area, f.area, sizeof w.area); break;
        case fontSize: w.fontHeight = f.value; break;
        case choiceSet:
            w.choiceLabel[f.value] = f.label;
            w.choiceText = f.hasText ? w.choiceText | 1 << f.value : w.choiceText & ~(1 << f.value);
            break;
        case slotSet:
            if (f.value < 4) w.choiceText &= ~(1 << f.value);
            break;
        case choiceOpen: {
            WayState after = w;
            after.lineOffset = 0;
            next = -1;
            for (int k = 0; k <= f.value; ++k) {
                int bit = 2 << k;
                if (!(w.choiceText & (1 << k)) && !(r.reported[i] & bit)) {
                    r.reported[i] |= bit;
                    reportAt(s, i, 0, false,
                             "choice " + std::to_string(k) + " has no text here: its button is blank");
                }
                uint32_t label = w.choiceLabel[k];
                int target = -1;
                if (label == blankLabel) {
                    if (!(r.reported[i] & (bit << 4))) {
                        r.reported[i] |= bit << 4;
                        reportAt(s, i, 0, true,
                                 "choice " + std::to_string(k) + " has no label here (no %s" + std::to_string(k) +
                                     " before): pressing it, reading runs on after the %js");
                    }
                } else {
                    auto found = s.firstMark.find(label);
                    if (found != s.firstMark.end()) target = lineOfOffset(s, found->second) + 1;
                }
                if (target < 0) target = i + 1;
                if (next < 0) next = target;
                else pending.push_back(Way{target, after});
            }
            w = after;
            break;
        }
        case labelJump:
            if (f.target >= 0) next = f.target;
            break;
        case slotJump: {
            next = -1;
            for (uint32_t label : s.slotLabels[f.value]) {
                auto found = s.firstMark.find(label);
                int target = found != s.firstMark.end() ? lineOfOffset(s, found->second) + 1 : i + 1;
                if (next < 0) next = target;
                else pending.push_back(Way{target, w});
            }
            if (next < 0) next = i + 1;
            break;
        }
        case pageEnd: w.lineOffset = 0; break;
        case restart: {
            WayState reset = startState(*s.setting, w.fontHeight);
            next = 0;
            w = reset;
            break;
        }
        case labelLine:
        case keyStop:
        case noEffect: break;
        }
        i = next;
    }
    r.endReached = 1;
}

// Where reading goes on from line i without the reader pressing a key;
// none past a line that waits for one.
void unstoppedSuccessors(const Script& s, int i, std::vector<int>& out) {
    out.clear();
    const LineFacts& f = s.facts[i];
    int count = static_cast<int>(s.lines.size());
    switch (f.kind) {
    case keyStop:
    case pageEnd:
    case choiceOpen:
    case restart: return;  // the step ends: the reader sees a stop
    case labelJump: out.push_back(f.target >= 0 ? f.target : i + 1); break;
    case slotJump:
        for (uint32_t label : s.slotLabels[f.value]) {
            auto found = s.firstMark.find(label);
            out.push_back(found != s.firstMark.end() ? lineOfOffset(s, found->second) + 1 : i + 1);
        }
        if (out.empty()) out.push_back(i + 1);
        break;
    default: out.push_back(i + 1);
    }
    // Past the last line reading ends; no circle goes through there.
    size_t kept = 0;
    for (int n : out)
        if (n < count) out[kept++] = n;
    out.resize(kept);
}

// A way that comes back to a line without a stop goes round for ever: the
// player shows a page icon there and each Down goes round once more. Each
// circle is found once, as an edge back to a line still being followed
// (depth first, with a stack of its own, so a long script cannot overflow
// the program's stack); it is told at the jump that closes it.
void checkCircles(Script& s, const Reading& r) {
    int count = static_cast<int>(s.lines.size());
    std::vector<uint8_t> colour(count, 0);  // 0 not met, 1 on the way being followed, 2 done
    struct Frame {
        int line;
        size_t next;  // successor to look at next
    };
    std::vector<Frame> stack;
    std::vector<std::vector<int>> successors(count);
    for (int start = 0; start < count; ++start) {
        if (colour[start] || r.seen[start].empty()) continue;
        stack.push_back(Frame{start, 0});
        colour[start] = 1;
        unstoppedSuccessors(s, start, successors[start]);
        while (!stack.empty()) {
            Frame& top = stack.back();
            const std::vector<int>& next = successors[top.line];
            if (top.next == next.size()) {
                colour[top.line] = 2;
                std::vector<int>().swap(successors[top.line]);
                stack.pop_back();
                continue;
            }
            int n = next[top.next++];
            if (colour[n] == 1) {
                reportAt(s, top.line, 0, true,
                         "reading goes round without a stop: from here back to line " +
                             std::to_string(editorLineOf(s, n)) +
                             " no %w, %n, choice or scene waits for a key, so the reader is stuck (each Down goes "
                             "round once more)");
            } else if (colour[n] == 0) {
                colour[n] = 1;
                unstoppedSuccessors(s, n, successors[n]);
                stack.push_back(Frame{n, 0});
            }
        }
    }
}

}  // namespace

void checkReading(Script& s) {
    Reading r;
    size_t count = s.lines.size();
    r.seen.assign(count, {});
    r.reported.assign(count, 0);
    r.measuredKey.assign(count, 0);
    r.measuredHeight.assign(count, 0);
    r.endReached = 0;
    if (!measuring.context) measuring.context = platCreateContext();
    if (!measuring.context) return;
    std::vector<Way> pending;
    pending.push_back(Way{0, startState(*s.setting, 12)});
    while (!pending.empty()) {
        Way way = pending.back();
        pending.pop_back();
        followWay(s, r, way, pending);
    }
    // Lines no way reaches: one warning at the start of each stretch of
    // them that holds more than empty lines and labels (a jump lands behind
    // its label's line, never on it).
    for (size_t i = 0; i < count; ++i) {
        if (!r.seen[i].empty()) continue;
        size_t first = i;
        while (i < count && r.seen[i].empty()) ++i;
        size_t shown = first;
        while (shown < i && (s.facts[shown].kind == emptyLine || s.facts[shown].kind == labelLine)) ++shown;
        if (shown == i) continue;
        std::string why;
        if (first > 0) {
            LineKind before = s.facts[first - 1].kind;
            if (before == labelJump || before == slotJump || before == choiceOpen || before == restart)
                why = ": the line before it always jumps away, and no jump comes here";
        }
        reportAt(s, static_cast<int>(shown), 0, false, "unreachable: reading never comes here" + why);
    }
    checkCircles(s, r);
    if (r.endReached) {
        const Line& last = s.lines.back();
        // The player reads such a story to its last page and stays there:
        // worth saying, but no reason to refuse packing it.
        report(s, last.start, false,
               "reading reaches the end of the script without a %z after this line: the reader is left on a page "
               "icon with nothing after it; end the story with %z or a jump");
    }
}
