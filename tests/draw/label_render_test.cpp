// A sketch with shown labels, rendered by the view's render pass through the
// Qt port and compared with the reference image kept in tests/draw/reference
// (TRELLION_UPDATE_REFERENCE=1 writes a new one after a deliberate change):
// sequence and derived labels, subscripts, italic and upright runs, a point
// on a horizontal line and a label dragged to the edge of its band.
#include <gtest/gtest.h>

#include <initializer_list>

#include "draw/text/font_list.h"
#include "draw/model_sketch_services.h"
#include "draw/render/view_render.h"
#include "draw_test_support.h"
#include "mathtext/labels/label_placement.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/geometric_kinds.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"
#include "model/update/propagation.h"
#include "reference_image.h"
#include "support/fixed_font_source.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

using testing::DrawTest;
using testing::FakeView;
using testing::FixedFontSource;

// Sets up a real engine sketch whose fonts come from a fixed source with two faces. The source is
// a member because the font list is started with its address.
class LabelRenderTest : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        source.faces = {{u"Tahoma"}, {u"Symbol"}};
        startFontList(&source);
        sketch = newSketch(nullptr);
        ASSERT_NE(sketch, nullptr);
        setCurrentSketch(sketch);
        sketch->window = Rect16{0, 0, 320, 240};
        // Set before any object is made, so that the labels shown later are created under this
        // text style.
        sketch->prefs.textTypeStyles[0] = MfsTextStyle{1, 16, 1, 1, 1, 1, 1, 1, 1, 1, 0};
        setBoxMargin(kMargin);
    }
    // Resets the margin and the current sketch, which live outside the fixture, before freeing the
    // sketch, so no later test meets a pointer to it.
    void TearDown() override {
        setBoxMargin(0);
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        DrawTest::TearDown();
    }

    GObj* construct(ConstraintId constraint, std::initializer_list<GObj*> parents) {
        return testing::constructInSketch(constraint, parents);
    }
    GObj* freePoint(double x, double y) { return testing::freePointInSketch(x, y); }

    static constexpr int kMargin = 8;
    FixedFontSource source;
    Sketch* sketch = nullptr;
};

// Coordinates are fixed, as any shift would change the picture. The mirror is the vertical x =
// 180, so b at (150, 60) has its image at (210, 60); the mirror itself stays unlabelled.
TEST_F(LabelRenderTest, MatchesTheReferenceImage) {
    GObj* a = freePoint(40, 40);
    GObj* b = freePoint(150, 60);
    GObj* c = freePoint(70, 170);
    construct(constraint::Segment, {a, b});
    construct(constraint::Segment, {b, c});
    construct(constraint::Segment, {c, a});
    GObj* e = freePoint(200, 200);
    GObj* f = freePoint(290, 200);
    construct(constraint::Line, {e, f});
    GObj* mirror = construct(constraint::Line, {freePoint(180, 20), freePoint(180, 120)});
    GObj* image = construct(constraint::Reflect, {b, mirror});
    GObj* centre = freePoint(250, 80);
    GObj* circle = construct(constraint::CircleFromTwoPoints, {centre, freePoint(290, 80)});
    GObj* dragged = construct(constraint::Segment, {freePoint(20, 220), freePoint(120, 220)});
    for (GObj* obj : {a, b, c, e, f, image, circle, dragged}) {
        ASSERT_NE(obj, nullptr);
        showObjectLabel(obj, true, nullptr, true);
    }
    // These replace the labels given in the loop above, so they must come after it.
    setUserLabel(f, u"P[12]", true);
    setUserLabel(circle, u"2r+{pi}", true);
    setUserLabel(c, u"C[1]'", true);
    // The drag starts at the label's own point and ends at y = 300, 80 below the segment and
    // outside the 240 high window, far enough to bring the label to its limit.
    beginLabelDrag(dragged, labelPoint(dragged));
    endLabelDrag(Point16{100, 300});

    // The view has the size of the sketch window, so the pass covers the whole buffer.
    // renderSketch does not use the document, hence null.
    FakeView view(320, 240, nullptr);
    view.renderSketch(sketch->window);

    // The buffer holds premultiplied colours; the comparison is given plain ARGB.
    testing::expectMatchesReference(view.buffer.convertToFormat(QImage::Format_ARGB32),
                                    "label_render");
}

}  // namespace
}  // namespace trellion
