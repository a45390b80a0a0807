// A sketch with the fake-metrics port for the caption tests: text is 12 px
// (ascent 9, descent 3, advance 6 per character).
#pragma once

#include <string_view>

#include "mathtext/caption_creation.h"
#include "mathtext/mfs_lines.h"
#include "mathtext/object_names.h"
#include "mathtext/text_object.h"
#include "mfs_markup_fixture.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/fake_metrics_port.h"

namespace trellion::testing {

class CaptionTest : public FakeMetricsTest {
  protected:
    void SetUp() override {
        FakeMetricsTest::SetUp();
        port.metrics = FakeFontMetrics{9, 3, 6};
        sketch = newSketch(nullptr);
        ASSERT_NE(sketch, nullptr);
        sketch->window = Rect16{0, 0, 600, 400};
        setCurrentSketch(sketch);
    }
    void TearDown() override {
        freeSketch(sketch);
        FakeMetricsTest::TearDown();
    }

    // A free caption at (x, y) wrapping at `wrap` whose text is the markup.
    GObj* caption(std::u16string_view markup, std::int16_t x = 100, std::int16_t y = 50,
                  std::int32_t wrap = 0) {
        GObj* made = nullptr;
        EXPECT_EQ(createCaption(wrap == 0 ? 1000 : wrap, x, y, false, &made), 0);
        if (made != nullptr && !markup.empty()) {
            setText(made, markup);
        }
        return made;
    }
    void setText(GObj* obj, std::u16string_view markup) {
        MfsNode* tree = parseOrNull(markup).release();
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(ensureMfsLines(&tree, 0, textWrapWidth(obj)), 0);
        freeMfsTree(textData(obj).tree);
        textData(obj).tree = tree;
        relayoutTextObject(obj);
    }
    TextMargins margins(const GObj* obj) const { return captionMargins(obj); }

    Sketch* sketch = nullptr;
};

}  // namespace trellion::testing
