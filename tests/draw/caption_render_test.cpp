// Captions drawn through the view's render pass in DejaVu Sans: a wrapped
// caption, selected with its margin grip, a caption whose live reference is
// pressed (framed, its target highlighted), a value box, and a new caption
// open for typing in its edit frame, compared with the reference image in
// tests/draw/reference. Set TRELLION_UPDATE_REFERENCE=1 to write a new
// reference after a deliberate change; the rendered picture is also left in
// the working directory.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>
#include <string>

#include "core/tasks/task_list.h"
#include "draw/text/font_list.h"
#include "draw/model_sketch_services.h"
#include "draw/render/view_render.h"
#include "draw_test_support.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/captions/caption_references.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/captions/text_reference_hooks.h"
#include "mathtext/captions/text_trackers.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/value_box_node.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"
#include "model/update/selection.h"
#include "sketch_render_fixture.h"
#include "support/fixed_font_source.h"
#include "support/manual_clock.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

class CaptionRenderTest : public testing::SketchRenderTest {
  protected:
    CaptionRenderTest() : SketchRenderTest(Rect16{0, 0, 380, 200}) {}
    void SetUp() override {
        SketchRenderTest::SetUp();
        sketch->prefs.textTypeStyles[kTextTexts] = style();
    }
    void TearDown() override {
        commitInPlaceEdit();
        SketchRenderTest::TearDown();
    }
};

TEST_F(CaptionRenderTest, MatchesTheReferenceImage) {
    GObj* wrapped = nullptr;
    ASSERT_EQ(createCaption(150, 20, 20, false, &wrapped), 0);
    const std::u16string words = u"Captions wrap at the width that their margin grip sets.";
    MfsParseOptions options;
    MfsNode* tree = nullptr;
    const std::u16string markup =
        u"<T" + std::u16string(1, u"0123456789abcdef"[words.size() >> 4]) +
        std::u16string(1, u"0123456789abcdef"[words.size() & 15]) + u"x" + words + u">";
    ASSERT_EQ(parseMfsMarkup(&options, &tree, markup), 0);
    ASSERT_NE(ensureMfsLines(&tree, 0, 150), 0);
    freeMfsTree(textData(wrapped).tree);
    textData(wrapped).tree = tree;
    relayoutTextObject(wrapped);
    EXPECT_GT(textLineCount(wrapped), 1);

    // A live reference, pressed: its frame and its target's highlight.
    testing::ManualClock clock;
    GObj* point = testing::freePointInSketch(330, 150);
    GObj* referring = nullptr;
    ASSERT_EQ(createCaption(140, 200, 20, true, &referring), 0);
    const std::u16string shows = u"A caption that follows the point ";
    typeIntoTextEdit(shows.data(), static_cast<int>(shows.size()));
    ASSERT_NE(textReferenceHooks().insertReference(point, 0), 0);
    commitInPlaceEdit();
    testing::runTasksToEnd(clock);
    ASSERT_EQ(referring->constraint, constraint::CompositeText);
    EXPECT_GT(textLineCount(referring), 1);
    Rect16 reference{};
    ASSERT_TRUE(liveRefRect(0, referring, &reference));
    const Point16 onReference{static_cast<std::int16_t>((reference.left + reference.right) / 2),
                              static_cast<std::int16_t>((reference.top + reference.bottom) / 2)};
    void* pressed = nullptr;
    ASSERT_TRUE(textClickTracker(referring, onReference, kTrackPress, &pressed));
    moveTextTracker(static_cast<TextTracker*>(pressed), onReference);

    // A value box around "1.00".
    GObj* boxed = nullptr;
    ASSERT_EQ(createCaption(150, 200, 90, false, &boxed), 0);
    MfsNode* row = nullptr;
    ASSERT_EQ(parseMfsMarkup(&options, &row, u"<H<T4xa = >>"), 0);
    MfsNode* box = newValueBoxNode(row);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(newMfsText(box, u"1.00", 4), nullptr);
    ASSERT_NE(ensureMfsLines(&row, 0, 150), 0);
    freeMfsTree(textData(boxed).tree);
    textData(boxed).tree = row;
    relayoutTextObject(boxed);

    ASSERT_EQ(createCaption(120, 40, 130, true), 0);
    const std::u16string typing = u"Typing here";
    typeIntoTextEdit(typing.data(), static_cast<int>(typing.size()));
    // Beginning the edit deselected everything.
    selectGObj(wrapped);

    testing::FakeView view(380, 200, nullptr);
    view.renderSketch(sketch->window);
    const QImage picture = view.buffer.convertToFormat(QImage::Format_ARGB32);
    picture.save(QDir::current().filePath("caption_render.png"), "PNG");

    // The grip fills the box's bottom-right corner in the selection colour.
    const QRgb grip = picture.pixel(wrapped->screenBox.right - 2, wrapped->screenBox.bottom - 2);
    EXPECT_EQ(grip, picture.pixel(wrapped->screenBox.right - 4, wrapped->screenBox.bottom - 4));
    EXPECT_NE(grip, qRgb(255, 255, 255));

    // The pressed reference sits in its filled frame.
    EXPECT_NE(picture.pixel(reference.left + 1, reference.top + 1), qRgb(255, 255, 255));

    const QImage expected = testing::referenceImage("tests/draw/reference/caption_render.png", picture);
    ASSERT_FALSE(expected.isNull()) << "missing reference caption_render.png";
    EXPECT_LE(testing::differingPixels(picture, expected, 8), 16)
        << "compare caption_render.png in the test's working directory with the reference";
    endTextTracker(static_cast<TextTracker*>(pressed), Point16{0, 0}, false);
}

}  // namespace
}  // namespace trellion
