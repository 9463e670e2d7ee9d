// model_report.h -- the host facts of the state report for the drivers that
// keep the shared dialog model (platform/posix/posix_host_driver.h): headless and web.
#pragma once

#include <string>

#include "reader/state_report.h"
#include "platform/posix/posix_driver_record.h"

// Sets the facts every such driver reports alike: the scenario's paths,
// its text as UTF-8, and the open dialog (null: none) into dialog.
void describeModelHost(ReportedHost& host, ReportedDialog& dialog, HostDialog open);
// All the host facts from what the driver recorded: the window, the timer,
// the message boxes (as UTF-8: they name host paths), the page's text and
// history once taken, and the facts above.
void describeRecordedHost(ReportedHost& host, ReportedDialog& dialog, const DriverRecord& record);
// A host name or text as the report writes it: UTF-8 as it stands, and a
// name that is not UTF-8 (one written on a Japanese system) read as code
// page 932, so that the report is always valid UTF-8.
std::string hostTextToUtf8(const std::string& text);
