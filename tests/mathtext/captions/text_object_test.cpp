/*
 * Follows text objects from creation through layout and drawing to the upkeep of texts that depend
 * on other objects. Expected positions are worked out from the fixture's fixed metrics, 6 px per
 * character and 12 px per line, plus the margins the code reports. Several tests call through
 * kindClass and textObjectOps, so they check the table entries along with the functions behind
 * them. Metrics, hooks and deferral state have to be set before the call that reads them.
 */
#include <gtest/gtest.h>

#include "../../support/refusal_rounds.h"
#include "../caption_fixture.h"
#include "core/memory/memory_reserve.h"
#include "draw/shapes/box_kinds/text_object_drawing.h"
#include "mathtext/captions/text_kind.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/text_object_callbacks.h"
#include "model/update/selection.h"

namespace trellion::testing {
namespace {

TEST_F(CaptionTest, NewCaptionWrapWidths) {
    struct Case {
        std::int32_t width;
        std::int16_t x;
        std::int32_t expected;
    };
    // A third of the 600 px window, held 20 px short of the right edge and
    // never below 20.
    const Case cases[] = {{0, 10, 200}, {0, 450, 130}, {0, 570, 20}, {0, 700, 20}, {150, 590, 150}};
    // At x 450 the room is 600 - 20 - 450 = 130, less than the third of 200. At 570 just 10 is
    // left and at 700 less than nothing, so the lower limit of 20 decides. The given width of 150
    // at 590 is taken as it is, though it passes the window's edge.
    for (const Case& c : cases) {
        EXPECT_EQ(newCaptionWrapWidth(c.width, c.x), c.expected) << c.width << " at " << c.x;
    }
}

TEST_F(CaptionTest, CreatedCaptionIsAnEmptyFreeCaptionAtThePoint) {
    GObj* made = nullptr;
    ASSERT_EQ(createCaption(0, 570, 40, false, &made), 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->kind, kind::Text);
    EXPECT_EQ(made->constraint, constraint::Free);
    EXPECT_EQ(made->genus, genus::Caption);
    EXPECT_EQ(sketch->lastObject, made);
    EXPECT_EQ(textWrapWidth(made), 20);
    EXPECT_EQ(textData(made).textStyle, defaultCaptionStyle());
    EXPECT_EQ(made->screenBox.left, 570);
    EXPECT_EQ(made->screenBox.top, 40);
}

TEST_F(CaptionTest, CreationRefusedByTheHeapLeavesNothing) {
    bool made = false;
    int refuseFrom = 0;
    // Round n grants n heap requests and refuses those after them. The increment also runs after
    // the round that succeeds, so success in round 0 would leave refuseFrom at 1, which is what
    // the check after the loop rules out.
    for (; !made && refuseFrom < kMostRefusalRounds; ++refuseFrom) {
        int requests = 0;
        setHeapRefusalHook([&](std::size_t) { return requests++ >= refuseFrom; });
        GObj* obj = nullptr;
        const VqdErrTag result = createCaption(0, 10, 10, false, &obj);
        setHeapRefusalHook(nullptr);
        made = result == kResultSuccess;
        if (made) {
            // Once it gets all it needs, the caption is the sketch's one object.
            ASSERT_NE(obj, nullptr) << refuseFrom;
            // First and last being the same object shows that the refused rounds left none behind
            // in the chain.
            EXPECT_EQ(sketch->firstObject, obj) << refuseFrom;
            EXPECT_EQ(sketch->lastObject, obj) << refuseFrom;
            EXPECT_EQ(obj->kind, kind::Text) << refuseFrom;
        } else {
            ASSERT_EQ(result, kResultOutOfMemory) << refuseFrom;
            EXPECT_EQ(obj, nullptr) << refuseFrom;
            EXPECT_EQ(sketch->firstObject, nullptr) << refuseFrom;
        }
    }
    ASSERT_TRUE(made) << "the caption never got all it needs";
    EXPECT_GT(refuseFrom, 1) << "a caption takes memory: the first round must be refused";
}

TEST_F(CaptionTest, BoxIsTextPlusMargins) {
    GObj* obj = caption(u"<T5xhello>", 100, 50);
    const TextMargins m = margins(obj);
    EXPECT_EQ(obj->screenBox.left, 100);
    EXPECT_EQ(obj->screenBox.top, 50);
    // Five characters of 6 px make 30, and one line is 9 + 3 = 12 high.
    EXPECT_EQ(obj->screenBox.right, 100 + 2 * m.horizontal + 30);
    EXPECT_EQ(obj->screenBox.bottom, 50 + 2 * m.vertical + 12);
    // Edges belong to the box.
    EXPECT_TRUE(textObjectHit(Point16{100, 50}, obj));
    EXPECT_TRUE(textObjectHit(Point16{obj->screenBox.right, obj->screenBox.bottom}, obj));
    EXPECT_FALSE(textObjectHit(Point16{99, 50}, obj));
    EXPECT_FALSE(textObjectHit(Point16{100, static_cast<std::int16_t>(obj->screenBox.bottom + 1)}, obj));
}

TEST_F(CaptionTest, DrawsTheTextAtTheMarginsWithTheBaselineOneAscentLower) {
    GObj* obj = caption(u"<T2xhi>", 100, 50);
    port.drawn.clear();
    DrawContext context;
    kindClass(kind::Text).draw(&context, obj);
    const TextMargins m = margins(obj);
    ASSERT_EQ(port.drawn.size(), 1u);
    EXPECT_EQ(port.drawn[0].text, u"hi");
    EXPECT_EQ(port.drawn[0].x, 100 + m.horizontal);
    EXPECT_EQ(port.drawn[0].y, 50 + m.vertical + 9);
}

TEST_F(CaptionTest, KindRowOfText) {
    const KindClass& text = kindClass(kind::Text);
    ASSERT_NE(text.colourClass, nullptr);
    EXPECT_EQ(text.colourClass(nullptr), 9);
    EXPECT_EQ(text.textObjectCallbacks, &textObjectOps());
    EXPECT_EQ(text.hitTest, &textObjectHit);
    EXPECT_EQ(text.draw, &drawTextBearingGObj);

    GObj* obj = caption(u"<T2xhi>");
    // Without an entry in the original, a zero in the copy would prove nothing. The copy must
    // start without tree and lists, or two objects would hold the same ones when the copy is
    // destroyed below.
    listAppend(&textData(obj).highlightedRefs, 1);
    GObj* copy = text.shallowCopy(obj);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(textData(copy).tree, nullptr);
    EXPECT_EQ(textData(copy).referenceParts, 0u);
    EXPECT_EQ(textData(copy).highlightedRefs, 0u);
    destroyGObj(copy, false, false);
}

TEST_F(CaptionTest, SettingTheStyleReachesTheLabelStyleAndRelaysOut) {
    GObj* obj = caption(u"<T2xhi>", 100, 50);
    MfsTextStyle style = textData(obj).textStyle;
    style.size = 24;
    // Set before the style changes, so the new layout measures with it. Two characters at the
    // doubled advance of 12 give the 24 px expected below; the old metrics would give 12.
    port.metricsOf = [](const MfsTextStyle& s) {
        return s.size == 24 ? FakeFontMetrics{18, 6, 12} : FakeFontMetrics{9, 3, 6};
    };
    textObjectOps().setTextStyle(obj, style);
    EXPECT_EQ(obj->labelStyle.size, 24);
    EXPECT_EQ(*textObjectOps().textStyle(obj), style);
    layoutTextObject(obj);
    EXPECT_EQ(obj->screenBox.right - obj->screenBox.left, 2 * margins(obj).horizontal + 24);
}

TEST_F(CaptionTest, WhichChangesATextRefersTo) {
    struct Case {
        std::int32_t constraint;
        std::int32_t genus;
        bool own, parent, grandparent;
    };
    const Case cases[] = {
        {constraint::Free, genus::Caption, false, false, false},
        {constraint::CompositeText, genus::CompositeText, false, true, true},
        {constraint::Free, genus::MultiMeasure, false, true, false},
        {constraint::Free, genus::Function, true, true, true},
        {constraint::Free, genus::Text, true, true, true},
    };
    for (const Case& c : cases) {
        GObj* obj = caption(u"");
        obj->constraint = c.constraint;
        obj->genus = c.genus;
        const auto refers = textObjectOps().textRefersToChange;
        EXPECT_EQ(refers(obj, kTextOwnChange), c.own) << c.genus;
        EXPECT_EQ(refers(obj, kTextParentChange), c.parent) << c.genus;
        EXPECT_EQ(refers(obj, kTextGrandparentChange), c.grandparent) << c.genus;
        // A text being refreshed answers no even to a parent change. The flag is cleared before
        // the next check, so that the given index alone has to account for the second no; index 0
        // already counts as a given.
        textData(obj).refreshing = 1;
        EXPECT_FALSE(refers(obj, kTextParentChange));
        textData(obj).refreshing = 0;
        gobjSide(obj).givenIndex = 0;
        EXPECT_FALSE(refers(obj, kTextParentChange));
        gobjSide(obj).givenIndex = kNotAGiven;
    }
}

int rebuilds = 0;
void countRebuild(GObj*, GObj* const*) {
    ++rebuilds;
}

TEST_F(CaptionTest, CompositeRebuildIsPutOffWhileDeferredOrHidden) {
    textReferenceHooks().rebuildCompositeText = countRebuild;
    GObj* obj = caption(u"");
    obj->constraint = constraint::CompositeText;
    struct Case {
        std::int32_t deferral;
        std::int32_t hidden;
        int rebuilt;
        int pending;
    };
    // Deferral 1 and a hidden text put the rebuild off and mark it pending, while deferral 2 drops
    // it without a mark. The loop does not reset the deferral at its end, so the last case should
    // keep it at 0.
    const Case cases[] = {{0, kShown, 1, 0}, {2, kShown, 0, 0}, {1, kShown, 0, 1},
                          {0, kHiddenByUser, 0, 1}};
    for (const Case& c : cases) {
        rebuilds = 0;
        textData(obj).refreshPending = 0;
        mathTextState().referenceRefreshDeferral = c.deferral;
        obj->hidden = c.hidden;
        computeCompositeText(obj, nullptr);
        EXPECT_EQ(rebuilds, c.rebuilt) << c.deferral << " " << c.hidden;
        EXPECT_EQ(textData(obj).refreshPending, c.pending) << c.deferral << " " << c.hidden;
    }
}

TEST_F(CaptionTest, PeggedTextCentresOnItsFirstParentKeepingItsSize) {
    GObj* anchor = caption(u"<T2xab>", 300, 200);
    GObj* obj = caption(u"<T4xabcd>", 10, 10);
    const int width = obj->screenBox.right - obj->screenBox.left;
    const int height = obj->screenBox.bottom - obj->screenBox.top;
    GObj* parents[] = {anchor, nullptr};
    computePeggedText(obj, parents);
    const int cx = (anchor->screenBox.left + anchor->screenBox.right) / 2;
    // The centre and the box's corner are whole pixels, so halving an odd sum or width can lose a
    // fraction; hence the tolerance of 1.
    EXPECT_NEAR(obj->screenBox.left + width / 2.0, cx, 1.0);
    EXPECT_EQ(obj->screenBox.right - obj->screenBox.left, width);
    EXPECT_EQ(obj->screenBox.bottom - obj->screenBox.top, height);
    // As read from a document: an origin, no size yet, the text not laid out.
    const Rect16 centred = obj->screenBox;
    // With right equal to left the old size is gone, so it has to come from a new layout of the
    // dirty tree before centring. Centring the empty box would put its corner, not its middle, at
    // the anchor's centre.
    obj->screenBox.right = obj->screenBox.left;
    obj->screenBox.bottom = obj->screenBox.top;
    markMfsTreeDirty(textData(obj).tree);
    computePeggedText(obj, parents);
    EXPECT_EQ(obj->screenBox, centred);
}

}  // namespace
}  // namespace trellion::testing
