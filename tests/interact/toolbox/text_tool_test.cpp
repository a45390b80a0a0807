/*
 * Drives the Text tool with simulated clicks, presses and moves and checks the objects, tracking
 * mode and in-place edit they leave. What a press turns into depends on how far and how long it is
 * held and on what lies under it: empty space, a caption, measured text, a labelled point or a
 * parameter. The open edit is state shared between steps, so a test that opens one commits it or
 * clicks outside it before it ends.
 */
#include <gtest/gtest.h>

#include "../interact_fixture.h"
#include "compute/parameters/parameters.h"
#include "interact/keyboard/keyboard_commands.h"
#include "interact/toolbox/current_tool.h"
#include "interact/toolbox/text_tool.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/captions/text_reference_hooks.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/mfs_markup_fixture.h"
#include "mathtext/object_text/object_text_services.h"
#include "model/constraints/genus.h"
#include "model/geometry/rect16_ops.h"
#include "support/fake_metrics_port.h"

namespace trellion::testing {
namespace {

class TextToolTest : public InteractTest {
  protected:
    // The base fixture is set up before its sketch is touched, and the fake metrics port is in
    // place before a test lays out text.
    void SetUp() override {
        InteractTest::SetUp();
        port.install();
        sketch->window = {0, 0, 800, 600};
        chooseTool(tool::Text);
    }
    int objects() const {
        int n = 0;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            ++n;
        }
        return n;
    }
    FakeMetricsPort port;
};

// The single click comes first, to show that the caption is owed to the double click alone.
TEST_F(TextToolTest, DoubleClickOnEmptySpaceMakesACaptionAndAClickNothing) {
    click(200, 200);
    EXPECT_EQ(objects(), 0);
    EXPECT_EQ(mode(), kTrackIdle);
    doubleClick(200, 200);
    ASSERT_EQ(objects(), 1);
    EXPECT_TRUE(isTextEditActive());
    EXPECT_EQ(sketch->firstObject->kind, kind::Text);
    commitInPlaceEdit();
}

// Calls captionFrameRequest directly, without the pointer. The height hint is the frame's height
// less 6 and may go negative: 30 high gives 24, 5 high gives -1. The wrap is the width less 11, so
// 200 wide gives 189, but a frame 20 wide or narrower gets 0.
TEST_F(TextToolTest, FrameRequests) {
    struct Case {
        Rect16 frame;
        int wrap;
        int heightHint;
    };
    const Case cases[] = {
        {{100, 100, 120, 130}, 0, 24},   // 20 wide: no wrapping
        {{100, 100, 121, 130}, 10, 24},  // 21 wide: wrap 10
        {{100, 100, 108, 105}, 0, -1},   // 8 wide and under 6 high
        {{100, 100, 300, 108}, 189, 2},
    };
    for (const Case& c : cases) {
        const CaptionFrameRequest request = captionFrameRequest(c.frame);
        EXPECT_EQ(request.x, c.frame.left + 4 - 3);
        EXPECT_EQ(request.y, c.frame.top + 2 - 1);
        EXPECT_EQ(request.wrap, c.wrap) << c.frame.right - c.frame.left;
        EXPECT_EQ(request.heightHint, c.heightHint);
    }
}

// Each row presses at (100, 100), moves twice and releases. Starting a frame and making a caption
// are separate decisions: the move to (107, 100) starts a frame, yet ending at (104, 104) makes
// nothing, because the frame is under 8 in both directions.
TEST_F(TextToolTest, DraggedFrames) {
    struct Case {
        Point16 via;  // the first move
        int waitMs;   // before it
        Point16 to;   // the frame's far corner
        bool framed;
        bool created;
    };
    const Case cases[] = {
        {at(106, 100), 0, at(106, 100), false, false},  // 6 units: still a press
        {at(107, 100), 0, at(104, 104), true, false},   // under 8 × 8: no frame
        {at(101, 101), 500, at(108, 101), true, true},  // held 500 ms; 8 wide is enough
        {at(110, 110), 0, at(101, 108), true, true},    // 8 high is enough too
        {at(110, 110), 0, at(130, 120), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.to.x << " " << c.to.y);
        // Counted afresh for each row, since captions of earlier rows may still be in the sketch.
        const int before = objects();
        press(100, 100);
        ASSERT_EQ(mode(), kTrackCaptionPressed);
        // The clock advances between the press and the first move, so that a move of one unit
        // after 500 ms starts a frame.
        clock->advance(c.waitMs);
        move(c.via.x, c.via.y);
        move(c.to.x, c.to.y);
        EXPECT_EQ(mode(), c.framed ? kTrackCaptionFrame : kTrackCaptionPressed);
        // The rectangle is filled only once the frame is large enough, so it already tells before
        // the release whether a caption will be made.
        EXPECT_EQ(rectIsEmpty(pointerState().captionRect), !c.created);
        release(c.to.x, c.to.y);
        EXPECT_EQ(mode(), kTrackIdle);
        EXPECT_EQ(objects(), before + (c.created ? 1 : 0));
        EXPECT_TRUE(rectIsEmpty(pointerState().captionRect));
        // An edit left open would be ended by the next row's press, which would then not start
        // from the idle state.
        if (isTextEditActive()) {
            commitInPlaceEdit();
        }
    }
}

TEST_F(TextToolTest, CoordinateTextWarnsOnTheSecondPressInARow) {
    GObj* text = nullptr;
    ASSERT_EQ(createCaption(60, 300, 300, false, &text), 0);
    const GenusId own = text->genus;
    // Only the genus is changed, which is enough to make the tool treat an ordinary caption as
    // measured text. The caption's own genus is put back at the end, so that teardown meets the
    // object as it was created.
    text->genus = genus::MultiMeasure;
    const Point16 on = rectCenter(text->screenBox);
    click(on.x, on.y);
    EXPECT_TRUE(alerts->alerts.empty());
    click(on.x, on.y);
    ASSERT_EQ(alerts->alerts.size(), 1u);
    EXPECT_EQ(alerts->alerts[0].title, u"Text Tool");
    EXPECT_EQ(alerts->alerts[0].message,
              u"Coordinate and equation text is determined by the measured object, and cannot be edited.");
    // A press elsewhere starts the count again.
    click(on.x, on.y);
    click(600, 50);
    click(on.x, on.y);
    EXPECT_EQ(alerts->alerts.size(), 1u);
    click(on.x, on.y);
    EXPECT_EQ(alerts->alerts.size(), 2u);
    EXPECT_FALSE(isTextEditActive());
    text->genus = own;
}

TEST_F(TextToolTest, PressTogglesALabelAndADoubleClickOpensProperties) {
    GObj* p = freePointInSketch(100, 100);
    ASSERT_FALSE(isObjectLabelShown(p));
    click(100, 100);
    EXPECT_TRUE(isObjectLabelShown(p));
    click(100, 100);
    EXPECT_FALSE(isObjectLabelShown(p));

    // A double click shows the label and asks for the Properties sheet.
    static GObj* gPropertiesOf = nullptr;
    // The lambda captures nothing and can write the variable only because it is static. A static
    // is initialised once per process, hence the explicit reset before the double click.
    interactServices().openProperties = [](GObj* obj, int) {
        gPropertiesOf = obj;
        return true;
    };
    gPropertiesOf = nullptr;
    doubleClick(100, 100);
    EXPECT_TRUE(isObjectLabelShown(p));
    EXPECT_EQ(gPropertiesOf, p);
}

TEST_F(TextToolTest, PressOutsideTheEditEndsItAndKeepsTheText) {
    GObj* caption = nullptr;
    // Passing true opens the new caption for editing at once; the measured-text test passes false
    // and gets a closed one.
    ASSERT_EQ(createCaption(0, 50, 50, true, &caption), 0);
    typeIntoTextEdit(u"ab", 2);
    click(600, 500);
    EXPECT_FALSE(isTextEditActive());
    EXPECT_NE(writeMarkup(textData(caption).tree).find(u"ab"), std::u16string::npos);
}

TEST_F(TextToolTest, AParameterOpensForEditingOnItsValueOnly) {
    GObj* parameter = newParameterFromValue(1.5);
    ASSERT_NE(parameter, nullptr);
    layoutTextObject(parameter);
    // The parameter shows an edit box where its value edit opens.
    ObjectTextServices text = objectTextServices();
    text.hasValueEditBox = [](const GObj*) { return true; };
    setObjectTextServices(text);
    static Rect16 value;
    // The whole box serves as a first guess, just to let the edit open. The frame the editor then
    // reports is the real place of the value and replaces it, so the hook returns that from there
    // on.
    value = parameter->screenBox;
    textReferenceHooks().valueReferenceBox = [](GObj*, Rect16* out) {
        *out = value;
        return true;
    };
    ASSERT_EQ(beginCaptionEdit(parameter, false, true, 0), 0);
    value = inPlaceEdit().frame;
    commitInPlaceEdit();
    const Rect16 box = parameter->screenBox;
    // With no gap here, the click at box.left + 1 would land on the value and the name part would
    // go untested.
    ASSERT_LT(box.left + 1, value.left) << "a name part left of the value";

    const int y = (value.top + value.bottom) / 2;
    click(box.left + 1, y);
    EXPECT_FALSE(isTextEditActive()) << "on the name part";
    const Point16 onValue = rectCenter(value);
    click(onValue.x, onValue.y);
    ASSERT_TRUE(isTextEditActive());
    EXPECT_EQ(inPlaceEdit().mode, kEditingValue);
    EXPECT_EQ(inPlaceEdit().object, parameter);
    // Typed into a value, "p" is π.
    EXPECT_EQ(onSketchChar(u'p'), 1);
    EXPECT_NE(writeMarkup(inPlaceEdit().editor->tree).find(u'π'), std::u16string::npos);
    commitInPlaceEdit();
}

}  // namespace
}  // namespace trellion::testing
