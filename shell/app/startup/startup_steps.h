// The engine's start-up in counted steps, so that exit undoes exactly the
// steps that completed: 1 the threads, 2 the font list, 3 the painting
// services, 4 the engine (with the command layer, the start-up the tests
// use too), 5 the numeric locale, then the default fonts.
#pragma once

namespace trellion {

// Each step by name; tests put a failing one in.
struct StartupStepEntries {
    bool (*bindThreads)();
    bool (*buildFontList)();
    bool (*startPainting)();
    bool (*startEngine)();
    bool (*initNumericLocale)();
    bool (*initDefaultFonts)();
    // What exit undoes.
    void (*shutDownEngine)();
    void (*releaseDisplayResources)();
};
StartupStepEntries defaultStartupSteps();

// Counts completed steps in shellState().startupStepCount.
bool runStartupSteps(const StartupStepEntries& steps);
// Undoes by the count (5: display resources, 4: the engine) and sets it to 0.
void undoStartupSteps(const StartupStepEntries& steps);

}  // namespace trellion
