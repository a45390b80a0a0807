/*
 * Edits, drags and pegs captions, then uses the recorder to check that undo brings the earlier
 * state back and redo the later one. The index 0 passed to undo and redo is that of the single
 * record a change leaves. Drags run through a tracker: textClickTracker hands it out at the grip,
 * moveTextTracker follows the pointer, and endTextTracker closes it, with true to keep the new
 * width.
 */
#include <gtest/gtest.h>


#include "../caption_fixture.h"
#include "mathtext/captions/caption_undo.h"
#include "mathtext/captions/text_trackers.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/update/selection.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

TEST_F(CaptionUndoTest, TextEditThatAddsTheFirstReferenceUndoesToAFreeCaption) {
    GObj* point = freePointInSketch(10, 10);
    GObj* obj = caption(u"<T3xabc>", 100, 50);
    const std::string before = text(obj);
    const Rect16 box = obj->screenBox;

    MfsNode* tree = parseOrNull(u"<T2xhi>").release();
    ASSERT_NE(ensureMfsLines(&tree, 0, 1000), 0);
    ListRef parents = 0;
    // Fills the parent list alone; the matching entry among the point's children has to be made by
    // the edit, as expectComposite checks.
    listAppendPointer(&parents, point);
    // The edit gives the caption a width too (its margin dragged meanwhile).
    ASSERT_EQ(recordCaptionTextEdit({obj, tree, parents, 0, 7, 250}, 36), 0);
    const std::string after = text(obj);
    ASSERT_EQ(recorder->records.size(), 1u);
    EXPECT_EQ(recorder->types(0), std::vector<std::uint32_t>{14});

    // Runs after the edit and again after the redo, so both must reach the same state: linked in
    // both directions, moved 7 px right and 250 wide.
    const auto expectComposite = [&] {
        EXPECT_EQ(obj->constraint, constraint::CompositeText);
        EXPECT_EQ(obj->genus, genus::CompositeText);
        EXPECT_EQ(listPointer<GObj>(obj->parents, 0), point);
        EXPECT_EQ(listFindPointer(point->children, obj), 0);
        EXPECT_EQ(text(obj), after);
        EXPECT_EQ(obj->screenBox.left, box.left + 7);
        EXPECT_EQ(captionGivenWidth(obj), 250);
    };
    expectComposite();
    EXPECT_EQ(recorder->undo(0), 0);
    EXPECT_EQ(obj->constraint, constraint::Free);
    EXPECT_EQ(obj->genus, genus::Caption);
    EXPECT_EQ(obj->parents, 0u);
    EXPECT_EQ(listFindPointer(point->children, obj), -1);
    EXPECT_EQ(text(obj), before);
    EXPECT_EQ(obj->screenBox.left, box.left);
    // Zero means no width of its own. The wrap width the caption was made with, 1000, is a
    // separate value.
    EXPECT_EQ(captionGivenWidth(obj), 0);
    EXPECT_EQ(recorder->redo(0), 0);
    expectComposite();
}

TEST_F(CaptionUndoTest, MarginDragStopsAtTenAndUndoesExactly) {
    GObj* obj = caption(u"<Tfxhello world foo>", 100, 50, 200);
    selectGObj(obj);
    const Rect16 box = obj->screenBox;
    const std::int32_t wrap = textWrapWidth(obj);
    const Point16 corner{obj->screenBox.right, obj->screenBox.bottom};

    void* hover = nullptr;
    ASSERT_TRUE(textClickTracker(obj, corner, kTrackHover, &hover));
    EXPECT_EQ(static_cast<TextTracker*>(hover)->prompt, kPromptMarginHover);
    endTextTracker(static_cast<TextTracker*>(hover), corner, false);
    EXPECT_FALSE(textClickTracker(obj, corner, kTrackNoMargin, nullptr));

    void* pressed = nullptr;
    ASSERT_TRUE(textClickTracker(obj, corner, kTrackPress, &pressed));
    auto* tracker = static_cast<TextTracker*>(pressed);
    EXPECT_EQ(tracker->prompt, kPromptMarginDrag);
    // Far to the left of the caption's own left edge at 100, where the width would turn negative
    // without a lower limit.
    moveTextTracker(tracker, Point16{-500, corner.y});
    EXPECT_EQ(textWrapWidth(obj), kLeastMarginWidth);
    moveTextTracker(tracker, Point16{static_cast<std::int16_t>(corner.x - 150), corner.y});
    const std::int32_t dragged = textWrapWidth(obj);
    EXPECT_LT(dragged, wrap);
    // The release point is not the last drag position, yet the width stays at what the last move
    // set, as the comparisons with dragged show.
    endTextTracker(tracker, Point16{}, true);
    const Rect16 newBox = obj->screenBox;
    const std::int32_t newWrap = textWrapWidth(obj);
    // Fifteen characters at 6 px make 90 px on one line, so a second line shows that the margin
    // now cuts into the text.
    EXPECT_GT(textLineCount(obj), 1);
    // The dragged width is the caption's own: it wraps there and spans it.
    EXPECT_EQ(captionGivenWidth(obj), dragged);
    EXPECT_EQ(newWrap, dragged);
    EXPECT_EQ(newBox.right - newBox.left, dragged + 2 * captionMargins(obj).horizontal);

    // One record covers the whole drag; neither the hover nor the separate moves add their own.
    ASSERT_EQ(recorder->records.size(), 1u);
    EXPECT_EQ(recorder->types(0), std::vector<std::uint32_t>{20});
    recorder->undo(0);
    EXPECT_EQ(textWrapWidth(obj), wrap);
    EXPECT_EQ(obj->screenBox, box);
    EXPECT_EQ(captionGivenWidth(obj), 0);
    recorder->redo(0);
    EXPECT_EQ(textWrapWidth(obj), newWrap);
    EXPECT_EQ(obj->screenBox, newBox);
    EXPECT_EQ(captionGivenWidth(obj), dragged);
}

// The grip dragged past a short text: the box follows the pointer and keeps
// that width once the drag ends.
TEST_F(CaptionUndoTest, AGripDraggedPastTheTextWidensTheBox) {
    GObj* obj = caption(u"<T5xhello>", 100, 50);
    // As an edit leaves a caption of one line: no wrap.
    ASSERT_TRUE(setTextWrapWidth(obj, 0));
    relayoutTextObject(obj);
    selectGObj(obj);
    const Rect16 box = obj->screenBox;
    const Point16 corner{box.right, box.bottom};
    void* pressed = nullptr;
    ASSERT_TRUE(textClickTracker(obj, corner, kTrackPress, &pressed));
    auto* tracker = static_cast<TextTracker*>(pressed);
    const Point16 to{static_cast<std::int16_t>(corner.x + 200), corner.y};
    moveTextTracker(tracker, to);
    // The five characters need 30 px, so a box reaching 200 px further right takes its width from
    // the pointer and not from the text.
    EXPECT_EQ(obj->screenBox.right, to.x);
    endTextTracker(tracker, to, true);
    EXPECT_EQ(obj->screenBox.right, to.x);
    EXPECT_EQ(textLineCount(obj), 1);
    recorder->undo(0);
    EXPECT_EQ(obj->screenBox, box);
}

TEST_F(CaptionUndoTest, GripIsTheSixPixelCornerOfASelectedCaption) {
    GObj* obj = caption(u"<T5xhello>", 100, 50);
    const std::int16_t r = obj->screenBox.right;
    const std::int16_t b = obj->screenBox.bottom;
    EXPECT_FALSE(textClickTracker(obj, Point16{r, b}, kTrackPress, nullptr));
    selectGObj(obj);
    struct Case {
        int dx, dy;
        bool hit;
    };
    // Offsets from the bottom right corner. From 0 to -6 on both axes is inside, so with a right
    // edge at 150, x may run from 144 to 150; one step beyond on either axis misses.
    const Case cases[] = {{0, 0, true}, {-6, -6, true}, {-7, 0, false}, {0, -7, false},
                          {1, 0, false}, {0, 1, false}};
    for (const Case& c : cases) {
        const Point16 p{static_cast<std::int16_t>(r + c.dx), static_cast<std::int16_t>(b + c.dy)};
        EXPECT_EQ(hitCaptionMargin(obj, p), c.hit) << c.dx << "," << c.dy;
        EXPECT_EQ(textClickTracker(obj, p, kTrackPress, nullptr), c.hit) << c.dx << "," << c.dy;
    }
}

TEST_F(CaptionUndoTest, PeggedTextIsMadeUndoablyOnItsTwoParents) {
    GObj* point = freePointInSketch(300, 200);
    GObj* other = caption(u"<T3xabc>", 10, 10);
    GObj* pegged = createPeggedText(other, point);
    ASSERT_NE(pegged, nullptr);
    EXPECT_EQ(pegged->constraint, constraint::Pegged);
    // The parents stand in the reverse order of the arguments: the point first, then the text.
    EXPECT_EQ(listPointer<GObj>(pegged->parents, 0), point);
    EXPECT_EQ(listPointer<GObj>(pegged->parents, 1), other);
    EXPECT_TRUE(isSelectedGObj(*pegged));
    ASSERT_EQ(recorder->records.size(), 1u);
    EXPECT_EQ(recorder->types(0).front(), 1u);
    recorder->undo(0);
    // Undo unlinks the object without freeing it: it is still read here, and redo puts the same
    // object back at the end of the chain.
    EXPECT_FALSE(isInSketchChain(*pegged));
    recorder->redo(0);
    EXPECT_TRUE(isInSketchChain(*pegged));
    EXPECT_EQ(sketch->lastObject, pegged);
}

}  // namespace
}  // namespace trellion::testing
