// What the Motion Controller bar and the motion commands read of the running
// motions: their speeds as rates, the objects they move, and stopping the
// motions of every open sketch at once.
#pragma once

#include <vector>

namespace trellion {

struct GObj;

struct MotionSpeedValues {
    // Rates: speed over 3 × motionBaseSpeed (1 at medium speed); 0 and 0
    // when no motion has a speed.
    double lowest = 0;
    double highest = 0;
    // Some motion read can turn back: along a path, or a parameter that is
    // not random.
    bool reversible = false;
};

// Over the motions of the current sketch (only those of the selection with
// `selectionOnly`): the lowest and highest speed that is not 0, read as a
// magnitude (a swinging unit point keeps its direction in its step's sign).
// False when none was found.
bool getMotionSpeedValues(bool selectionOnly, MotionSpeedValues* out);

// The target of every motion of the current sketch whose target is defined
// and shown, in list order.
std::vector<GObj*> getMotionTargets();
// Whether that list would hold anything (the target button's arrow), without
// making it.
bool hasMotionTargets();

// Every sketch that has motions is made current in turn and its motions stop.
void stopMotionsEverywhere();

}  // namespace trellion
