// Engine start-up and shut-down: the module-wide state every document,
// sketch and stream needs, made in one order and taken down in another; and
// the quit request that decides whether shut-down writes the preferences.
#pragma once

#include <cstdint>

#include "model/sketch/preferences.h"

namespace trellion {

// Set by the Quit command, carried out by the idle pass. Shut-down writes the
// preferences file only when `preferences` is set.
struct QuitRequest {
    std::int32_t requested = 0;
    PreferencesRecord* preferences = nullptr;
    std::int32_t value = 0;
};
QuitRequest& quitRequest();
// What the Quit command does.
void requestQuit(std::int32_t value);

// The steps whose owners stand above this layer or are still to come; each
// null entry does nothing (and a step that can fail then succeeds).
struct EngineStartHooks {
    void (*leavePrintMode)();
    void (*startToolFolderScan)();
    // The loaded menu description and the menu state.
    void (*releaseMenus)();
    // The recent-font callback list and the built-in bitmaps' images.
    void (*closeRecentFontListeners)();
    void (*releaseBuiltinBitmaps)();
    // Test seam: a true answer makes start-up step `step` (1 to 16) fail.
    bool (*failStep)(int step);
};
void setEngineStartHooks(const EngineStartHooks& hooks);
const EngineStartHooks& engineStartHooks();

// The layers above this one (the command layer) start with the engine and
// stop with it. They register once; the registration outlives restarts, so
// the product and every test fixture run the same start-up.
struct UpperLayerEntries {
    void (*startUp)();
    void (*shutDown)();
};
void setUpperLayerEntries(const UpperLayerEntries& entries);
const UpperLayerEntries& upperLayerEntries();

// Nonzero on success; 0 after undoing everything made so far.
int startUpEngine();
// Only after a start-up that succeeded.
void shutDownEngine();
// The allocator's last resort: ends the process with exit code 1.
[[noreturn]] void exitOutOfMemory();

}  // namespace trellion
