#include "dialogs/hooks_left_empty.h"

namespace trellion {

namespace {

constexpr HookLeftEmpty kHooksLeftEmpty[] = {
    {"EngineStartHooks", "failStep", "a seam for failing one start-up step; the program never fails one on purpose"},
    {"DisplayServices", "initMenuSystem",
     "the menus are Qt's, built by the main window from the menu descriptions; there is no menu system to start"},
    {"DisplayServices", "shutdownMenuSystem", "the main window's menus go with the window"},
    {"DisplayServices", "releaseDrawingPortResources",
     "the drawing port's tables and cached pen are freed by the engine's own shut-down of drawing"},
    {"TextReferenceHooks", "refreshReferenceBoxes",
     "the boxes of live references are found from the laid-out tree when they are asked for"},
};

}  // namespace

std::span<const HookLeftEmpty> hooksLeftEmpty() {
    return kHooksLeftEmpty;
}

}  // namespace trellion
