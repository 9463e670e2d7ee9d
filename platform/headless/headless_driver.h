// headless_driver.h -- the headless window driver: no window, keys from a
// script, every effect recorded for tests and for authors.
#pragma once

#include <vector>

#include "platform/posix/posix_driver_record.h"

extern const HostDriver headlessDriver;
extern DriverRecord headlessRecord;  // what the driver saw; reset by headlessReset

// Back to a fresh driver: nothing recorded, no keys queued.
void headlessReset();
// Appends keys (D U S F X R Q T 0-3 V L C; blanks ignored) to the script.
// Returns 0, queueing nothing, when a character is no key.
int headlessQueueKeys(const char* keys);
// Delivers queued keys to the main window until none is left or the
// program quits. Dialogs opened meanwhile take keys from the same script.
void headlessRunKeys();
// Called after each key with its number (1, 2, ...); may be null.
extern void (*headlessAfterKey)(int keyNumber);
// Called when the keys run out while a dialog is open; may be null, in
// which case the dialog is abandoned with the result -1.
extern void (*headlessKeysRanOutInDialog)();
// Whether stderr gets "CAPTION: TEXT" for each message box.
extern int headlessEchoMessages;

const std::vector<RecordedMessage>& headlessMessages();

// Runs program with the toolkit up on the offscreen platform (text needs it,
// no display is wanted) and this driver installed; returns its status.
int headlessRunApplication(char* programName, int (*program)());
