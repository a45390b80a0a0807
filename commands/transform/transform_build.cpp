/*
 * Turns the transform options and the current marks into images of the selected objects, in three
 * steps that share one TransformBuild. chooseTransformConstraint picks the type, which the caller
 * stores in the build; gatherTransformParents then fills parents and values as the flags of that
 * type's row ask; createTransformImages makes one image per selected object and empties both lists
 * again. The order of the gathered lists matters, because makeImage passes them on unchanged and
 * compares the source with the first parent. Options must be in display units while gathering,
 * which convertTransformUnits arranges.
 */
#include "commands/transform/transform_build.h"

#include <cmath>

#include "commands/undo/undo_record.h"
#include "core/alerts/alerts.h"
#include "core/math_constants.h"
#include "core/memory/list_arena.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/creation/create_gobj.h"
#include "model/creation/make_batch.h"
#include "model/creation/new_gobj.h"
#include "model/geometry/display_units.h"
#include "model/marks/mark_slots.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/transform_extra.h"
#include "model/transform/transform_params.h"
#include "model/transform/transform_rows.h"
#include "model/transform/transform_sources.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

using namespace transform_record;

// Two points closer than this (squared) give no direction and no ratio.
constexpr double kCoincidentSquared = 0.0004;

bool marked(const TransformOptions& options, int record) {
    return options[static_cast<std::size_t>(record)].integer == 1;
}

bool slotValid(int slot) {
    return markSlotObject(slot) != nullptr;
}

// Null when the type has no constraint record; gatherTransformParents then refuses without an
// alert.
const TransformRow* rowOf(std::int32_t type) {
    const Constraint* record = constraintRecord(type);
    return record != nullptr ? transformRow(record->transformationLayout) : nullptr;
}

// Vector and rectangular are settled first, and everything else counts as polar. Rectangular looks
// at both distance flags, polar only at the first, followed by the angle: measurement, then
// marker, then three points. A polar translation with the first distance and the angle marked, and
// only a marker in the angle slots, gives TranslateMeasureDistAngleMarker.
std::int32_t chooseTranslate(const TransformOptions& options) {
    namespace c = constraint;
    const std::int32_t by = options[TranslateBy].integer;
    const bool x = marked(options, FirstDistanceMarked);
    const bool y = marked(options, SecondDistanceMarked);
    if (by == kTranslateMarkedVector) return c::TranslateVector;
    if (by == kTranslateRectangular) {
        return x ? (y ? c::TranslateMeasureXMeasureY : c::TranslateMeasureXFixY)
                 : (y ? c::TranslateFixXMeasureY : c::TranslateFixXFixY);
    }
    if (!marked(options, PolarAngleMarked)) return x ? c::TranslateMeasureDistFixAngle : c::TranslateFixDistFixAngle;
    if (slotValid(kMarkAngleMeasure)) return x ? c::TranslateMeasureDistMeasureAngle : c::TranslateFixDistMeasureAngle;
    if (slotValid(kMarkAngleMarker)) return x ? c::TranslateMeasureDistAngleMarker : c::TranslateFixDistAngleMarker;
    // Chosen without looking at the point slots.
    return x ? c::TranslateMeasureDist3PtAngle : c::TranslateFixDist3PtAngle;
}

// Where the parents come from: the object is missing (null), undefined, or
// there; its code says what is wrong.
struct Gathering {
    TransformBuild& build;
    std::int32_t code = 0;
    bool missing = false;

    void note(std::int32_t problem) {
        // Zero means no problem so far. The first code noted stays, so a bad centre (120) followed
        // by a bad angle (118) is reported as 120.
        if (code == 0) code = problem;
    }
    // An undefined object is noted but still becomes a parent, so the user can be asked whether to
    // go on. An empty slot adds nothing and sets missing, which cannot be overridden. Calls must
    // follow the parent order the construction expects, as each one appends.
    GObj* add(int slot, std::int32_t problem) {
        GObj* obj = markSlotObject(slot);
        if (obj == nullptr) {
            missing = true;
            note(problem);
            return nullptr;
        }
        build.parents.push_back(obj);
        if (obj->defined == 0) note(problem);
        return obj;
    }
    void addValue(int slot, std::int32_t problem) {
        GObj* obj = add(slot, problem);
        double value = 0;
        auto read = transformSources().measuredValue;
        // An unreadable or non-finite value is only noted; the measurement remains a parent. With
        // no reader installed every measurement counts as unreadable.
        if (obj != nullptr && (read == nullptr || !read(obj, value) || !std::isfinite(value))) note(problem);
    }
    // Three points whose first two must lie apart.
    void addThree(int first, int second, int third, std::int32_t problem) {
        GObj* a = add(first, problem);
        GObj* b = add(second, problem);
        add(third, problem);
        DPoint pa;
        DPoint pb;
        auto locate = transformSources().pointLocation;
        if (a != nullptr && b != nullptr && locate != nullptr && locate(a, pa) && locate(b, pb)) {
            const double dx = pb.x - pa.x;
            const double dy = pb.y - pa.y;
            // The limit is 0.02 squared: points 0.01 apart give 0.0001 and are noted, points 0.03
            // apart give 0.0009 and pass. When either point cannot be located the test is skipped.
            if (dx * dx + dy * dy < kCoincidentSquared) note(problem);
        }
    }
};

// Being first in the selection with nothing after it means being alone in it. The object must not
// be null.
bool onlySelected(const GObj* obj) {
    const Sketch* sketch = currentSketch();
    return sketch->firstSelected == obj && obj->nextSelected == nullptr;
}

// A unit that is neither radians nor one of the two degree units gives 0, not the value unchanged.
double angleToRadians(double value, std::int32_t unit) {
    if (unit == kRadians) return value;
    return unit == kDegrees || unit == kSignedDegrees ? value * kRadiansPerDegree : 0.0;
}

// Pixels per unit for centimetres and inches. Any other unit gets 1, so the entered number is then
// taken as pixels.
double lengthFactor(std::int32_t unit) {
    return unit == kCentimetres || unit == kInches ? displayUnits().pixelsPerUnit[static_cast<std::size_t>(unit)]
                                                   : 1.0;
}

// Empties both lists, so a refused build carries no parents or values; the false lets callers
// clear and refuse in one statement.
bool fail(TransformBuild& build) {
    build.parents.clear();
    build.values.clear();
    return false;
}

// The maker's context: the selection and the build.
struct ImageMaking {
    std::vector<GObj*> selected;
    const TransformBuild* build;
};

// Both tests rely on the numeric order of the constraint types, so a new type placed inside a
// range joins it. A centre or mirror is gathered before other parents, and it is its own image.
bool reusesFirstParent(std::int32_t type) {
    return (type >= constraint::Rotate && type <= constraint::RotateMeasureAngle) ||
           (type >= constraint::DilateFixFactor && type <= constraint::Reflect);
}

// Lets an object that already exists stand for the image. A hidden one is shown first and then
// recomputed and remeasured, and the extra status bit records that this creation revealed it.
GObj* shownAgain(GObj* obj, std::int16_t* status) {
    *status = kFoundExisting;
    if (obj->hidden != kShown) {
        setGObjHidden(obj, kShown, false);
        recomputeGObj(obj, nullptr, true);
        remeasureLabel(obj);
        *status = kFoundExisting | kShownByCreation;
    }
    return obj;
}

GObj* makeImage(int index, void* context, std::int16_t* status) {
    const auto& making = *static_cast<ImageMaking*>(context);
    const TransformBuild& build = *making.build;
    GObj* source = making.selected[static_cast<std::size_t>(index)];
    const GObj* first = build.parents.empty() ? nullptr : build.parents.front();
    // Parents hold the vector's tail and then its head. Moving the tail by the vector lands on the
    // head, so that point is used instead of a second one on top of it.
    if (build.type == constraint::TranslateVector && build.parents.size() >= 2 && source == first) {
        return shownAgain(build.parents[1], status);
    }
    if (reusesFirstParent(build.type) && source == first) return shownAgain(source, status);
    // The source comes first, then the build's parents in the order they were gathered.
    ListRef parents = 0;
    listAppendPointer(&parents, source);
    for (GObj* parent : build.parents) listAppendPointer(&parents, parent);
    ListRef data = 0;
    if (!build.values.empty()) {
        const int count = static_cast<int>(build.values.size());
        // The list is made at its full length and then filled by index. On failure the parent list
        // has not been handed on yet, so it is freed here.
        if (newListWithCount(count, &data, count) == 0) {
            freeList(&parents);
            return nullptr;
        }
        for (int i = 0; i < count; ++i) setTransformExtraValue(data, i, build.values[static_cast<std::size_t>(i)]);
    }
    GObj* image = newGObjOfConstraint(kShown, parents, build.type, nullptr, data, true, false, status);
    if (image == nullptr) return nullptr;
    if (build.quiet) {
        // An image the page already holds is found, not made: it stays an
        // ordinary object, pickable and counted among the images.
        if (*status == kCreatedNew) image->preview = 1;
    } else if (*status == kCreatedNew) {
        autoShowPointLabel(image);
    }
    return image;
}

}  // namespace

// Each marked transformation tries its marks in a fixed order, and the first usable one decides.
// Transformation 0 translates, 1 rotates, and any other value dilates.
std::int32_t chooseTransformConstraint(const TransformOptions& options) {
    namespace c = constraint;
    switch (options[Transformation].integer) {
        case 0:
            return chooseTranslate(options);
        case 1:
            if (!marked(options, RotationMarked)) return c::Rotate;
            if (slotValid(kMarkAngleMeasure)) return c::RotateMeasureAngle;
            // Slot 6 alone is enough to choose the three-point type; slots 8 and 7 are not looked
            // at here.
            if (slotValid(6)) return c::Rotate3;
            if (slotValid(kMarkAngleMarker)) return c::RotateAngleMarker;
            return c::Rotate;
        default:
            if (!marked(options, RatioMarked)) return c::DilateFixFactor;
            if (slotValid(kMarkRatioMeasure)) return c::DilateMeasureFactor;
            if (isMarkGroupValid(kMarkSegmentRatio)) return c::Dilate2SegRatio;
            if (isMarkGroupValid(kMarkPointRatio)) return c::Dilate3PtRatio;
            return c::DilateFixFactor;
    }
}

bool gatherTransformParents(TransformBuild& build, const TransformOptions& options, bool quiet) {
    build.quiet = quiet;
    build.parents.clear();
    build.values.clear();
    const TransformRow* row = rowOf(build.type);
    if (row == nullptr) return false;
    const std::uint32_t flags = row->flags;
    Gathering g{build};
    // The blocks from here on append in parent order, so moving one changes what the construction
    // receives. Centre and mirror stand first because reusesFirstParent compares the source with
    // the front of the list.
    if (flags & kCentrePoint) {
        GObj* centre = g.add(kMarkCentre, 120);
        // A centre that is the whole selection would only give itself back. With other objects
        // selected beside it the build goes on.
        if (!quiet && centre != nullptr && onlySelected(centre)) {
            alertError(124, 0);
            return fail(build);
        }
    }
    if (flags & kMirrorStraight) {
        GObj* mirror = g.add(kMarkMirror, 123);
        if (!quiet && mirror != nullptr && onlySelected(mirror)) {
            alertError(125, 0);
            return fail(build);
        }
    }
    if (flags & kMeasuredAngle) g.addValue(kMarkAngleMeasure, 118);
    if (flags & kAngleMarker) g.add(kMarkAngleMarker, 118);
    if (flags & kThreePointAngle) g.addThree(8, 7, 6, 118);
    if (flags & kMeasuredFactor) g.addValue(kMarkRatioMeasure, 119);
    if (flags & kThreePointRatio) g.addThree(21, 20, 19, 119);
    if (flags & kSegmentRatio) {
        g.add(17, 119);
        g.add(16, 119);
    }
    if (flags & kMeasuredDx) g.addValue(kMarkFirstDistance, 121);
    if (flags & kMeasuredDy) g.addValue(kMarkSecondDistance, 121);
    if (flags & kVectorPoints) {
        g.add(kMarkVectorEnd, 122);
        g.add(3, 122);
    }

    const Sketch* sketch = currentSketch();
    // Stores four numbers: minus sine, cosine, the angle as entered, and its unit. An entry of 90
    // degrees gives about -1, 0, 90 and the degree unit.
    if (flags & kStoredAngle) {
        const bool rotation = row->kind == kRotation;
        const double entered = options[rotation ? RotationAngle : PolarAngle].real;
        // A rotation by 0 would put each image on its source and is refused, while a polar angle
        // of 0 is a normal direction.
        if (rotation && entered == 0) {
            if (!quiet) alertError(115, 0);
            return fail(build);
        }
        const std::int32_t unit = sketch->prefs.angleUnit;
        const double theta = angleToRadians(entered, unit);
        build.values.insert(build.values.end(), {-std::sin(theta), std::cos(theta), entered, static_cast<double>(unit)});
    }
    if (flags & kStoredFactor) {
        const double numerator = options[Numerator].real;
        const double denominator = options[Denominator].real;
        // Tested before the division below. When both are 0 the numerator's alert, 116, is the one
        // shown. A 3 over 2 entry stores 1.5.
        if (numerator == 0 || denominator == 0) {
            if (!quiet) alertError(numerator == 0 ? 116 : 117, 0);
            return fail(build);
        }
        build.values.push_back(numerator / denominator);
    }
    const std::int32_t lengthUnit = sketch->prefs.lengthUnit;
    // The first distance goes in before the second, three numbers each: pixels, the entered value
    // and the unit. At 40 pixels per centimetre, an entry of 2 cm gives 80, 2 and the centimetre
    // unit.
    for (const auto& [flag, record] : {std::pair{kStoredDx, FirstDistance}, std::pair{kStoredDy, SecondDistance}}) {
        if (flags & flag) {
            const double entered = options[static_cast<std::size_t>(record)].real;
            build.values.insert(build.values.end(),
                                {entered * lengthFactor(lengthUnit), entered, static_cast<double>(lengthUnit)});
        }
    }
    // An empty slot leaves nothing to build on, now or later.
    if (g.missing) {
        if (!quiet) alertError(g.code, 0);
        return fail(build);
    }
    // Undefined or unusable marks can be accepted by the user: only answer 1 goes on. A quiet
    // build goes on without asking.
    if (g.code != 0 && !quiet && confirmError(0, g.code, 0) != 1) return fail(build);
    return true;
}

bool createTransformImages(TransformBuild& build) {
    ImageMaking making{{}, &build};
    ListRef list = 0;
    int count = 0;
    if (selectionToList(0, &count, true, nullptr, &list) != 0) {
        // Copied out before any image is made, because makeImage finds its source by index while
        // the selection itself may change.
        for (GObj* obj : listPointers<GObj>(list)) making.selected.push_back(obj);
        freeList(&list);
    }
    GObj* last = nullptr;
    if (!making.selected.empty()) {
        // The batch's name is a noun, not an action: the images' own, taken
        // from the selection they now are.
        last = makeGObjsWithUndo(static_cast<int>(making.selected.size()), !build.quiet, false, makeImage,
                                 unmakeGObj, &making, kDeriveNoun);
    }
    // Only safe to empty after the batch, since makeImage reads the build through the context. The
    // type stays, but the build must be gathered again before another use.
    build.parents.clear();
    build.values.clear();
    return last != nullptr;
}

// The two directions undo each other, so calls must come in pairs; converting twice the same way
// scales the values twice. A right angle of about 1.5708 radians shows as 90 and returns to
// 1.5708.
void convertTransformUnits(TransformOptions& options, bool toDisplay, int transformation) {
    const Sketch* sketch = currentSketch();
    const std::int32_t angleUnit = sketch->prefs.angleUnit;
    const std::int32_t lengthUnit = sketch->prefs.lengthUnit;
    auto angle = [&](int record) {
        double& value = options[static_cast<std::size_t>(record)].real;
        if (angleUnit == kDegrees || angleUnit == kSignedDegrees) {
            value *= toDisplay ? kDegreesPerRadian : kRadiansPerDegree;
        } else if (angleUnit != kRadians) {
            // An unknown angle unit loses the value, whereas an unknown length unit leaves the
            // length as it is.
            value = 0;
        }
    };
    auto length = [&](int record) {
        if (lengthUnit != kCentimetres && lengthUnit != kInches) return;
        double& value = options[static_cast<std::size_t>(record)].real;
        const double factor = lengthFactor(lengthUnit);
        value = toDisplay ? value / factor : value * factor;
    };
    switch (transformation) {
        case 0:
            angle(PolarAngle);
            length(FirstDistance);
            length(SecondDistance);
            break;
        case 1:
            angle(RotationAngle);
            break;
        // A dilation's numerator and denominator form a plain ratio, so there is nothing to
        // convert.
        default:
            break;
    }
}

}  // namespace trellion
