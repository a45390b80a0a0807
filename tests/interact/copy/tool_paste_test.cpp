// Applying a stored construction to the current sketch: its givens found by
// their labels, its results labelled, placed and recorded for undo.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "commands/undo/undo_list.h"
#include "commands/undo/undo_record.h"
#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_parents.h"
#include "compute/measurements/measure_data.h"
#include "compute/measurements/measurement.h"
#include "interact/copy/copy_context.h"
#include "interact/copy/given_labels.h"
#include "interact/copy/tool_paste.h"
#include "core/memory/memory_reserve.h"
#include "../interact_fixture.h"
#include "sketch_objects_of.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/path_markers/path_marker_kind.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/update/propagation.h"
#include "support/nested_samplings.h"
#include "support/token_rows.h"

namespace trellion::testing {
namespace {

// Builds a small construction in a tool sketch, applies it to the page sketch and reads back what
// was made. The building helpers take no sketch and act on the current one, so a test first builds
// the source inside inTool and then the page objects its givens should land on. Most tests run the
// whole paste through pasteGObjs; others drive a CopyContext by hand, filling its map between
// beginGObjCopy and endGObjCopy. Results are found as the last entry of objectsOf, since a new
// object joins the end of the sketch's list.
GObj* labelledPoint(double x, double y, std::u16string_view label) {
    GObj* point = freePointInSketch(x, y);
    setUserLabel(point, label, false);
    return point;
}

constexpr UndoRecordHeader kToolName{1, kNoNoun};

// Holds two sketches at once: the page, inherited as sketch, and the tool built for each test.
// Outside inTool the page is the current one, which the pastes rely on because they receive only
// the tool as an argument.
class ToolPasteTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        // The size matters to results that have to be placed, such as a point on a path, which is
        // expected to land inside this window.
        sketch->window = {0, 0, 800, 600};
        tool = newSketch(nullptr);
    }
    void TearDown() override {
        freeSketch(tool);
        // The page is made current again before the base class tears down, so nothing there can
        // reach the tool sketch that was just freed.
        setCurrentSketch(sketch);
        InteractTest::TearDown();
    }
    // Builds in the tool sketch, then makes the page current again.
    template <typename Build>
    void inTool(Build build) {
        setCurrentSketch(tool);
        // A failed ASSERT inside build leaves only the lambda, so the page still becomes current
        // again and the test runs on. That is why tests check pointers set in here once more
        // before they use them.
        build();
        setCurrentSketch(sketch);
    }

    Sketch* tool = nullptr;
};

TEST_F(ToolPasteTest, GivensAreMatchedByLabelAndABraceReferenceNamesTheFirstGiven) {
    inTool([] {
        GObj* a = labelledPoint(0, 0, u"P");
        GObj* b = labelledPoint(10, 0, u"Q");
        GObj* side = constructInSketch(constraint::Segment, {a, b});
        // The number in braces counts givens from one. P is the first given, so on the page "={1}
        // side" reads as "P side".
        setUserLabel(side, u"={1} side", false);
        side->label.showLabel = 1;  // only a shown label travels into a tool's result
    });
    GObj* p = labelledPoint(100, 100, u"P");
    GObj* q = labelledPoint(300, 200, u"Q");
    // Counted after P and Q are on the page, so the one object added later can only be the
    // segment: givens are bound to existing points, not copied.
    const std::size_t before = objectsOf(*sketch).size();

    // No list of givens is passed, so each is looked up by its label. The parent checks below also
    // fix the order: P stays the first end and Q the second.
    ASSERT_EQ(pasteGObjs(tool, kToolName), 0);
    const std::vector<GObj*> all = objectsOf(*sketch);
    ASSERT_EQ(all.size(), before + 1);
    GObj* segment = all.back();
    EXPECT_EQ(segment->constraint, constraint::Segment);
    EXPECT_EQ(listPointer<GObj>(segment->parents, 0), p);
    EXPECT_EQ(listPointer<GObj>(segment->parents, 1), q);
    EXPECT_EQ(std::u16string(labelText(segment->label)), u"P side");
    EXPECT_EQ(segment->label.originLevel, 7);
    EXPECT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(objectsOf(*sketch).size(), before);
}

TEST_F(ToolPasteTest, AGivenWithoutItsLabelInTheSketchStopsTheToolWithNothingMade) {
    inTool([] {
        GObj* a = labelledPoint(0, 0, u"P");
        GObj* b = labelledPoint(10, 0, u"Missing");
        constructInSketch(constraint::Segment, {a, b});
    });
    // Only one of the two givens gets a partner. P would match, yet the unmatched second given
    // must stop the whole paste, so the object count may not change at all.
    labelledPoint(100, 100, u"P");
    const std::size_t before = objectsOf(*sketch).size();
    EXPECT_EQ(pasteGObjs(tool, kToolName), 206);
    EXPECT_EQ(objectsOf(*sketch).size(), before);
}

TEST_F(ToolPasteTest, LabelMatchPrefersShownLabelsThenShownObjectsAndComparesEightyOneUnits) {
    // The two long labels share these 81 units and differ only in the 82nd, "1" against "2", which
    // is the first unit the comparison leaves out.
    const std::u16string longLabel(81, u'x');
    GObj* given = nullptr;
    GObj* longGiven = nullptr;
    inTool([&] {
        given = labelledPoint(0, 0, u"A");
        longGiven = labelledPoint(0, 0, longLabel + u"1");
    });
    // The candidates are added from worst to best and the earlier ones stay, so every new match
    // has to outrank those before it. A hidden object is only the last resort, not excluded: alone
    // on the page it is still found.
    GObj* hidden = labelledPoint(0, 0, u"A");
    hidden->hidden = kHiddenByUser;
    EXPECT_EQ(matchGivenByLabel(given, genus::Point), hidden);
    GObj* shown = labelledPoint(5, 0, u"A");
    EXPECT_EQ(matchGivenByLabel(given, genus::Point), shown);
    GObj* labelShown = labelledPoint(9, 0, u"A");
    labelShown->label.showLabel = 1;
    EXPECT_EQ(matchGivenByLabel(given, genus::Point), labelShown);
    // A genus the candidates do not descend from matches nothing.
    EXPECT_EQ(matchGivenByLabel(given, genus::Circle), nullptr);
    // Labels that differ only after 81 units are the same label.
    GObj* samePrefix = labelledPoint(0, 9, longLabel + u"2");
    EXPECT_EQ(matchGivenByLabel(longGiven, genus::Point), samePrefix);
}

TEST_F(ToolPasteTest, APointOnAPathLandsOnTheNewPathInsideTheWindow) {
    inTool([] {
        GObj* a = labelledPoint(0, 0, u"P");
        GObj* b = labelledPoint(10, 0, u"Q");
        GObj* side = constructInSketch(constraint::Segment, {a, b});
        GObj* on = constructInSketch(constraint::PointOnPath, {side});
        // Puts the tool's own point at x = 5, a place the page's path from x = 100 to x = 700 does
        // not contain, so a location merely carried over would show up below.
        setPointLocation(nullptr, on, true, 5, 0);
    });
    labelledPoint(100, 300, u"P");
    labelledPoint(700, 300, u"Q");
    ASSERT_EQ(pasteGObjs(tool, kToolName), 0);
    // The path is horizontal at y = 300, so the y check proves the point lies on it and the two x
    // checks that it lies between the ends.
    const DPoint placed = pointData(objectsOf(*sketch).back()).location;
    EXPECT_NEAR(placed.y, 300.0, 1e-9);
    EXPECT_GE(placed.x, 100.0);
    EXPECT_LE(placed.x, 700.0);
    EXPECT_NE(placed.x, 5.0);
}

TEST_F(ToolPasteTest, AnIntersectionOnAReversedStraightBecomesTheOtherIntersection) {
    GObj* sourceLine = nullptr;
    GObj* crossing = nullptr;
    inTool([&] {
        GObj* a = freePointInSketch(-50, 0);
        GObj* b = freePointInSketch(50, 0);
        GObj* c = freePointInSketch(0, 0);
        GObj* d = freePointInSketch(0, 30);
        sourceLine = constructInSketch(constraint::Line, {a, b});
        GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {c, d});
        crossing = constructInSketch(constraint::Intersection1, {sourceLine, circle});
    });
    // Runs along the same axis as the source line but from 50 to -50 instead of from -50 to 50,
    // and the circle is built from equal points. Direction is thus the only difference between the
    // source and its match, and the only cause for the intersection to change.
    GObj* line = constructInSketch(
        constraint::Line, {freePointInSketch(50, 0), freePointInSketch(-50, 0)});
    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints,
                                     {freePointInSketch(0, 0), freePointInSketch(0, 30)});
    CopyContext context;
    ASSERT_EQ(beginGObjCopy(tool, context, false, false), 1);
    const int lineAt = copyIndexOf(context, sourceLine);
    ASSERT_GE(lineAt, 0);
    // Binds the given by hand, as a match would: the page's line stands for the source line, and
    // kCopyReversed tells the copy that the two run in opposite directions.
    context.map[static_cast<std::size_t>(lineAt)] = {line, kCopyReversed, -2};
    // Relies on the map following construction order: the circle was built right after the line in
    // the tool, so its entry is the next one. Building something between the two would bind the
    // wrong entry.
    context.map[static_cast<std::size_t>(lineAt + 1)].object = circle;
    // The copy is called directly, so the test sets the mode itself. It goes back to kSketchPage
    // before the ASSERT on the result, whose failure would leave the test early.
    sketch->mode = kSketchApplyingTool;
    GObj* made = nullptr;
    EXPECT_EQ(copyGObjToSketch(context, crossing, &made, false), 0);
    sketch->mode = kSketchPage;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->constraint, constraint::Intersection2);
    // The copy also marks its own map entry as matched. Masking with the flag ignores other bits,
    // and the entry has to be read before endGObjCopy closes the context.
    EXPECT_EQ(context.map[static_cast<std::size_t>(copyIndexOf(context, crossing))].flags &
                  kCopyMatched,
              kCopyMatched);
    endGObjCopy(context);
}

// Asked for, the copy map makes room after the source positions for the
// points each path given is built from: two for a segment or a circle, three
// for a polygon, none for a point.
TEST_F(ToolPasteTest, GivenSlotsMakeRoomForThePointsOfPathGivens) {
    GObj* objects[4] = {};
    inTool([&] {
        objects[0] = freePointInSketch(0, 0);
        objects[1] = freePointInSketch(10, 0);
        objects[2] = constructInSketch(constraint::Segment, {objects[0], objects[1]});
        objects[3] = constructInSketch(constraint::CircleFromTwoPoints, {objects[0], objects[1]});
    });
    // Givens: the segment, the circle and a point; then the point they end at.
    GObj* arrays[4] = {objects[2], objects[3], objects[0], objects[1]};
    // Points the tool at a local array, unlike the tests that allocate one with allocWithReserve.
    // The three fields are therefore cleared at the end of the test, before TearDown frees the
    // tool.
    tool->toolObjects = arrays;
    tool->toolObjectCount = 4;
    tool->toolGivenCount = 3;
    for (const bool slots : {false, true}) {
        CopyContext context;
        ASSERT_EQ(beginGObjCopy(tool, context, slots, false), 1);
        // Two slots for the segment, two for the circle and none for the point make 4. Added to
        // the 4 tool objects, the map has 8 entries, or just 4 when no slots are asked for. The
        // last tool object is a result and adds none.
        EXPECT_EQ(context.givenSlotCount, slots ? 4 : 0);
        EXPECT_EQ(context.map.size(), slots ? 8U : 4U);
        endGObjCopy(context);
    }
    tool->toolObjects = nullptr;
    tool->toolObjectCount = 0;
    tool->toolGivenCount = 0;
}

// A marker on a straight matched the other way round keeps its place and
// its pointing: the parameter is mirrored and the side flips.
TEST_F(ToolPasteTest, AMarkerOnAReversedStraightMirrorsItsPositionAndSide) {
    GObj* sourceSegment = nullptr;
    GObj* marker = nullptr;
    inTool([&] {
        sourceSegment = constructInSketch(constraint::Segment,
                                          {freePointInSketch(0, 0), freePointInSketch(100, 0)});
        marker = constructInSketch(constraint::PathMarker, {sourceSegment});
        pathMarkerData(marker).properties.position = 0.25;
        pathMarkerData(marker).properties.side = 1;
    });
    ASSERT_NE(marker, nullptr);
    GObj* segment = constructInSketch(constraint::Segment,
                                      {freePointInSketch(300, 50), freePointInSketch(200, 50)});
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        // Each pass opens a fresh context, so the marker is copied anew with no entry left from
        // the pass before.
        CopyContext context;
        ASSERT_EQ(beginGObjCopy(tool, context, false, false), 1);
        const int segmentAt = copyIndexOf(context, sourceSegment);
        ASSERT_GE(segmentAt, 0);
        // The cast is needed because the conditional may yield an int, which braces would refuse
        // to narrow to the 16-bit flags.
        context.map[static_cast<std::size_t>(segmentAt)] = {
            segment, static_cast<std::uint16_t>(reversed ? kCopyReversed : 0), -2};
        sketch->mode = kSketchApplyingTool;
        GObj* made = nullptr;
        EXPECT_EQ(copyGObjToSketch(context, marker, &made, false), 0);
        sketch->mode = kSketchPage;
        endGObjCopy(context);
        ASSERT_NE(made, nullptr);
        // Mirroring turns a position t into 1 - t, so 0.25 from one end becomes 0.75 from the
        // other, and side 1 becomes 0. Without the flag both values are carried over unchanged,
        // even though the page's segment lies elsewhere.
        EXPECT_DOUBLE_EQ(pathMarkerData(made).properties.position, reversed ? 0.75 : 0.25);
        EXPECT_EQ(pathMarkerData(made).properties.side, reversed ? 0 : 1);
    }
}

// A tool result labelled "={k}" that is a value names itself by that label.
TEST_F(ToolPasteTest, AValueLabelledFromAGivenShowsItsLabelAsItsName) {
    inTool([] {
        GObj* a = labelledPoint(0, 0, u"P");
        GObj* b = labelledPoint(30, 40, u"Q");
        GObj* distance = constructInSketch(constraint::MeasurementDistance, {a, b});
        setUserLabel(distance, u"={1} to Q", false);
        distance->label.showLabel = 1;
    });
    labelledPoint(100, 100, u"P");
    labelledPoint(130, 140, u"Q");
    ASSERT_EQ(pasteGObjs(tool, kToolName), 0);
    GObj* made = objectsOf(*sketch).back();
    // Asserted rather than expected, because measureData below reads data that belongs to this
    // kind.
    ASSERT_EQ(made->kind, kind::Measure);
    EXPECT_EQ(std::u16string(labelText(made->label)), u"P to Q");
    EXPECT_EQ(measureData(made).nameMode, kCurrentLabel);
}

// A tool's image named by its label shown travels as the image of the given
// it lands on, named after the images the page made before it: a second
// image of P is P''.
TEST_F(ToolPasteTest, AToolsImageTakesANameNoImageMadeBeforeItHolds) {
    inTool([] {
        GObj* image = reflectedThrough(labelledPoint(0, 0, u"P"), labelledPoint(10, 0, u"Q"));
        ASSERT_NE(image, nullptr);
        showObjectLabel(image, true, nullptr, false);
        EXPECT_EQ(std::u16string(labelText(image->label)), u"P'");
    });
    GObj* p = labelledPoint(100, 100, u"P");
    labelledPoint(300, 200, u"Q");
    GObj* mirror = constructInSketch(constraint::Line, {freePointInSketch(400, 0), freePointInSketch(400, 10)});
    // The page's own image of P exists before the paste, but its label is not asked for until the
    // last line. The tool's image must still leave P' to it and take P''.
    GObj* first = constructInSketch(constraint::Reflect, {p, mirror});
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(pasteGObjs(tool, kToolName), 0);
    GObj* made = objectsOf(*sketch).back();
    // Tells the tool's image, a dilation by a fixed factor, from the page's mirror image, which is
    // a Reflect, so the label checked next belongs to the pasted object.
    ASSERT_EQ(made->constraint, constraint::DilateFixFactor);
    EXPECT_EQ(std::u16string(labelText(made->label)), u"P''");
    EXPECT_EQ(std::u16string(getObjectLabel(first, label_origin::Derived)), u"P'");
}

// Makes a function of x from its text in the current sketch and computes it once, so it can be
// evaluated or derived from. Returns null when the object can't be created, which callers check.
GObj* functionOf(std::string_view text) {
    std::vector<ExprToken> tokens = tokensOf(text);
    StagedExpression staged;
    // Holds only a pointer into tokens, so that vector must stay alive and unchanged until
    // createExpressionObject has returned.
    staged.tokens = {kFormYOfX, static_cast<std::int32_t>(tokens.size()), tokens.data()};
    GObj* function = createExpressionObject(constraint::Function, genus::Function, &staged, 0);
    if (function != nullptr) {
        recomputeGObj(function, nullptr, false);
    }
    return function;
}

// A derivative in a tool applied to another function is that function's
// derivative, derived anew, not the copy of the tool's own: exactly, within
// the paste's one undo step.
TEST_F(ToolPasteTest, ADerivativeAppliedToAnotherFunctionIsDerivedFromIt) {
    GObj* square = nullptr;
    GObj* derivative = nullptr;
    inTool([&] {
        square = functionOf("x^2");
        ASSERT_NE(square, nullptr);
        setUserLabel(square, u"f", false);
        std::vector<ExprToken> tokens = tokensOf("2*x");
        StagedExpression staged;
        staged.tokens = {kFormYOfX, static_cast<std::int32_t>(tokens.size()), tokens.data()};
        ListRef parents = 0;
        ASSERT_NE(listAppendPointer(&parents, square), 0);
        derivative = createExpressionObject(constraint::Derivative_C, genus::ExactDerivative, &staged, parents);
        ASSERT_NE(derivative, nullptr);
        recomputeGObj(derivative, nullptr, false);
    });
    ASSERT_NE(derivative, nullptr);
    tool->toolObjects = static_cast<GObj**>(allocWithReserve(2 * sizeof(GObj*), 0));
    ASSERT_NE(tool->toolObjects, nullptr);
    tool->toolObjects[0] = square;
    tool->toolObjects[1] = derivative;
    // The first toolGivenCount entries of toolObjects are the givens and the rest are results:
    // here the square is given and its derivative is made.
    tool->toolGivenCount = 1;
    tool->toolObjectCount = 2;
    GObj* cube = functionOf("x^3");
    ASSERT_NE(cube, nullptr);
    setUserLabel(cube, u"f", false);

    // Kept so that the record just older than the newest can be compared with it after the paste.
    // They are equal only if exactly one record was added, derivation included.
    const UndoRecord* before = currentUndoRecord(sketch);
    const std::size_t objectsBefore = objectsOf(*sketch).size();
    ASSERT_EQ(pasteGObjs(tool, kToolName), 0);
    GObj* made = objectsOf(*sketch).back();
    ASSERT_EQ(made->constraint, constraint::Derivative_C);
    EXPECT_EQ(listPointer<GObj>(made->parents, 0), cube);
    EXPECT_EQ(made->genus, genus::ExactDerivative);
    double value = 0;
    ASSERT_EQ(evaluateFunctionAt(made, &value, 2.0), 1);
    // The derivative of x^3 is 3x^2, which is 12 at 2. A plain copy of the tool's 2*x would give
    // 4, so the value shows which function was derived.
    EXPECT_NEAR(value, 12.0, 1e-9);
    EXPECT_EQ(olderUndoRecord(currentUndoRecord(sketch)), before) << "one undo step";
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(objectsOf(*sketch).size(), objectsBefore);
}

// A copy shows its label when its source showed one, and a point does when
// the sketch labels new points.
TEST_F(ToolPasteTest, ResultsShowTheirLabelsAsTheSourceOrTheSketchAsks) {
    struct Case {
        bool sourceShown;
        bool labelsNewPoints;
        bool shown;
    };
    labelledPoint(100, 100, u"P");
    labelledPoint(300, 200, u"Q");
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.sourceShown << c.labelsNewPoints);
        // A new tool for each case keeps the objects of the previous one out of the paste. The
        // page keeps its earlier results, and the midpoint is still the last object because the
        // tool builds it last.
        freeSketch(tool);
        tool = newSketch(nullptr);
        inTool([&] {
            GObj* side = constructInSketch(constraint::Segment,
                                           {labelledPoint(0, 0, u"P"), labelledPoint(10, 0, u"Q")});
            GObj* middle = constructInSketch(constraint::Midpoint, {side});
            setUserLabel(middle, u"Mid", false);
            showObjectLabel(middle, c.sourceShown, nullptr, false);
        });
        sketchPrefs()->labelNewPoints = c.labelsNewPoints ? 1 : 0;
        ASSERT_EQ(pasteGObjs(tool, kToolName), 0);
        GObj* made = objectsOf(*sketch).back();
        ASSERT_EQ(made->constraint, constraint::Midpoint);
        EXPECT_EQ(made->label.showLabel != 0, c.shown);
        if (c.shown) {
            EXPECT_FALSE(labelText(made->label).empty());
        }
        // Only a shown label travels; a hidden one, even typed, is named afresh.
        EXPECT_EQ(labelText(made->label) == u"Mid", c.sourceShown);
    }
    // Put back to off so that objects made after this test are not labelled because of the last
    // case.
    sketchPrefs()->labelNewPoints = 0;
}

// The givens of a new tool stand in undefined: free objects of their kind,
// an empty calculation for a measured value, with a label the user or the
// program gave (not one merely numbered).
TEST_F(ToolPasteTest, ANewToolsGivensStandInUndefinedWithTheirLabels) {
    GObj* named = nullptr;
    GObj* plain = nullptr;
    GObj* distance = nullptr;
    inTool([&] {
        named = labelledPoint(0, 0, u"A");
        plain = freePointInSketch(10, 0);
        distance = constructInSketch(constraint::MeasurementDistance, {named, plain});
        // Marks the label as merely numbered, so this point must not bring it along, while the
        // otherwise similar named point keeps its "A".
        plain->label.originLevel = label_origin::Numbered;
    });
    ASSERT_NE(distance, nullptr);
    CopyContext context;
    ASSERT_EQ(beginGObjCopy(tool, context, false, false), 1);
    struct Case {
        GObj* given;
        KindId kind;
        ConstraintId construction;
        const char16_t* label;
    };
    for (const Case& c : {Case{named, kind::Point, constraint::Free, u"A"},
                          Case{plain, kind::Point, constraint::Free, nullptr},
                          Case{distance, kind::Expression, constraint::Free, nullptr}}) {
        SCOPED_TRACE(c.kind);
        GObj* made = nullptr;
        ASSERT_EQ(copyGObjByIndex(context, &made, copyIndexOf(context, c.given), false), 0);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->kind, c.kind);
        EXPECT_EQ(made->constraint, c.construction);
        EXPECT_EQ(made->defined, 0);
        if (c.kind == kind::Expression) {
            EXPECT_EQ(expressionData(made).tokens.count, 0);
            EXPECT_EQ(expressionData(made).tokens.form, kFormPlainCalculation);
        }
        if (c.label != nullptr) {
            EXPECT_EQ(std::u16string(labelText(made->label)), c.label);
            EXPECT_EQ(made->label.originLevel, 7);
        } else {
            EXPECT_NE(made->label.originLevel, 7);
        }
    }
    endGObjCopy(context);
}

// A tool that assumes a coordinate system takes the sketch's, made when
// the sketch has none, and the next application takes the same one.
TEST_F(ToolPasteTest, ACoordinateSystemGivenIsTheSketchsOrANewOne) {
    GObj* point = nullptr;
    GObj* system = nullptr;
    GObj* abscissa = nullptr;
    inTool([&] {
        point = labelledPoint(10, 10, u"P");
        system = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
        ASSERT_NE(system, nullptr);
        abscissa = constructInSketch(constraint::MeasurementAbscissa, {point, system});
    });
    ASSERT_NE(abscissa, nullptr);
    tool->toolObjects = static_cast<GObj**>(allocWithReserve(3 * sizeof(GObj*), 0));
    ASSERT_NE(tool->toolObjects, nullptr);
    tool->toolObjects[0] = point;
    tool->toolObjects[1] = system;
    tool->toolObjects[2] = abscissa;
    tool->toolGivenCount = 2;
    tool->toolObjectCount = 3;
    labelledPoint(100, 100, u"P");
    // Makes sure the first paste has no coordinate system to find, so the one read back afterwards
    // was made by that paste.
    ASSERT_EQ(markedCoordSysOf(*sketch), nullptr);

    ASSERT_EQ(pasteGObjs(tool, kToolName), 0);
    GObj* made = objectsOf(*sketch).back();
    ASSERT_EQ(made->constraint, constraint::MeasurementAbscissa);
    // The abscissa was built from the point and then the system, so the system is parent 1.
    GObj* madeSystem = listPointer<GObj>(made->parents, 1);
    ASSERT_NE(madeSystem, nullptr);
    EXPECT_EQ(madeSystem->kind, kind::CoordSys);
    EXPECT_EQ(markedCoordSysOf(*sketch), madeSystem);
    ASSERT_EQ(pasteGObjs(tool, kToolName), 0);
    EXPECT_EQ(listPointer<GObj>(objectsOf(*sketch).back()->parents, 1), madeSystem);
}

TEST_F(ToolPasteTest, FinishPasteGroupsTheNewObjectsByTheirFlagsInConstructionOrder) {
    GObj* plain = freePointInSketch(0, 0);
    GObj* grouped = freePointInSketch(1, 0);
    GObj* matched = freePointInSketch(2, 0);
    GObj* plainToo = freePointInSketch(3, 0);
    // Listed out of construction order on purpose, with plainToo before plain. The grouped point
    // carries both flags, to show which one decides its part.
    const PastedObject pasted[] = {
        {plainToo, 0}, {matched, kCopyMatched}, {grouped, kCopyGrouped | kCopyMatched}, {plain, 0}};
    ASSERT_EQ(finishPaste(pasted, 4, kToolName), 1);
    const UndoPayload payload = undoRecordPayload(currentUndoRecord(sketch));
    std::vector<std::pair<std::uint32_t, std::vector<GObj*>>> parts;
    for (std::size_t at = 0; at < payload.length;) {
        // Each part starts with a 32-bit word that packs its type and the byte length of the
        // object pointers behind it. With 8-byte pointers, two objects give a length of 16 and a
        // count of 2.
        const std::uint32_t word = readUndoSubrecordWord(payload.first + at);
        const auto count = static_cast<int>(undoSubrecordLength(word) / sizeof(GObj*));
        std::vector<GObj*> objects;
        for (int i = 0; i < count; ++i) {
            objects.push_back(objectListItem(payload.first + at, i));
        }
        parts.emplace_back(undoSubrecordType(word), objects);
        // The length does not include the word itself, so both are added to reach the next part: 4
        // + 16 = 20 bytes for two 8-byte pointers.
        at += sizeof(std::uint32_t) + undoSubrecordLength(word);
    }
    using Part = std::pair<std::uint32_t, std::vector<GObj*>>;
    // plain comes before plainToo again, although it was passed last. The point with both flags
    // appears only under type 8, so kCopyGrouped takes precedence over kCopyMatched and no object
    // is listed twice.
    EXPECT_EQ(parts, (std::vector<Part>{{1, {plain, plainToo}}, {8, {grouped}}, {26, {matched}}}));
}

}  // namespace
}  // namespace trellion::testing
