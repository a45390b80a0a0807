// Text shape records through the text pick-region class: a copy of a
// caption's text with its box, hit and tested against rectangles, drawn on
// a canvas, and freed with the array that holds it.
#include <gtest/gtest.h>

#include "draw/text/font_list.h"
#include "draw/regions/text_shape_records.h"
#include "../draw_test_support.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/shape_ops.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/fixed_font_source.h"

namespace trellion {
namespace {

// Builds a sketch on a 160 by 160 canvas with a fixed pair of font faces, makes a caption in it
// from markup, and passes copies of the caption's text through the table of shape operations:
// allocate, fill, hit-test, marquee-test, draw, free. The sketch is current while a test runs, and
// the records are freed by the test itself, before TearDown frees the sketch.
class TextShapeRecordsTest : public testing::PortOnCanvasTest {
  protected:
    TextShapeRecordsTest() : PortOnCanvasTest(160) {}
    void SetUp() override {
        PortOnCanvasTest::SetUp();
        source.faces = {{u"Tahoma"}, {u"Symbol"}};
        startFontList(&source);
        sketch = newSketch(nullptr);
        ASSERT_NE(sketch, nullptr);
        setCurrentSketch(sketch);
        sketch->window = Rect16{0, 0, 160, 160};
    }
    void TearDown() override {
        // The current-sketch pointer is cleared first, so that it never refers to a freed sketch.
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        PortOnCanvasTest::TearDown();
    }
    // Creates a caption, then swaps its tree for one parsed from the markup. Failures are reported
    // with EXPECT because ASSERT needs a function that returns void.
    GObj* captionWith(const std::u16string& markup, std::int16_t x, std::int16_t y) {
        GObj* obj = nullptr;
        EXPECT_EQ(createCaption(100, x, y, false, &obj), 0);
        MfsParseOptions options;
        MfsNode* tree = nullptr;
        EXPECT_EQ(parseMfsMarkup(&options, &tree, markup), 0);
        // Takes the tree's address and so may change the root; the caption is given the pointer
        // only afterwards.
        EXPECT_NE(ensureMfsLines(&tree, 0, 100), 0);
        freeMfsTree(textData(obj).tree);
        textData(obj).tree = tree;
        // The layout made at creation belongs to the old tree, so it is redone before a test reads
        // the box.
        relayoutTextObject(obj);
        return obj;
    }
    testing::FixedFontSource source;
    Sketch* sketch = nullptr;
};

TEST_F(TextShapeRecordsTest, RecordsCopyTheTextWithItsBoxAndAreHitInsideIt) {
    GObj* obj = captionWith(u"<T5xHello>", 20, 30);
    const ShapeOps* texts = shapeOpsRow(8);
    ASSERT_NE(texts->allocate, nullptr);
    ASSERT_EQ(texts->recordStride(nullptr, 0), 16u);
    void* records = texts->allocate(3, texts->recordStride(nullptr, 0));
    ASSERT_NE(records, nullptr);
    auto* first = static_cast<TextShapeRecord*>(records);
    ASSERT_TRUE(makeTextShapeRecord(obj, first));
    // Slot 1 stays as allocated, so the tests, the drawing and the freeing below all run over a
    // record with no text.
    ASSERT_TRUE(makeTextShapeRecord(obj, first + 2));
    EXPECT_NE(first->tree, textData(obj).tree);  // a copy, freed with the array
    EXPECT_EQ(first->box, obj->screenBox);

    const Rect16 box = first->box;
    const SampleSpan span{reinterpret_cast<const std::byte*>(first), 3, 16};
    struct Case {
        Point16 point;
        bool hit;
    };
    // All four edges belong to the box: its right and bottom corner hits, one pixel further out
    // misses.
    const Case points[] = {{{box.left, box.top}, true},
                           {{box.right, box.bottom}, true},
                           {{static_cast<std::int16_t>(box.left - 1), box.top}, false},
                           {{box.left, static_cast<std::int16_t>(box.bottom + 1)}, false}};
    for (const Case& c : points) {
        EXPECT_EQ(texts->hitTest(obj, span, c.point, 1), c.hit) << c.point.x << "," << c.point.y;
    }
    // A rectangle that shares only the box's top left corner still counts.
    EXPECT_TRUE(texts->marqueeTest(obj, span, Rect16{0, 0, box.left, box.top}));
    EXPECT_FALSE(texts->marqueeTest(obj, span, Rect16{0, 0, 10, 10}));

    texts->draw(&port, obj, span);
    int marked = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x : canvas.markedInRow(y)) {
            marked += x >= box.left && x <= box.right ? 1 : 0;
        }
    }
    EXPECT_GT(marked, 0);
    EXPECT_EQ(canvas.markedCount() - marked, 0);  // nothing outside the box
    texts->free(records);

    // With a 64-bit size, (2^61 - 1) * 16 exceeds the range, so the allocation must give null.
    EXPECT_EQ(texts->allocate(SIZE_MAX / 8, 16), nullptr);
}

}  // namespace
}  // namespace trellion
