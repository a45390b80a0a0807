// A motion controller: one object of a sketch changing over time. Every kind
// shares one record (the common part, then the fields of each kind), and
// reaches its behaviour through its row of nine operations.
#pragma once

#include <cstdint>
#include <memory>

#include "core/result_codes.h"
#include "core/tasks/time_base.h"
#include "model/drag/drag_plan.h"
#include "model/objects/dpoint.h"

namespace trellion {

struct GObj;
struct PathMethods;

namespace motion_kind {
inline constexpr std::int32_t AlongPath = 0;
inline constexpr std::int32_t Wander = 1;
inline constexpr std::int32_t RandomOnPath = 2;
inline constexpr std::int32_t UnitPoint = 3;
inline constexpr std::int32_t MoveTo = 4;
inline constexpr std::int32_t Parameter = 5;
}  // namespace motion_kind
inline constexpr int kMotionKindCount = 6;

// Modes of path and parameter motions.
inline constexpr std::int32_t kMotionAround = 0;
inline constexpr std::int32_t kMotionBackAndForth = 1;
inline constexpr std::int32_t kMotionOnce = 2;

// Kind 0 (and the path part of kind 2).
struct PathMotionFields {
    GObj* path = nullptr;
    const PathMethods* methods = nullptr;
    bool onPath = false;
    std::int32_t pathStamp = 0;
    double speed = 0;
    double parameter = 0;
    double step = 0;
    double stop = 0;
    double low = 0;
    double high = 0;
    std::int32_t mode = kMotionAround;
    bool reversed = false;
    // Kind 2.
    double span = 0;
    TimeValue nextJump = 0;  // 0: due now
    bool keepRunning = true;
};

struct WanderFields {
    double speed = 0;
    double heading = 0;
    bool keepRunning = true;
};

struct UnitPointFields {
    double step = 0;
    double low = 0;
    double high = 0;
};

struct MoveToFields {
    bool valueFlag = false;
    GObj* destination = nullptr;
    DPoint location{};
    std::int32_t mode = 0;
    double speed = 0;
    double progress = 0;
    double progressPerTick = 0;
    DPoint offsetPerTick{};
    std::int32_t destinationStamp = 0;
    bool reaimFromTarget = false;
    bool reaimDestination = false;
    std::unique_ptr<DragPlan> plan;
    bool firstTick = false;
    bool oneMoreTick = false;
    GObj* path = nullptr;
    const PathMethods* methods = nullptr;
    std::int32_t pathStamp = 0;
    double parameter = 0;
    double destinationParameter = 0;
    double low = 0;
    double high = 0;
    double parameterPerTick = 0;
};

struct ParameterMotionFields {
    double speed = 0;
    bool continuous = true;
    double step = 0;
    TimeValue nextJump = 0;
    std::int32_t intervalMs = 0;
    double baseStep = 0;
    double seconds = 0;
    double stop = 0;
    double low = 0;
    double high = 0;
    std::int32_t mode = kMotionAround;
    bool decreasing = false;
    bool firstStep = false;
    bool random = false;
    std::int32_t genus = 0;
    std::int32_t unitIndex = 0;
};

struct MotionRec {
    // Chain of a collection; kUncollected while a selective one has not taken it.
    MotionRec* collectLink = nullptr;
    GObj* button = nullptr;
    bool movePressMark = false;
    MotionRec* next = nullptr;
    bool freed = false;
    std::int32_t kind = 0;
    bool held = false;
    bool fresh = false;
    GObj* target = nullptr;
    PathMotionFields path;
    WanderFields wander;
    UnitPointFields unit;
    MoveToFields move;
    ParameterMotionFields parameter;
};

inline MotionRec* const kUncollected = reinterpret_cast<MotionRec*>(~std::uintptr_t{0});

// One row per kind; an empty operation is skipped by its caller.
struct MotionKindOps {
    void (*init)(MotionRec* m, GObj* pathOrDestination, std::int32_t mode, bool firstCall,
                 double speed);
    int (*start)(MotionRec* m);
    void (*speed)(MotionRec* m, double value, bool relative);
    void (*reverse)(MotionRec* m);
    void (*free)(MotionRec* m);
    void (*restart)(MotionRec* m, bool hold);
    bool (*step)(MotionRec* m);
    // Fills the target at `index`; false past the last.
    bool (*target)(MotionRec* m, int index, GObj** obj, bool* asValue);
    bool (*dependsOn)(MotionRec* m, const GObj* obj);
};

const MotionKindOps& motionKindOps(std::int32_t kind);

}  // namespace trellion
