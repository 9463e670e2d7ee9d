// model_report.cpp -- the host facts of the state report that the headless
// and web front ends read alike from the shared dialog model.
#include "frontends/model_report.h"

#include "platform/cp932_text.h"
#include "platform/host_driver.h"
#include "resources/dialogs.h"
#include "scenario/discovery.h"

namespace {

// Decodes up to length bytes but stops at the first zero byte, so a buffer filled to its last byte
// needs no terminator.
std::string scenarioToUtf8(const char* bytes, int length) {
    int n = 0;
    while (n < length && bytes[n]) ++n;
    return decodeCp932(bytes, n);
}

void describeDialog(HostDialog d, ReportedDialog& dialog) {
    dialog.isList = d->source->id == scenarioListDialogId;
    dialog.outer = d->outer;
    dialog.selection = -1;
    for (const DialogControl& c : d->controls) {
        // Control boxes are relative to the dialog's outer corner, so that corner is added to give
        // screen positions: outer.left 100 and box.left 20 report 120.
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

// host.dialog ends up pointing at the caller's dialog, which must outlive the use of host. With
// open null, host.dialog is not touched, so callers null it beforehand.
void describeModelHost(ReportedHost& host, ReportedDialog& dialog, HostDialog open) {
    host.programDirectory = programDirectory;
    host.scenarioFileName = scenarioFileName;
    host.scenarioToUtf8 = scenarioToUtf8;
    if (!open) return;
    describeDialog(open, dialog);
    host.dialog = &dialog;
}
