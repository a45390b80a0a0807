// A sketch with the fake-metrics port for the caption tests: text is 12 px
// (ascent 9, descent 3, advance 6 per character).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "mathtext/captions/caption_creation.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/tree/mfs_lines.h"
#include "mfs_markup_fixture.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/fake_metrics_port.h"
#include "support/replaying_undo.h"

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

// The same with an undo list that keeps every step.
class CaptionUndoTest : public CaptionTest {
  protected:
    void SetUp() override {
        CaptionTest::SetUp();
        recorder = std::make_unique<ReplayingUndo>();
    }
    void TearDown() override {
        recorder->releaseAll();
        recorder.reset();
        CaptionTest::TearDown();
    }
    std::string text(const GObj* obj) { return narrow(writeMarkup(textData(obj).tree)); }
    std::unique_ptr<ReplayingUndo> recorder;
};

}  // namespace trellion::testing
