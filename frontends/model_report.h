// model_report.h -- the host facts of the state report for the drivers that
// keep the shared dialog model (platform/host_driver.h): headless and web.
#pragma once

#include "frontends/state_report.h"

// Sets the facts every such driver reports alike: the scenario's paths,
// its text as UTF-8, and the open dialog (null: none) into dialog.
void describeModelHost(ReportedHost& host, ReportedDialog& dialog, HostDialog open);
