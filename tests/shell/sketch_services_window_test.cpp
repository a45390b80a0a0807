// What the object model asks of the layers above, in the program as it
// starts: new interiors take random colours from the colour list, a path
// marker placed again with the same properties is the one already there, and
// Merge Text to Point (Split/Merge with Shift, a caption and a point
// selected) puts the caption on the point as one undoable step.
#include <QApplication>
#include <QTest>

#include <cmath>
#include <cstring>

#include "commands/rows/command_execution.h"
#include "core/memory/memory_reserve.h"
#include "draw/port/color_utilities.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/constraints/constraint.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/path_markers/path_marker_edits.h"
#include "model/kinds/path_markers/path_marker_kind.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/main_frame.h"
#include "shell/app/vqd_app.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

class SketchServicesWindowTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.window, nullptr);
        sketch = placed.sketch;
    }
    void TearDown() override {
        setShiftMenuMode(false);
        resetPathMarkerDefaults();
        ProgramTest::TearDown();
    }
    int objectCount() const {
        int count = 0;
        for (const GObj* obj = sketch->firstObject; obj != nullptr && obj != kUnlinked; obj = obj->next) ++count;
        return count;
    }

    Sketch* sketch = nullptr;
};

// The list the preferences keep is what the random colours come from; with
// the preference off an interior takes the class colour as it is.
TEST_F(SketchServicesWindowTest, NewInteriorsTakeColoursFromTheColourList) {
    constexpr ColorRef kListed[] = {0x102030u, 0x405060u, 0x708090u};
    auto* list = static_cast<ColorList*>(allocWithReserve(sizeof(ColorList) + sizeof(kListed), kAllocZero));
    ASSERT_NE(list, nullptr);
    list->count = 3;
    std::memcpy(colorListColors(list), kListed, sizeof(kListed));
    setCustomColors(list);
    const auto listed = [&](ColorRef colour) {
        for (ColorRef c : kListed)
            if ((colour & 0xFFFFFFu) == c) return true;
        return false;
    };
    CurrentSketchScope scope(sketch);
    const auto interior = [&](double left) {
        GObj* a = testing::freePointInSketch(left, 100);
        GObj* b = testing::freePointInSketch(left + 80, 100);
        GObj* c = testing::freePointInSketch(left + 40, 170);
        return testing::constructInSketch(constraint::PolygonFromPoints, {a, b, c});
    };
    // An interior colour of the class that no list entry has: what the
    // interiors show came from the list.
    constexpr ColorRef kUnlisted = 0x010101u;
    sketchPrefs()->componentColors[kInteriorColor] = kUnlisted;
    ASSERT_NE(sketchPrefs()->randomInteriorColors, 0) << "on by default";
    GObj* first = interior(50);
    GObj* second = interior(200);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(listed(first->color)) << std::hex << first->color;
    EXPECT_TRUE(listed(second->color)) << std::hex << second->color;

    sketchPrefs()->randomInteriorColors = 0;
    sketchPrefs()->componentColors[kInteriorColor] = kUnlisted;
    GObj* plain = interior(350);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->color & 0xFFFFFFu, kUnlisted);
}

// A marker with the same properties on the same path is found, not made
// again, and placing it records no step of its own: Undo takes back the
// first placement. Other properties make another marker.
TEST_F(SketchServicesWindowTest, DuplicatePathMarkersAreFound) {
    GObj* segment = nullptr;
    GObj* marker = nullptr;
    {
        CurrentSketchScope scope(sketch);
        segment = testing::constructInSketch(
            constraint::Segment, {testing::freePointInSketch(100, 200), testing::freePointInSketch(300, 200)});
        ASSERT_NE(segment, nullptr);
        marker = placePathMarker(segment, Point16{200, 200}, 0);
        ASSERT_NE(marker, nullptr);
        const int before = objectCount();
        EXPECT_EQ(placePathMarker(segment, Point16{200, 200}, 0), marker);
        EXPECT_EQ(objectCount(), before);
    }
    choose(QStringLiteral("&Undo"));
    EXPECT_FALSE(isInSketchChain(*marker)) << "the one placement is what Undo takes back";
    EXPECT_TRUE(isInSketchChain(*segment));
    choose(QStringLiteral("&Redo"));
    ASSERT_TRUE(isInSketchChain(*marker));

    CurrentSketchScope scope(sketch);
    pathMarkerDefaults().ticks = 2;
    GObj* twoTicks = placePathMarker(segment, Point16{200, 200}, 0);
    EXPECT_NE(twoTicks, nullptr);
    EXPECT_NE(twoTicks, marker);
}

TEST_F(SketchServicesWindowTest, MergeTextToPointPutsTheCaptionOnThePointWithUndo) {
    GObj* caption = nullptr;
    GObj* point = nullptr;
    {
        CurrentSketchScope scope(sketch);
        ASSERT_EQ(createCaption(0, 60, 60, true, &caption), 0);
        typeIntoTextEdit(u"Centre", 6);
        commitInPlaceEdit();
        point = testing::freePointInSketch(300, 220);
        deselectAll();
        selectGObj(caption);
        selectGObj(point);
    }
    const int before = objectCount();
    setShiftMenuMode(true);
    choose(QStringLiteral("&Merge Text to Point"));
    setShiftMenuMode(false);
    ASSERT_EQ(objectCount(), before + 1);
    GObj* pegged = sketch->lastObject;
    ASSERT_NE(pegged, nullptr);
    {
        CurrentSketchScope scope(sketch);
        EXPECT_EQ(pegged->constraint, constraint::Pegged);
        EXPECT_EQ(listPointer<GObj>(pegged->parents, 0), point);
        EXPECT_EQ(listPointer<GObj>(pegged->parents, 1), caption);
    }
    EXPECT_NE(caption->hidden, kShown) << "the caption now shows at the point";
    EXPECT_EQ(pegged->hidden, kShown);
    const DPoint at = pointData(point).location;
    EXPECT_NEAR((pegged->screenBox.left + pegged->screenBox.right) / 2.0, at.x, 1.0);
    EXPECT_NEAR((pegged->screenBox.top + pegged->screenBox.bottom) / 2.0, at.y, 1.0);

    choose(QStringLiteral("&Undo"));
    EXPECT_FALSE(isInSketchChain(*pegged));
    EXPECT_EQ(caption->hidden, kShown) << "one step takes both back";
    choose(QStringLiteral("&Redo"));
    EXPECT_TRUE(isInSketchChain(*pegged));
    EXPECT_NE(caption->hidden, kShown);
}

}  // namespace
}  // namespace trellion
