// Copy and paste of objects through the clipboard's script block: what a
// copy carries, where repeated pastes land, one undo step per paste, and
// pasted bytes that would leave objects behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "commands/undo/undo_list.h"
#include "compute/calculations/expression_object.h"
#include "compute/measurements/measure_caption.h"
#include "compute/measurements/measurement.h"
#include "compute/parameters/parameters.h"
#include "compute/parameters/value_box_hooks.h"
#include "core/memory/list_arena.h"
#include "document/clipboard/script_clip_data.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "document/records/sketch_records.h"
#include "interact/copy/copy_selection.h"
#include "interact/copy/paste_insert.h"
#include "interact/interact_state.h"
#include "interact/pointer/marquee.h"
#include "mathtext/labels/auto_labels.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "../interact_fixture.h"
#include "sketch_objects_of.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/objects/hidden_state.h"
#include "model/kinds/kind_data.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "support/fake_metrics_port.h"
#include "support/token_rows.h"

namespace trellion::testing {
namespace {

DPoint locationOf(GObj* point) {
    return pointData(point).location;
}

class ClipboardPasteTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        sketch->window = {0, 0, 800, 600};
        a = freePointInSketch(100, 100);
        b = freePointInSketch(200, 150);
        segment = constructInSketch(constraint::Segment, {a, b});
    }

    // Copies the selection and hands back the block the clipboard receives.
    std::vector<std::uint8_t> copyBlock(bool cut = false) {
        SelectionScript script;
        EXPECT_EQ(copySelectionAsScript(cut, &script), 0);
        return writeScriptClipData(script.bounds, script.stream);
    }
    int paste(const std::vector<std::uint8_t>& block) {
        const ScriptClipRead read = readScriptFromClipboard({.current = block});
        EXPECT_TRUE(read.found);
        return insertDocumentFromStream(read.sketchStream, read.bounds);
    }

    GObj* a = nullptr;
    GObj* b = nullptr;
    GObj* segment = nullptr;
};

TEST_F(ClipboardPasteTest, CopyOfASegmentCarriesItsEndpointsAsGivensOfAnyPoint) {
    selectGObj(segment);
    SelectionScript script;
    ASSERT_EQ(copySelectionAsScript(false, &script), 0);
    EXPECT_EQ(sketch->firstSelected, segment);
    EXPECT_EQ(segment->nextSelected, nullptr);

    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStreamCopy(&ref, static_cast<std::uint32_t>(script.stream.size()),
                                  script.stream.data(), 0),
              0);
    StreamFormatInfo info = documentFormatInfo(kSaveFormatCurrent);
    info.entryKind = kToolEntry;
    info.entryVersion = documentFormatVersion(kSaveFormatCurrent, kToolEntry, false);
    Sketch* tool = nullptr;
    EXPECT_LT(readSketch(nullptr, &tool, ref, nullptr, false, info, false), 20);
    freeStream(ref);
    setCurrentSketch(sketch);
    ASSERT_NE(tool, nullptr);
    std::vector<std::int32_t> constraints;
    std::vector<std::int32_t> genera;
    for (GObj* obj : objectsOf(*tool)) {
        constraints.push_back(obj->constraint);
        genera.push_back(obj->genus);
    }
    EXPECT_EQ(constraints, (std::vector<std::int32_t>{constraint::Free, constraint::Free,
                                                      constraint::Segment}));
    EXPECT_EQ(genera, (std::vector<std::int32_t>{genus::Point, genus::Point, segment->genus}));
    freeSketch(tool);
    setCurrentSketch(sketch);
}

TEST_F(ClipboardPasteTest, RepeatedPastesCascadeAndTheWholeConstructionMoves) {
    GObj* middle = constructInSketch(constraint::Midpoint, {segment});
    selectGObj(segment);
    selectGObj(middle);
    const std::vector<std::uint8_t> block = copyBlock();
    std::vector<DPoint> firstPoints;
    for (int n = 0; n < 3; ++n) {
        const std::size_t before = objectsOf(*sketch).size();
        ASSERT_EQ(paste(block), 0);
        const std::vector<GObj*> all = objectsOf(*sketch);
        ASSERT_EQ(all.size(), before + 4);
        // Givens first, then the segment and its midpoint.
        GObj* p = all[before];
        GObj* q = all[before + 1];
        GObj* mid = all[before + 3];
        if (n == 0) {
            firstPoints = {locationOf(p), locationOf(q)};
        }
        const double step = 20.0 * n;
        EXPECT_DOUBLE_EQ(locationOf(p).x, firstPoints[0].x + step);
        EXPECT_DOUBLE_EQ(locationOf(p).y, firstPoints[0].y + step);
        EXPECT_DOUBLE_EQ(locationOf(q).x - locationOf(p).x, 100.0);
        EXPECT_DOUBLE_EQ(locationOf(q).y - locationOf(p).y, 50.0);
        // The midpoint is placed by its parents, not moved on its own.
        EXPECT_DOUBLE_EQ(locationOf(mid).x, (locationOf(p).x + locationOf(q).x) / 2);
        EXPECT_DOUBLE_EQ(locationOf(mid).y, (locationOf(p).y + locationOf(q).y) / 2);
    }
}

TEST_F(ClipboardPasteTest, APasteThatWouldLandOutsideTheWindowIsCentred) {
    selectGObj(segment);
    const std::vector<std::uint8_t> block = copyBlock();
    ASSERT_EQ(paste(block), 0);
    // The window scrolls far away: cascading from the last paste would miss it.
    sketch->window = {3000, 2000, 3800, 2600};
    const std::size_t before = objectsOf(*sketch).size();
    ASSERT_EQ(paste(block), 0);
    const std::vector<GObj*> all = objectsOf(*sketch);
    const DPoint p = locationOf(all[before]);
    const DPoint q = locationOf(all[before + 1]);
    EXPECT_NEAR((p.x + q.x) / 2, 3400.0, 2.0);
    EXPECT_NEAR((p.y + q.y) / 2, 2300.0, 2.0);
}

TEST_F(ClipboardPasteTest, APasteIsOneUndoStepNamedByTheObjectsNoun) {
    selectGObj(segment);
    const std::vector<std::uint8_t> block = copyBlock();
    const std::size_t before = objectsOf(*sketch).size();
    ASSERT_EQ(paste(block), 0);
    const std::vector<GObj*> all = objectsOf(*sketch);
    const GenusId common = commonGenus(commonGenus(all[before]->genus, all[before + 1]->genus),
                                       all[before + 2]->genus);
    EXPECT_EQ(undoRecordNoun(currentUndoRecord(sketch)), undoNounCode(common, 3));
    EXPECT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(objectsOf(*sketch).size(), before);
    EXPECT_EQ(replayUndoRecord(0), 0);
    EXPECT_EQ(objectsOf(*sketch).size(), before + 3);
}

// A parameter copied is a given of the copy. Its value and caption are not
// stored but made when it is computed, so the pasted one must be computed as
// Open computes a document: else it has no value and shows as an empty box,
// and a calculation pasted with it computes from that missing value.
TEST_F(ClipboardPasteTest, APastedParameterHasItsValueAndCaptionAtOnce) {
    FakeMetricsPort port;
    port.install();
    GObj* parameter = newParameterFromValue(1.5);
    ASSERT_NE(parameter, nullptr);
    expressionData(parameter).calculationFlag = 1;  // its value in a box, as New Parameter makes it
    ASSERT_TRUE(buildMeasureCaption(parameter));
    recomputeGObj(parameter, nullptr, false);
    std::vector<ExprToken> row = tokensOf("m0*2");
    StagedExpression staged;
    staged.tokens = {kFormPlainCalculation, static_cast<std::int32_t>(row.size()), row.data()};
    ListRef parents = 0;
    listAppendPointer(&parents, parameter);
    GObj* twice =
        createExpressionObject(constraint::Calculation, genus::UniMeasure, &staged, parents);
    ASSERT_NE(twice, nullptr);
    recomputeGObj(twice, nullptr, false);
    ASSERT_DOUBLE_EQ(measureData(twice).value, 3.0);
    Rect16 box{};
    ASSERT_TRUE(parameterValueBoxRect(parameter, &box));

    for (const bool withCalculation : {false, true}) {
        SCOPED_TRACE(withCalculation ? "with a calculation on it" : "alone");
        deselectAll();
        selectGObj(parameter);
        if (withCalculation) {
            selectGObj(twice);
        }
        const std::vector<std::uint8_t> block = copyBlock();
        const std::size_t before = objectsOf(*sketch).size();
        ASSERT_EQ(paste(block), 0);
        const std::vector<GObj*> all = objectsOf(*sketch);
        ASSERT_EQ(all.size(), before + (withCalculation ? 2 : 1));
        GObj* pasted = all[before];
        ASSERT_EQ(pasted->kind, kind::Expression);
        EXPECT_DOUBLE_EQ(expressionData(pasted).measure.value, 1.5);
        if (withCalculation) {
            EXPECT_DOUBLE_EQ(measureData(all[before + 1]).value, 3.0);
        }
        EXPECT_NE(measureData(pasted).caption, nullptr);
        if (measureData(pasted).caption == nullptr) {
            continue;
        }
        const Rect16 was = parameter->screenBox;
        const Rect16 now = pasted->screenBox;
        EXPECT_EQ(now.right - now.left, was.right - was.left);
        EXPECT_EQ(now.bottom - now.top, was.bottom - was.top);
        EXPECT_GT(now.right - now.left, 20);
        Rect16 pastedBox{};
        ASSERT_TRUE(parameterValueBoxRect(pasted, &pastedBox));
        EXPECT_EQ(pastedBox.right - pastedBox.left, box.right - box.left);
        EXPECT_EQ(pastedBox.bottom - pastedBox.top, box.bottom - box.top);
        EXPECT_EQ(pastedBox.left - box.left, now.left - was.left)
            << "the box moved with its caption";
    }
}

TEST_F(ClipboardPasteTest, CutTakesEveryDependentAlongAndCopyOnlyThoseThatDoNotExist) {
    GObj* middle = constructInSketch(constraint::Midpoint, {segment});
    selectGObj(a);
    SelectionScript script;
    ASSERT_EQ(copySelectionAsScript(false, &script), 0);
    EXPECT_FALSE(selected(segment));
    EXPECT_FALSE(selected(middle));
    ASSERT_EQ(copySelectionAsScript(true, &script), 0);
    EXPECT_TRUE(selected(segment));
    EXPECT_TRUE(selected(middle));
}

// What a copy carries without its being selected shows in the paste as it
// showed where it was copied: the mirror of a reflected point, the grid of a
// coordinate system that a marquee over the whole figure does not select;
// and a hidden step stays hidden.
TEST_F(ClipboardPasteTest, WhatTheCopyCarriesUnselectedKeepsItsLookInThePaste) {
    GObj* c = freePointInSketch(300, 300);
    GObj* image = constructInSketch(constraint::Reflect, {c, segment});
    GObj* line = constructInSketch(constraint::Line, {a, b});
    setGObjHidden(line, kHiddenByUser, false);
    GObj* d = freePointInSketch(320, 100);
    GObj* across = constructInSketch(constraint::Reflect, {d, line});
    struct Case {
        const char* what;
        std::function<void()> select;
        // The pasted object of this construction and whether it shows.
        ConstraintId construction;
        bool shown;
    };
    const Case cases[] = {
        {"the mirror of a reflected point", [&] {
             selectGObj(c);
             selectGObj(image);
         }, constraint::Segment, true},
        {"a hidden mirror",
         [&] {
             selectGObj(d);
             selectGObj(across);
         },
         constraint::Line, false},
        {"a coordinate system's grid under a marquee",
         [&] {
             ASSERT_NE(newFittedCoordinateSystem(0, nullptr, false, false, nullptr), nullptr);
             deselectAll();
             pointerState().marqueeRect = sketch->window;
             selectInsideMarquee();
             pointerState().marqueeRect = kEmptyRect16;
         },
         constraint::CoordSys, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        setCurrentSketch(sketch);
        deselectAll();
        row.select();
        const std::vector<std::uint8_t> block = copyBlock();
        Sketch* other = newSketch(nullptr);
        other->window = sketch->window;
        setCurrentSketch(other);
        ASSERT_EQ(paste(block), 0);
        int found = 0;
        for (GObj* obj : objectsOf(*other)) {
            if (obj->constraint != row.construction) continue;
            ++found;
            EXPECT_EQ(obj->hidden == kShown, row.shown);
            // A page without a grid takes the pasted one as its own.
            if (obj->kind == kind::CoordSys) {
                EXPECT_EQ(markedCoordSysOf(*other), obj);
            }
        }
        EXPECT_EQ(found, 1);
        setCurrentSketch(sketch);
        freeSketch(other);
        setCurrentSketch(sketch);
    }
}

// A figure pasted into another sketch is the figure as it was: what keeps
// its own place (a measurement, buttons on objects of the figure) moves with
// the points, and every name its texts show comes along, the ones the user
// typed and the ones the program gave, shown or not.
TEST_F(ClipboardPasteTest, AFigurePastedIntoAnotherSketchKeepsItsLayoutAndItsNames) {
    FakeMetricsPort port;
    port.install();
    // Names the program gave and does not show.
    for (GObj* point : {a, b}) {
        refreshObjectLabel(point, label_origin::Sequence, {}, true, false);
    }
    refreshObjectLabel(segment, label_origin::Sequence, {}, true, false);
    GObj* length = constructInSketch(constraint::MeasurementLength, {segment});
    ListRef onSegment = 0;
    listAppendPointer(&onSegment, segment);
    GObj* hideSegment = createActionButton(button_type::Hide, onSegment, 0, nullptr, false);
    ListRef onPoint = 0;
    listAppendPointer(&onPoint, a);
    GObj* named = createActionButton(button_type::Hide, onPoint, 0, nullptr, false);
    ASSERT_NE(length, nullptr);
    ASSERT_NE(hideSegment, nullptr);
    ASSERT_NE(named, nullptr);
    ASSERT_EQ(setUserLabel(named, u"Hide the corner", false), 0);
    refreshObjectLabel(length, label_origin::Sequence, {}, true, false);
    length->screenBox = {400, 420, 460, 435};
    for (GObj* button : {hideSegment, named}) {
        recomputeGObj(button, nullptr, false);
    }
    const std::vector<GObj*> figure{a, b, segment, length, hideSegment, named};
    std::vector<std::u16string> names;
    for (GObj* obj : figure) {
        names.emplace_back(getObjectLabel(obj, 0));
        selectGObj(obj);
    }
    ASSERT_NE(names[4].find(names[2]), std::u16string::npos) << "the button names the segment";
    const std::vector<std::uint8_t> block = copyBlock();

    Sketch* other = newSketch(nullptr);
    other->window = {-300, 200, 500, 800};
    setCurrentSketch(other);
    ASSERT_EQ(paste(block), 0);
    const std::vector<GObj*> pasted = objectsOf(*other);
    ASSERT_EQ(pasted.size(), figure.size());
    // The givens come first, the other objects after them in construction
    // order; the two points are told apart by their offset from each other.
    std::vector<GObj*> copyOf = pasted;
    if (locationOf(pasted[1]).x - locationOf(pasted[0]).x != locationOf(b).x - locationOf(a).x) {
        std::swap(copyOf[0], copyOf[1]);
    }
    const DPoint from = locationOf(a);
    const DPoint to = locationOf(copyOf[0]);
    EXPECT_NE(to.x, from.x) << "the paste lands in the other sketch's window";
    for (std::size_t i = 0; i < figure.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(getObjectLabel(copyOf[i], 0), names[i]);
        if (figure[i]->kind != kind::Point) {
            EXPECT_EQ(copyOf[i]->screenBox.left - to.x, figure[i]->screenBox.left - from.x);
            EXPECT_EQ(copyOf[i]->screenBox.top - to.y, figure[i]->screenBox.top - from.y);
        }
    }
    // A button is pressed where its frame is drawn.
    EXPECT_EQ(buttonData(copyOf[5]).x - to.x, buttonData(named).x - from.x);
    setCurrentSketch(sketch);
    freeSketch(other);
    setCurrentSketch(sketch);
}

// A link to another page goes into the copy by the page's index, so that
// the pasted button links to the same page however the ids were given out.
TEST_F(ClipboardPasteTest, APastedLinkToPageLinksToTheSamePage) {
    DocumentRecord* document = nullptr;
    ASSERT_EQ(newDocument(&document, nullptr), 0);
    Sketch* first = nullptr;
    Sketch* second = nullptr;
    ASSERT_EQ(addNewPage(document, &first, nullptr, false), 0);
    ASSERT_EQ(addNewPage(document, &second, nullptr, false), 0);
    ASSERT_NE(first->pageId, second->pageId);
    setCurrentSketch(first);
    first->window = {0, 0, 800, 600};
    GObj* link = createActionButton(button_type::LinkToPage, 0, 0, nullptr, false);
    ASSERT_NE(link, nullptr);
    buttonData(link).buttonState = second->pageId;
    selectGObj(link);
    const std::vector<std::uint8_t> block = copyBlock();
    ASSERT_EQ(paste(block), 0);
    GObj* pasted = objectsOf(*first).back();
    ASSERT_NE(pasted, link);
    ASSERT_EQ(pasted->kind, kind::Button);
    EXPECT_EQ(buttonData(pasted).buttonType, button_type::LinkToPage);
    EXPECT_EQ(buttonData(pasted).buttonState, second->pageId);
    setCurrentSketch(sketch);
    freeDocument(document);
}

// Pasted bytes are outside input: a construction whose parents are not of
// the genera it needs stops the paste, and nothing of it stays behind.
TEST_F(ClipboardPasteTest, ParentsOfTheWrongGenusStopThePasteWithNothingLeft) {
    Sketch* source = newSketch(nullptr);
    setCurrentSketch(source);
    GObj* centre = freePointInSketch(0, 0);
    GObj* rim = freePointInSketch(30, 0);
    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {centre, rim});
    GObj* onCircle = constructInSketch(constraint::PointOnPath, {circle});
    ASSERT_NE(onCircle, nullptr);
    // A midpoint wants a segment for its parent.
    onCircle->constraint = constraint::Midpoint;
    setCurrentSketch(sketch);

    const std::size_t before = objectsOf(*sketch).size();
    UndoRecord* undoBefore = currentUndoRecord(sketch);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(insertSketchObjects({0, 0, 30, 30}, source), 202);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(objectsOf(*sketch).size(), before);
    EXPECT_EQ(currentUndoRecord(sketch), undoBefore);
    EXPECT_FALSE(interactState().paste.lastPosition.has_value());

    setCurrentSketch(source);
    onCircle->constraint = constraint::PointOnPath;
    freeSketch(source);
    setCurrentSketch(sketch);
}

}  // namespace
}  // namespace trellion::testing
