// What Undo and Redo of a motion leave in the program's window: the view
// shows, pixel for pixel, what a fresh open of the same state shows. Undo
// and Redo put back the moved objects and the objects that depend on them;
// a dependent's old place must be drawn again too, or it stays on screen.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_press.h"
#include "compute/iteration/iteration.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "core/tasks/task_list.h"
#include "dialogs/framework/vqd_prop_sheet.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "model/constraints/constraint.h"
#include "model/creation/new_gobj.h"
#include "model/drag/tracked_drag.h"
#include "model/geometry/display_units.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/transform_extra.h"
#include "model/transform/transform_rows.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell_test_support.h"
#include "stepped_progress.h"
#include "support/family_of_loci.h"
#include "support/image_compare.h"
#include "support/sketch_construction.h"
#include "window_system_input.h"

namespace trellion {
namespace {

class UndoRedrawWindowTest : public testing::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        placed = newActiveDocument();
        ASSERT_NE(placed.view, nullptr);
        placed.window->setGeometry(kArea);
        QApplication::processEvents();
    }
    // Room for the figures and for where they were.
    static constexpr QRect kArea{0, 0, 800, 660};

    QPoint viewPoint(DPoint p) const {
        return QPoint(static_cast<int>(std::lround(p.x)) - placed.sketch->window.left,
                      static_cast<int>(std::lround(p.y)) - placed.sketch->window.top);
    }

    // The program's loop run until the work that ran has ended and the
    // views have drawn what it changed.
    static void settle() {
        testing::spinEventLoopUntil(
            [] { return testing::shownProgressWindow() == nullptr && !samplingWorkStopped(); });
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    static QImage shotOf(CVQDView* view) {
        settle();
        return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // What the view shows now, and what a fresh open of the same state shows
    // in a window of the same size: the document saved to a file of its own
    // (left as modified as it was), opened and shot, its window closed.
    struct Shots {
        QImage shown;
        QImage fresh;
    };
    Shots shownAndFresh(const QString& name) {
        Shots shots{shotOf(placed.view), {}};
        CVQDAppDoc* document = placed.window->document();
        const QString path = dir.filePath(name);
        const bool modified = document->isModified();
        EXPECT_FALSE(isErrorCode(
            saveDocumentToPath(document->record(), path.toStdU16String(), kSaveDocument)));
        document->setModified(modified);
        CVQDAppDoc* opened = app->openDocumentFile(path);
        EXPECT_NE(opened, nullptr);
        if (opened == nullptr)
            return shots;
        QApplication::processEvents();
        CChildFrame* window = placedWindow();
        EXPECT_TRUE(window != nullptr && window->document() == opened);
        if (window != nullptr) {
            window->setGeometry(kArea);
            QApplication::processEvents();
            shots.fresh = shotOf(window->view());
        }
        EXPECT_TRUE(app->documents()->closeDocument(opened));
        QApplication::processEvents();
        placed.view->activateWindow();
        testing::spinEventLoopUntil([&] { return frontSketch() == placed.sketch; });
        EXPECT_EQ(frontSketch(), placed.sketch) << "the first document came back to the front";
        return shots;
    }

    // After Undo, and again after Redo, the view is the fresh open's.
    void expectUndoAndRedoDrawnAsOpened() {
        for (const char* step : {"&Undo", "&Redo"}) {
            SCOPED_TRACE(step);
            choose(QString::fromUtf8(step));
            const Shots shots = shownAndFresh(QString::fromUtf8(step + 1) + QStringLiteral(".vqd"));
            ASSERT_FALSE(shots.shown.isNull());
            ASSERT_EQ(shots.shown.size(), shots.fresh.size());
            EXPECT_EQ(testing::differingPixels(shots.shown, shots.fresh, 0), 0);
        }
    }

    PlacedDocument placed;
};

ListRef listOf(std::initializer_list<GObj*> objects) {
    ListRef list = 0;
    for (GObj* obj : objects)
        listAppendPointer(&list, obj);
    return list;
}

// A family of loci inside a ring round its middle, everything selected and
// dragged by its free point 60 pixels right and 45 down, the step computing
// long enough for the busy window; the ring is what reaches farthest, so
// only its own box covers where it stood, before Undo and before Redo.
TEST_F(UndoRedrawWindowTest, UndoAndRedoOfADragOfAFamilyOfLociDrawWhatAFreshOpenDraws) {
    GObj* dragged = nullptr;
    {
        CurrentSketchScope scope(placed.sketch);
        const testing::FamilyOfLoci family = testing::buildFamilyOfLoci(2000, 100);
        ASSERT_NE(family.outer, nullptr);
        GObj* middle = listPointer<GObj>(family.outerCircle->parents, 0);
        ASSERT_NE(testing::constructInSketch(constraint::CircleFromTwoPoints,
                                             {middle, testing::freePointInSketch(300, 50)}),
                  nullptr);
        const GObj* segment = listPointer<GObj>(family.traced->parents, 0);
        dragged = listPointer<GObj>(segment->parents, 1);
    }
    ASSERT_TRUE(dragged != nullptr && pointData(dragged).location == (DPoint{100, 80}));
    choose(QStringLiteral("Select &All"));
    settle();

    QWidget* viewport = placed.view->viewport();
    const QPoint from = viewPoint(pointData(dragged).location);
    const QPoint to = from + QPoint(60, 45);
    testing::WindowSystemInput input(frame);
    testing::SteppedProgress work{.clock = &clock, .stepMs = 100};
    bool shown = false;
    bool released = false;
    work.eachStep = [&](int) {
        if (released || testing::shownProgressWindow() == nullptr)
            return;
        shown = true;
        input.move(viewport, to);
        input.release(viewport, to);
        released = true;
    };
    {
        const testing::SteppedProgressScope scope(&work);
        input.press(viewport, from);
        input.move(viewport, from + QPoint(30, 22));
        clock.advance(40);
        testing::spinEventLoopUntil([&] { return released && !isTrackedDragActive(); });
        settle();
    }
    ASSERT_TRUE(shown) << "the drag's step was long enough for the busy window";
    ASSERT_FALSE(isTrackedDragActive());
    ASSERT_NE(pointData(dragged).location, (DPoint{100, 80}));
    // A click on empty paper takes the selection away, which Undo would
    // otherwise take away itself, drawing every dragged object's place again.
    input.click(viewport, QPoint(740, 30));
    settle();
    ASSERT_FALSE(isSelectedGObj(*dragged));

    expectUndoAndRedoDrawnAsOpened();
}

// A spiral: B turned 40 degrees and shrunk to 0.8 about O gives B′, and an
// iteration maps B to B′ again and again. A Move button takes B to C; once
// B is there, Undo brings B and the spiral back, B′ with them. C stands
// where B′ of C reaches below everything else the motion and its Undo draw.
TEST_F(UndoRedrawWindowTest, UndoAndRedoOfAMoveButtonDrawWhatAFreshOpenDraws) {
    // A new button opens its Properties sheet: its first choices are taken.
    auto* sheets = new QTimer(frame);
    QObject::connect(sheets, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* sheet = dynamic_cast<CVQDPropSheet*>(widget);
                sheet != nullptr && sheet->isVisible())
                sheet->accept();
    });
    sheets->start(20);

    GObj* b = nullptr;
    GObj* c = nullptr;
    {
        CurrentSketchScope scope(placed.sketch);
        GObj* o = testing::freePointInSketch(300, 180);
        b = testing::freePointInSketch(380, 180);
        c = testing::freePointInSketch(473, 280);
        const TransformRow* rotation =
            transformRow(constraintRecord(constraint::Rotate)->transformationLayout);
        ASSERT_NE(rotation, nullptr);
        const int at = transformExtraLayout(*rotation).angle;
        ListRef angle = 0;
        ASSERT_NE(newListWithCount(kFixedAngleSlots, &angle, kFixedAngleSlots), 0);
        setTransformExtraValue(angle, at, std::sin(40 * M_PI / 180));
        setTransformExtraValue(angle, at + 1, std::cos(40 * M_PI / 180));
        setTransformExtraValue(angle, at + 2, 40);
        setTransformExtraValue(angle, at + 3, displayUnits().angleUnit);
        std::int16_t status = 0;
        GObj* turned = newGObjOfConstraint(kShown, listOf({b, o}), constraint::Rotate, nullptr,
                                           angle, true, false, &status);
        ASSERT_NE(turned, nullptr);
        recomputeGObj(turned, nullptr, true);
        turned->hidden = kHiddenByUser;
        ListRef factor = 0;
        ASSERT_NE(newListWithCount(kFixedFactorSlots, &factor, kFixedFactorSlots), 0);
        setTransformExtraValue(factor, 0, 0.8);
        GObj* image = newGObjOfConstraint(kShown, listOf({turned, o}), constraint::DilateFixFactor,
                                          nullptr, factor, true, false, &status);
        ASSERT_NE(image, nullptr);
        recomputeGObj(image, nullptr, true);
        GObj* pairs[] = {b, image};
        IterationOptions options;
        options.recordUndo = false;
        GObj* map = makeIteration(1, 1, pairs, nullptr, 6, options);
        ASSERT_NE(map, nullptr);
        recomputeDependents(map);
        deselectAll();
        selectGObj(b);
        selectGObj(c);
    }
    choose(QStringLiteral("&Movement…"));
    GObj* button = placed.sketch->lastObject;
    ASSERT_TRUE(button != nullptr && button->kind == kind::Button);
    {
        CurrentSketchScope scope(placed.sketch);
        deselectAll();
    }
    settle();

    const ButtonKindData& data = buttonData(button);
    const QPoint face(data.x + data.frameRight / 2 - placed.sketch->window.left,
                      data.y + data.frameBottom / 2 - placed.sketch->window.top);
    QTest::mouseMove(placed.view->viewport(), face);
    QTest::mouseClick(placed.view->viewport(), Qt::LeftButton, Qt::NoModifier, face);
    QApplication::processEvents();
    for (int i = 0; i < 300 && buttonActionRunning(button); ++i) {
        clock.advance(33);
        runDueTasks();
        QApplication::processEvents();
    }
    ASSERT_FALSE(buttonActionRunning(button));
    ASSERT_EQ(pointData(b).location, pointData(c).location) << "B arrived at C";

    expectUndoAndRedoDrawnAsOpened();
}

}  // namespace
}  // namespace trellion
