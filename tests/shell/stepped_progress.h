// Long sampling work in the program's window, stepped by the test: the shell's
// own progress step, driven through the test's clock moving a fixed time a
// step, and the window that step shows.
#pragma once

#include <QApplication>
#include <QWidget>
#include <functional>

#include "compute/compute_services.h"
#include "support/manual_clock.h"

namespace trellion::testing {

// `eachStep` acts between two steps, as a user would, `afterStep` once the
// shell's step has read the input; `inStep` is set while the shell's step
// runs (the only time the work lets events through).
struct SteppedProgress {
    ManualClock* clock = nullptr;
    int stepMs = 100;
    std::function<void(int step)> eachStep;
    std::function<void(int step)> afterStep;
    int steps = 0;
    // The step at which the shell's step said to stop.
    int stoppedAt = -1;
    bool inStep = false;
    int (*shellStep)() = nullptr;
};

inline SteppedProgress*& steppedProgress() {
    static SteppedProgress* stepped = nullptr;
    return stepped;
}

inline int steppingProgress() {
    SteppedProgress* stepped = steppedProgress();
    stepped->clock->advance(stepped->stepMs);
    if (stepped->eachStep) stepped->eachStep(stepped->steps);
    stepped->inStep = true;
    const int goOn = stepped->shellStep();
    stepped->inStep = false;
    if (goOn == 0 && stepped->stoppedAt < 0) stepped->stoppedAt = stepped->steps;
    if (stepped->afterStep)
        stepped->afterStep(stepped->steps);
    ++stepped->steps;
    return goOn;
}

class SteppedProgressScope {
  public:
    explicit SteppedProgressScope(SteppedProgress* progress) {
        progress->shellStep = computeServices().stepSamplingProgress;
        steppedProgress() = progress;
        ComputeServices services = computeServices();
        services.stepSamplingProgress = steppingProgress;
        setComputeServices(services);
    }
    ~SteppedProgressScope() {
        ComputeServices services = computeServices();
        services.stepSamplingProgress = steppedProgress()->shellStep;
        setComputeServices(services);
        steppedProgress() = nullptr;
    }
    SteppedProgressScope(const SteppedProgressScope&) = delete;
    SteppedProgressScope& operator=(const SteppedProgressScope&) = delete;
};

inline QWidget* shownProgressWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("DelayDialog") && widget->isVisible()) return widget;
    return nullptr;
}

}  // namespace trellion::testing
