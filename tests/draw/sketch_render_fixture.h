// A sketch drawn through the view's render pass: the fixed font list (DejaVu
// Sans behind every face), the model's sketch services and a current sketch
// with the given window, freed again at the end.
#pragma once

#include "draw/text/font_list.h"
#include "draw/model_sketch_services.h"
#include "draw_test_support.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/fixed_font_source.h"

namespace trellion::testing {

class SketchRenderTest : public DrawTest {
  protected:
    explicit SketchRenderTest(Rect16 window) : window_(window) {}
    void SetUp() override {
        DrawTest::SetUp();
        source.faces = {{u"Tahoma"}, {u"Symbol"}};
        startFontList(&source);
        installModelSketchServices();
        sketch = newSketch(nullptr);
        ASSERT_NE(sketch, nullptr);
        setCurrentSketch(sketch);
        sketch->window = window_;
    }
    void TearDown() override {
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        DrawTest::TearDown();
    }
    // Font 1 at 12 points.
    static MfsTextStyle style() {
        MfsTextStyle s{};
        s.font = 1;
        s.size = 12;
        return s;
    }
    FixedFontSource source;
    Sketch* sketch = nullptr;

  private:
    Rect16 window_;
};

}  // namespace trellion::testing
