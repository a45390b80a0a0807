// Applying a stored construction to the current sketch: its givens found by
// their labels, its results labelled, placed and recorded for undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/undo_list.h"
#include "interact/copy/copy_context.h"
#include "interact/copy/given_labels.h"
#include "interact/copy/tool_paste.h"
#include "interact_fixture.h"
#include "sketch_objects_of.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"

namespace trellion::testing {
namespace {

// Builds in whichever sketch is current, so the same helper makes a tool's given inside inTool()
// and a page object outside it.
GObj* labelledPoint(double x, double y, std::u16string_view label) {
    GObj* point = freePointInSketch(x, y);
    setUserLabel(point, label, false);
    return point;
}

constexpr UndoRecordHeader kToolName{1, kNoNoun};

class ToolPasteTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        // A known window, because a pasted point on a path has to land inside it.
        sketch->window = {0, 0, 800, 600};
        tool = newSketch(nullptr);
    }
    void TearDown() override {
        // The fixture owns the tool sketch and frees it first; the page is then made current for
        // the base class to tear down.
        freeSketch(tool);
        setCurrentSketch(sketch);
        InteractTest::TearDown();
    }
    // Builds in the tool sketch, then makes the page current again.
    template <typename Build>
    void inTool(Build build) {
        // The construction helpers work on the current sketch, so the switch has to surround the
        // whole build.
        setCurrentSketch(tool);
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
        // {1} stands for the label of the first given. With P as that given, the pasted label
        // reads "P side".
        setUserLabel(side, u"={1} side", false);
    });
    GObj* p = labelledPoint(100, 100, u"P");
    GObj* q = labelledPoint(300, 200, u"Q");
    // Counted after the page's own P and Q are there. The givens are matched and not copied, so
    // the paste adds just the segment.
    const std::size_t before = objectsOf(*sketch).size();

    ASSERT_EQ(pasteGObjs(tool, kToolName), 0);
    const std::vector<GObj*> all = objectsOf(*sketch);
    ASSERT_EQ(all.size(), before + 1);
    GObj* segment = all.back();
    EXPECT_EQ(segment->constraint, constraint::Segment);
    // The page's points lie elsewhere than the tool's, so only their labels can have paired them,
    // and in the order P, Q.
    EXPECT_EQ(listPointer<GObj>(segment->parents, 0), p);
    EXPECT_EQ(listPointer<GObj>(segment->parents, 1), q);
    EXPECT_EQ(std::u16string(labelText(segment->label)), u"P side");
    EXPECT_EQ(segment->label.originLevel, 7);
    // One undo takes back the whole paste.
    EXPECT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(objectsOf(*sketch).size(), before);
}

TEST_F(ToolPasteTest, AGivenWithoutItsLabelInTheSketchStopsTheToolWithNothingMade) {
    inTool([] {
        GObj* a = labelledPoint(0, 0, u"P");
        GObj* b = labelledPoint(10, 0, u"Missing");
        constructInSketch(constraint::Segment, {a, b});
    });
    labelledPoint(100, 100, u"P");
    const std::size_t before = objectsOf(*sketch).size();
    // P is found and only the second given fails, yet the page gains no object: a partial match
    // must not leave anything behind.
    EXPECT_EQ(pasteGObjs(tool, kToolName), 206);
    EXPECT_EQ(objectsOf(*sketch).size(), before);
}

TEST_F(ToolPasteTest, LabelMatchPrefersShownLabelsThenShownObjectsAndComparesEightyOneUnits) {
    // The two long labels are 82 units each and differ only in the last one.
    const std::u16string longLabel(81, u'x');
    GObj* given = nullptr;
    GObj* longGiven = nullptr;
    inTool([&] {
        given = labelledPoint(0, 0, u"A");
        longGiven = labelledPoint(0, 0, longLabel + u"1");
    });
    GObj* hidden = labelledPoint(0, 0, u"A");
    hidden->hidden = kHiddenByUser;
    // A hidden object is accepted as long as nothing better has the label.
    EXPECT_EQ(matchGivenByLabel(given, genus::Point), hidden);
    GObj* shown = labelledPoint(5, 0, u"A");
    // A visible object now goes before the hidden one, and below a visible label goes before both.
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
        setPointLocation(nullptr, on, true, 5, 0);
    });
    labelledPoint(100, 300, u"P");
    // The new path runs from x = 100 to 700 at y = 300, wholly inside the 800 by 600 window.
    labelledPoint(700, 300, u"Q");
    ASSERT_EQ(pasteGObjs(tool, kToolName), 0);
    const DPoint placed = pointData(objectsOf(*sketch).back()).location;
    // The exact place is left open: the point has to be on the line y = 300 and between the two
    // ends, not at the stored (5, 0).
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
    // The same straight as the source line but run from right to left. The circle of radius 30
    // meets it at (-30, 0) and (30, 0), and the one that comes first in one direction comes second
    // in the other, so keeping the place means changing the constraint.
    GObj* line = constructInSketch(
        constraint::Line, {freePointInSketch(50, 0), freePointInSketch(-50, 0)});
    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints,
                                     {freePointInSketch(0, 0), freePointInSketch(0, 30)});
    CopyContext context;
    ASSERT_EQ(beginGObjCopy(tool, context, false, false), 1);
    const int lineAt = copyIndexOf(context, sourceLine);
    // The index is negative when the object is not in the copy; it must be ruled out before the
    // casts to std::size_t below.
    ASSERT_GE(lineAt, 0);
    context.map[static_cast<std::size_t>(lineAt)] = {line, kCopyReversed, -2};
    // In the tool sketch the circle was made right after the line, so its entry is the next one.
    context.map[static_cast<std::size_t>(lineAt + 1)].object = circle;
    // The mode is set only around the copy and put back before the assertions, so a failing one
    // cannot leave it on.
    sketch->mode = kSketchApplyingTool;
    GObj* made = nullptr;
    EXPECT_EQ(copyGObjToSketch(context, crossing, &made, false), 0);
    sketch->mode = kSketchPage;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->constraint, constraint::Intersection2);
    EXPECT_EQ(context.map[static_cast<std::size_t>(copyIndexOf(context, crossing))].flags &
                  kCopyMatched,
              kCopyMatched);
    endGObjCopy(context);
}

TEST_F(ToolPasteTest, FinishPasteGroupsTheNewObjectsByTheirFlagsInConstructionOrder) {
    GObj* plain = freePointInSketch(0, 0);
    GObj* grouped = freePointInSketch(1, 0);
    GObj* matched = freePointInSketch(2, 0);
    GObj* plainToo = freePointInSketch(3, 0);
    // Given out of construction order on purpose; one object carries both flags to show which of
    // them decides its group.
    const PastedObject pasted[] = {
        {plainToo, 0}, {matched, kCopyMatched}, {grouped, kCopyGrouped | kCopyMatched}, {plain, 0}};
    ASSERT_EQ(finishPaste(pasted, 4, kToolName), 1);
    const UndoPayload payload = undoRecordPayload(currentUndoRecord(sketch));
    std::vector<std::pair<std::uint32_t, std::vector<GObj*>>> parts;
    // A subrecord is one 32-bit word with type and length, followed by that many bytes of object
    // pointers. With 8-byte pointers two objects make a length of 16, so the step to the next
    // subrecord is 20 bytes.
    for (std::size_t at = 0; at < payload.length;) {
        const std::uint32_t word = readUndoSubrecordWord(payload.first + at);
        const auto count = static_cast<int>(undoSubrecordLength(word) / sizeof(GObj*));
        std::vector<GObj*> objects;
        for (int i = 0; i < count; ++i) {
            objects.push_back(objectListItem(payload.first + at, i));
        }
        parts.emplace_back(undoSubrecordType(word), objects);
        at += sizeof(std::uint32_t) + undoSubrecordLength(word);
    }
    using Part = std::pair<std::uint32_t, std::vector<GObj*>>;
    // The plain points come back in the order they were made, though the last was passed first.
    // The object with both flags appears only under type 8, so the grouped flag goes before the
    // matched one.
    EXPECT_EQ(parts, (std::vector<Part>{{1, {plain, plainToo}}, {8, {grouped}}, {26, {matched}}}));
}

}  // namespace
}  // namespace trellion::testing
