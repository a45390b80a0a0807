// A traced segment moved in the program's window leaves its trace in the
// view's trace layer. With the "fade traces" preference on, the heartbeat
// fades the layer tick by tick until the trace is gone for good; with it off
// the trace stays as drawn.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <vector>

#include "core/tasks/task_list.h"
#include "draw/render/pixel_buffer.h"
#include "draw/render/view_render.h"
#include "model/constraints/constraint.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "shell/frames/child_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

class TraceFadeWindowTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.window, nullptr);
        view = placed.view;
        sketch = placed.sketch;
    }
    QPoint viewPoint(double x, double y) const {
        return QPoint(static_cast<int>(std::lround(x)) - sketch->window.left,
                      static_cast<int>(std::lround(y)) - sketch->window.top);
    }
    void moveHeld(QPoint to) {
        QWidget* target = view->viewport();
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(target->mapToGlobal(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QApplication::processEvents();
    }
    void beat() {
        clock.advance(33);
        runDueTasks();
        QApplication::processEvents();
    }
    // A traced segment whose end is dragged right by 150 units with the
    // mouse, the other end staying 150 units below where it started.
    void dragTracedSegment(int traceFade) {
        GObj* point = nullptr;
        {
            CurrentSketchScope scope(sketch);
            sketchPrefs()->traceFade = traceFade;
            point = testing::freePointInSketch(sketch->window.left + 100, sketch->window.top + 150);
            GObj* segment = testing::constructInSketch(
                constraint::Segment, {point, testing::freePointInSketch(sketch->window.left + 100, sketch->window.top + 300)});
            ASSERT_NE(segment, nullptr);
            segment->traced = 1;
        }
        const QPoint from = viewPoint(pointData(point).location.x, pointData(point).location.y);
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        for (int dx = 10; dx <= 150; dx += 10) {
            moveHeld(from + QPoint(dx, 0));
            beat();
        }
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(150, 0));
        QApplication::processEvents();
        // The middle of the segment where the drag passed 80 units along.
        tracedAt = {static_cast<std::int16_t>(sketch->window.left + 140), static_cast<std::int16_t>(sketch->window.top + 225)};
    }
    // The strongest alpha the trace layers hold around the traced point.
    int traceAlpha() const {
        int alpha = 0;
        for (int i = 0; i < 2; ++i) {
            const VQDPixelBuffer* layer = view->port()->layers[static_cast<std::size_t>(i)].bitmap;
            if (layer == nullptr || !layer->bitmap) continue;
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    const QPoint at((tracedAt.x + dx - layer->originX) * layer->scale + layer->scale / 2,
                                   (tracedAt.y + dy - layer->originY) * layer->scale + layer->scale / 2);
                    if (layer->bitmap->image().rect().contains(at))
                        alpha = std::max(alpha, qAlpha(layer->bitmap->image().pixel(at)));
                }
            }
        }
        return alpha;
    }

    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
    Point16 tracedAt{};
};

TEST_F(TraceFadeWindowTest, WithFadingOffTheTraceStays) {
    dragTracedSegment(0);
    const int drawn = traceAlpha();
    ASSERT_GT(drawn, 0) << "the drag drew a trace";
    const int countdown = view->port()->traceFadeCountdown;
    for (int i = 0; i < 20; ++i) beat();
    EXPECT_EQ(traceAlpha(), drawn);
    EXPECT_EQ(view->port()->traceFadeCountdown, countdown);
    EXPECT_FALSE(rectIsEmpty(sketch->traceBounds));
}

// At the fastest setting the traces fade every second tick: each fading step
// lowers the alpha and the view's countdown, and once the countdown runs out
// the layers are cleared and the sketch holds no traces any more.
TEST_F(TraceFadeWindowTest, WithFadingOnTheTraceFadesTickByTickAndGoes) {
    dragTracedSegment(kFastestTraceFade);
    ASSERT_GT(traceAlpha(), 0) << "the drag drew a trace";
    ASSERT_EQ(view->port()->traceFadeCountdown, kTraceFadeStart);
    std::vector<int> alphas{traceAlpha()};
    std::vector<int> countdowns{view->port()->traceFadeCountdown};
    for (int i = 0; i < 2 * kTraceFadeStart + 10; ++i) {
        beat();
        alphas.push_back(traceAlpha());
        countdowns.push_back(view->port()->traceFadeCountdown);
    }
    int fadingSteps = 0;
    for (std::size_t i = 1; i < alphas.size(); ++i) {
        EXPECT_LE(alphas[i], alphas[i - 1]) << "tick " << i;
        EXPECT_LE(countdowns[i], countdowns[i - 1]) << "tick " << i;
        if (countdowns[i] < countdowns[i - 1] && alphas[i - 1] > 0) {
            ++fadingSteps;
            EXPECT_LT(alphas[i], alphas[i - 1]) << "a fading step lowers the alpha, tick " << i;
        }
    }
    EXPECT_GE(fadingSteps, kTraceFadeStart / 2);
    EXPECT_EQ(alphas.back(), 0);
    EXPECT_EQ(countdowns.back(), 0);
    EXPECT_TRUE(rectIsEmpty(sketch->traceBounds)) << "the faded traces are gone for good";
}

}  // namespace
}  // namespace trellion
