// The Move type's press: every (object, destination) pair of the button's
// parents gets a kind 4 motion, all timed to arrive on the same tick.
#include <algorithm>
#include <cmath>
#include <vector>

#include "actions/actions_state.h"
#include "actions/buttons/button_data.h"
#include "actions/buttons/button_press.h"
#include "actions/motions/motion_list.h"
#include "actions/motions/motion_speed.h"
#include "actions/motions/motion_starts.h"
#include "compute/calculations/expression_object.h"
#include "core/alerts/alert_presenter.h"
#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "core/text/string_groups.h"
#include "model/constraints/genus.h"
#include "model/kinds/kind_data.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// Factors on the base motion speed, picked by the speed index 0 to 2. An index outside that range
// means an instant move.
constexpr double kMoveSpeeds[] = {1.0, 3.0, 5.0};
// What an undefined destination counts as, as a distance.
constexpr double kUndefinedDistance = 100.0;
// Ticks to arrive when only values move: this many units at the speed.
constexpr double kValueSpan = 400.0;
constexpr std::int32_t kFollowMode = 2;
constexpr std::int32_t kPlaceMode = 0;

constexpr int kMotionTitleItem = 8;
constexpr int kMutualPointsItem = 60;

// One object and where it goes. Whether it is a point is decided by the object's genus alone and
// selects plane distance or value difference; the distance is filled in by the first pass and read
// by the second.
struct MovePair {
    GObj* object;
    GObj* destination;
    bool point;
    double distance = 0;  // 0: nothing to move
};

bool isPointObject(const GObj* obj) {
    return genusIsA(obj->genus, genus::Point);
}

// The distance of the pair; 100 for an undefined destination.
double pairDistance(const MovePair& pair) {
    if (pair.destination == nullptr || !pair.destination->defined) {
        return kUndefinedDistance;
    }
    if (pair.point) {
        // The point genus alone is not enough, since the location is read from the data of kind
        // Point. From (0, 0) to (3, 4) the result is 5.
        if (pair.destination->kind != kind::Point || pair.object->kind != kind::Point) {
            return kUndefinedDistance;
        }
        const DPoint a = pointData(pair.object).location;
        const DPoint b = pointData(pair.destination).location;
        return std::hypot(b.x - a.x, b.y - a.y);
    }
    double value = 0;
    double goal = 0;
    if (!valueObjectValue(pair.object, &value) || !valueObjectValue(pair.destination, &goal)) {
        return kUndefinedDistance;
    }
    return std::fabs(goal - value);
}

// Counts the started motions whose mark is still set and clears the marks.
int clearMovePressMarks() {
    Sketch* sketch = currentSketch();
    int alive = 0;
    for (MotionRec* m = sketch != nullptr ? sketchMotions(sketch).first : nullptr; m != nullptr;
         m = m->next) {
        if (m->kind == motion_kind::MoveTo && m->movePressMark) {
            m->movePressMark = false;
            // A freed motion can still be linked in the list: it loses its mark but does not count
            // as alive.
            alive += m->freed ? 0 : 1;
        }
    }
    return alive;
}

void tellOfMutualPoints() {
    AlertPresenter* presenter = alertPresenter();
    Sketch* sketch = currentSketch();
    if (presenter == nullptr || sketch == nullptr || sketch != frontSketch()) {
        return;
    }
    // Motions stand still while the message is up. They are resumed only if they were running
    // before, so a sketch the user had paused stays paused.
    const bool running = !sketchMotions(sketch).paused;
    if (running) {
        togglePauseMotions();
    }
    presenter->showPlainMessageBox({groupStringView(kAlertTextGroup, kMotionTitleItem),
                                    groupStringView(kAlertTextGroup, kMutualPointsItem),
                                    kAlertButtonOk, false});
    if (running) {
        togglePauseMotions();
    }
}

}  // namespace

// Works in two passes. The first measures all pairs and finds the longest way, the second gives
// each motion the speed distance / ticks. With 3 units per tick and points 30 and 60 away, ticks
// is 60 / 3 = 20 and the speeds are 1.5 and 3.
VqdErrTag startMoveButtonMotions(GObj* button, std::int32_t speedIndex, bool follow) {
    const bool instant = speedIndex < 0 || speedIndex >= static_cast<std::int32_t>(std::size(kMoveSpeeds));
    const double perTick = instant ? 0.0 : kMoveSpeeds[speedIndex] * motionBaseSpeed();
    std::vector<MovePair> pairs;
    int count = 0;
    listCount(button->parents, &count);
    // Parents are taken two by two, so an odd one at the end is left out.
    for (int i = 0; i + 1 < count; i += 2) {
        GObj* object = listPointer<GObj>(button->parents, i);
        pairs.push_back({object, listPointer<GObj>(button->parents, i + 1), isPointObject(object)});
    }
    VqdErrTag result = kResultSuccess;
    double farthestPoint = 0;
    double largestChange = 0;
    for (MovePair& pair : pairs) {
        if (!pair.object->defined) {
            result = pair.point ? kResultPointMissing : kResultValueMissing;
            continue;
        }
        pair.distance = pairDistance(pair);
        if (pair.distance == 0) {
            result = pair.point ? kResultPointsThere : kResultValuesThere;
        } else if (pair.point) {
            farthestPoint = std::max(farthestPoint, pair.distance);
        } else {
            largestChange = std::max(largestChange, pair.distance);
        }
    }
    // Nothing has any way to go, so no motion is made and the code from the first pass says why.
    // Without pairs that code is success.
    if (farthestPoint == 0 && largestChange == 0) {
        return result;
    }
    // Points set the time when any of them moves, and values then follow it. With values alone at
    // 4 units per tick, ticks is 400 / 4 = 100, and a change of 50 goes at 0.5 per tick. An
    // instant move skips the division, as its rate is 0.
    const double ticks = instant ? 0.0 : (farthestPoint > 0 ? farthestPoint : kValueSpan) / perTick;
    bool fresh = false;
    int started = 0;
    std::vector<GObj*> moving;
    for (const MovePair& pair : pairs) {
        if (!pair.object->defined) {
            continue;
        }
        // A value can be moved only if it is a parameter. Other pairs still start.
        if (!pair.point && !isParameterKind(pair.object)) {
            result = kResultNotMovable;
            continue;
        }
        const double speed = instant ? 0.0 : pair.distance / ticks;
        MotionRec* motion = newMotion(motion_kind::MoveTo, pair.object, pair.destination,
                                      follow ? kFollowMode : kPlaceMode, speed);
        if (motion == nullptr) {
            result = kResultOutOfMemory;
            continue;
        }
        // A motion that was refused is neither marked nor counted, so it cannot set off the
        // message about mutual points.
        if (const int code = startMotion(button, motion, &fresh); code != 0) {
            result = code;
            continue;
        }
        motion->movePressMark = true;
        moving.push_back(pair.object);
        ++started;
    }
    // Has to come after the last start, because starting one motion may end an earlier one of the
    // same press. It also clears the marks for the next press.
    const int alive = clearMovePressMarks();
    if (fresh) {
        std::vector<GObj*> running;
        for (GObj* obj : moving) {
            // Only objects that still have a motion belong in the undo step.
            if (findMotionOfTarget(obj, !isPointObject(obj)) != nullptr) {
                running.push_back(obj);
            }
        }
        recordMotionUndo(running, kMoveUndoAction);
        // Once something new is moving, the press counts as a success even if other pairs gave a
        // code.
        result = kResultSuccess;
    }
    // Fewer motions left than were started means that some of this press's motions did not survive
    // the later starts.
    if (alive < started) {
        tellOfMutualPoints();
    }
    return result;
}

}  // namespace trellion
