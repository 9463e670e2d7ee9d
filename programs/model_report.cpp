// model_report.cpp -- the host facts of the state report that the headless
// and web front ends read alike from the shared dialog model.
#include "programs/model_report.h"

#include "reader/page_text.h"
#include "platform/cp932_text.h"
#include "platform/posix/posix_host_driver.h"
#include "resources/dialogs.h"
#include "scenario/discovery.h"

// The report lists what the record keeps.
static_assert(recordedMessagesKept == reportedMessagesKept, "one cap on kept messages");

namespace {

std::string scenarioToUtf8(const char* bytes, int length) {
    int n = 0;
    while (n < length && bytes[n]) ++n;
    return decodeCp932(bytes, n);
}

// Well-formed UTF-8: no stray continuation byte, no overlong form, no
// surrogate, nothing past U+10FFFF.
bool isUtf8(const std::string& text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned c = p[i];
        int more = c < 0x80                 ? 0
                   : c >= 0xC2 && c <= 0xDF ? 1
                   : c >= 0xE0 && c <= 0xEF ? 2
                   : c >= 0xF0 && c <= 0xF4 ? 3
                                            : -1;  // a continuation byte, or one no form begins with
        if (more < 0 || n - i < static_cast<size_t>(more) + 1) return false;
        unsigned lowest = 0x80, highest = 0xBF;  // the second byte's range
        if (c == 0xE0) lowest = 0xA0;
        if (c == 0xED) highest = 0x9F;
        if (c == 0xF0) lowest = 0x90;
        if (c == 0xF4) highest = 0x8F;
        for (int k = 1; k <= more; ++k) {
            unsigned b = p[i + k];
            if (b < (k == 1 ? lowest : 0x80) || b > (k == 1 ? highest : 0xBF)) return false;
        }
        i += static_cast<size_t>(more) + 1;
    }
    return true;
}

void describeDialog(HostDialog d, ReportedDialog& dialog) {
    dialog.isList = d->source->id == scenarioListDialogId;
    dialog.outer = d->outer;
    dialog.selection = -1;
    for (const DialogControl& c : d->controls) {
        if (c.kind == controlButton)
            dialog.buttons.push_back({d->outer.left + c.box.left, d->outer.top + c.box.top,
                                      d->outer.left + c.box.right, d->outer.top + c.box.bottom});
        if (c.kind == controlListBox) {
            dialog.entries = c.entries;
            dialog.selection = c.selection;
        }
    }
}

}  // namespace

void describeModelHost(ReportedHost& host, ReportedDialog& dialog, HostDialog open) {
    host.programDirectory = hostTextToUtf8(programDirectory);
    host.scenarioFileName = hostTextToUtf8(scenarioFileName);
    host.scenarioToUtf8 = scenarioToUtf8;
    if (!open) return;
    describeDialog(open, dialog);
    host.dialog = &dialog;
}

void describeRecordedHost(ReportedHost& host, ReportedDialog& dialog, const DriverRecord& r) {
    host.windowClosed = r.windowClosed;
    host.outer = r.window ? r.window->outer : Rect{0, 0, 0, 0};
    host.timerRunning = r.timerRunning;
    for (const RecordedMessage& m : r.messages) host.messages.push_back({m.caption, hostTextToUtf8(m.text)});
    host.messagesDropped = r.messagesDropped;
    if (pageTextCopied()) host.pageText = &copiedPageText();
    // The History opened as the key H takes it: in the report from then on.
    if (historyReportTaken()) host.history = &takenHistoryReport();
    describeModelHost(host, dialog, r.openDialog);
}

std::string hostTextToUtf8(const std::string& text) {
    if (isUtf8(text)) return text;
    return decodeCp932(text.data(), static_cast<int>(text.size()));
}
