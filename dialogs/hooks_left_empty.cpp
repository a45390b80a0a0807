/*
 * Keeps a constant table of service hooks that may stand empty, each row naming a table, a hook in
 * it and the reason, and hands it out as a read-only view. The rows are plain text and are not
 * tied to the hooks themselves, so a hook renamed elsewhere has to be renamed here by hand.
 */
#include "dialogs/hooks_left_empty.h"

namespace trellion {

namespace {

constexpr HookLeftEmpty kHooksLeftEmpty[] = {
    {"EngineStartHooks", "failStep",
     "a seam for failing one start-up step; the program never fails one on purpose"},
    {"DisplayServices", "initMenuSystem",
     "the menus are Qt's, built by the main window from the menu descriptions; there is no menu "
     "system to start"},
    {"DisplayServices", "shutdownMenuSystem", "the main window's menus go with the window"},
    {"DisplayServices", "releaseDrawingPortResources",
     "the drawing port's tables and cached pen are freed by the engine's own shut-down of drawing"},
    {"TextReferenceHooks", "refreshReferenceBoxes",
     "the boxes of live references are found from the laid-out tree when they are asked for"},
    {"DialogsState", "desktop",
     "dialogs keep to the primary screen's rectangle unless a test gives its own"},
    {"GraphicsChoices", "entries",
     "the back buffers' own list of back ends unless a test gives its own"},
    {"DocumentUrlRoutes", "openOnDesktop",
     "the desktop's own URL opener unless a test catches the pages offered"},
    {"ComputeState", "calcPick",
     "set only while the calculator is open and picks objects; its being set says so"},
    {"PointerTrackState", "trackCallback",
     "set only while a tracker follows the pointer; empty means none does"},
};

}  // namespace

// The span points into a constant array that lives as long as the program, so callers may keep it
// and free nothing.
std::span<const HookLeftEmpty> hooksLeftEmpty() {
    return kHooksLeftEmpty;
}

}  // namespace trellion
