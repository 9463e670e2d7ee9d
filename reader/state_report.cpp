// state_report.cpp -- writes the reading state as one JSON object: the
// engine's own state plus what the front end knows of its window.
#include "reader/state_report.h"

#include <cstdio>

#include "render/composition.h"
#include "render/wait_icon.h"
#include "scenario/text_scenario.h"
#include "script/backlog.h"
#include "script/interpreter.h"
#include "script/text_output.h"
#include "app/main_window.h"

namespace {

// The line ends in a comma, so another field must follow it in the object. The name goes in
// unescaped and has to be a plain literal: number("pageCount", 3) gives "pageCount": 3 and the
// comma.
std::string number(const char* name, long long v) { return std::string("  \"") + name + "\": " + std::to_string(v) + ",\n"; }

std::string flag(const char* name, int v) { return std::string("  \"") + name + "\": " + (v ? "true" : "false") + ",\n"; }

std::string colour(const RgbColour& c) {
    return "[" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) + "]";
}

// Written as left, top, width and height, not as the two corners: left 10, top 20, right 110,
// bottom 70 gives [10, 20, 100, 50].
std::string rect(const Rect& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right - r.left) +
           ", " + std::to_string(r.bottom - r.top) + "]";
}

// With no dialog the only field is a null "dialog"; dialogRect and buttons are left out, and the
// two list fields appear for the scenario list alone. Each way out ends in a comma, because
// "messages" follows.
std::string dialogReport(const ReportedDialog* d) {
    if (!d) return "  \"dialog\": null,\n";
    std::string s = std::string("  \"dialog\": ") + (d->isList ? "\"scenarioList\"" : "\"choice\"") + ",\n";
    s += "  \"dialogRect\": " + rect(d->outer) + ",\n  \"buttons\": [";
    for (size_t i = 0; i < d->buttons.size(); ++i) s += (i ? ", " : "") + rect(d->buttons[i]);
    s += "],\n";
    if (d->isList) {
        s += "  \"listEntries\": [";
        for (size_t i = 0; i < d->entries.size(); ++i) s += (i ? ", " : "") + jsonString(d->entries[i]);
        s += "],\n  \"listSelection\": " + std::to_string(d->selection) + ",\n";
    }
    return s;
}

// Both dimensions come from the array's type, so the converter gets the entry's full width as its
// limit and an entry without a NUL is not read past its end. Every entry is written, empty ones
// too, so an index in the report is the index in the table. The host must have set scenarioToUtf8;
// it is called unchecked.
template <int count, int bytes>
std::string scenarioStrings(const ReportedHost& host, const char (&table)[count][bytes]) {
    std::string s = "[";
    for (int i = 0; i < count; ++i) s += (i ? ", " : "") + jsonString(host.scenarioToUtf8(table[i], bytes));
    return s + "]";
}

}  // namespace

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    // Unsigned matters: as signed chars, UTF-8 bytes from 0x80 up would be negative, fall under
    // 0x20 and be escaped. As it is they pass through unchanged, so the input has to be UTF-8
    // already.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The engine's part is read from its globals at the moment of the call, the rest from host.
std::string stateReport(const ReportedHost& host) {
    const ColourSettings& c = colourSettings;
    const TextArea& a = textArea;
    std::string s = "{\n";
    s += "  \"programDirectory\": " + jsonString(host.programDirectory) + ",\n";
    s += "  \"scenarioFileName\": " + jsonString(host.scenarioFileName) + ",\n";
    s += number("compiledScenario", compiledScenario) + number("scenarioWidth", scenarioWidth) +
         number("scenarioHeight", scenarioHeight);
    s += flag("windowClosed", host.windowClosed);
    s += "  \"windowOuterSize\": [" + std::to_string(host.outer.right - host.outer.left) + ", " +
         std::to_string(host.outer.bottom - host.outer.top) + "],\n";
    s += number("pictureView", pictureView) + number("backlogActive", backlogActive) +
         number("graphicMode", graphicMode) + number("lastStepResult", lastStepResult) +
         number("scriptPos", scriptPos) + number("scriptSize", scriptSize) + number("replaying", replaying) +
         number("clearPending", clearPending) + number("recordPending", recordPending) +
         number("currentScene", currentScene) + number("fontHeight", fontHeight);
    s += "  \"textArea\": {\"left\": " + std::to_string(a.left) + ", \"top\": " + std::to_string(a.top) +
         ", \"width\": " + std::to_string(a.width) + ", \"height\": " + std::to_string(a.height) +
         ", \"lineOffset\": " + std::to_string(a.lineOffset) + "},\n";
    s += "  \"choiceText\": " + scenarioStrings(host, choiceText) + ",\n";
    s += "  \"choiceLabel\": " + scenarioStrings(host, choiceLabel) + ",\n";
    s += "  \"labelSlot\": " + scenarioStrings(host, labelSlot) + ",\n";
    // Each colour is red, green, blue; of the two text colours the first is the live page's and
    // the second the backlog's, as overlayText picks them.
    s += "  \"colours\": {\"tintLow\": " + colour(c.tintLow) + ", \"tintHigh\": " + colour(c.tintHigh) +
         ", \"pictureBackground\": " + colour(c.pictureBackground) + ", \"backlogBackground\": " +
         colour(c.backlogBackground) + ", \"textColour\": [" + colour(c.textColour[0]) + ", " +
         colour(c.textColour[1]) + "]},\n";
    s += "  \"waitIcon\": {\"kind\": " + std::to_string(waitIconKind) + ", \"phase\": " +
         std::to_string(waitIconPhase) + ", \"x\": " + std::to_string(waitIconX) + ", \"y\": " +
         std::to_string(waitIconY) + ", \"timerRunning\": " + (host.timerRunning ? "true" : "false") + "},\n";
    s += number("pageCount", pageCount) + number("currentPage", currentPage);
    s += dialogReport(host.dialog);
    s += "  \"messages\": [";
    for (size_t i = 0; i < host.messages.size(); ++i)
        s += std::string(i ? ", " : "") + "{\"caption\": " + jsonString(host.messages[i].caption) +
             ", \"text\": " + jsonString(host.messages[i].text) + "}";
    // No comma here: this is the last field that is always present. Each optional field below
    // brings its own comma in front, so the object stays valid with either, both or neither.
    s += "],\n  \"messagesDropped\": " + std::to_string(host.messagesDropped);
    // Only a run that copied has the field: every other report stays as it was.
    if (host.pageText) s += ",\n  \"pageText\": " + jsonString(*host.pageText);
    // Already JSON, so it goes in as it is; jsonString would turn the array into one quoted
    // string.
    if (host.history) s += ",\n  \"history\": " + *host.history;
    s += "\n}\n";
    return s;
}
