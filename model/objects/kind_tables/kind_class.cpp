/*
 * Builds and holds one behaviour table per kind. A compact row of constants for each kind is
 * expanded by defaultKindClass, which adds the shared functions that fit; modules then overwrite
 * entries through kindClassForSetup, and callers read them through kindClass. A second small table
 * holds one updater per text category, reached from an object by way of its kind. resetKindClasses
 * restores the default tables and empties the updaters, dropping whatever was installed.
 */
#include "model/objects/kind_tables/kind_class.h"

#include <array>

#include "model/objects/kind_tables/default_kind_methods.h"
#include "core/memory/list_arena.h"
#include "model/objects/gobj.h"
#include "model/objects/opacity.h"

namespace trellion {

namespace {

namespace K = kind;

// One row per kind. Row order is free, since makeDefaultKindClasses stores each by its kind value,
// but each kind needs exactly one row: a repeated kind would overwrite one table and leave another
// all zero. Axis is the one row whose imageKind is a different kind, Straight.
struct KindData {
    KindId kind;
    std::int32_t shapeClass;
    std::int32_t layer;
    std::int32_t textCategory;
    KindId imageKind;
    std::int32_t positionedInScreenUnits;
    std::int32_t usesExtentBox;
    std::int32_t isPath;
    std::int32_t placementRow;
    std::int32_t kindFlags;
};

// clang-format off
constexpr std::array<KindData, kKindCount> kKindData = {{
    {K::Text,           kShapeText,     8, kTextTexts,     K::Text,           1, 0,  0, 0,         0},
    {K::Point,          kShapePoint,   11, kTextGeometric, K::Point,          0, 0,  0, kNotPlaced, 0},
    {K::Straight,       kShapeStraight, 5, kTextGeometric, K::Straight,       0, 1, -1, kNotPlaced, 0},
    {K::Circle,         kShapeCircle,   5, kTextGeometric, K::Circle,         0, 0, -1, kNotPlaced, 0},
    {K::Polygon,        kShapePolygon,  1, kTextGeometric, K::Polygon,        0, 0, -1, kNotPlaced, 0},
    {K::CircleInterior, kShapeCircle,   1, kTextGeometric, K::CircleInterior, 0, 0,  0, kNotPlaced, 0},
    {K::Sampler,        kShapeSampler, kLayerByObject, kTextGeometric, K::Sampler, 0, 1, 0, kNotPlaced, 0},
    {K::Measure,        kShapeNone,     8, kTextValues,    K::Measure,        1, 0,  0, 0,         0},
    {K::CoordSys,       kShapeNone,     3, kTextGeometric, K::CoordSys,       0, 1,  0, kNotPlaced, kKindFlagPlainStyle},
    {K::Axis,           kShapeNone,     4, kTextAxes,      K::Straight,       0, 1, -1, kNotPlaced, kKindFlagPlainStyle},
    {K::Button,         kShapeNone,     9, kTextButtons,   K::Button,         1, 0,  0, 1,         0},
    {K::Expression,     kShapeNone,     8, kTextValues,    K::Expression,     1, 0,  0, 0,         0},
    {K::Arc,            kShapeArc,      5, kTextGeometric, K::Arc,            0, 0, -1, kNotPlaced, 0},
    {K::ArcInterior,    kShapeArc,      1, kTextGeometric, K::ArcInterior,    0, 0,  0, kNotPlaced, 0},
    {K::Map,            kShapeNone,     0, kTextNone,      K::Map,            0, 0,  0, kNotPlaced, 0},
    {K::IterateImage,   kShapeNone, kLayerByObject, kTextNone, K::IterateImage, 0, 1, 0, kNotPlaced, 0},
    {K::Picture,        kShapePicture,  1, kTextNone,      K::Picture,        0, 0,  0, 1,         0},
    {K::Table,          kShapeNone,     7, kTextTables,    K::Table,          1, 0,  0, 0,         0},
    {K::AngleMarker,    kShapeNone,     2, kTextGeometric, K::AngleMarker,    0, 0,  0, kNotPlaced, kKindFlagRecomputeOnStyle},
    {K::PathMarker,     kShapeNone,     6, kTextGeometric, K::PathMarker,     0, 0,  0, kNotPlaced,
     kKindFlagRecomputeOnStyle | kKindFlagNoLabelRefresh},
}};
// clang-format on

bool isTextLike(const KindData& d) {
    // True for Text, Measure, Button, Expression and Table.
    return d.positionedInScreenUnits == 1;
}

bool isOneOf(KindId id, std::initializer_list<KindId> kinds) {
    for (KindId k : kinds) {
        if (k == id) {
            return true;
        }
    }
    return false;
}

KindClass defaultKindClass(const KindData& d) {
    const KindId kind = d.kind;
    // Starts with every entry zero, so a function entry not set below stays null unless the kind's
    // module installs one.
    KindClass c{};
    c.storedKind = kind;
    // allocGObj constructs a GObj at the start of a block of this size, so a module that needs
    // more room may raise the value but must not go below it.
    c.recordSize = sizeof(GObj);
    c.shapeClass = d.shapeClass;
    c.imageKind = d.imageKind;
    c.layer = d.layer;
    c.positionedInScreenUnits = d.positionedInScreenUnits;
    c.usesExtentBox = d.usesExtentBox;
    c.textCategory = d.textCategory;
    c.isPath = PathAnswer{d.isPath, nullptr};
    c.placementRow = d.placementRow;
    c.kindFlags = d.kindFlags;
    // Readers of version 4 know every kind up to Table, so a caption saved for
    // them keeps its live references to these (a Map offers nothing to refer to).
    if (kind <= K::Table && kind != K::Map) {
        c.kindFlags |= kKindFlagCaptionParentCheck;
    }

    if (kind == K::Map) {
        c.draw = drawNothing;
        c.hitTest = hitNothing;
    }
    if (!isOneOf(kind, {K::CoordSys, K::Map, K::IterateImage, K::Picture, K::PathMarker})) {
        c.leavePrintMode = leavePrintModeDefault;
    }
    // Text and Button also get the box test against rectangles below, but no point hit test here.
    if (isOneOf(kind, {K::Measure, K::Expression, K::Table})) {
        c.hitTest = boxHitTest;
    }
    if (isTextLike(d)) {
        c.meetsRect = boxMeetsRect;
        c.transferPosition = readGObjRecordDefault;
        c.transformImage = moveBoxWithCentre;
    }
    if (isOneOf(kind, {K::Point, K::Straight, K::Circle, K::AngleMarker, K::PathMarker})) {
        c.shallowCopy = gobjShallowCopy;
    }
    c.hasSeparateLabel = d.textCategory == kTextGeometric ? yesFunction : noFunction;
    // Set for every kind first; the interiors replace it just below, so this line must stay ahead
    // of that block.
    c.defaultOpacity = unitOpacity;
    if (isOneOf(kind, {K::Polygon, K::CircleInterior, K::ArcInterior})) {
        c.defaultOpacity = defaultOpacity;
        c.styleFlags = interiorStyleFlags;
        c.colourClass = colourClass3;
    }
    if (isOneOf(kind, {K::Straight, K::Circle, K::Axis, K::Arc})) {
        c.styleFlags = pathStyleFlags;
    }
    if (kind == K::Point) {
        c.styleFlags = pointStyleFlags;
    }
    if (isOneOf(kind, {K::Circle, K::Arc})) {
        c.colourClass = colourClass2;
    }
    if (kind == K::Map) {
        c.colourClass = colourClass6;
    }
    if (kind != K::Map) {
        c.labelAnchor = defaultLabelAnchor;
    }
    return c;
}

std::array<KindClass, kKindCount> makeDefaultKindClasses() {
    std::array<KindClass, kKindCount> classes{};
    for (const KindData& d : kKindData) {
        classes[static_cast<std::size_t>(d.kind)] = defaultKindClass(d);
    }
    return classes;
}

// Filled during static initialisation, so static initialisers in other source files cannot count
// on these tables being ready.
std::array<KindClass, kKindCount> gKindClasses = makeDefaultKindClasses();
std::array<TextCategoryUpdater, kTextCategoryCount> gTextCategoryUpdaters{};

}  // namespace

const KindClass& kindClass(KindId kind) {
    // at() throws std::out_of_range on a bad kind; a negative one becomes a huge index and throws
    // too.
    return gKindClasses.at(static_cast<std::size_t>(kind));
}

KindClass& kindClassForSetup(KindId kind) {
    return gKindClasses.at(static_cast<std::size_t>(kind));
}

void resetKindClasses() {
    // Assigned in place: references handed out by kindClass stay valid but now show the default
    // entries.
    gKindClasses = makeDefaultKindClasses();
    gTextCategoryUpdaters = {};
}

int kindParentChange(const GObj* obj, const GObj* old, const GObj* replacement) {
    const auto check = kindClass(obj->kind).parentChange;
    if (check == nullptr) {
        return 0;
    }
    int position = 0;
    for (const GObj* parent : listPointers<const GObj>(obj->parents)) {
        // An object can hold the same parent more than once. With parents A, B, A and A being
        // replaced, the check runs for positions 0 and 2, and the first refusal ends the search.
        // Nothing is replaced here.
        if (parent == old) {
            if (const int refused = check(obj, position, replacement)) {
                return refused;
            }
        }
        ++position;
    }
    return 0;
}

void setTextCategoryUpdater(int category, TextCategoryUpdater updater) {
    gTextCategoryUpdaters.at(static_cast<std::size_t>(category)) = updater;
}

void runTextCategoryUpdater(GObj* obj) {
    const int category = kindClass(obj->kind).textCategory;
    // kTextNone is 8, past the six updaters, so with the default tables Map, IterateImage and
    // Picture end here without an update. setTextCategoryUpdater is stricter: such a category
    // makes it throw.
    if (category < 0 || category >= kTextCategoryCount) {
        return;
    }
    if (TextCategoryUpdater updater = gTextCategoryUpdaters[static_cast<std::size_t>(category)]) {
        updater(obj);
    }
}

}  // namespace trellion
