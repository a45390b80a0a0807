// The idle check behind the Locus and Define Custom Transform items: which
// selected object drives which, found one driver per idle pass, so that a
// large selection never holds up the menus. The Locus command takes its
// result.
#pragma once

#include <cstdint>
#include <vector>

#include "core/tasks/task_list.h"

namespace trellion {

struct GObj;

struct LocusCheckState : TaskRecord {
    bool valid = false;
    // Two objects selected, one a point that the other depends on: a pair
    // that may define a custom transformation.
    bool customPair = false;
    std::int32_t selectionCounter = 0;
    // The front sketch's activation the check began in: the objects it holds
    // belong to that sketch, which may be gone once another is activated.
    std::uint32_t activation = 0;
    std::int32_t step = 0;
    std::int32_t locusEntry = -1;
    std::int32_t customEntry = -1;
    std::vector<GObj*> drivers;
    std::vector<GObj*> traced;
    std::vector<GObj*> paths;
    GObj* driver = nullptr;
    GObj* tracedResult = nullptr;
    GObj* path = nullptr;
};

// Asked by selection predicate 0 for the entry whose state it evaluates.
void scheduleLocusCheckTask(bool enabled, int entry);
std::int32_t locusCheckStep(TaskRecord* task, std::int32_t runNow);
// Runs a pending check to its end; whether it found a locus.
bool finishLocusCheck();
// The check of the current selection, run to its end now (begun afresh
// when none is pending for this selection); whether the two selected
// objects are a point and an object that depends on it.
bool finishCustomTransformCheck();
// Engine reset: the task leaves the list.
void stopLocusCheck();

// Handler 10: mode 1 the selected object along its point's path; 0 and 2
// the checked selection, 2 through the Properties sheet.
std::int32_t locusCommand(std::int32_t mode);

}  // namespace trellion
