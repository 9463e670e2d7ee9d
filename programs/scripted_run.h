// scripted_run.h -- the scripted run both programs share: `tvaro --headless`
// on Linux and `tvaro.exe --keys ...` on Windows take the same options, play
// a key script and write the same snapshots and state report.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "reader/state_report.h"

struct ScriptedOptions {
    std::string keys;          // the key script: every --keys and --keys-file, in order
    std::string snapshot;      // --snapshot FILE.png: the display when the keys are done
    std::string snapshotsDir;  // --snapshots DIR: one PNG after start-up and after every key
    std::string stateFile;     // --state FILE.json, "-" for standard output
    std::string path;          // the scenario or directory to play
    std::string dataDir;       // --data-dir DIR: where bookmarks are kept
    std::string transcript;    // --transcript FILE: every page's text as it was read
    int scripted;              // any of the scripted run's options was given
};
extern ScriptedOptions scriptedOptions;
// Drawn over every snapshot once the display is in it (rgb: width x
// height, top row first); null: the display alone.
extern void (*scriptedSnapshotOverlay)(std::vector<uint8_t>& rgb, int width, int height);

// What differs between the programs running a script.
struct ScriptedProgram {
    const char* name;       // as the usage line names it
    const char* ownOption;  // an option that chose the scripted run, passed over; null none
    // The facts only the driver knows, for the state report; points
    // host.dialog at dialog when one is open.
    void (*describeHost)(ReportedHost& host, ReportedDialog& dialog);
    // The pages read so far as --transcript writes them; null: the program
    // keeps no transcript and refuses the option.
    std::string (*transcript)();
};

// Parses argv into fresh scriptedOptions, reading any --keys-file; 0, or
// the usage error's exit status.
int parseScriptedArguments(const ScriptedProgram& program, int argc, char** argv);
// Prints reason and the usage; returns the usage error's exit status.
int scriptedUsage(const char* reason);
// The usage alone, as run names itself (for --help).
void writeScriptedUsage(std::FILE* out, const ScriptedProgram& run);
std::string scriptedUsageText(const ScriptedProgram& run);
// Settles PATH, then checks the keys; 0, or the usage error's exit status.
int settleScriptedRun();

// The snapshot of key keyNumber (1, 2, ...) into the snapshots directory, if one was asked for.
void snapshotAfterKey(int keyNumber);
// The snapshot, the state report and the transcript the options ask for. One that cannot
// be written is said on standard error as "tvaro: cannot write FILE: REASON"
// and makes the run end with the output failure's status (3).
void writeScriptedOutputs();
// The keys ran out inside a modal dialog: the outputs with the dialog
// reported open, then the program ends (0, or 3 when an output failed).
[[noreturn]] void endInOpenDialog();

// The run itself, with the driver installed: the main window made, the
// start-up snapshot, the message loop, the outputs. Returns the exit
// status: the message loop's, or 3 when an output could not be written.
int runScriptedPlayer();
