// compile_scenario.cpp -- File > System > Compile Scenario: tvaro-pack run on the open text scenario.
#include "reader/compile_scenario.h"

#include "platform/platform.h"
#include "platform/ui_text.h"
#include "scenario/discovery.h"

// Turns the open text scenario into a package by running an outside tool and showing its result.
// The window system sits behind the function pointers of one shared host object, which must all be
// set before the command does anything. Control runs from the save dialog to the tool look-up,
// then the run, then one closing message.
CompileHost compileHost;

namespace {

const char compileCaption[] = UI_TEXT("Dialog", "Compile Scenario");

// Paths are host text with '/' between directories; neither '/' nor '.'
// occurs inside a double-byte character, so plain byte searches are safe.
std::string withPackageExtension(const std::string& config) {
    // A dot counts only after the last slash: "games/a.txt" gives "games/a.qxn", but "v1.2/config"
    // has its dot in a directory name and gives "v1.2/config.qxn".
    size_t slash = config.rfind('/');
    size_t dot = config.rfind('.');
    size_t stem = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? config.size() : dot;
    return config.substr(0, stem) + ".qxn";
}

}  // namespace

std::string programBeside(const char* name) {
    char exe[maxPathBytes];
    if (!platExecutablePath(exe, sizeof exe)) return std::string();
    std::string tool = exe;
    size_t slash = tool.rfind('/');
    // The substring keeps the slash, so the name joins directly; a path without a slash leaves the
    // bare name.
    tool = (slash == std::string::npos ? std::string() : tool.substr(0, slash + 1)) + name;
    HostFile file = platOpenFile(tool.c_str());  // a regular file, or nothing to run
    if (!file) return std::string();
    platCloseFile(file);
    return tool;
}

std::string packToolBeside() { return programBeside("tvaro-pack"); }

void compileOpenScenario() {
    if (!compileHost.askPath || !compileHost.show || !compileHost.run || !compileHost.tool) return;
    std::string config = std::string(programDirectory) + scenarioFileName;
    if (compiledScenario) {
        compileHost.show(uiText("Dialog", compileCaption), config + uiText("Message", " is a package already: there is nothing to compile."));
        return;
    }
    std::string suggested = withPackageExtension(config), chosen;
    if (!compileHost.askPath(uiText("Dialog", compileCaption), suggested, chosen) || chosen.empty()) return;
    std::string tool = compileHost.tool();
    if (tool.empty()) {
        compileHost.show(uiText("Dialog", compileCaption), uiText("Message", "tvaro-pack is not found beside the player, so nothing was packed."));
        return;
    }
    std::string output;
    // A negative status means the tool never started, zero means success, and a positive one is
    // the tool's own refusal. The last verdict speaks of errors above, so the output must come
    // before it.
    int status = compileHost.run(tool, {config, chosen}, output);
    std::string verdict = status == 0 ? uiText("Message", "The package is written: ") + chosen
                          : status < 0 ? uiText("Message", "tvaro-pack could not be started; nothing was packed.")
                                       : uiText("Message", "Nothing was packed: the errors above stop it.");
    compileHost.show(uiText("Dialog", compileCaption), output.empty() ? verdict : output + "\n" + verdict);
}
