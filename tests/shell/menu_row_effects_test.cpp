// Menu items through the program's window that once showed no effect: each
// is chosen on the selection a user would make, and what it does is checked.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>

#include "commands/undo_list.h"
#include "model/constraints/constraint.h"
#include "model/marks/mark_slots.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "shell/vqd_app.h"
#include "shell/vqd_app_doc.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

class MenuRowEffectsTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.window, nullptr);
        window = placed.window;
        sketch = placed.sketch;
    }
    GObj* point(int x, int y) const {
        CurrentSketchScope scope(sketch);
        return testing::freePointInSketch(sketch->window.left + x, sketch->window.top + y);
    }
    void select(std::initializer_list<GObj*> objects) const {
        CurrentSketchScope scope(sketch);
        deselectAll();
        for (GObj* o : objects) selectGObj(o);
    }
    // Chooses the enabled menu bar item whose text starts with `prefix`.
    void choose(const QString& prefix) const {
        QAction* item = testing::menuItemStartingWith(frame, prefix);
        ASSERT_NE(item, nullptr) << prefix.toStdString();
        ASSERT_TRUE(item->isEnabled()) << prefix.toStdString();
        item->trigger();
        QApplication::processEvents();
    }

    CChildFrame* window = nullptr;
    Sketch* sketch = nullptr;
};

// A point selected with a distance measurement is passed over: the
// measurement is marked as the distance.
TEST_F(MenuRowEffectsTest, MarkDistancePassesOverAPointSelectedWithTheMeasurement) {
    GObj* a = point(100, 100);
    GObj* b = point(200, 140);
    GObj* length = nullptr;
    {
        CurrentSketchScope scope(sketch);
        length = testing::constructInSketch(constraint::MeasurementDistance, {a, b});
    }
    ASSERT_NE(length, nullptr);
    select({a, length});
    choose(QStringLiteral("Mark Di&stance"));
    EXPECT_EQ(sketch->markSlots[kMarkSecondDistance].object, length);
    EXPECT_EQ(sketch->markSlots[kMarkSecondDistance].state, 3);
}

}  // namespace
}  // namespace trellion
