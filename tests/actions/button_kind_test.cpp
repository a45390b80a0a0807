// A new button: the label it gives itself by its type, the page a new link
// chooses, and how a Move button is written for older readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/buttons/button_address.h"
#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/buttons/button_labels.h"
#include "compute/parameters/parameters.h"
#include "document/open_document/document_record.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "motion_fixture.h"

namespace trellion::testing {
namespace {

class ButtonKindTest : public MotionTest {
  protected:
    // Works the label out anew from the button's present data, so a test can change the type,
    // flags or state first. The level tells where the label came from.
    static std::u16string label(GObj* b, std::int32_t* level) {
        std::u16string text;
        EXPECT_TRUE(defaultButtonLabel(b, text, level));
        return text;
    }
};

TEST_F(ButtonKindTest, DefaultLabelsComeFromTheTypesTemplates) {
    GObj* a = freePointInSketch(1, 1);
    GObj* b = freePointInSketch(2, 2);
    setUserLabel(a, u"A", false);
    setUserLabel(b, u"B", false);
    GObj* plain = newParameterFromValue(3);
    // Marks the parameter's label as merely numbered. The Move from A to this parameter is then
    // expected to read "Move Point" and not to name the pair as "Move A → B".
    plain->label.originLevel = label_origin::Numbered;
    GObj* hideOne = button(button_type::Hide, {a});
    GObj* hideTwo = button(button_type::Hide, {a, b});
    GObj* link = button(button_type::LinkToAddress, {});
    ASSERT_TRUE(copyButtonAddress(u"https://example.org", &buttonData(link).linkAddress));
    GObj* sequence = button(button_type::Presentation, {hideOne, hideTwo});
    // Both presentations of two members differ only in this flag, which turns "Present" into
    // "Sequence" in the expected text.
    buttonData(sequence).buttonFlags = kPresentSequentially;
    // Level 4 goes with the Hide of a single object and with both Moves, and 6 with the rest. One
    // hidden object is named, while two give only the plural "Points".
    const struct {
        GObj* button;
        std::u16string text;
        std::int32_t level;
    } cases[] = {
        {hideOne, u"Hide Point A", 4},
        {hideTwo, u"Hide Points", 6},
        {button(button_type::Show, {a, b}), u"Show Points", 6},
        {button(button_type::Animate, {a}), u"Animate", 6},
        {button(button_type::Move, {a, b}), u"Move A → B", 4},
        {button(button_type::Move, {a, plain}), u"Move Point", 4},
        {button(button_type::Scroll, {a}), u"Scroll", 6},
        {link, u"https://example.org", 6},
        {button(button_type::Presentation, {hideOne}), u"Present Action", 6},
        {button(button_type::Presentation, {hideOne, hideTwo}), u"Present 2 Actions", 6},
        {sequence, u"Sequence 2 Actions", 6},
    };
    // The label is asked for here and not read from the button, because the link and the sequence
    // got their address and flag only after they were made.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        std::int32_t level = 0;
        EXPECT_EQ(label(c.button, &level), c.text);
        EXPECT_EQ(level, c.level);
    }
    // A button takes its own label when it is made.
    EXPECT_EQ(getObjectLabel(hideTwo, 1), u"Hide Points");
}

TEST_F(ButtonKindTest, ANewLinkChoosesTheOtherPageOrBecomesAnAddress) {
    DocumentRecord* document = nullptr;
    ASSERT_EQ(newDocument(&document, nullptr), 0);
    Sketch* first = nullptr;
    ASSERT_EQ(addNewPage(document, &first, nullptr, false), 0);
    {
        // New buttons go into the current sketch, so the scope decides which page the link is made
        // on. It ends before the next page is added.
        CurrentSketchScope scope(first);
        document->currentPage = first;
        GObj* alone = button(button_type::LinkToPage, {});
        // With one page there is nothing to link to, so the new button turns into an address link,
        // with no address yet.
        EXPECT_EQ(buttonData(alone).buttonType, button_type::LinkToAddress);
        EXPECT_EQ(buttonData(alone).linkAddress, nullptr);
    }
    Sketch* second = nullptr;
    ASSERT_EQ(addNewPage(document, &second, nullptr, false), 0);
    {
        CurrentSketchScope scope(first);
        GObj* fromFirst = button(button_type::LinkToPage, {});
        EXPECT_EQ(buttonData(fromFirst).buttonType, button_type::LinkToPage);
        // For a page link, buttonState holds the id of the target page. A link made on the first
        // page chooses the second, and below the reverse.
        EXPECT_EQ(buttonData(fromFirst).buttonState, second->pageId);
    }
    {
        CurrentSketchScope scope(second);
        document->currentPage = second;
        GObj* fromSecond = button(button_type::LinkToPage, {});
        EXPECT_EQ(buttonData(fromSecond).buttonState, first->pageId);
        // Titled pages name the link.
        setSketchName(u"Intro", first);
        std::int32_t level = 0;
        EXPECT_EQ(label(fromSecond, &level), u"Link to Intro");
        // Stands for a page that is no longer there: the id matches neither page, and the label
        // falls back to the bare word.
        buttonData(fromSecond).buttonState = 0x7FFF;
        EXPECT_EQ(label(fromSecond, &level), u"Link");
    }
    freeDocument(document);
}

TEST_F(ButtonKindTest, OlderReadersGetAMoveButtonsPointParentsOnlyAndTheListComesBack) {
    GObj* p = freePointInSketch(1, 1);
    GObj* q = freePointInSketch(2, 2);
    GObj* value = newParameterFromValue(1);
    GObj* goal = newParameterFromValue(2);
    // Format 4 takes points only. The mixed list is cut from four parents to two and reported as a
    // loss, a list of parameters alone has nothing left to write and is refused, and two points
    // pass unchanged. Format 5 takes all four.
    const struct {
        std::vector<GObj*> parents;
        std::int32_t format;
        VqdErrTag code;
        int written;
    } cases[] = {
        {{p, q, value, goal}, 4, kResultWrittenWithLoss, 2},
        {{value, goal}, 4, kResultNotWritable, 2},
        {{p, q}, 4, 0, 2},
        {{p, q, value, goal}, 5, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        GObj* move = button(button_type::Move, c.parents);
        // Keeps the handle of the list, not a copy of its contents. The check after phase 1
        // therefore demands the very same list back and not merely an equal one.
        const ListRef own = move->parents;
        KindWriteCall call{.phase = 0, .formatVersion = c.format};
        EXPECT_EQ(buttonWriteHook(move, call), c.code);
        int count = 0;
        listCount(move->parents, &count);
        // After a refusal the length of the list at this point is left open; only its return in
        // phase 1 matters.
        if (c.code != kResultNotWritable) {
            EXPECT_EQ(count, c.written);
        }
        // Phase 0 may swap in a shortened list for the writer and phase 1 puts the button's own
        // list back. It is called after a refusal too and has to succeed then as well.
        call.phase = 1;
        EXPECT_EQ(buttonWriteHook(move, call), 0);
        EXPECT_EQ(move->parents, own);
    }
}

}  // namespace
}  // namespace trellion::testing
