#include "shell/app/startup/startup_steps.h"

#include "commands/commands_startup.h"
#include "core/styles/display_metrics.h"
#include "document/engine_startup.h"
#include "draw/text/font_list.h"
#include "draw/text/installed_font_source.h"
#include "shell/app/shell_state.h"

namespace trellion {

namespace {

bool buildInstalledFontList() {
    static InstalledFontSource installed;
    setFontSource(&installed);
    return enumerateFonts() != 0;
}

}  // namespace

StartupStepEntries defaultStartupSteps() {
    return {
        // The threads library is part of the C++ runtime here, linked in and
        // ready before main: there is nothing to bind, and nothing to release
        // at exit.
        .bindThreads = [] { return true; },
        .buildFontList = buildInstalledFontList,
        // Painting is Qt's, started with the application object before these
        // steps run and stopped with it: no drawing library of ours needs a
        // start.
        .startPainting = [] { return true; },
        .startEngine = [] { return startUpEngineWithCommands() != 0; },
        .initNumericLocale = [] { return initNumericLocale() != 0; },
        .initDefaultFonts =
            [] {
                initDefaultFonts();
                return true;
            },
        .shutDownEngine = shutDownEngine,
        .releaseDisplayResources = releaseDisplayResources,
    };
}

bool runStartupSteps(const StartupStepEntries& steps) {
    int& count = shellState().startupStepCount;
    count = 0;
    bool (*const counted[])() = {steps.bindThreads, steps.buildFontList, steps.startPainting,
                                 steps.startEngine, steps.initNumericLocale};
    for (auto* step : counted) {
        if (!step()) return false;
        ++count;
    }
    return steps.initDefaultFonts();
}

void undoStartupSteps(const StartupStepEntries& steps) {
    int& count = shellState().startupStepCount;
    if (count >= 5) steps.releaseDisplayResources();
    if (count >= 4) steps.shutDownEngine();
    count = 0;
}

}  // namespace trellion
