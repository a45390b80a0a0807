// What the computed objects ask of the layers above them: the busy progress
// of long computations and the pointer tracker of a parameter's value. The shell fills the entries at start-up; an empty
// entry does nothing (the work then runs to its end without a progress dialog).
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;

// Where a picture's values go: `capacity` values and defined flags; the
// sampler gives the count, the first x and the step, in sketch pixels.
struct PictureValueSampling {
    double* values = nullptr;
    std::int32_t* defined = nullptr;
    std::int32_t capacity = 0;
    std::int32_t count = 0;
    double firstX = 0;
    double step = 0;
};

struct ComputeServices {
    // One step of a long computation: after 500 ms the wait cursor, after
    // 1000 ms a cancellable progress dialog. 0 once the user has cancelled.
    int (*stepBusyProgress)();
    // Closes the progress dialog and restores the cursor.
    void (*endBusyProgress)();
    // The same for long sampling work ("Computing…"), with Cancel and Escape.
    int (*stepSamplingProgress)();
    void (*endSamplingProgress)();
    // Lets the sampling work go on again after a stop (1), or stops it
    // again (0): the taking back of a stopped change computes whole.
    void (*setSamplingGoOn)(int goOn);
    // At the end of the work, a last look at the input for a stop pressed
    // after the last step; 0 once stopped. Opens no window.
    int (*lastLookForStop)();
    // The pointer tracker that steps a parameter while its value is dragged;
    // null when there is none.
    void* (*newValueTracker)(GObj* parameter);
    // The top edge of a picture's opaque pixels, sampled along its width
    // (the pictures' module fills it); false when it cannot be sampled.
    bool (*samplePictureValues)(const GObj* picture, PictureValueSampling* out);
};

void setComputeServices(const ComputeServices& services);
const ComputeServices& computeServices();

// The module-wide state of the computed objects back to its start: the
// services emptied and the questions that are asked once asked again.
void resetComputeState();

}  // namespace trellion
