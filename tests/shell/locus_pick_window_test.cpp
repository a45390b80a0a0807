// A locus of segments in the program's window: once drawn, its drawn copies
// are what a press meets, even when its samples have changed since.
// Clicking on one of them selects the locus; clicking beside them selects
// nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cmath>
#include <cstring>

#include "compute/sampling/sampler_data.h"
#include "draw/regions/pick_region_recording.h"
#include "model/constraints/constraint.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/shapes/shape_samples.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/child_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/view/view_mapping.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

using LocusPickWindowTest = testing::ProgramTest;

// Checks that picking in the real window goes by the recorded drawing of a locus and not by its
// live samples. The test builds a segment with one end travelling on a circle, lets the window
// paint so the drawn copies are recorded, takes a point on one copy, wipes the live samples and
// clicks there. Results are read from the sketch's selection chain, which this helper walks; an
// empty chain gives false.
bool isSelected(const Sketch* sketch, const GObj* obj) {
    for (const GObj* o = sketch->firstSelected; o != nullptr; o = o->nextSelected) {
        if (o == obj) {
            return true;
        }
    }
    return false;
}

TEST_F(LocusPickWindowTest, ClickingADrawnSegmentOfALocusSelectsItAndClickingBesideDoesNot) {
    app->newDocument();
    CChildFrame* window = activeWindow();
    ASSERT_NE(window, nullptr);
    window->showNormal();
    window->setGeometry(0, 0, 600, 420);
    QApplication::processEvents();
    Sketch* sketch = window->document()->sketch();
    GObj* segment = nullptr;
    GObj* locus = nullptr;
    {
        CurrentSketchScope scope(sketch);
        GObj* circle = testing::constructInSketch(constraint::CircleFromTwoPoints,
                                                  {testing::freePointInSketch(260, 200),
                                                   testing::freePointInSketch(310, 200)});
        GObj* driver = testing::constructInSketch(constraint::PointOnPath, {circle});
        segment = testing::constructInSketch(constraint::Segment,
                                             {driver, testing::freePointInSketch(100, 100)});
        locus = testing::constructInSketch(constraint::GeomLocus,
                                           {segment, circle, driver, segment});
        // Starts with nothing selected, so a selection found later comes from the click.
        deselectAll();
    }
    ASSERT_NE(locus, nullptr);
    // Guards the later read of the recorded bytes as StraightSample.
    ASSERT_EQ(samplerData(locus).shapeClass, 1);
    window->view()->invalidateAll();
    // invalidateAll() only asks for a repaint; the recording appears once the event loop has
    // painted.
    testing::spinEventLoopUntil([&] { return recordedPickRegion(locus) != nullptr; });
    const SampleSpan* drawn = recordedPickRegion(locus);
    ASSERT_NE(drawn, nullptr);

    // The middle of the copy drawn half-way round, which lies well away
    // from the traced segment itself.
    StraightSample copy;
    std::memcpy(&copy, drawn->at(drawn->count / 2), sizeof copy);
    ASSERT_EQ(copy.defined, 1);
    const Point16 on{static_cast<std::int16_t>((copy.screen[0].x + copy.screen[1].x) / 2),
                     static_cast<std::int16_t>((copy.screen[0].y + copy.screen[1].y) / 2)};
    const StraightLine& own = straightData(segment).line;
    // Distance from the point to the line through the segment: the cross product divided by the
    // length. For a line from (0, 0) to (100, 0) and the point (50, 20) it is 2000 / 100 = 20.
    const double away = std::abs((own.p2.x - own.p1.x) * (on.y - own.p1.y) -
                                 (own.p2.y - own.p1.y) * (on.x - own.p1.x)) /
                        std::hypot(own.p2.x - own.p1.x, own.p2.y - own.p1.y);
    ASSERT_GT(away, 10) << "the chosen copy lies on the traced segment";
    QWidget* viewport = window->view()->viewport();
    const auto click = [&](Point16 at) {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier,
                          sketchPointToViewPoint(window->view()->mapping(), at));
        QApplication::processEvents();
    };
    // The press meets the drawn copy even when the samples have changed since.
    SamplerData& samples = samplerData(locus);
    // Clears the whole live buffer, count times stride bytes, multiplied as size_t so the product
    // cannot overflow a 32-bit int. The recorded copies are not written here.
    std::memset(samples.samples, 0,
                std::size_t(samples.settings.sampleCount) * std::size_t(samples.sampleStride));
    click(on);
    EXPECT_TRUE(isSelected(sketch, locus));
    EXPECT_FALSE(isSelected(sketch, segment));

    {
        CurrentSketchScope scope(sketch);
        // Empties the selection again, so the checks below depend on the second click alone.
        deselectAll();
    }
    // Far from every copy: the segment's ends stay within x 100 to 310 and y 100 to 250.
    click(Point16{500, 380});
    EXPECT_FALSE(isSelected(sketch, locus));
    EXPECT_EQ(sketch->firstSelected, nullptr);
}

}  // namespace
}  // namespace trellion
