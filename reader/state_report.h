// state_report.h -- the JSON report of the reading state that the scripted
// front ends write with --state.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

// What only the front end knows; every text in UTF-8.
struct ReportedDialog {
    int isList;                        // the scenario list, else a choice dialog
    Rect outer;                        // screen coordinates
    std::vector<Rect> buttons;         // screen coordinates
    std::vector<std::string> entries;  // list entries, as shown
    int selection;                     // list selection, -1 none
};

// Message boxes a report lists, the first ones; the rest are only counted,
// so that a report stays small whatever the story shows.
const size_t reportedMessagesKept = 1000;

struct ReportedMessage {
    std::string caption;
    std::string text;
};

struct ReportedHost {
    int windowClosed;                  // the window was closed or the program quit
    Rect outer;                        // the main window's outer rectangle
    int timerRunning;                  // the blink timer
    std::string programDirectory;      // host paths, already UTF-8
    std::string scenarioFileName;
    const ReportedDialog* dialog;      // null: none open
    std::vector<ReportedMessage> messages;  // at most reportedMessagesKept
    long messagesDropped;              // message boxes shown after those
    const std::string* pageText;       // the page's text copied last (UTF-8); null: none was copied
    const std::string* history;        // the history as the key H took it last (a JSON array); null: no H
    // Scenario text (code page 932) of at most length bytes, to its NUL, as UTF-8.
    std::string (*scenarioToUtf8)(const char* bytes, int length);
};

std::string stateReport(const ReportedHost& host);
std::string jsonString(const std::string& s);
