/*
 * Exercises the methods that several kinds share: hit tests on the screen box, the position
 * record, shallow copies, moving an image, style flags, label anchors and leaving print mode.
 * Objects come from the fixture's make() and get their boxes and flags by hand, so nothing has to
 * be computed or drawn first. Expected results are plain numbers that can be worked out from those
 * boxes. Two helpers feed the methods: one wraps a record transfer, the other is a simple point
 * mapping.
 */
#include "model/objects/kind_tables/default_kind_methods.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "../../model_test_support.h"
#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/objects/storage/record_transfer.h"

namespace trellion {
namespace {

using testing::SketchTest;

using DefaultKindMethodsTest = SketchTest;

// A box is left, top, right, bottom, and all four edges belong to it. Two boxes that share nothing
// but the corner (30, 40) still meet; moving one of them a single unit to the right parts them.
TEST_F(DefaultKindMethodsTest, BoxTestsIncludeTheEdges) {
    GObj* text = make(kind::Text, constraint::Free, genus::Text);
    text->screenBox = Rect16{10, 20, 30, 40};
    EXPECT_TRUE(boxHitTest(Point16{10, 20}, text));
    EXPECT_TRUE(boxHitTest(Point16{30, 40}, text));
    EXPECT_FALSE(boxHitTest(Point16{31, 40}, text));
    EXPECT_TRUE(boxMeetsRect(Rect16{30, 40, 50, 50}, text));
    EXPECT_FALSE(boxMeetsRect(Rect16{31, 0, 50, 50}, text));
}

TEST_F(DefaultKindMethodsTest, HitNeedsAShownDefinedObjectWithinThePickDistance) {
    GObj* value = make(kind::Measure, constraint::MeasurementLength, genus::DistanceMeasure);
    value->screenBox = Rect16{10, 20, 30, 40};
    EXPECT_TRUE(gobjHitAt(Point16{20, 30}, value));
    // x = 33 lies three units past the right edge at 30.
    EXPECT_FALSE(gobjHitAt(Point16{33, 30}, value)) << "the kind's box test has the last word";
    GObj* map = make(kind::Map, constraint::IterateMap, genus::IterateMap);
    map->screenBox = Rect16{10, 20, 30, 40};
    // The box and the point are those that hit the measure above. The map still misses, because
    // its kind has hitNothing in the hit test slot.
    EXPECT_FALSE(gobjHitAt(Point16{20, 30}, map));
    value->hidden = kHiddenAsFirstParent;
    EXPECT_FALSE(gobjHitAt(Point16{20, 30}, value));
}

// One buffer serves as both input and output, so the helper works in either direction. The routine
// puts the number of bytes written back into transfer.length, and `written` hands that to the
// caller.
int transferBox(TransferMode mode, std::uint8_t* bytes, std::size_t length, GObj* obj,
                std::size_t* written = nullptr) {
    RecordTransfer transfer;
    transfer.mode = mode;
    transfer.input = bytes;
    transfer.output = bytes;
    transfer.length = length;
    const int result = readGObjRecordDefault(transfer, obj);
    if (written) {
        *written = transfer.length;
    }
    return result;
}

TEST_F(DefaultKindMethodsTest, PositionRecordIsTheScreenBox) {
    GObj* text = make(kind::Text, constraint::Free, genus::Text);
    // The box has negative values and a bottom above its top, so the round trip fails if signs are
    // lost or the box is put in order on the way.
    text->screenBox = Rect16{-10, 20, 300, -4000};
    EXPECT_EQ(positionRecordSize(text), 8u);
    EXPECT_EQ(positionRecordSize(make(kind::Sampler, constraint::GeomLocus, genus::PointLocus)),
              0u);
    std::array<std::uint8_t, 9> bytes{};
    std::size_t written = 0;
    EXPECT_EQ(transferBox(TransferMode::Write, bytes.data(), bytes.size(), text, &written), 0);
    EXPECT_EQ(written, 8u);
    GObj* copy = make(kind::Text, constraint::Free, genus::Text);
    // Eight bytes are the exact size and return 0. A ninth byte returns 4, yet the box is still
    // read. Seven bytes, tried below, return 40.
    for (auto [length, result] : {std::pair{8u, 0}, {9u, 4}}) {
        // The box is emptied in each pass, so that a match comes from this read and not from the
        // one before.
        copy->screenBox = Rect16{};
        auto exact = testing::exactCopy({bytes.begin(), bytes.begin() + length});
        EXPECT_EQ(transferBox(TransferMode::Read, exact.get(), length, copy), result);
        EXPECT_EQ(copy->screenBox, text->screenBox);
    }
    auto shortRecord = testing::exactCopy(std::vector<std::uint8_t>(7));
    EXPECT_EQ(transferBox(TransferMode::Read, shortRecord.get(), 7, copy), 40);
}

// A shallow copy has a parent list of its own with equal contents, but points to the same
// construction data as the original. sharesKindData records that, and the parents do not list the
// copy among their children.
TEST_F(DefaultKindMethodsTest, ShallowCopySharesTheConstructionData) {
    GObj* a = make(kind::Point, constraint::Free, genus::Point);
    GObj* b = make(kind::Point, constraint::Free, genus::Point);
    GObj* original = make(kind::Straight, constraint::Segment, genus::Segment, {a, b});
    original->lineWidth = kThickLine;
    listAppend(&original->constructionData, 1234);
    GObj* copy = gobjShallowCopy(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->kind, kind::Straight);
    EXPECT_EQ(copy->genus, genus::Segment);
    EXPECT_EQ(copy->lineWidth, kThickLine);
    EXPECT_EQ(copy->sharesKindData, 1);
    EXPECT_EQ(copy->constructionData, original->constructionData);
    EXPECT_NE(copy->parents, original->parents);
    EXPECT_TRUE(listsEqual(copy->parents, original->parents, 0, nullptr));
    EXPECT_EQ(listFindPointer(a->children, copy), -1) << "the copy is nobody's child";
    EXPECT_FALSE(isInSketchChain(*copy));
    freeGObjRecord(copy);
    // Read after the copy is freed: the shared list still belongs to the original and must have
    // survived.
    EXPECT_EQ(listItem(original->constructionData, 0), 1234u);
}

// Points come as x, y pairs, so `count` points take 2 * count doubles. The half in 10.5 makes the
// moved box fall between whole units.
void translateBy10And5(const double* source, double* destination, int count, const void*) {
    for (int i = 0; i < count; ++i) {
        destination[2 * i] = source[2 * i] + 10.5;
        destination[2 * i + 1] = source[2 * i + 1] - 5;
    }
}

TEST_F(DefaultKindMethodsTest, ImageBoxMovesWithTheMappedCentre) {
    GObj* text = make(kind::Text, constraint::Free, genus::Text);
    GObj* image = make(kind::Text, constraint::Free, genus::Text);
    text->screenBox = Rect16{0, 0, 20, 10};
    image->screenBox = Rect16{100, 100, 110, 104};
    // The image moves by (20.5 - 105, 0 - 102) = (-84.5, -102) and keeps its size. Its left and
    // right become 15.5 and 25.5, stored as 16 and 26.
    moveBoxWithCentre(text, image, nullptr, translateBy10And5);
    // Centre (10, 5) maps to (20.5, 0); the image's centre was (105, 102).
    EXPECT_EQ(image->screenBox, (Rect16{16, -2, 26, 2}));
    // The centre x of 29995 maps to 30005.5, and the image's was 21, so its right edge of 26 would
    // land at 30010.5. It is held at 30000 instead.
    text->screenBox = Rect16{29990, 0, 30000, 10};
    moveBoxWithCentre(text, image, nullptr, translateBy10And5);
    EXPECT_EQ(image->screenBox.right, 30000);
}

TEST_F(DefaultKindMethodsTest, StyleFlagsFollowTheObject) {
    GObj* segment = make(kind::Straight, constraint::Segment, genus::Segment);
    EXPECT_EQ(pathStyleFlags(segment), 0x0f);
    GObj* point = make(kind::Point, constraint::Free, genus::Point);
    EXPECT_EQ(pointStyleFlags(point), 0x13);
    GObj* disc = make(kind::CircleInterior, constraint::CircleInterior, genus::CircleInt);
    // The flags differ by single bits: a framed perimeter adds 0x08 to the disc's 0x43, a polygon
    // has 0x20 where the disc has none, and colourising takes 0x02 away.
    EXPECT_EQ(interiorStyleFlags(disc), 0x43);
    disc->frameFlags = kFramePerimeter;
    EXPECT_EQ(interiorStyleFlags(disc), 0x4b);
    GObj* triangle = make(kind::Polygon, constraint::PolygonFromPoints, genus::Triangle);
    EXPECT_EQ(interiorStyleFlags(triangle), 0x63);
    GObj* coloured = make(kind::Polygon, constraint::ColorizeUnivariate, genus::Polygon);
    EXPECT_EQ(interiorStyleFlags(coloured), 0x61) << "colourised objects take no colour";
}

TEST_F(DefaultKindMethodsTest, LabelAnchorStaysInTheWindow) {
    sketch->window = Rect16{0, 0, 300, 200};
    GObj* text = make(kind::Text, constraint::Free, genus::Text);
    text->screenBox = Rect16{30, 10, 60, 20};
    struct Case {
        int placement;
        Point16 anchor;
        bool inWindow;
    };
    // The box centre is (45, 15); placements 1 and 2 lie five units to either side of it. False
    // does not have to mean outside the window: (50, 15) is well inside, and placement 2 still
    // returns false.
    const Case cases[] = {{0, {45, 15}, true}, {1, {40, 15}, true}, {2, {50, 15}, false}};
    for (const Case& c : cases) {
        Point16 anchor;
        EXPECT_EQ(defaultLabelAnchor(text, c.placement, anchor), c.inWindow);
        EXPECT_EQ(anchor, c.anchor);
    }
    Point16 anchor;
    EXPECT_FALSE(centreLabelAnchor(text, 1, anchor));
    EXPECT_EQ(anchor, (Point16{45, 15}));

    text->screenBox = Rect16{400, 400, 500, 450};  // entirely outside
    EXPECT_FALSE(defaultLabelAnchor(text, 0, anchor));
    // With no part of the box in the window, the anchor falls back to the middle of the window,
    // (300 / 2, 200 / 2).
    EXPECT_EQ(anchor, (Point16{150, 100}));
    text->screenBox = Rect16{280, 100, 400, 120};  // centre outside, box partly in
    EXPECT_FALSE(defaultLabelAnchor(text, 0, anchor));
    // The anchor is the centre of the part that shows: 280 to 300 across and 100 to 120 down gives
    // (290, 110).
    EXPECT_EQ(anchor, (Point16{290, 110}));
}

TEST_F(DefaultKindMethodsTest, LeavingPrintModeRunsTheCategoryUpdater) {
    static GObj* updated = nullptr;
    updated = nullptr;
    setTextCategoryUpdater(kTextValues, [](GObj* obj) { updated = obj; });
    GObj* value = make(kind::Measure, constraint::MeasurementLength, genus::DistanceMeasure);
    // Index 0 already counts as a given, so the test for one must compare with kNotAGiven and not
    // with zero.
    gobjSide(value).givenIndex = 0;
    leavePrintModeDefault(value);
    EXPECT_EQ(updated, nullptr) << "a custom-tool given is left alone";
    gobjSide(value).givenIndex = kNotAGiven;
    leavePrintModeDefault(value);
    EXPECT_EQ(updated, value);
}

}  // namespace
}  // namespace trellion
