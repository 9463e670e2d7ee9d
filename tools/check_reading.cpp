// check_reading.cpp -- a script read along every way the reader can take, with the text window, the font height and the line position, each text line measured with the host's fonts as the player draws it.
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/script_language.h"
#include "tools/check_script.h"

namespace {

// The labels a %jv can find in its slot: every one a %v puts there, or,
// when none does, the blank label the slot starts with, which a "%t" of
// three blanks defines like any other.
const std::vector<uint32_t>& slotJumpLabels(const Script& s, int slot) {
    static const std::vector<uint32_t> blankOnly = {blankLabel};
    return s.slotLabels[slot].empty() ? blankOnly : s.slotLabels[slot];
}

int editorLineOf(const Script& s, int lineIndex) {
    int line, column;
    positionOf(s.positions, lineStart(s, lineIndex), line, column);
    return line;
}

const int statesPerLine = 4;          // ways through one line that are followed apart

struct WayState {
    int lineOffset;
    int area[4];               // left, top, width, height
    int fontHeight;
    uint32_t choiceLabel[4];
    int choiceText;            // bit k: choice k has a text
    bool operator==(const WayState& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

// What a way carries beside its line position; few of them differ in a
// script, so each is kept once and a visit names it.
struct WaySetting {
    int area[4];
    int fontHeight;
    uint32_t choiceLabel[4];
    int choiceText;
    bool operator==(const WaySetting& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};
struct SettingHash {
    size_t operator()(const WaySetting& w) const {
        return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&w), sizeof w));
    }
};

// A way followed through a line: its setting and line position, and the
// next way through the same line.
struct Visit {
    uint32_t setting;
    int lineOffset;
    uint32_t next;  // index + 1 in visits; 0: none
};

// A text line measured at a font height and width; the lines of equal bytes
// share it, so the text of a script is measured once per distinct line.
struct Measured {
    uint32_t line;   // the first line of these bytes measured so; emptySlot: unused
    uint32_t key;    // font height and width
    int height;
};
const uint32_t emptySlot = 0xFFFFFFFFu;

struct Reading {
    std::vector<uint32_t> firstVisit;     // per line: index + 1 in visits of its first way; 0: not reached
    std::vector<Visit> visits;
    std::vector<WaySetting> settings;
    std::unordered_map<WaySetting, uint32_t, SettingHash> settingIds;
    std::vector<uint16_t> reported;       // bit 0: text below the window; 1-4, 5-8: a choice's text, label
    std::vector<Measured> measured;       // open addressing, a power of two long
    size_t measuredCount;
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

std::string_view lineBytes(const Script& s, int index) {
    return std::string_view(reinterpret_cast<const char*>(s.bytes) + lineStart(s, index), lineEnd(s, index) - lineStart(s, index));
}

size_t measuredSlot(const Reading& r, size_t hash) { return hash & (r.measured.size() - 1); }

// Twice the room when half is used, every entry moved over.
void growMeasured(Script& s, Reading& r) {
    std::vector<Measured> old(r.measured.empty() ? 0 : r.measured.size());
    old.swap(r.measured);
    r.measured.assign(old.empty() ? 1024 : 2 * old.size(), Measured{emptySlot, 0, 0});
    for (const Measured& m : old) {
        if (m.line == emptySlot) continue;
        size_t slot = measuredSlot(r, std::hash<std::string_view>()(lineBytes(s, m.line)) ^ m.key * 0x9E3779B97F4A7C15u);
        while (r.measured[slot].line != emptySlot) slot = (slot + 1) & (r.measured.size() - 1);
        r.measured[slot] = m;
    }
}

// The height line index takes at fontHeight in width, measured the first
// time lines of its bytes are drawn so.
int measuredHeight(Script& s, Reading& r, int index, int fontHeight, int width) {
    if (2 * (r.measuredCount + 1) > r.measured.size()) growMeasured(s, r);
    uint32_t key = static_cast<uint32_t>(fontHeight) << 24 | (static_cast<uint32_t>(width) & 0xFFFFFF);
    std::string_view bytes = lineBytes(s, index);
    size_t slot = measuredSlot(r, std::hash<std::string_view>()(bytes) ^ key * 0x9E3779B97F4A7C15u);
    for (;; slot = (slot + 1) & (r.measured.size() - 1)) {
        Measured& m = r.measured[slot];
        if (m.line == emptySlot) break;
        if (m.key == key && lineBytes(s, m.line) == bytes) return m.height;
    }
    static std::string text;
    lineText(s, index, text);
    int h = measure(text.c_str(), fontHeight, width);
    r.measured[slot] = Measured{static_cast<uint32_t>(index), key, h};
    ++r.measuredCount;
    return h;
}

// A text line drawn at the way's state: measured, judged against the
// bottom of the text window, and the line position moved on.
void drawLine(Script& s, Reading& r, int index, WayState& w) {
    int width = w.area[2];
    int h = measuredHeight(s, r, index, w.fontHeight, width);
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
    WaySetting setting;
    std::memset(&setting, 0, sizeof setting);  // compared whole, padding included
    std::memcpy(setting.area, w.area, sizeof setting.area);
    setting.fontHeight = w.fontHeight;
    std::memcpy(setting.choiceLabel, w.choiceLabel, sizeof setting.choiceLabel);
    setting.choiceText = w.choiceText;
    // Ways mostly run on in one setting: the last one named is tried first.
    uint32_t id;
    if (!r.settings.empty() && r.settings.back() == setting) {
        id = static_cast<uint32_t>(r.settings.size() - 1);
    } else {
        auto found = r.settingIds.find(setting);
        if (found != r.settingIds.end()) {
            id = found->second;
        } else {
            id = static_cast<uint32_t>(r.settings.size());
            r.settings.push_back(setting);
            r.settingIds.emplace(setting, id);
        }
    }
    int ways = 0;
    uint32_t last = 0;  // the line's last visit, index + 1
    for (uint32_t v = r.firstVisit[index]; v; last = v, v = r.visits[v - 1].next, ++ways)
        if (r.visits[v - 1].setting == id && r.visits[v - 1].lineOffset == w.lineOffset) return 0;
    if (ways >= statesPerLine) return 0;
    r.visits.push_back(Visit{id, w.lineOffset, 0});
    uint32_t added = static_cast<uint32_t>(r.visits.size());
    if (last) r.visits[last - 1].next = added;
    else r.firstVisit[index] = added;
    return 1;
}

struct Way {
    int line;
    WayState state;
};

// Follows one way from line until it ends or meets a way already followed;
// the other branches go onto pending.
void followWay(Script& s, Reading& r, Way way, std::vector<Way>& pending) {
    int count = lineCount(s);
    int i = way.line;
    WayState w = way.state;
    while (i < count) {
        if (!firstVisit(r, i, w)) return;
        const LineFacts& f = s.facts[i];
        int next = i + 1;
        switch (static_cast<LineKind>(f.kind)) {
        case plainText: drawLine(s, r, i, w); break;
        case emptyLine: advance(w, w.fontHeight + 1); break;
        case textArea:
            for (int k = 0; k < 4; ++k) w.area[k] = f.area[k];
            break;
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
                // The blank label a choice starts with is a label like any
                // other: a "%t" of three blanks takes its jump.
                uint32_t label = w.choiceLabel[k];
                auto found = s.firstMark.find(label);
                int target = found != s.firstMark.end() ? lineOfOffset(s, found->second) + 1 : -1;
                if (label == blankLabel && target < 0 && !(r.reported[i] & (bit << 4))) {
                    r.reported[i] |= bit << 4;
                    reportAt(s, i, 0, true,
                             "choice " + std::to_string(k) + " has no label here (no %s" + std::to_string(k) +
                                 " before): pressing it, reading runs on after the %js");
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
            for (uint32_t label : slotJumpLabels(s, f.value)) {
                auto found = s.firstMark.find(label);
                int target = found != s.firstMark.end() ? lineOfOffset(s, found->second) + 1 : i + 1;
                if (next < 0) next = target;
                else pending.push_back(Way{target, w});
            }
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

// Successor k of line i: where reading goes on from it without the reader
// pressing a key; none past a line that waits for one. -1 past the last
// successor; past the last line reading ends (count), and no circle goes
// through there.
const int noSuccessor = -1;
int unstoppedSuccessor(const Script& s, int i, size_t k) {
    const LineFacts& f = s.facts[i];
    switch (static_cast<LineKind>(f.kind)) {
    case keyStop:
    case pageEnd:
    case choiceOpen:
    case restart: return noSuccessor;  // the step ends: the reader sees a stop
    case labelJump: return k == 0 ? (f.target >= 0 ? f.target : i + 1) : noSuccessor;
    case slotJump: {
        const std::vector<uint32_t>& labels = slotJumpLabels(s, f.value);
        if (k >= labels.size()) return noSuccessor;
        auto found = s.firstMark.find(labels[k]);
        return found != s.firstMark.end() ? lineOfOffset(s, found->second) + 1 : i + 1;
    }
    default: return k == 0 ? i + 1 : noSuccessor;
    }
}

// A way that comes back to a line without a stop goes round for ever: the
// player shows a page icon there and each Down goes round once more. Each
// circle is found once, as an edge back to a line still being followed
// (depth first, with a stack of its own, so a long script cannot overflow
// the program's stack); it is told at the jump that closes it.
void checkCircles(Script& s, const Reading& r) {
    int count = lineCount(s);
    std::vector<uint8_t> colour(count, 0);  // 0 not met, 1 on the way being followed, 2 done
    struct Frame {
        int line;
        uint32_t next;  // successor to look at next
    };
    std::vector<Frame> stack;
    for (int start = 0; start < count; ++start) {
        if (colour[start] || !r.firstVisit[start]) continue;
        stack.push_back(Frame{start, 0});
        colour[start] = 1;
        while (!stack.empty()) {
            Frame& top = stack.back();
            int n = unstoppedSuccessor(s, top.line, top.next++);
            if (n == noSuccessor) {
                colour[top.line] = 2;
                stack.pop_back();
                continue;
            }
            if (n >= count) continue;
            if (colour[n] == 1) {
                reportAt(s, top.line, 0, true,
                         "reading goes round without a stop: from here back to line " +
                             std::to_string(editorLineOf(s, n)) +
                             " no %w, %n, choice or scene waits for a key, so the reader is stuck (each Down goes "
                             "round once more)");
            } else if (colour[n] == 0) {
                colour[n] = 1;
                stack.push_back(Frame{n, 0});
            }
        }
    }
}

}  // namespace

void checkReading(Script& s) {
    Reading r;
    size_t count = lineCount(s);
    r.firstVisit.assign(count, 0);
    r.visits.reserve(count);  // most lines are read once
    r.reported.assign(count, 0);
    r.measuredCount = 0;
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
        if (r.firstVisit[i]) continue;
        size_t first = i;
        while (i < count && !r.firstVisit[i]) ++i;
        size_t shown = first;
        while (shown < i && (s.facts[shown].kind == emptyLine || s.facts[shown].kind == labelLine)) ++shown;
        if (shown == i) continue;
        std::string why;
        if (first > 0) {
            LineKind before = static_cast<LineKind>(s.facts[first - 1].kind);
            if (before == labelJump || before == slotJump || before == choiceOpen || before == restart)
                why = ": the line before it always jumps away, and no jump comes here";
        }
        reportAt(s, static_cast<int>(shown), 0, false, "unreachable: reading never comes here" + why);
    }
    checkCircles(s, r);
    if (r.endReached) {
        // The player reads such a story to its last page and stays there:
        // worth saying, but no reason to refuse packing it.
        report(s, lineStart(s, lineCount(s) - 1), false,
               "reading reaches the end of the script without a %z after this line: the reader is left on a page "
               "icon with nothing after it; end the story with %z or a jump");
    }
}
