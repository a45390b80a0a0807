#include "shell/app/engine_loop/engine_update_step.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>

#include "commands/rows/command_execution.h"
#include "draw/render/view_redraw.h"
#include "model/drag/tracked_drag.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch_bounds.h"
#include "model/sketch/sketch_heartbeat.h"
#include "shell/app/engine_loop/held_input.h"
#include "shell/app/shell_state.h"

namespace trellion {

namespace {

constexpr int kExtentCheckIntervalMs = 16;

// The modifiers as the last input event left them: asking the window system
// at every pass would make each pass a round trip to it. While a menu is
// open it keeps the mode it read as it opened: a click on it runs the
// command it shows, Shift held or let go in the meantime.
void syncShiftMenuMode() {
    if (qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr)
        return;
    const bool shiftDown = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    if (shiftDown != shiftMenuMode()) setShiftMenuMode(shiftDown);
}

}  // namespace

int syncEngineAfterInput(bool extentCheck) {
    ShellState& shell = shellState();
    if (shell.engineUpdateGuard) return 1;
    // Input that waited for the engine's work comes first, all of it: a
    // heartbeat between its events would step a motion again that a click
    // among them stops. A drag's steps still follow its moves one by one.
    if (heldInputWaiting() && !isTrackedDragActive()) return 1;
    shell.engineUpdateGuard = 1;
    int result = 0;
    {
        CurrentSketchScope scope(frontSketch());
        syncShiftMenuMode();
        if (shell.menusReady) {
            result = shell.enginePaused ? 0 : adaptHeartbeatDelay();
            if (frontSketch()) {
                // Drawn and painted at once: what a drag's step changed is
                // on the screen, and its next step may run.
                requestViewRedraw(true);
                trackedDragFramePresented(frontSketch());
                if (extentCheck && deadlinePassed(shell.nextExtentCheck)) {
                    shell.nextExtentCheck = deadlineAfter(kExtentCheckIntervalMs);
                    checkSketchExtentChanged();
                }
            }
        }
    }
    shell.engineUpdateGuard = 0;
    return result;
}

int idleWakeDelayMs(int result, bool timedHead, TimeValue earliest, TimeValue now) {
    if (result == 0) return -1;
    if (!timedHead || now >= earliest) return 1;
    // The timer is precise: a pass at the deadline itself, not a pass each
    // millisecond before it, which kept a resting drag's loop busy.
    const TimeValue oneMs = addMillisToTime(0, 1);
    const TimeValue span = earliest - now;
    const TimeValue ms = oneMs > 0 ? (span + oneMs - 1) / oneMs : span;
    return ms > 1 ? static_cast<int>(ms) : 1;
}

}  // namespace trellion
