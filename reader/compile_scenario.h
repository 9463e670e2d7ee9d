// compile_scenario.h -- File > System > Compile Scenario: the open text scenario packed beside it, with
// the same bytes tvaro-pack makes, since it is tvaro-pack that makes them.
#pragma once

#include <string>
#include <vector>

// What the menu command asks of the program's window system.
struct CompileHost {
    // A save dialog starting at suggested; 0 when the reader cancels.
    int (*askPath)(const char* caption, const std::string& suggested, std::string& chosen);
    // A text of several lines in a dialog of its own.
    void (*show)(const char* caption, const std::string& text);
    // Runs program with args; output gets its standard output and error.
    // The exit status, -1 when it could not be started.
    int (*run)(const std::string& program, const std::vector<std::string>& args, std::string& output);
    // The packing tool's path; empty when there is none.
    std::string (*tool)();
};
extern CompileHost compileHost;

// The program of that file name beside the running player: empty when
// there is none. packToolBeside: tvaro-pack beside tvaro.
std::string programBeside(const char* name);
std::string packToolBeside();

// Asks where the package goes (the scenario's name with .qxn beside it
// first), runs the packing tool on the open text scenario and shows what it
// said: the checker's findings and the package made, or why none was.
void compileOpenScenario();
