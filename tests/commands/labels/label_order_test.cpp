// Names given only when something first needs them follow the order in
// which the objects were made: three points made left to right are A, B and
// C on every road that names them at once, whatever order that road meets
// them in (a selection is held newest first, a triangle or a measurement
// lists its points in the order they were clicked).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../commands_fixture.h"
#include "commands/rows/command_execution.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/object_text/object_descriptions.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/objects/object_label.h"
#include "model/objects/queries/gobj_description.h"

namespace trellion::testing {
namespace {

constexpr int kInteriorRow = 9;
constexpr int kDistanceRow = 35;
constexpr int kAngleRow = 38;
constexpr int kSelectAllRow = 48;
constexpr int kShowLabelsRow = 73;

std::string narrowLabel(const GObj* obj) {
    const std::u16string_view text = labelText(obj->label);
    return std::string(text.begin(), text.end());
}

class LabelOrderTest : public CommandsTest {
  protected:
    void SetUp() override {
        CommandsTest::SetUp();
        ASSERT_EQ(reserveCommandEntries(5), 1);
        for (int row : {kInteriorRow, kDistanceRow, kAngleRow, kSelectAllRow, kShowLabelsRow}) {
            ASSERT_GE(newCommandEntry({.kind = 0, .menu = 5, .position = static_cast<std::uint16_t>(row)}, row), 0);
        }
    }
    // A new front sketch with three points made left to right, which
    // nothing has named yet.
    void freshSketch() {
        setCurrentSketch(nullptr);
        dropFrontSketch();
        freeSketch(sketch);
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        activateFrontSketch();
        points.clear();
        for (int i = 0; i < 3; ++i) points.push_back(freePointInSketch(100 + 100 * i, 200 - 40 * (i % 2)));
    }
  public:
    // Runs the row on exactly these objects, selected in this order; the
    // object it made, or null.
    GObj* run(int row, std::initializer_list<GObj*> selection) {
        selectOnly(selection);
        GObj* last = sketch->lastObject;
        EXPECT_TRUE(runCommandRow(row)) << row;
        return sketch->lastObject != last ? sketch->lastObject : nullptr;
    }
    // The points' names, in the order they were made; a point not named
    // by a letter of its sequence reads "-".
  protected:
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const GObj* p : points) out.push_back(p->label.originLevel >= label_origin::Sequence ? narrowLabel(p) : "-");
        return out;
    }

    std::vector<GObj*> points;
};

TEST_F(LabelOrderTest, PointsNamedTogetherTakeTheirLettersInTheOrderTheyWereMade) {
    using Names = std::vector<std::string>;
    struct Road {
        const char* name;
        std::function<void(LabelOrderTest&, const std::vector<GObj*>&)> act;
        Names expected;
    };
    const Road roads[] = {
        {"Show Labels, selected left to right",
         [](LabelOrderTest& t, const std::vector<GObj*>& p) { t.run(kShowLabelsRow, {p[0], p[1], p[2]}); },
         {"A", "B", "C"}},
        {"Show Labels, selected right to left",
         [](LabelOrderTest& t, const std::vector<GObj*>& p) { t.run(kShowLabelsRow, {p[2], p[1], p[0]}); },
         {"A", "B", "C"}},
        // The point just made is selected; Select All adds the others after it.
        {"Show Labels after Select All",
         [](LabelOrderTest& t, const std::vector<GObj*>& p) {
             t.run(kSelectAllRow, {p[2]});
             EXPECT_TRUE(runCommandRow(kShowLabelsRow));
         },
         {"A", "B", "C"}},
        {"Show Labels on a triangle's interior, its vertices clicked right first",
         [](LabelOrderTest& t, const std::vector<GObj*>& p) {
             GObj* interior = t.run(kInteriorRow, {p[2], p[0], p[1]});
             ASSERT_NE(interior, nullptr);
             t.run(kShowLabelsRow, {interior});
         },
         {"A", "B", "C"}},
        {"a triangle's own name",
         [](LabelOrderTest& t, const std::vector<GObj*>& p) {
             GObj* interior = t.run(kInteriorRow, {p[2], p[0], p[1]});
             ASSERT_NE(interior, nullptr);
             EXPECT_EQ(std::u16string(getObjectLabel(interior, label_origin::Derived)), u"CAB");
         },
         {"A", "B", "C"}},
        {"a triangle's description, as a balloon and the Object page give it",
         [](LabelOrderTest& t, const std::vector<GObj*>& p) {
             GObj* interior = t.run(kInteriorRow, {p[1], p[2], p[0]});
             ASSERT_NE(interior, nullptr);
             freeMfsTree(buildDescriptionMfs(interior, nullptr, false, false));
         },
         {"A", "B", "C"}},
        {"the caption of an angle measured at the first point",
         [](LabelOrderTest& t, const std::vector<GObj*>& p) {
             EXPECT_NE(t.run(kAngleRow, {p[2], p[0], p[1]}), nullptr);
         },
         {"A", "B", "C"}},
        {"the caption of a distance from the last point to the first",
         [](LabelOrderTest& t, const std::vector<GObj*>& p) {
             EXPECT_NE(t.run(kDistanceRow, {p[2], p[0]}), nullptr);
         },
         {"A", "-", "B"}},
        // "^A is the midpoint of ^B." reads the midpoint, made last, first.
        {"a plain description, as the Object page and the status bar give it",
         [](LabelOrderTest&, const std::vector<GObj*>& p) {
             GObj* side = constructInSketch(constraint::Segment, {p[2], p[0]});
             GObj* middle = constructInSketch(constraint::Midpoint, {side});
             ASSERT_NE(middle, nullptr);
             gobjDescription(middle);
             EXPECT_EQ(std::u16string(labelText(middle->label)), u"C");
         },
         {"A", "-", "B"}},
        {"the name of a list of the points",
         [](LabelOrderTest&, const std::vector<GObj*>& p) {
             nameTogether({p[2], p[1], p[0]});
         },
         {"A", "B", "C"}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        freshSketch();
        road.act(*this, points);
        EXPECT_EQ(names(), road.expected);
    }
}

}  // namespace
}  // namespace trellion::testing
