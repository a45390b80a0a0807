/*
 * Interprets the construction byte codes on the current selection. The run copies the selection
 * into a working list, which the early ops reorder, thin out or extend, until a build op turns it
 * into a Build record. That record is checked against the roles of its constraint and then handed
 * to the batch maker, which calls back for one object at a time. A coordinate system chosen on the
 * way shares the undo step of the objects built on it. The services installed in the command state
 * may replace that choice and may judge whether values can be plotted.
 */
#include "commands/constructions/construction_programs.h"

#include <algorithm>
#include <array>
#include <vector>

#include "commands/commands_state.h"
#include "commands/undo/undo_list.h"
#include "core/alerts/alerts.h"
#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "interact/construction/candidate_list.h"
#include "interact/marker_tool/angle_marker_creation.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/constraints/parent_roles.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/creation/make_batch.h"
#include "model/creation/new_gobj.h"
#include "model/creation/undo_records.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/objects/object_kind.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"

namespace trellion {

namespace {
using namespace program_op;
namespace c = constraint;

// The cast drops high bits without any error, so a kind, genus or constraint number placed in the
// table has to lie between 0 and 255.
constexpr std::uint8_t u8(std::int32_t v) {
    return static_cast<std::uint8_t>(v);
}

// Offsets follow from the op sizes; the comment before each program gives
// its offset.
constexpr std::array<std::uint8_t, 190> kPrograms = {
    // 0: front Point; each Straight → perpendicular
    FrontKind,
    u8(kind::Point),
    EachGenus,
    u8(genus::Straight),
    u8(c::Perpendicular),
    // 5
    FrontKind,
    u8(kind::Point),
    EachKind,
    u8(kind::Point),
    u8(c::Perpendicular),
    // 10
    EachKind,
    u8(kind::Straight),
    u8(c::Midpoint),
    // 13
    BuildOne,
    u8(c::CircleFromTwoPoints),
    // 15
    FrontKind,
    u8(kind::Point),
    EachGenus,
    u8(genus::SegmentOrDistanceMeasure),
    u8(c::CircleByRadius),
    // 20
    FrontKind,
    u8(kind::Point),
    EachKind,
    u8(kind::Point),
    u8(c::CircleByRadius),
    // 25
    FrontKind,
    u8(kind::Point),
    EachGenus,
    u8(genus::Straight),
    u8(c::Parallel),
    // 30
    FrontKind,
    u8(kind::Point),
    EachKind,
    u8(kind::Point),
    u8(c::Parallel),
    // 35
    BuildOne,
    u8(c::AngleBisector),
    // 37
    BuildOne,
    u8(c::PolygonFromPoints),
    // 39
    BuildOne,
    u8(c::Intersection),
    // 41
    EachKind,
    u8(kind::Circle),
    u8(c::CircleInterior),
    // 44
    EachKind,
    u8(kind::Straight),
    u8(c::MeasurementLength),
    // 47
    FrontKind,
    u8(kind::Point),
    EachKind,
    u8(kind::Straight),
    u8(c::MeasurementDistanceAlt),
    // 52
    FrontKind,
    u8(kind::Point),
    EachKind,
    u8(kind::Point),
    u8(c::MeasurementDistanceAlt),
    // 57
    EachGenus,
    u8(genus::PolygonOrArcInterior),
    u8(c::MeasurementPerimeter),
    // 60
    EachGenus,
    u8(genus::Object),
    u8(c::MeasurementCircumference),
    // 63
    BuildOne,
    u8(c::MeasurementAngle),
    // 65
    EachGenus,
    u8(genus::Object),
    u8(c::MeasurementArea),
    // 68
    EachGenus,
    u8(genus::Object),
    u8(c::MeasurementArcAngle),
    // 71
    FrontKind,
    u8(kind::Circle),
    BuildOne,
    u8(c::MeasurementArcAngle),
    // 75
    EachGenus,
    u8(genus::Object),
    u8(c::MeasurementArcLength),
    // 78
    FrontKind,
    u8(kind::Circle),
    BuildOne,
    u8(c::MeasurementArcLength),
    // 82
    EachGenus,
    u8(genus::Object),
    u8(c::GeometricSlope),
    // 85
    EachGenus,
    u8(genus::Object),
    u8(c::MeasurementRadius),
    // 88
    BuildOne,
    u8(c::MeasurementRatio),
    // 90
    CoordSys,
    FrontKind,
    u8(kind::Point),
    EachKind,
    u8(kind::Point),
    u8(c::MeasurementAbscissa),
    // 96
    CoordSys,
    FrontKind,
    u8(kind::Point),
    EachKind,
    u8(kind::Point),
    u8(c::MeasurementOrdinate),
    // 102
    BuildOne,
    u8(c::MeasurementDistance),
    // 104
    CoordSys,
    EachKind,
    u8(kind::Point),
    u8(c::MeasurementRectCoordinates),
    // 108
    CoordSysValues,
    BuildOne,
    u8(c::PlotMarkedXMarkedY),
    // 111
    CoordSysValues,
    BuildOne,
    u8(c::PlotMarkedRhoMarkedTheta),
    // 114
    CoordSys,
    EachKind,
    u8(kind::Point),
    u8(c::MeasurementPolarCoordinates),
    // 118
    CoordSys,
    EachGenus,
    u8(genus::Function),
    u8(c::FunctionPlot),
    // 122
    FrontKind,
    u8(kind::Circle),
    BuildOne,
    u8(c::ArcOnCircle),
    // 126
    BuildOne,
    u8(c::ArcAroundPoint),
    // 128
    BuildOne,
    u8(c::Arc3Points),
    // 130
    EachKind,
    u8(kind::Arc),
    u8(c::ArcSector),
    // 133
    EachKind,
    u8(kind::Arc),
    u8(c::ArcSegment),
    // 136
    CoordSys,
    BuildOne,
    u8(c::MeasurementCoordinateDistance),
    // 139
    CoordSys,
    EachGenus,
    u8(genus::Straight),
    u8(c::MeasurementAnalyticSlope),
    // 143
    EachKind,
    u8(kind::IterateImage),
    u8(c::PointTerminalIteration),
    // 146
    BuildOne,
    u8(c::UserTabulation),
    // 148
    FrontKind,
    u8(kind::Straight),
    BuildOne,
    u8(c::InterRayPolgon_C),
    // 152
    FrontKind,
    u8(kind::Point),
    EachKind,
    u8(kind::Point),
    u8(c::MeasurementValueOfPointOnPath),
    // 157
    FrontGenus,
    u8(genus::UniMeasure),
    EachPlottable,
    u8(genus::UniMeasure),
    u8(c::PlotValueOnPath),
    // 162
    FrontGenus,
    u8(genus::UniMeasure),
    EachPlottable,
    u8(genus::Path),
    u8(c::PlotValueOnPath),
    // 167: an angle from two straights: their three points first
    RemoveGenus,
    u8(genus::Point),
    VertexThen,
    63,
    // 171
    RemoveGenus,
    u8(genus::Point),
    VertexThen,
    35,
    // 175
    EachKind,
    u8(kind::AngleMarker),
    u8(c::MeasurementAngleMarker),
    // 178: polar distance and direction, as abscissa and ordinate are made
    CoordSys,
    FrontKind,
    u8(kind::Point),
    EachKind,
    u8(kind::Point),
    u8(c::MeasurementPolarDistance),
    // 184
    CoordSys,
    FrontKind,
    u8(kind::Point),
    EachKind,
    u8(kind::Point),
    u8(c::MeasurementPolarDirection),
};

// With the top two bits cleared the argument cannot be negative, so widening it to an offset
// cannot yield a huge number. For example, 0x40000005 gives offset 5.
constexpr std::int32_t kProgramArgumentMask = 0x3FFFFFFF;

// What a build op hands to runBuild. After eachMatch the matches are either empty or at least two,
// because a single match already stands in its place among the parents.
struct Build {
    std::vector<GObj*> parents;
    std::vector<GObj*> matches;  // empty: one object from the list
    std::size_t position = 0;    // where each match goes among the parents
    std::int32_t constraint = 0;
};

// The parents of build j: the list with the varying entry replaced.
std::vector<GObj*> parentsOf(const Build& build, std::size_t j) {
    // Works on a copy, so the record serves each index in turn. With parents {P, S}, position 1
    // and matches {S, T}, index 0 gives {P, S} and index 1 gives {P, T}.
    std::vector<GObj*> parents = build.parents;
    if (!build.matches.empty() && build.position < parents.size()) {
        parents[build.position] = build.matches[j];
    }
    return parents;
}

// Called back by makeGObjsWithUndo with the Build that runBuild passed as context. The index picks
// the match, and a null result reports that this object could not be made.
GObj* makeOne(int index, void* context, std::int16_t* status) {
    auto& build = *static_cast<Build*>(context);
    ListRef parents = 0;
    for (GObj* parent : parentsOf(build, static_cast<std::size_t>(index))) {
        if (!listAppendPointer(&parents, parent)) {
            // The partly filled list is still owned here, so it has to be freed before giving up.
            freeList(&parents);
            return nullptr;
        }
    }
    return newGObjOfConstraint(kShown, parents, build.constraint, nullptr, 0, true, false, status);
}

// A program run on a selection it does not fit (a row whose state program
// lets more through than its construction takes) builds nothing.
GObj* runBuild(Build& build) {
    const int count = build.matches.empty() ? 1 : static_cast<int>(build.matches.size());
    // All the parent lists are checked before the first object is made, so a misfit in the last
    // match cannot leave a half-finished batch behind.
    for (int j = 0; j < count; ++j) {
        const std::vector<GObj*> parents = parentsOf(build, static_cast<std::size_t>(j));
        if (!parentRolesFit(build.constraint, parents.data(),
                            static_cast<std::int32_t>(parents.size()))) {
            return nullptr;
        }
    }
    return makeGObjsWithUndo(count, true, false, makeOne, unmakeGObj, &build, constructionUndoNoun(build.constraint, count));
}

// The selection in the order the user made it: the object selected first
// takes the first role (the centre of a circle, the first point of a
// distance or an angle, the numerator of a ratio). The chain itself keeps
// the latest first.
std::vector<GObj*> selectionList() {
    std::vector<GObj*> list;
    // Either null or kUnlinked ends the chain. Objects selected as A, B, C are met as C, B, A, and
    // the reversal below restores A, B, C.
    for (GObj* obj = currentSketch()->firstSelected; obj != nullptr && obj != kUnlinked;
         obj = obj->nextSelected) {
        list.push_back(obj);
    }
    std::reverse(list.begin(), list.end());
    return list;
}

// Moves the first fitting entry to the front and keeps the order of the others: {S, T, P} becomes
// {P, S, T} when only P fits. Without a fitting entry the list stays as it is, and the role check
// in runBuild decides whether it can be used.
void toFront(std::vector<GObj*>& list, bool (*fits)(const GObj*, std::int32_t),
             std::int32_t operand) {
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const GObj* obj) { return fits(obj, operand); });
    if (found != list.end()) {
        std::rotate(list.begin(), found, found + 1);
    }
}

bool ofKind(const GObj* obj, std::int32_t kind) {
    return obj->kind == kind;
}
bool ofGenus(const GObj* obj, std::int32_t genus) {
    return genusIsA(obj->genus, genus);
}

// Every match after the first leaves the list; the first keeps its place.
Build eachMatch(std::vector<GObj*>& list, bool (*fits)(const GObj*, std::int32_t),
                std::int32_t operand, std::int32_t constraint) {
    // Splits the list into the parents common to all builds and the entry that varies. When S and
    // T fit in {P, S, T}, the parents become {P, S}, the position is 1 and the matches are {S, T},
    // which makes two objects. When P and Q fit in {P, S, Q}, the parents are again {P, S}, but
    // the position is 0.
    Build build;
    build.constraint = constraint;
    std::vector<GObj*> kept;
    for (GObj* obj : list) {
        if (fits(obj, operand)) {
            if (build.matches.empty()) {
                // The size before the push is the index the first match is about to take.
                build.position = kept.size();
                kept.push_back(obj);
            }
            build.matches.push_back(obj);
        } else {
            kept.push_back(obj);
        }
    }
    // One match, or none, means a single object built from the list as it stands. If none fitted,
    // the role check in runBuild still has to accept that list.
    if (build.matches.size() <= 1) {
        build.matches.clear();
    }
    list = kept;
    build.parents = list;
    return build;
}

// Whether each match can be plotted; when none can, the user may still ask
// for all of them. False ends the run.
bool confirmPlottable(const Build& build) {
    // Without an installed test, or with fewer than two parents to test, the run goes on unasked.
    // Entry 0 is passed as the value and entry 1 as the path, so the programs using EachPlottable
    // bring the measurement to the front first.
    const auto plottable = commandsState().undo.programs.valuePlottable;
    if (!plottable || build.parents.size() < 2) {
        return true;
    }
    // Reads parent `at` of build j without copying the whole parent list.
    const auto entry = [&](std::size_t at, std::size_t j) {
        return !build.matches.empty() && at == build.position ? build.matches[j]
                                                              : build.parents[at];
    };
    const std::size_t count = build.matches.empty() ? 1 : build.matches.size();
    for (std::size_t j = 0; j < count; ++j) {
        // One pair that can be plotted is enough to go on without a question, even if other pairs
        // cannot.
        if (plottable(entry(0, j), entry(1, j))) {
            return true;
        }
    }
    VqdErrTag code = kResultValueOutsideDomain;
    if (count > 1) {
        // Position 0 means that several values were tried on one path; any other position means
        // that one value was tried on several paths. A single pair keeps the general message.
        code = build.position == 0 ? kResultPathCannotTakeValues : kResultNoPathTakesValue;
    }
    // A nonzero answer lets the run continue with all the matches, not only with those that passed
    // the test.
    return confirmError(1, code, 0) != 0;
}

}  // namespace

// Two selected rays or segments sharing an end point: the points an angle
// needs (a point on the straight selected first, the vertex, a point on the
// other), found or made as one undoable step, become the selection in that
// order.
bool selectVertexPoints() {
    // Gathers the straights in the order they were selected, because the order of the resulting
    // points depends on which came first. Other selected objects are not counted here, but they do
    // leave the selection when the points replace it.
    std::vector<GObj*> straights;
    for (GObj* obj : selectionList()) {
        if (genusIsA(obj->genus, genus::RayOrSegment)) {
            straights.push_back(obj);
        }
    }
    if (straights.size() != 2) {
        return false;
    }
    ListRef candidates = 0;
    GObj* first = nullptr;
    GObj* vertex = nullptr;
    GObj* last = nullptr;
    if (!angleMarkerFromStraights(straights[0], straights[1], &candidates, &first, &vertex,
                                  &last)) {
        // The candidates are cut back to none and the selection has not been touched yet, so the
        // user's choice still stands.
        truncateCandidateList(&candidates, 0);
        return false;
    }
    commitCandidateList(&candidates);
    deselectAll();
    // `last` lies on straights[0], the straight selected first.
    for (GObj* point : {last, vertex, first}) {
        // Selected one by one in this order, so that selectionList, which reverses the
        // latest-first chain, later returns the same order with the vertex in the middle.
        selectGObj(point);
    }
    return true;
}

// The offsets in the table, the jump targets and the handler arguments all rest on these sizes.
// The first program is a FrontKind of 2 bytes and an EachGenus of 3, so the next one starts at 5.
// Changing a size shifts how the bytes after it are read.
int programOpSize(std::uint8_t op) {
    switch (op) {
        case CoordSys:
        case CoordSysValues:
            return 1;
        case BuildOne:
        case FrontKind:
        case FrontGenus:
        case RemoveGenus:
        case VertexThen:
            return 2;
        case EachKind:
        case EachGenus:
        case EachPlottable:
            return 3;
        default:
            return 1;
    }
}

// The span refers to static storage, so it stays valid for as long as the program runs.
std::span<const std::uint8_t> constructionProgramTable() {
    return kPrograms;
}

// The services live in the command state, so resetCommandsState puts them back to their defaults
// and they have to be installed again afterwards.
void setConstructionProgramServices(const ConstructionProgramServices& services) {
    commandsState().undo.programs = services;
}

GObj* runConstructionProgram(const std::int32_t* formValues, std::int32_t argument) {
    return runProgramBytes(kPrograms, static_cast<std::size_t>(argument & kProgramArgumentMask),
                           formValues);
}

// Steps through the ops until one of them builds or fails. Most work on the copied list only, but
// RemoveGenus and VertexThen change the user's selection too, and the coordinate system ops may
// add an object to the sketch.
GObj* runProgramBytes(std::span<const std::uint8_t> table, std::size_t offset,
                      const std::int32_t* formValues) {
    if (currentSketch() == nullptr) {
        return nullptr;
    }
    std::vector<GObj*> list = selectionList();
    // A coordinate system made on the way is one step with what the program
    // builds on it, and goes again when nothing is built.
    Sketch* sketch = currentSketch();
    UndoRecord* beforeCoordSys = nullptr;
    bool choseCoordSys = false;
    // Each exit below goes through here. A plain return would leave the records of a chosen
    // coordinate system neither joined to the build nor taken back.
    const auto finish = [&](GObj* built) {
        if (choseCoordSys) {
            if (built != nullptr) {
                joinUndoRecordsSince(sketch, beforeCoordSys);
            } else {
                takeBackUndoRecordsSince(sketch, beforeCoordSys);
            }
        }
        return built;
    };
    // Every op is read within the table; a program that runs off its end, or
    // jumps back into itself, builds nothing.
    int jumps = 0;
    while (offset < table.size()) {
        const std::uint8_t op = table[offset];
        const auto size = static_cast<std::size_t>(programOpSize(op));
        // The offset is below the table size here, so the subtraction cannot wrap. A FrontKind in
        // the last byte needs 2 bytes where 1 is left, and ends the run.
        if (size > table.size() - offset) {
            return finish(nullptr);
        }
        const std::int32_t a = size > 1 ? table[offset + 1] : 0;
        const std::int32_t b = size > 2 ? table[offset + 2] : 0;
        // Advanced before the op is carried out, so that VertexThen can overwrite it with its
        // target.
        offset += size;
        switch (op) {
            case BuildOne: {
                Build build;
                // The matches stay empty, so the whole list goes into one object.
                build.parents = list;
                build.constraint = a;
                return finish(runBuild(build));
            }
            case FrontKind:
                toFront(list, ofKind, a);
                break;
            case FrontGenus:
                toFront(list, ofGenus, a);
                break;
            case EachKind: {
                Build build = eachMatch(list, ofKind, a, b);
                return finish(runBuild(build));
            }
            case EachGenus:
            case EachPlottable: {
                Build build = eachMatch(list, ofGenus, a, b);
                // Asked before anything is built, so a refusal leaves no objects to remove.
                if (op == EachPlottable && !confirmPlottable(build)) {
                    return finish(nullptr);
                }
                return finish(runBuild(build));
            }
            case CoordSys:
            case CoordSysValues: {
                GObj* hintX = nullptr;
                GObj* hintY = nullptr;
                // The hints are the first two entries in selection order, read before the system
                // itself joins the list. With fewer than two entries both stay null.
                if (op == CoordSysValues && list.size() >= 2) {
                    hintX = list[0];
                    hintY = list[1];
                }
                // The undo position is noted before the choice, which may add records of its own.
                // A second coordinate system op in the same program keeps the first position, so
                // both fall into one step.
                if (!choseCoordSys) {
                    beforeCoordSys = currentUndoRecord(sketch);
                    choseCoordSys = true;
                }
                GObj* system = commandCoordSys(op == CoordSys ? formValues : nullptr, hintX, hintY);
                if (system == nullptr) {
                    return finish(nullptr);
                }
                // The system goes to the end, behind the selected objects. In the program at 90,
                // points P and Q become {P, Q, system}; both points match, so the parents are {P,
                // system} and Q takes the place of P in the second build.
                list.push_back(system);
                break;
            }
            case RemoveGenus:
                // The test also deselects what it drops, which works because erase_if applies it
                // exactly once to each entry and the list is a copy, not the selection chain being
                // changed.
                std::erase_if(list, [a](GObj* obj) {
                    if (!genusIsA(obj->genus, a)) {
                        return false;
                    }
                    deselectGObj(obj);
                    return true;
                });
                break;
            case VertexThen:
                // Only one jump is allowed per run, so a program that leads back to its own
                // VertexThen ends at the second one instead of looping.
                if (++jumps > 1 || !selectVertexPoints()) {
                    return finish(nullptr);
                }
                // The working list still holds the straights, so it is read again from the new
                // selection. The program at 167 then continues at 63 and builds one angle
                // measurement from the three points.
                list = selectionList();
                offset = static_cast<std::size_t>(a);
                break;
            default:
                break;
        }
    }
    return finish(nullptr);
}

// The unit hints are not used by this choice. Form value 0 is not read; values {0, 1, 0} set xTrig
// to 1 and yTrig to -1, and without form values the wish keeps its defaults.
GObj* sketchCoordSysForForm(const std::int32_t* formValues, GObj*, GObj*) {
    CoordSysWish wish;
    if (formValues != nullptr) {
        wish.xTrig = formValues[1] != 0 ? 1 : -1;
        wish.yTrig = formValues[2] != 0 ? 1 : -1;
    }
    bool made = false;
    // Whether a system was newly made is not reported to the caller; runProgramBytes relies on the
    // undo records for that.
    return chooseCoordSys(wish, true, &made, false);
}

GObj* commandCoordSys(const std::int32_t* formValues, GObj* unitX, GObj* unitY) {
    // The chooser is looked up on each call, so a newly installed one takes effect at the next
    // command.
    const auto choose = commandsState().undo.programs.chooseCoordSys;
    return (choose != nullptr ? choose : sketchCoordSysForForm)(formValues, unitX, unitY);
}

std::int32_t constructionUndoNoun(std::int32_t made, int count) {
    // The count is passed on so that the noun can agree with the number of objects made.
    switch (made) {
        case constraint::MeasurementAbscissa:
        case constraint::MeasurementOrdinate:
        case constraint::MeasurementPolarDistance:
        case constraint::MeasurementPolarDirection:
            return undoNounCode(genus::Coordinate, count);
        default:
            return -1;
    }
}

}  // namespace trellion
