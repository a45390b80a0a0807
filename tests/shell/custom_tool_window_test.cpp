// A custom tool in use, applied in the program's window by clicking its two
// givens: the step appears once both are in, and Edit > Undo and Redo take
// the whole application back and bring it again.
#include <QApplication>
#include <QTest>

#include <cmath>
#include <vector>

#include "core/tasks/task_list.h"
#include "interact/toolbox/current_tool.h"
#include "interact/toolbox/tool_palette.h"
#include "interact/tools/tool_list.h"
#include "interact/tools/tool_sketch.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

// Opens a new active document for each test and owns the tool sketch that the test applies in it.
class CustomToolWindowTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.window, nullptr);
        view = placed.view;
        sketch = placed.sketch;
        tool = testing::segmentToolSketch();
        ASSERT_NE(tool, nullptr);
    }
    void TearDown() override {
        // The custom tool is put down before its sketch is freed, so the engine is not left using
        // released memory. TearDown runs even when an ASSERT in SetUp has failed, so tool may
        // still be null.
        selectDefaultTool();
        if (tool != nullptr) freeToolSketch(tool);
        ProgramTest::TearDown();
    }
    // One full user click: the pointer arrives, presses and releases, then the test clock moves on
    // by 40 so that tasks due by then run before the caller looks at the sketch.
    void clickAt(QPoint at) {
        QTest::mouseMove(view->viewport(), at);
        QApplication::processEvents();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        clock.advance(40);
        runDueTasks();
        QApplication::processEvents();
    }
    int objects() const {
        int count = 0;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            ++count;
        }
        return count;
    }
    // Objects with preview set are left out, so a segment shown only as a preview does not count
    // as built.
    int segments() const {
        int count = 0;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            count += obj->constraint == constraint::Segment && obj->preview == 0 ? 1 : 0;
        }
        return count;
    }

    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
    Sketch* tool = nullptr;
};

TEST_F(CustomToolWindowTest, ClickingTheGivensBuildsTheStepAndUndoesAsOne) {
    {
        CurrentSketchScope scope(sketch);
        ASSERT_TRUE(activateCustomTool(tool));
    }
    // Counted after the tool is activated but before the first click, so the points made by the
    // clicks are part of what Undo must remove.
    const int before = objects();
    clickAt(QPoint(120, 120));
    EXPECT_EQ(segments(), 0) << "the step waits for its second given";
    clickAt(QPoint(260, 160));
    EXPECT_EQ(segments(), 1);
    // A single Undo has to take back both clicks and the segment, since they form one application
    // of the tool.
    choose("&Undo");
    EXPECT_EQ(segments(), 0);
    EXPECT_EQ(objects(), before) << "the clicked points go with it";
    choose("&Redo");
    EXPECT_EQ(segments(), 1);
}

}  // namespace
}  // namespace trellion
