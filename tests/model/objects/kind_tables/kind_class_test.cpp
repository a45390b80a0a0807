/*
 * Compares the record of each kind with a table of expected data, then checks which shared
 * functions sit in the method slots. Other code asks kindClass() for a record and calls through
 * its slots, so a wrong entry changes the behaviour of a whole kind. Kinds may put in their own
 * entries through kindClassForSetup(), and resetKindClasses() takes them out again. The tests run
 * on a started engine, because start-up fills some of the slots.
 */
#include "model/objects/kind_tables/kind_class.h"

#include <gtest/gtest.h>

#include "model/objects/gobj.h"
#include "model/objects/kind_tables/default_kind_methods.h"
#include "model/objects/opacity.h"
#include "model/objects/storage/kind_names.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using testing::EngineTest;

// The expected data entries of one kind. The test looks records up by `kind`, so the order of the
// rows is free, but there must be one row for each kind.
struct KindRow {
    KindId kind;
    const char* name;
    std::int32_t layer;
    std::int32_t textCategory;
    // The kind that an image of the object takes. It is the kind itself except for Axis, whose
    // image is a Straight.
    KindId imageKind;
    // Kinds of the same outline share a class: Circle and CircleInterior have 2, Arc and
    // ArcInterior have 4.
    std::int32_t shapeClass;
    std::int32_t placementRow;
};

// clang-format off
constexpr KindRow kKinds[] = {
    {kind::Text,           "Text",           8,  1, kind::Text,           8,  0},
    {kind::Point,          "Point",          11, 0, kind::Point,          0,  3},
    {kind::Straight,       "Straight",       5,  0, kind::Straight,       1,  3},
    {kind::Circle,         "Circle",         5,  0, kind::Circle,         2,  3},
    {kind::Polygon,        "Polygon",        1,  0, kind::Polygon,        3,  3},
    {kind::CircleInterior, "CircleInterior", 1,  0, kind::CircleInterior, 2,  3},
    {kind::Sampler,        "Sampler",        13, 0, kind::Sampler,        5,  3},
    {kind::Measure,        "Measure",        8,  2, kind::Measure,        10, 0},
    {kind::CoordSys,       "CoordSys",       3,  0, kind::CoordSys,       10, 3},
    {kind::Axis,           "Axis",           4,  5, kind::Straight,       10, 3},
    {kind::Button,         "Button",         9,  3, kind::Button,         10, 1},
    {kind::Expression,     "Expression",     8,  2, kind::Expression,     10, 0},
    {kind::Arc,            "Arc",            5,  0, kind::Arc,            4,  3},
    {kind::ArcInterior,    "ArcInterior",    1,  0, kind::ArcInterior,    4,  3},
    {kind::Map,            "Map",            0,  8, kind::Map,            10, 3},
    {kind::IterateImage,   "IterateImage",   13, 8, kind::IterateImage,   10, 3},
    {kind::Picture,        "Picture",        1,  8, kind::Picture,        6,  1},
    {kind::Table,          "Table",          7,  4, kind::Table,          10, 0},
    {kind::AngleMarker,    "AngleMarker",    2,  0, kind::AngleMarker,    10, 3},
    {kind::PathMarker,     "PathMarker",     6,  0, kind::PathMarker,     10, 3},
};
// clang-format on

using KindClassTest = EngineTest;

TEST_F(KindClassTest, EveryKindHasItsRecordWithTheDataEntries) {
    // A new kind without a row of its own stops the test here, before any row is compared.
    ASSERT_EQ(std::size(kKinds), static_cast<std::size_t>(kKindCount));
    for (const KindRow& row : kKinds) {
        SCOPED_TRACE(row.name);
        const KindClass& kc = kindClass(row.kind);
        EXPECT_EQ(kindName(row.kind), row.name);
        EXPECT_EQ(kc.storedKind, row.kind);
        // A kind may append data of its own to the common GObj part, so its record can be larger
        // but not smaller.
        EXPECT_GE(kc.recordSize, sizeof(GObj));
        EXPECT_EQ(kc.layer, row.layer);
        EXPECT_EQ(kc.textCategory, row.textCategory);
        EXPECT_EQ(kc.imageKind, row.imageKind);
        EXPECT_EQ(kc.shapeClass, row.shapeClass);
        EXPECT_EQ(kc.placementRow, row.placementRow);
        // Row 0 implies screen units, but row 1 does not settle it: Button and Picture both have
        // row 1, and of the two just Button is placed in screen units.
        EXPECT_EQ(kc.positionedInScreenUnits, row.placementRow == 0 || row.kind == kind::Button);
    }
    EXPECT_EQ(kindName(kUnknownKind), "");
}

TEST_F(KindClassTest, SharedDefaultsSitInTheirSlots) {
    // A map has functions that do nothing for drawing and hit testing, so these slots can be
    // called without a check. Its selection slot is null and cannot.
    EXPECT_EQ(kindClass(kind::Map).draw, &drawNothing);
    EXPECT_EQ(kindClass(kind::Map).hitTest, &hitNothing);
    EXPECT_EQ(kindClass(kind::Map).drawSelection, nullptr);  // a map cannot be selected
    EXPECT_EQ(kindClass(kind::Map).colourClass, &colourClass6);
    EXPECT_EQ(kindClass(kind::Table).hitTest, &boxHitTest);
    // The engine's start-up gives the value kinds the caption's hit test.
    for (KindId k : {kind::Measure, kind::Expression}) {
        // Compares the two slots with each other instead of naming a function, so the check holds
        // whichever caption hit test start-up installs.
        EXPECT_EQ(kindClass(k).hitTest, kindClass(kind::Text).hitTest);
    }
    for (KindId k : {kind::Text, kind::Measure, kind::Button, kind::Expression, kind::Table}) {
        EXPECT_EQ(kindClass(k).transferPosition, &readGObjRecordDefault);
        // A button moves its position with its box: it has its own.
        if (k != kind::Button) {
            EXPECT_EQ(kindClass(k).transformImage, &moveBoxWithCentre);
        }
        EXPECT_EQ(kindClass(k).meetsRect, &boxMeetsRect);
    }
    EXPECT_NE(kindClass(kind::Button).transformImage, nullptr);
    for (KindId k :
         {kind::Point, kind::Straight, kind::Circle, kind::AngleMarker, kind::PathMarker}) {
        EXPECT_EQ(kindClass(k).shallowCopy, &gobjShallowCopy);
    }
    for (KindId k :
         {kind::CoordSys, kind::Map, kind::IterateImage, kind::Picture, kind::PathMarker}) {
        // These kinds have a null entry here, not an empty function, so a caller has to test the
        // slot first.
        EXPECT_EQ(kindClass(k).leavePrintMode, nullptr);
    }
    EXPECT_EQ(kindClass(kind::Point).hasSeparateLabel, &yesFunction);
    EXPECT_EQ(kindClass(kind::Text).hasSeparateLabel, &noFunction);
    EXPECT_EQ(kindClass(kind::Polygon).defaultOpacity, &defaultOpacity);
    EXPECT_EQ(kindClass(kind::Picture).defaultOpacity, &unitOpacity);
    // The flags are compared as a whole, so a flag too many fails just as one too few does.
    EXPECT_EQ(kindClass(kind::CoordSys).kindFlags,
              kKindFlagPlainStyle | kKindFlagCaptionParentCheck);
    EXPECT_EQ(kindClass(kind::PathMarker).kindFlags,
              kKindFlagRecomputeOnStyle | kKindFlagNoLabelRefresh);
    EXPECT_EQ(kindClass(kind::Straight).usesExtentBox, 1);
}

// Never called by the test; its address alone shows whose entry is in the slot.
void ownDraw(DrawContext*, GObj*) {}

TEST_F(KindClassTest, KindsInstallTheirOwnEntriesUntilReset) {
    // The writable record and the one that kindClass() returns are the same, so the change shows
    // at once. After the reset, Point's draw slot is null again.
    kindClassForSetup(kind::Point).draw = ownDraw;
    EXPECT_EQ(kindClass(kind::Point).draw, &ownDraw);
    resetKindClasses();
    EXPECT_EQ(kindClass(kind::Point).draw, nullptr);
}

}  // namespace
}  // namespace trellion
