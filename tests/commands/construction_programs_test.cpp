// Construction programs: the table's layout and the runs the commands use.
#include <set>
#include <vector>

#include "commands/construction_programs.h"
#include "commands/undo_list.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/hidden_state.h"
#include "model/update/selection.h"
#include "undo_test_support.h"

namespace trellion::testing {
namespace {

// Runs byte-coded construction programs on small sketches and checks the objects built, their
// parents and the undo records. A program is named by its byte offset in one shared table and
// takes its operands from the sketch's selection, so each test selects before it runs. A
// successful run leaves the new objects selected, which lets this helper collect the results as
// well as the inputs. A null return means that nothing was built.
std::vector<GObj*> selection(const Sketch* sketch) {
    std::vector<GObj*> selected;
    for (GObj* obj = sketch->firstSelected; obj; obj = obj->nextSelected) {
        selected.push_back(obj);
    }
    return selected;
}

// Programs start where the one before ends; ends are the build ops and the
// vertex step.
TEST(ConstructionProgramTable, OffsetsFollowFromTheOpSizes) {
    const auto table = constructionProgramTable();
    std::set<std::size_t> starts{0};
    // The op is read before the offset moves past it and its operands, so a start is recorded just
    // behind each closing op. The first program closes at byte 5, which makes 5 the second start.
    // The walk ends only if every op size is positive.
    for (std::size_t at = 0; at < table.size();) {
        const std::uint8_t op = table[at];
        at += static_cast<std::size_t>(programOpSize(op));
        if (op == program_op::BuildOne || op == program_op::EachKind ||
            op == program_op::EachGenus || op == program_op::EachPlottable ||
            op == program_op::VertexThen) {
            starts.insert(at);
        }
    }
    // The last value, 190, is the table's size and not a program: the final closing op also
    // records the offset behind it. Inserting or resizing an op shifts every later offset,
    // including those the tests below pass as plain numbers.
    const std::set<std::size_t> named{
        0,   5,   10,  13,  15,  20,  25,  30,  35,  37,  39,  41,  44,  47,  52,  57,  60,  63,
        65,  68,  71,  75,  78,  82,  85,  88,  90,  96,  102, 104, 108, 111, 114, 118, 122, 126,
        128, 130, 133, 136, 139, 143, 146, 148, 152, 157, 162, 167, 171, 175, 178, 184, 190};
    EXPECT_EQ(starts, named);
    EXPECT_EQ(table.size(), 190u);
}

using ConstructionProgramTest = UndoTest;

TEST_F(ConstructionProgramTest, ThreeSegmentsGiveThreeMidpointsInOneRecord) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    GObj* c = freePointInSketch(50, 80);
    GObj* ab = constructInSketch(constraint::Segment, {a, b});
    GObj* bc = constructInSketch(constraint::Segment, {b, c});
    GObj* ca = constructInSketch(constraint::Segment, {c, a});
    for (GObj* s : {ab, bc, ca}) {
        selectGObj(s);
    }
    ASSERT_NE(runConstructionProgram(nullptr, 10), nullptr);
    // One run makes one undo record, however many objects it builds.
    EXPECT_EQ(undoCount(), 1);
    const std::vector<GObj*> made = selection(sketch);
    ASSERT_EQ(made.size(), 3u);
    std::set<GObj*> parents;
    for (GObj* mid : made) {
        EXPECT_EQ(mid->constraint, constraint::Midpoint);
        parents.insert(listPointer<GObj>(mid->parents, 0));
    }
    // Comparing sets leaves the order of the midpoints open. With three midpoints made, equality
    // still proves that each segment got exactly one.
    EXPECT_EQ(parents, (std::set<GObj*>{ab, bc, ca}));
}

TEST_F(ConstructionProgramTest, ParallelsThroughEachPointOfTwo) {
    GObj* line =
        constructInSketch(constraint::Line, {freePointInSketch(0, 0), freePointInSketch(100, 10)});
    GObj* p = freePointInSketch(20, 50);
    GObj* q = freePointInSketch(70, 90);
    selectGObj(p);
    // The line is selected between the two points, so the program has to pick its operands by what
    // they are and not by their place in the selection.
    selectGObj(line);
    selectGObj(q);
    ASSERT_NE(runConstructionProgram(nullptr, 30), nullptr);
    const std::vector<GObj*> made = selection(sketch);
    ASSERT_EQ(made.size(), 2u);
    std::set<GObj*> through;
    for (GObj* parallel : made) {
        EXPECT_EQ(parallel->constraint, constraint::Parallel);
        // The point first, as the construction expects.
        through.insert(listPointer<GObj>(parallel->parents, 0));
        EXPECT_EQ(listPointer<GObj>(parallel->parents, 1), line);
    }
    EXPECT_EQ(through, (std::set<GObj*>{p, q}));
}

TEST_F(ConstructionProgramTest, AnAngleFromTwoSegmentsTakesTheirThreePointsFirst) {
    GObj* vertex = freePointInSketch(0, 0);
    GObj* a = freePointInSketch(100, 0);
    GObj* b = freePointInSketch(0, 100);
    GObj* va = constructInSketch(constraint::Segment, {vertex, a});
    // The shared point is the first parent of one segment and the second of the other, so the
    // match cannot depend on which end comes first.
    GObj* vb = constructInSketch(constraint::Segment, {b, vertex});
    selectGObj(va);
    selectGObj(vb);
    // With the high bit left in, the offset would lie far beyond the 190 bytes of the table and
    // the run would return null.
    GObj* angle = runConstructionProgram(nullptr, 167 | 0x40000000);  // context bit dropped
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->constraint, constraint::MeasurementAngle);
    int count = 0;
    listCount(angle->parents, &count);
    ASSERT_EQ(count, 3);
    // The vertex must be the middle parent, since that position decides which angle is measured.
    // The outer two are compared as a set, so either order passes.
    EXPECT_EQ(listPointer<GObj>(angle->parents, 1), vertex);
    const std::set<GObj*> ends{listPointer<GObj>(angle->parents, 0),
                               listPointer<GObj>(angle->parents, 2)};
    EXPECT_EQ(ends, (std::set<GObj*>{a, b}));
    EXPECT_EQ(undoCount(), 1);

    // Segments without a shared end build nothing.
    deselectAll();
    selectGObj(va);
    // The new segment ends at b, which belongs to vb but not to va, so the selected pair has no
    // point in common. The undo count stays at 1, the record of the angle above.
    selectGObj(constructInSketch(constraint::Segment, {freePointInSketch(5, 5), b}));
    EXPECT_EQ(runConstructionProgram(nullptr, 167), nullptr);
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(ConstructionProgramTest, VertexStepShowsAHiddenEndAsItsOwnStep) {
    GObj* vertex = freePointInSketch(0, 0);
    GObj* a = freePointInSketch(100, 0);
    GObj* b = freePointInSketch(0, 100);
    GObj* va = constructInSketch(constraint::Segment, {vertex, a});
    GObj* vb = constructInSketch(constraint::Segment, {b, vertex});
    // Hiding the point here must add no undo record of its own, or the count of 2 below would not
    // hold.
    setGObjHidden(a, kHiddenByUser, false);
    selectGObj(va);
    selectGObj(vb);
    GObj* bisector = runConstructionProgram(nullptr, 171);
    ASSERT_NE(bisector, nullptr);
    EXPECT_EQ(a->hidden, kShown);
    EXPECT_EQ(undoCount(), 2);  // the shown end, then the bisector
    // Records come back newest first: the first replay removes the bisector, the second hides the
    // end again. The argument 1 means undo, and 0 is the success result.
    ASSERT_EQ(replayUndoRecord(1), 0);
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(a->hidden, kHiddenByUser);
}

TEST_F(ConstructionProgramTest, ProgramsOutsideTheTableBuildNothing) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    selectGObj(constructInSketch(constraint::Segment, {a, b}));
    // Valid offsets are 0 to 189, so 190 is the first one outside the table.
    EXPECT_EQ(runConstructionProgram(nullptr, 190), nullptr);
    EXPECT_EQ(runConstructionProgram(nullptr, 5000), nullptr);
    // An op whose operands run past the end, and a no-op then the end.
    const std::uint8_t cut[] = {program_op::FrontKind, 1, program_op::EachKind, 2};
    EXPECT_EQ(runProgramBytes(cut, 0, nullptr), nullptr);
    const std::uint8_t idle[] = {200, 201};
    EXPECT_EQ(runProgramBytes(idle, 0, nullptr), nullptr);
    EXPECT_EQ(undoCount(), 0);

    // A coordinate system nobody can give ends the run.
    setConstructionProgramServices({.chooseCoordSys = [](const std::int32_t*, GObj*, GObj*) {
        // The cast gives the lambda the return type GObj*; a bare nullptr would make it
        // std::nullptr_t.
        return static_cast<GObj*>(nullptr);
    }});
    deselectAll();
    selectGObj(a);
    EXPECT_EQ(runConstructionProgram(nullptr, 178), nullptr);
    EXPECT_EQ(undoCount(), 0);
}

// The polar programs the table adds after 175, as abscissa and ordinate are made.
TEST_F(ConstructionProgramTest, PolarDistanceAndDirectionOfEachPoint) {
    GObj* p = freePointInSketch(30, 40);
    GObj* q = freePointInSketch(-20, 10);
    for (const auto& [offset, made] : {std::pair{178, constraint::MeasurementPolarDistance},
                                       std::pair{184, constraint::MeasurementPolarDirection}}) {
        deselectAll();
        selectGObj(p);
        selectGObj(q);
        ASSERT_NE(runConstructionProgram(nullptr, offset), nullptr);
        std::vector<GObj*> results;
        // The whole sketch is searched by constraint, because the run may also add a coordinate
        // system. Measurements from the first pass stay in the sketch but have the other
        // constraint, so each pass still counts 2.
        for (GObj* obj = sketch->firstObject; obj; obj = obj->next) {
            if (obj->constraint == made) {
                results.push_back(obj);
            }
        }
        ASSERT_EQ(results.size(), 2u);
        std::set<GObj*> points;
        for (GObj* measure : results) {
            EXPECT_EQ(measure->constraint, made);
            points.insert(listPointer<GObj>(measure->parents, 0));
            // Parent 0 is the measured point and parent 1 the coordinate system it is measured in.
            EXPECT_EQ(listPointer<GObj>(measure->parents, 1)->kind, kind::CoordSys);
        }
        EXPECT_EQ(points, (std::set<GObj*>{p, q}));
    }
}

}  // namespace
}  // namespace trellion::testing
