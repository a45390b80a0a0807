#include "shell/app/engine_loop/engine_ticker.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include "compute/sampling/sample_runs/sample_budget.h"
#include "core/tasks/deferred_callbacks.h"
#include "core/tasks/task_list.h"
#include "document/engine_startup.h"
#include "model/sketch/current_sketch.h"
#include "shell/app/engine_loop/engine_update_step.h"
#include "shell/app/engine_loop/held_input.h"
#include "shell/app/shell_state.h"

namespace trellion {

EngineTicker::EngineTicker(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &EngineTicker::timerTick);
    if (auto* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &EngineTicker::idlePass);
}

EngineTicker::~EngineTicker() = default;

void EngineTicker::idlePass() {
    // A pass from a loop nested inside the engine step: the outer step sets
    // the timer when it returns.
    if (shellState().engineUpdateGuard) return;
    // The work of what ran before ends: its progress closes, a stop is forgotten.
    endSamplingWork();
    if (lastTickSlow_ || heldInputWaiting()) {
        // The pass after a slow one lets the input that waited go first, and
        // so does a pass while input held during the work waits to be handed
        // over: a click on a running button stops its motion before the
        // heartbeat steps it again.
        lastTickSlow_ = false;
        ++skipped_;
        timer_.start(1);
        return;
    }
    ++passes_;
    const auto start = std::chrono::steady_clock::now();
    if (hasDeferredCallbacks()) {
        setCurrentSketch(frontSketch());
        runFirstDeferredCallback();
        setCurrentSketch(nullptr);
    }
    if (quitRequest().requested) {
        if (quit) quit();
        quitRequest().requested = 0;
        schedule(1);
        return;
    }
    const ShellState& shell = shellState();
    int result = 0;
    if (!shell.screenSaverRunning && !shell.printPreviewActive) result = syncEngineAfterInput(true);
    endSamplingWork();
    lastTickSlow_ = std::chrono::steady_clock::now() - start > kSlowTick;
    schedule(result);
}

void EngineTicker::timerTick() {
    ++ticks_;
    idlePass();
}

void EngineTicker::schedule(int result) {
    if (shellState().engineUpdateGuard) return;
    // A waiting deferred callback wants the next pass at once.
    if (hasDeferredCallbacks()) {
        timer_.start(1);
        return;
    }
    TimeValue earliest = 0;
    // Idle tasks want the next pass at once; only timed tasks let the loop sleep.
    const bool timedHead =
        result != 0 && !idleTaskWaiting() && nextTaskDueTime(&earliest) != 0;
    const int delay = idleWakeDelayMs(result, timedHead, earliest, timeNow());
    if (delay < 0)
        timer_.stop();
    else
        timer_.start(delay);
}

}  // namespace trellion
