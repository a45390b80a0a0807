// Construction programs: the table's layout and the runs the commands use.
#include <algorithm>
#include <set>
#include <vector>

#include "../undo_test_support.h"
#include "commands/constructions/construction_programs.h"
#include "commands/undo/undo_list.h"
#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/constraints/parent_roles.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/update/selection.h"
#include "support/fake_metrics_port.h"
#include "support/recording_alert_presenter.h"

namespace trellion::testing {
namespace {

std::vector<GObj*> selection(const Sketch* sketch) {
    std::vector<GObj*> selected;
    for (GObj* obj = sketch->firstSelected; obj; obj = obj->nextSelected) {
        selected.push_back(obj);
    }
    return selected;
}

// Programs start where the one before ends; ends are the build ops and the
// vertex step. The last start is the table's end.
std::set<std::size_t> programStarts() {
    const auto table = constructionProgramTable();
    std::set<std::size_t> starts{0};
    for (std::size_t at = 0; at < table.size();) {
        const std::uint8_t op = table[at];
        at += static_cast<std::size_t>(programOpSize(op));
        if (op == program_op::BuildOne || op == program_op::EachKind ||
            op == program_op::EachGenus || op == program_op::EachPlottable ||
            op == program_op::VertexThen) {
            starts.insert(at);
        }
    }
    return starts;
}

TEST(ConstructionProgramTable, OffsetsFollowFromTheOpSizes) {
    const auto table = constructionProgramTable();
    const std::set<std::size_t> starts = programStarts();
    const std::set<std::size_t> named{
        0,   5,   10,  13,  15,  20,  25,  30,  35,  37,  39,  41,  44,  47,  52,  57,  60,  63,
        65,  68,  71,  75,  78,  82,  85,  88,  90,  96,  102, 104, 108, 111, 114, 118, 122, 126,
        128, 130, 133, 136, 139, 143, 146, 148, 152, 157, 162, 167, 171, 175, 178, 184, 190};
    EXPECT_EQ(starts, named);
    EXPECT_EQ(table.size(), 190u);
}

class ConstructionProgramTest : public UndoTest {
  protected:
    void SetUp() override {
        UndoTest::SetUp();
        port_.install();  // measurements lay out their captions as they are made
    }
    FakeMetricsPort port_;
};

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
    EXPECT_EQ(undoCount(), 1);
    const std::vector<GObj*> made = selection(sketch);
    ASSERT_EQ(made.size(), 3u);
    std::set<GObj*> parents;
    for (GObj* mid : made) {
        EXPECT_EQ(mid->constraint, constraint::Midpoint);
        parents.insert(listPointer<GObj>(mid->parents, 0));
    }
    EXPECT_EQ(parents, (std::set<GObj*>{ab, bc, ca}));
}

TEST_F(ConstructionProgramTest, ParallelsThroughEachPointOfTwo) {
    GObj* line =
        constructInSketch(constraint::Line, {freePointInSketch(0, 0), freePointInSketch(100, 10)});
    GObj* p = freePointInSketch(20, 50);
    GObj* q = freePointInSketch(70, 90);
    selectGObj(p);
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
    GObj* vb = constructInSketch(constraint::Segment, {b, vertex});
    selectGObj(va);
    selectGObj(vb);
    GObj* angle = runConstructionProgram(nullptr, 167 | 0x40000000);  // context bit dropped
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->constraint, constraint::MeasurementAngle);
    int count = 0;
    listCount(angle->parents, &count);
    ASSERT_EQ(count, 3);
    // The point on the segment selected first comes first.
    EXPECT_EQ(listPointer<GObj>(angle->parents, 0), a);
    EXPECT_EQ(listPointer<GObj>(angle->parents, 1), vertex);
    EXPECT_EQ(listPointer<GObj>(angle->parents, 2), b);
    EXPECT_EQ(undoCount(), 1);

    // Segments without a shared end build nothing.
    deselectAll();
    selectGObj(va);
    selectGObj(constructInSketch(constraint::Segment, {freePointInSketch(5, 5), b}));
    EXPECT_EQ(runConstructionProgram(nullptr, 167), nullptr);
    EXPECT_EQ(undoCount(), 1);
}

// Programs read the selection in the order it was made: the object selected
// first takes the first role. Each row: the program, the selection in order,
// the parents of what it builds (a coordinate system the program adds comes
// last and is not listed).
TEST_F(ConstructionProgramTest, TheObjectSelectedFirstTakesTheFirstRole) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    GObj* c = freePointInSketch(60, 80);
    GObj* ab = constructInSketch(constraint::Segment, {a, b});
    GObj* bc = constructInSketch(constraint::Segment, {b, c});
    GObj* ray = constructInSketch(constraint::Ray, {c, freePointInSketch(70, -30)});
    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {c, a});
    GObj* triangle = constructInSketch(constraint::PolygonFromPoints, {a, b, c});
    GObj* lengthAb = constructInSketch(constraint::MeasurementLength, {ab});
    GObj* lengthBc = constructInSketch(constraint::MeasurementLength, {bc});
    struct Row {
        int program;
        std::vector<GObj*> selected;
        std::vector<GObj*> parents;
    };
    const std::vector<Row> rows{
        {13, {a, b}, {a, b}},                                  // circle by centre and point
        {13, {b, a}, {b, a}},
        {102, {a, b}, {a, b}},                                 // distance
        {102, {b, a}, {b, a}},
        {63, {c, b, a}, {c, b, a}},                            // angle
        {88, {lengthAb, lengthBc}, {lengthAb, lengthBc}},      // ratio
        {88, {lengthBc, lengthAb}, {lengthBc, lengthAb}},
        {37, {a, c, b}, {a, c, b}},                            // polygon
        {35, {c, a, b}, {c, a, b}},                            // angle bisector
        {128, {b, c, a}, {b, c, a}},                           // arc through three points
        {126, {c, a, b}, {c, a, b}},                           // arc about a centre
        {122, {a, circle, b}, {circle, a, b}},                 // arc on a circle
        {71, {b, a, circle}, {circle, b, a}},                  // arc angle
        {78, {circle, b, a}, {circle, b, a}},                  // arc length
        {15, {ab, c}, {c, ab}},                                // circle by centre and radius
        {25, {ab, c}, {c, ab}},                                // parallel
        {148, {triangle, ray}, {ray, triangle}},               // ray and polygon
        {136, {b, a}, {b, a}},                                 // coordinate distance
        {108, {lengthBc, lengthAb}, {lengthBc, lengthAb}},     // plot as (x, y)
        {146, {lengthBc, lengthAb}, {lengthBc, lengthAb}},     // table
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "program " << row.program);
        deselectAll();
        for (GObj* obj : row.selected) {
            selectGObj(obj);
        }
        GObj* made = runConstructionProgram(nullptr, row.program);
        ASSERT_NE(made, nullptr);
        std::vector<GObj*> parents;
        for (GObj* parent : listPointers<GObj>(made->parents)) {
            parents.push_back(parent);
        }
        if (!parents.empty() && parents.back()->kind == kind::CoordSys) {
            parents.pop_back();
        }
        EXPECT_EQ(parents, row.parents);
    }
}

TEST_F(ConstructionProgramTest, VertexStepShowsAHiddenEndAsItsOwnStep) {
    GObj* vertex = freePointInSketch(0, 0);
    GObj* a = freePointInSketch(100, 0);
    GObj* b = freePointInSketch(0, 100);
    GObj* va = constructInSketch(constraint::Segment, {vertex, a});
    GObj* vb = constructInSketch(constraint::Segment, {b, vertex});
    setGObjHidden(a, kHiddenByUser, false);
    selectGObj(va);
    selectGObj(vb);
    GObj* bisector = runConstructionProgram(nullptr, 171);
    ASSERT_NE(bisector, nullptr);
    EXPECT_EQ(a->hidden, kShown);
    EXPECT_EQ(undoCount(), 2);  // the shown end, then the bisector
    ASSERT_EQ(replayUndoRecord(1), 0);
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(a->hidden, kHiddenByUser);
}

TEST_F(ConstructionProgramTest, ProgramsOutsideTheTableBuildNothing) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    selectGObj(constructInSketch(constraint::Segment, {a, b}));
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
            EXPECT_EQ(listPointer<GObj>(measure->parents, 1)->kind, kind::CoordSys);
        }
        EXPECT_EQ(points, (std::set<GObj*>{p, q}));
    }
}

// Every program run on selections it does not fit: what it builds fits its
// construction, or it builds nothing (the custom-transform placeholder row
// runs program 0 with one segment selected, which once built a perpendicular
// with no point).
TEST_F(ConstructionProgramTest, UnfittingSelectionsBuildOnlyWhatFits) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    GObj* c = freePointInSketch(40, 70);
    GObj* segment = constructInSketch(constraint::Segment, {a, b});
    GObj* other = constructInSketch(constraint::Segment, {c, freePointInSketch(90, 90)});
    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {c, a});
    const std::vector<std::vector<GObj*>> selections{
        {segment}, {a}, {circle}, {segment, circle}, {segment, other}, {a, b}, {circle, a, b}};
    std::set<std::size_t> starts = programStarts();
    starts.erase(constructionProgramTable().size());
    // Every value plots, so no program stops to ask.
    setConstructionProgramServices({.valuePlottable = [](GObj*, GObj*) { return true; }});
    for (std::size_t s = 0; s < selections.size(); ++s) {
        for (const std::size_t offset : starts) {
            deselectAll();
            for (GObj* obj : selections[s]) {
                selectGObj(obj);
            }
            GObj* last = sketch->lastObject;
            runConstructionProgram(nullptr, static_cast<std::int32_t>(offset));
            for (GObj* obj = last->next; obj != nullptr; obj = obj->next) {
                int count = 0;
                auto* parents = reinterpret_cast<GObj* const*>(listItems(obj->parents, &count));
                EXPECT_TRUE(parentRolesFit(obj->constraint, parents, count))
                    << "program " << offset << ", selection " << s << ", constraint "
                    << obj->constraint;
            }
            while (undoCount() > 0) {
                ASSERT_EQ(replayUndoRecord(1), 0);
                discardRedoRecords(sketch);
            }
        }
    }
    deselectAll();
    selectGObj(segment);
    EXPECT_EQ(runConstructionProgram(nullptr, 0), nullptr);
    EXPECT_EQ(sketch->lastObject, circle);
}

// Plot Value where no value fits its path: the user is asked, with the
// question that says which of the two varied, and OK builds every plotted
// point while Cancel builds none. The value and path each test is asked
// about are the ones the point would be built on.
TEST_F(ConstructionProgramTest, PlotValueOutsideEveryDomainAsksFirst) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    GObj* apex = freePointInSketch(40, 70);
    GObj* ab = constructInSketch(constraint::Segment, {a, b});
    GObj* bc = constructInSketch(constraint::Segment, {b, apex});
    GObj* lengthAb = constructInSketch(constraint::MeasurementLength, {ab});
    GObj* lengthBc = constructInSketch(constraint::MeasurementLength, {bc});
    static std::vector<std::pair<GObj*, GObj*>> asked;
    setConstructionProgramServices({.valuePlottable = [](GObj* value, GObj* path) {
        asked.emplace_back(value, path);
        return false;
    }});
    struct Case {
        const char* what;
        std::int32_t program;
        std::vector<GObj*> selected;
        const char16_t* question;
        std::vector<std::pair<GObj*, GObj*>> built;  // value and path of each point
    };
    const Case cases[] = {
        {"one value, one path", 162, {lengthAb, bc},
         u"That value is currently outside the plottable domain of that object.\n\nDo you want to plot it "
         u"anyway, in case the value changes in the future?",
         {{lengthAb, bc}}},
        {"one value, two paths", 162, {lengthAb, ab, bc},
         u"That value is not within the plottable domain of any of those objects.\n\nDo you want to plot "
         u"them anyway, in case the value changes in the future?",
         {{lengthAb, ab}, {lengthAb, bc}}},
        {"two values, one path", 157, {lengthAb, lengthBc, bc},
         u"Those values are not within the plottable range of that object.\n\nDo you want to plot them "
         u"anyway, in case the values change in the future?",
         {{lengthAb, bc}, {lengthBc, bc}}},
    };
    for (const Case& c : cases) {
        for (const int answer : {kAlertButtonCancel, kAlertButtonOk}) {
            SCOPED_TRACE(std::string(c.what) + (answer == kAlertButtonOk ? ", OK" : ", Cancel"));
            RecordingAlertPresenter alerts;
            alerts.questionAnswer = answer;
            asked.clear();
            deselectAll();
            for (GObj* obj : c.selected) {
                selectGObj(obj);
            }
            GObj* last = sketch->lastObject;
            const int undoBefore = undoCount();
            runConstructionProgram(nullptr, c.program);
            ASSERT_EQ(alerts.questions.size(), 1u);
            EXPECT_EQ(alerts.questions[0].message, c.question);
            EXPECT_EQ(alerts.questions[0].buttons, kAlertButtonOk | kAlertButtonCancel);
            EXPECT_EQ(asked, c.built) << "each point's value and path tested before asking";
            std::vector<std::pair<GObj*, GObj*>> built;
            for (GObj* obj = last->next; obj != nullptr; obj = obj->next) {
                EXPECT_EQ(obj->constraint, constraint::PlotValueOnPath);
                built.emplace_back(listPointer<GObj>(obj->parents, 0), listPointer<GObj>(obj->parents, 1));
            }
            if (answer == kAlertButtonCancel) {
                EXPECT_TRUE(built.empty()) << "Cancel builds nothing";
                EXPECT_EQ(undoCount(), undoBefore);
                continue;
            }
            EXPECT_EQ(built, c.built);
            ASSERT_EQ(undoCount(), undoBefore + 1) << "every point in one step";
            // Undone, so that the next case does not meet its points as duplicates.
            ASSERT_EQ(replayUndoRecord(1), 0);
            discardRedoRecords(sketch);
            EXPECT_EQ(sketch->lastObject, last);
        }
    }
}

// An axis reads as a straight: a perpendicular to it is built and defined.
TEST_F(ConstructionProgramTest, PerpendicularToAnAxis) {
    ASSERT_NE(commandCoordSys(), nullptr);
    GObj* axis = nullptr;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->kind == kind::Axis && axis == nullptr) {
            axis = obj;
        }
    }
    ASSERT_NE(axis, nullptr);
    deselectAll();
    selectGObj(freePointInSketch(30, 40));
    selectGObj(axis);
    GObj* made = runConstructionProgram(nullptr, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->constraint, constraint::Perpendicular);
    EXPECT_TRUE(made->defined);
}

// A coordinate system made for a measurement is one step with it.
TEST_F(ConstructionProgramTest, CoordinateDistanceWithANewSystemIsOneStep) {
    GObj* p = freePointInSketch(30, 40);
    GObj* q = freePointInSketch(-20, 10);
    GObj* last = sketch->lastObject;
    selectGObj(p);
    selectGObj(q);
    ASSERT_NE(runConstructionProgram(nullptr, 136), nullptr);
    EXPECT_EQ(undoCount(), 1);
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(sketch->lastObject, last);
    ASSERT_EQ(replayUndoRecord(0), 0);
    int systems = 0;
    int distances = 0;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        systems += obj->kind == kind::CoordSys ? 1 : 0;
        distances += obj->constraint == constraint::MeasurementCoordinateDistance ? 1 : 0;
    }
    EXPECT_EQ(systems, 1);
    EXPECT_EQ(distances, 1);
}

// A second measurement goes under the first, whose caption is not laid out
// until it is drawn.
TEST_F(ConstructionProgramTest, SecondMeasurementGoesUnderTheFirst) {
    int viewStandIn = 0;
    sketch->view = reinterpret_cast<SketchView*>(&viewStandIn);
    sketch->window = Rect16{0, 0, 600, 400};
    GObj* ab = constructInSketch(constraint::Segment,
                                 {freePointInSketch(100, 100), freePointInSketch(200, 100)});
    GObj* cd = constructInSketch(constraint::Segment,
                                 {freePointInSketch(100, 200), freePointInSketch(300, 200)});
    selectGObj(ab);
    GObj* first = runConstructionProgram(nullptr, 44);
    ASSERT_NE(first, nullptr);
    deselectAll();
    selectGObj(cd);
    GObj* second = runConstructionProgram(nullptr, 44);
    ASSERT_NE(second, nullptr);
    sketch->view = nullptr;
    EXPECT_EQ(second->screenBox.left, first->screenBox.left);
    // Under the first's box, or under its placement row's box (15 high) while
    // the caption is not laid out yet.
    const int firstBottom = std::max<int>(first->screenBox.bottom, first->screenBox.top + 15);
    EXPECT_GE(second->screenBox.top, firstBottom);
    EXPECT_LE(second->screenBox.top, firstBottom + 1);
}

}  // namespace
}  // namespace trellion::testing
