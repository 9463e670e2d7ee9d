// compile_scenario.cpp -- File > System > Compile Scenario: tvaro-pack run on the open text scenario.
#include "frontends/compile_scenario.h"

#include <filesystem>

#include "platform/platform.h"
#include "scenario/discovery.h"

// Packs the open text scenario by running tvaro-pack on it. The path question, the messages, the
// tool lookup and the run all go through the hooks in compileHost, so these must be set before
// compileOpenScenario can do its work. Control runs from the question to the lookup, the run and
// one closing message.
CompileHost compileHost;

namespace {

const char compileCaption[] = "Compile Scenario";

}  // namespace

std::string packToolBeside() {
    char exe[maxPathBytes];
    if (!platExecutablePath(exe, sizeof exe)) return std::string();
    // The error_code overload of is_regular_file keeps a failed lookup from throwing, so it too
    // ends in an empty string.
    std::filesystem::path tool = std::filesystem::path(exe).parent_path() / "tvaro-pack";
    std::error_code error;
    return std::filesystem::is_regular_file(tool, error) ? tool.string() : std::string();
}

void compileOpenScenario() {
    if (!compileHost.askPath || !compileHost.show || !compileHost.run || !compileHost.tool) return;
    std::string config = std::string(programDirectory) + scenarioFileName;
    if (compiledScenario) {
        compileHost.show(compileCaption, config + " is a package already: there is nothing to compile.");
        return;
    }
    // Only the extension changes: story.qxt suggests story.qxn in the same directory.
    std::string suggested = std::filesystem::path(config).replace_extension(".qxn").string(), chosen;
    if (!compileHost.askPath(compileCaption, suggested, chosen) || chosen.empty()) return;
    std::string tool = compileHost.tool();
    if (tool.empty()) {
        compileHost.show(compileCaption, "tvaro-pack is not found beside the player, so nothing was packed.");
        return;
    }
    std::string output;
    int status = compileHost.run(tool, {config, chosen}, output);
    // Zero means written, a negative status that the tool never started, a positive one that it
    // ran and reported errors.
    std::string verdict = status == 0 ? "The package is written: " + chosen
                          : status < 0 ? "tvaro-pack could not be started; nothing was packed."
                                       : "Nothing was packed: the errors above stop it.";
    compileHost.show(compileCaption, output.empty() ? verdict : output + "\n" + verdict);
}
