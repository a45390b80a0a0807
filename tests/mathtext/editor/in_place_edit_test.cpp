/*
 * Takes captions and parameter values through in-place edits and checks what each way of ending
 * one leaves in the sketch, the undo records and the object's parents. A test makes an object,
 * begins an edit on it, sends it keys, text, clicks or pastes, then ends it directly or by a key.
 * Typing, keys and pastes name no session: they reach the one edit held in shared state, so a
 * begin has to succeed first. Some tests also replace shared hooks or services, and the value
 * tests route parameter reads and writes to the running fixture.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "../caption_fixture.h"
#include "core/memory/memory_reserve.h"
#include "core/tasks/task_list.h"
#include "mathtext/captions/caption_references.h"
#include "mathtext/captions/text_trackers.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/editor/tab_order.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/references/kind_parts.h"
#include "mathtext/references/part_menu.h"
#include "model/constraints/constraint.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/update/selection.h"
#include "support/manual_clock.h"
#include "support/recording_alert_presenter.h"
#include "support/sketch_construction.h"
#include "../../support/refusal_rounds.h"

namespace trellion::testing {
namespace {

// The helpers look the editor up afresh on each call, so they follow the edit that is active at
// that moment, such as the one Tab moves to. They are meant for use between a begin and an end.
class InPlaceEditTest : public CaptionUndoTest {
  protected:
    MfsEditSession* editor() { return inPlaceEdit().editor; }
    std::int32_t editWrap() {
        // The wrap width is kept in the tail of the lines node. A tree without such a node reports
        // 0 here, which no case below expects.
        const MfsNode* lines = findMfsLineNode(editor()->tree);
        return lines != nullptr ? mfsTail<MfsLinesTail>(lines)->wrapWidth : 0;
    }
    std::string edited() { return narrow(writeMarkup(editor()->tree)); }
    void typed(std::u16string_view text) {
        typeIntoTextEdit(text.data(), static_cast<int>(text.size()));
    }
};

TEST_F(InPlaceEditTest, BeginningSetsTheWrapWidthForTyping) {
    struct Case {
        // The digit after T is the run's length in hexadecimal: Ta stands for ten characters,
        // which at 6 px each make the 60 px used below.
        const char16_t* markup;
        std::int32_t wrap;  // 0: none
        bool isNew;
        std::int32_t expected;
    };
    // Text is 6 px a character.
    const Case cases[] = {
        {u"<T2xab>", 0, false, 20},          // 12 + 5, at least 20
        {u"<Taxabcdefghij>", 0, false, 65},  // 60 + 5
        {u"<T2xab>", 100, false, 320},       // one line: 220 more to type in
        {u"<T2xab>", 100, true, 100},        // a new caption keeps its width
        {u"<Taxabcde fghi>", 40, false, 40},  // two lines already
    };
    for (const Case& c : cases) {
        // An unwrapped case is built with width 1 and set to 0 once its text is in. The relayout
        // has to follow, so that the edit starts from a layout made without wrapping.
        GObj* obj = caption(u"", 100, 50, c.wrap == 0 ? 1 : c.wrap);
        setText(obj, c.markup);
        if (c.wrap == 0) {
            setTextWrapWidth(obj, 0);
            relayoutTextObject(obj);
        }
        ASSERT_EQ(beginCaptionEdit(obj, c.isNew, false, 0), 0);
        EXPECT_EQ(editWrap(), c.expected) << narrow(c.markup) << " " << c.wrap;
        // The caption itself is hidden while the editor stands in for it. Ending the edit must
        // show it again and clear the sketch's pointer to the edit record.
        EXPECT_EQ(obj->hidden, kHiddenAsFirstParent);
        EXPECT_EQ(sketch->activeTextEdit, &inPlaceEdit().record);
        EXPECT_EQ(beginCaptionEdit(obj, c.isNew, false, 0), 0);  // already editing it
        endInPlaceEdit(editor(), true);
        EXPECT_EQ(inPlaceEdit().mode, kNotEditing);
        EXPECT_EQ(obj->hidden, kShown);
        EXPECT_EQ(sketch->activeTextEdit, nullptr);
    }
}

// Each round grants one more heap request than the last, so every request a begin makes gets its
// turn as the first refused. After each failure the caption must be shown, its text unchanged and
// no edit active.
TEST_F(InPlaceEditTest, ABeginRefusedByTheHeapChangesNothing) {
    GObj* obj = caption(u"<T3xabc>");
    const std::string before = text(obj);
    std::set<VqdErrTag> refusals;
    bool began = false;
    for (int refuseFrom = 0; refuseFrom < testing::kMostRefusalRounds; ++refuseFrom) {
        int requests = 0;
        // The post-increment numbers the requests from 0. With refuseFrom at 2, requests 0 and 1
        // pass, and number 2 and all later ones are refused.
        setHeapRefusalHook([&](std::size_t) { return requests++ >= refuseFrom; });
        const VqdErrTag result = beginCaptionEdit(obj, false, false, 0);
        // The hook holds references to locals of this round, so it has to come off before they go
        // out of scope. Taking it off here also lets the checks below use the heap.
        setHeapRefusalHook(nullptr);
        if (result == kResultSuccess) {
            began = true;
            break;
        }
        // A set, because several rounds can fail with the same code; only the distinct codes are
        // compared at the end.
        refusals.insert(result);
        EXPECT_FALSE(isTextEditActive());
        EXPECT_EQ(obj->hidden, kShown);
        EXPECT_EQ(sketch->activeTextEdit, nullptr);
        EXPECT_EQ(text(obj), before);
    }
    // If every round failed, the comparison of codes could still pass, and the closing call below
    // would have no edit to end.
    ASSERT_TRUE(began) << "the edit never got all it needs";
    // The copy of the text fails with 100, the editor with 101.
    EXPECT_EQ(refusals, (std::set<VqdErrTag>{kResultOutOfMemory, 101}));
    endInPlaceEdit(editor(), true);
}

TEST_F(InPlaceEditTest, ANewCaptionLeftEmptyLeavesNoObjectAndNoUndoStep) {
    // Creating the caption this way also opens an edit on it, so no separate begin is needed.
    ASSERT_EQ(createCaption(0, 40, 40, true), 0);
    ASSERT_TRUE(isTextEditActive());
    endInPlaceEdit(editor(), true);
    EXPECT_EQ(sketch->firstObject, nullptr);
    EXPECT_TRUE(recorder->records.empty());
}

TEST_F(InPlaceEditTest, ATypedNewCaptionIsOneUndoableCreation) {
    GObj* obj = nullptr;
    ASSERT_EQ(createCaption(0, 40, 40, true, &obj), 0);
    typed(u"hi");
    endInPlaceEdit(editor(), true);
    ASSERT_EQ(sketch->firstObject, obj);
    EXPECT_EQ(obj->hidden, kShown);
    EXPECT_TRUE(isSelectedGObj(*obj));
    EXPECT_NE(text(obj).find("hi"), std::string::npos);
    ASSERT_EQ(recorder->records.size(), 1u);
    // Type 1 is the creation. The tests below see 14 for a swapped text and 2 for a deletion.
    EXPECT_EQ(recorder->types(0), std::vector<std::uint32_t>{1});
    EXPECT_EQ(recorder->records[0].header.nameId, 36);
    // Undo unlinks the caption without freeing it: the same pointer is read afterwards, and redo
    // links that very object again.
    recorder->undo(0);
    EXPECT_FALSE(isInSketchChain(*obj));
    recorder->redo(0);
    EXPECT_TRUE(isInSketchChain(*obj));
}

TEST_F(InPlaceEditTest, EditingAnExistingCaptionSwapsItsTextUndoably) {
    GObj* obj = caption(u"<T3xabc>");
    const std::string before = text(obj);
    ASSERT_EQ(beginCaptionEdit(obj, false, false, 0), 0);
    // End puts the caret after the c, so the typed d gives "abcd" wherever the edit placed the
    // caret at first.
    textEditSpecialKey(kMfsKeyEnd, 0);
    typed(u"d");
    textEditSpecialKey(kEditKeyEscape, 0);  // ends a caption edit, keeping the text
    EXPECT_FALSE(isTextEditActive());
    const std::string after = text(obj);
    EXPECT_NE(after.find("abcd"), std::string::npos);
    ASSERT_EQ(recorder->records.size(), 1u);
    EXPECT_EQ(recorder->types(0), std::vector<std::uint32_t>{14});
    recorder->undo(0);
    EXPECT_EQ(text(obj), before);
    recorder->redo(0);
    EXPECT_EQ(text(obj), after);
}

TEST_F(InPlaceEditTest, EmptyingAnExistingCaptionDeletesItUndoably) {
    // The editor's own removal, as without the command layer's Delete.
    mathTextState().inPlaceEditServices.deleteSelection = nullptr;
    GObj* obj = caption(u"<T3xabc>");
    ASSERT_EQ(beginCaptionEdit(obj, false, false, 0), 0);
    textEditSpecialKey(kMfsKeySelectAll, 0);
    // With everything selected, Backspace leaves an empty text, and ending an edit on an empty
    // text removes the object.
    textEditSpecialKey(kMfsKeyBackspace, 0);
    endInPlaceEdit(editor(), true);
    EXPECT_FALSE(isInSketchChain(*obj));
    ASSERT_EQ(recorder->records.size(), 1u);
    EXPECT_EQ(recorder->types(0), std::vector<std::uint32_t>{2});
    recorder->undo(0);
    EXPECT_TRUE(isInSketchChain(*obj));
    // The edit had hidden the caption before it was deleted. Undo must bring it back shown, not in
    // the hidden state it had while being edited.
    EXPECT_EQ(obj->hidden, kShown);
}

// An object made while the edit runs is offered to it as a candidate, and its creation then goes
// into the edit's own record. One undo therefore takes back both the object and the text change,
// and one redo restores both.
TEST_F(InPlaceEditTest, ObjectsMadeDuringTheEditJoinItsUndoStep) {
    testing::ManualClock clock;
    struct Case {
        bool isNew;
        bool referenced;  // typed text and a reference to the made object
        std::vector<std::uint32_t> types;
    };
    const Case cases[] = {
        {false, true, {1, 14}},  // made objects, then the text swap
        {true, true, {1}},       // one creation: made objects and the caption
        {true, false, {1}},      // the empty caption goes; the made object stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isNew);
        GObj* obj = nullptr;
        if (c.isNew) {
            ASSERT_EQ(createCaption(0, 40, 40, true, &obj), 0);
        } else {
            obj = caption(u"<T3xabc>");
            ASSERT_EQ(beginCaptionEdit(obj, false, false, 0), 0);
        }
        GObj* made = freePointInSketch(200, 200);
        EXPECT_TRUE(addTextEditCandidate(made));
        if (c.referenced) {
            typed(u"at ");
            ASSERT_NE(textReferenceHooks().insertReference(made, 0), 0);
        }
        endInPlaceEdit(editor(), true);
        EXPECT_FALSE(addTextEditCandidate(made));  // no edit runs
        // An inserted reference is animated on the task list, so the pending tasks are run out
        // before the record is examined.
        testing::runTasksToEnd(clock);
        // The recorder keeps its records from case to case, so the record of this case is the last
        // one, not number 0.
        const std::size_t last = recorder->records.size() - 1;
        EXPECT_EQ(recorder->types(last), c.types);
        // Used after the edit and again after redo, so that redo is held to exactly the state the
        // edit produced.
        const auto expectEdited = [&] {
            EXPECT_TRUE(isInSketchChain(*made));
            if (c.referenced) {
                EXPECT_EQ(obj->constraint, constraint::CompositeText);
                EXPECT_EQ(listPointer<GObj>(obj->parents, 0), made);
            }
        };
        expectEdited();
        EXPECT_EQ(recorder->undo(last), 0);
        EXPECT_FALSE(isInSketchChain(*made));
        // An existing caption stays and loses its parent again, while a new one leaves the chain.
        // In the third case the empty caption already went when the edit ended, so obj is not read
        // there.
        if (!c.isNew) {
            EXPECT_EQ(obj->constraint, constraint::Free);
            EXPECT_EQ(obj->parents, 0u);
        } else if (c.referenced) {
            EXPECT_FALSE(isInSketchChain(*obj));
        }
        EXPECT_EQ(recorder->redo(last), 0);
        expectEdited();
    }
}

// These stand outside the test because the hook lambdas capture nothing. The test resets them
// first, since they keep their values if it is run again in the same process.
std::vector<std::pair<GObj*, int>> inserted;
int detached = 0;
int rebound = 0;

TEST_F(InPlaceEditTest, ClicksAndPastesBringReferencesIn) {
    inserted.clear();
    detached = rebound = 0;
    TextReferenceHooks& hooks = textReferenceHooks();
    // The hooks are the live-reference module's: put them back for later tests.
    struct Restore {
        // The copy is taken when the object is constructed, so it has to be declared before the
        // hooks are replaced. Its destructor also runs when an ASSERT leaves the test early.
        TextReferenceHooks saved = textReferenceHooks();
        ~Restore() { textReferenceHooks() = saved; }
    } restore;
    hooks.insertReference = [](GObj* target, int part) {
        inserted.emplace_back(target, part);
        return 0;
    };
    hooks.detachReferences = [](MfsNode*) { ++detached; };
    hooks.rebindReferences = [](MfsNode*, ListRef*) { ++rebound; };
    GObj* target = caption(u"<T3xxyz>", 200, 200);
    GObj* obj = caption(u"<T3xabc>", 20, 20);
    ASSERT_EQ(beginCaptionEdit(obj, false, false, 0), 0);
    const Point16 onTarget{static_cast<std::int16_t>(target->screenBox.left + 3),
                           static_cast<std::int16_t>(target->screenBox.top + 3)};

    // Captions are picked only with the modifier flags.
    TextTracker* plainClick = textEditClickTracker(onTarget, target, 0, nullptr);
    ASSERT_NE(plainClick, nullptr);
    // The last argument says whether the click counts. Here it does, and still nothing goes in,
    // because the modifier flags are missing.
    endTextTracker(plainClick, onTarget, true);
    EXPECT_TRUE(inserted.empty());
    TextTracker* cancelled =
        textEditClickTracker(onTarget, target, kReferencePartModifiers, nullptr);
    ASSERT_NE(cancelled, nullptr);  // a caption offers no part menu
    endTextTracker(cancelled, onTarget, false);
    EXPECT_TRUE(inserted.empty());
    // This tracker starts away from the caption with no target given, so the caption has to be
    // found from the point it is moved to.
    TextTracker* tracker =
        textEditClickTracker(Point16{0, 0}, nullptr, kReferencePartModifiers, nullptr);
    moveTextTracker(tracker, onTarget);
    endTextTracker(tracker, onTarget, true);
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(inserted[0].first, target);

    RecordingAlertPresenter alerts;
    const char markup[] = "<T2xde>";
    // The length leaves out the terminating zero: the array has 8 bytes, the markup 7.
    EXPECT_NE(pasteIntoTextEdit(markup, sizeof markup - 1, true, true), 0);
    EXPECT_EQ(detached, 1);
    EXPECT_EQ(alerts.alerts.size(), 1u);
    // With the last argument false the references are rebound instead of detached, and no second
    // alert appears: the count stays at 1.
    EXPECT_NE(pasteIntoTextEdit(markup, sizeof markup - 1, true, false), 0);
    EXPECT_EQ(rebound, 1);
    EXPECT_EQ(alerts.alerts.size(), 1u);
    EXPECT_NE(edited().find("de"), std::string::npos);
    endInPlaceEdit(editor(), false);
}

TEST_F(InPlaceEditTest, AClickedObjectBecomesAReferenceAndAParentOfTheCaption) {
    testing::ManualClock clock;
    GObj* target = freePointInSketch(200, 200);
    GObj* obj = caption(u"<T3xabc>", 20, 20);
    ASSERT_EQ(obj->constraint, constraint::Free);
    // A text pegged to the caption depends on it: it cannot be referenced.
    GObj* dependent = createPeggedText(obj, caption(u"<T1xq>", 300, 300));
    ASSERT_NE(dependent, nullptr);
    ASSERT_EQ(beginCaptionEdit(obj, false, false, 0), 0);
    const Point16 onDependent{static_cast<std::int16_t>(dependent->screenBox.left + 2),
                              static_cast<std::int16_t>(dependent->screenBox.top + 2)};
    TextTracker* refused = textEditClickTracker(onDependent, nullptr, kReferencePartModifiers, nullptr);
    // A tracker is returned even over an object that cannot be referenced. The refusal shows only
    // at the end, when the reference list is still empty.
    ASSERT_NE(refused, nullptr);
    endTextTracker(refused, onDependent, true);
    int count = 0;
    listCount(inPlaceEdit().references, &count);
    EXPECT_EQ(count, 0);
    const Point16 onTarget{200, 200};
    TextTracker* tracker = textEditClickTracker(Point16{0, 0}, nullptr, 0, nullptr);
    ASSERT_NE(tracker, nullptr);
    moveTextTracker(tracker, onTarget);
    endTextTracker(tracker, onTarget, true);
    listCount(inPlaceEdit().references, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(listPointer<GObj>(inPlaceEdit().references, 0), target);
    // The reference flies in from the point on the task list.
    for (int i = 0; i < 20 && nextTaskDueTime(nullptr) != 0; ++i) {
        // Twenty steps of 50 advance the clock by 1000 at most, so a task that keeps rescheduling
        // itself cannot hang the test.
        clock.advance(50);
        runDueTasks();
    }
    endInPlaceEdit(editor(), true);
    // The caption began as Free. Ending the edit with a reference in its text turns it into a
    // composite text with the clicked point as its parent.
    EXPECT_EQ(obj->constraint, constraint::CompositeText);
    listCount(obj->parents, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(listPointer<GObj>(obj->parents, 0), target);
}

// A point kind offering a parameter's parts, for the part menu.
const KindPartOps kTwoPartOps{
    .table = [](const GObj*, int* count) { return parameterPartTable(count); },
    .options = nullptr,
    .text = [](const GObj*, std::int32_t part) {
        // Both forms show 2.5 with two decimals. The addend also carries its sign as a run of its
        // own, which is why the markup checked below has " + " before "2.50".
        return canonicalValuePart(part, true) == kPartAddend ? valueAddendPartMfs(2.5, true, 2)
                                                              : valueNumberPartMfs(2.5, true, 2, 0, 0);
    },
    .canonical = nullptr,
};

TEST_F(InPlaceEditTest, AModifiedClickInsertsThePartTheMenuChooses) {
    testing::ManualClock clock;
    struct Restore {
        // Saves the point kind's entry before it is replaced. Kind classes are shared, so an entry
        // left behind would change points in later tests.
        const KindPartOps* (*saved)(const GObj*) = kindClassForSetup(kind::Point).partOps;
        ~Restore() {
            kindClassForSetup(kind::Point).partOps = saved;
            setPartMenuChooser(nullptr);
        }
    } restore;
    kindClassForSetup(kind::Point).partOps = [](const GObj*) { return &kTwoPartOps; };
    // Static so that the chooser can use them without a capture. The test changes row between
    // clicks to play the user's choice.
    static int asked = 0;
    static const GObj* menuTarget = nullptr;
    static int row = 0;
    asked = 0;
    setPartMenuChooser([](const PartMenu& menu) {
        ++asked;
        menuTarget = menu.target;
        return row;
    });
    GObj* target = freePointInSketch(200, 200);
    GObj* other = caption(u"<T1xq>", 300, 300);
    GObj* obj = caption(u"<T3xabc>", 20, 20);
    ASSERT_EQ(beginCaptionEdit(obj, false, false, 0), 0);
    textEditSpecialKey(kMfsKeyEnd, 0);
    const Point16 at{200, 200};

    row = -1;  // dismissed: nothing goes in
    // The menu uses up the click whether or not a row is chosen, so there is no tracker to follow
    // and a null result is no failure here.
    EXPECT_EQ(textEditClickTracker(at, target, kReferencePartModifiers, nullptr), nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(inPlaceEdit().references, 0u);
    row = 2;  // the value as an addend
    EXPECT_EQ(textEditClickTracker(at, target, kReferencePartModifiers, nullptr), nullptr);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(menuTarget, target);
    ASSERT_EQ(listPointer<GObj>(inPlaceEdit().references, 0), target);
    // Parent 1, part 13 (0xD), showing the addend.
    EXPECT_NE(edited().find("<?1xD0001<H<T3x + ><H<T4x2.50>>>>"), std::string::npos)
        << edited();
    // Without the flags, or on a target without a choice, the click follows
    // the pointer instead.
    for (const auto& [object, modifiers] :
         {std::pair{target, 0}, std::pair{other, kReferencePartModifiers}}) {
        TextTracker* tracker = textEditClickTracker(at, object, modifiers, nullptr);
        ASSERT_NE(tracker, nullptr);
        endTextTracker(tracker, at, false);
    }
    // Still 2: neither of the two clicks in the loop opened the menu.
    EXPECT_EQ(asked, 2);
    setPartMenuChooser(nullptr);  // no menu can show: the click is followed
    TextTracker* followed = textEditClickTracker(at, target, kReferencePartModifiers, nullptr);
    ASSERT_NE(followed, nullptr);
    endTextTracker(followed, at, false);
    endInPlaceEdit(editor(), true);
    testing::runTasksToEnd(clock);
    EXPECT_EQ(listPointer<GObj>(obj->parents, 0), target);
}

// Parameters stand in as captions with a value box each.
class ValueEditTest : public InPlaceEditTest {
  protected:
    void SetUp() override {
        InPlaceEditTest::SetUp();
        // Set before the services go in, because their lambdas capture nothing and find the boxes
        // and the list of given values only through this pointer.
        self() = this;
        // A copy of the current services: three entries are replaced and the rest go back
        // unchanged.
        ObjectTextServices text = objectTextServices();
        text.hasValueEditBox = [](const GObj* obj) { return self()->boxes.count(obj) != 0; };
        text.parameterValue = [](const GObj*, double* value, std::int32_t* precision) {
            *value = 1.5;
            *precision = 2;
            return true;
        };
        text.setParameterValue = [](GObj* obj, double value, int) {
            // Only notes the value and reports success. The object does not change, so a later
            // edit starts from 1.50 again.
            self()->given.emplace_back(obj, value);
            return 0;
        };
        setObjectTextServices(text);
        textReferenceHooks().valueReferenceBox = [](GObj* obj, Rect16* box) {
            auto at = self()->boxes.find(obj);
            if (at == self()->boxes.end()) {
                return false;
            }
            *box = at->second;
            return true;
        };
    }
    GObj* parameter(Rect16 box) {
        GObj* obj = caption(u"<T1xp>", box.left, box.top);
        // The entry in the map is what makes a caption count as a parameter here; one made without
        // it has no value box.
        boxes[obj] = box;
        return obj;
    }
    // Returns a reference to the static pointer, so SetUp can assign through the call. Each test's
    // SetUp replaces the previous fixture's address.
    static ValueEditTest*& self() {
        static ValueEditTest* current = nullptr;
        return current;
    }
    std::map<const GObj*, Rect16> boxes;
    std::vector<std::pair<GObj*, double>> given;
};

TEST_F(ValueEditTest, TypedValuesReachTheParameterAndTGivesTheta) {
    GObj* p = parameter(Rect16{100, 100, 160, 120});
    selectGObj(p);
    ASSERT_TRUE(startNextParameterEdit());
    EXPECT_EQ(inPlaceEdit().mode, kEditingValue);
    EXPECT_NE(edited().find("1.50"), std::string::npos);
    typed(u"t");
    EXPECT_NE(writeMarkup(editor()->tree).find(u'\u03b8'), std::u16string::npos);
    // Selecting everything lets the 2 replace both the old value and the theta, so exactly 2.0 is
    // given on Enter.
    textEditSpecialKey(kMfsKeySelectAll, 0);
    typed(u"2");
    textEditSpecialKey(kEditKeyEnter, 0);
    EXPECT_FALSE(isTextEditActive());
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0], std::make_pair(p, 2.0));
    // The value goes out through setParameterValue, and the edit adds no undo record of its own.
    EXPECT_TRUE(recorder->records.empty());

    ASSERT_EQ(beginCaptionEdit(p, false, true, 0), 0);
    typed(u"9");
    textEditSpecialKey(kEditKeyEscape, 0);  // Escape drops the typed value
    EXPECT_EQ(given.size(), 1u);
}

// The box includes its edges: x 160 and y 120 hit, while x 99 and y 121 miss by one pixel.
TEST_F(ValueEditTest, AParameterValueIsHitInsideItsEditBoxOnly) {
    GObj* p = parameter(Rect16{100, 100, 160, 120});
    GObj* plain = caption(u"<T1xq>", 100, 100);
    struct Case {
        Point16 point;
        bool hit;
    };
    const Case cases[] = {{{100, 100}, true}, {{160, 120}, true}, {{130, 110}, true},
                          {{99, 110}, false}, {{130, 121}, false}};
    for (const Case& c : cases) {
        int index = -1;
        EXPECT_EQ(hitParameterValue(p, c.point, &index), c.hit) << c.point.x << "," << c.point.y;
        // A hit writes 7; a miss leaves the -1 that was passed in.
        EXPECT_EQ(index, c.hit ? 7 : -1);
    }
    int index = -1;
    // This caption stands at the same corner and the point lies within p's box, so only the lack
    // of a box of its own makes it miss.
    EXPECT_FALSE(hitParameterValue(plain, Point16{130, 110}, &index));  // no edit box
    EXPECT_EQ(index, -1);
}

TEST_F(ValueEditTest, NoValueBoxRefusesTheEditWith100) {
    GObj* obj = caption(u"<T1xq>");
    // The missing box gives the same code as a failed allocation, so a caller cannot tell the two
    // apart by the result.
    EXPECT_EQ(beginCaptionEdit(obj, false, true, 0), kResultOutOfMemory);
    EXPECT_FALSE(isTextEditActive());
}

// The order goes by nearness, not by rows. From (10, 10) the box at (10, 60) is 50 away and the
// one at (200, 10) is 190 away, so the lower box comes next. The box outside the window is never
// chosen.
TEST_F(ValueEditTest, TabGoesToTheNearestBoxAndFromTheLastBackToTheFirst) {
    GObj* right = parameter(Rect16{200, 10, 240, 30});
    GObj* first = parameter(Rect16{10, 10, 50, 30});
    GObj* below = parameter(Rect16{10, 60, 50, 80});
    GObj* away = parameter(Rect16{900, 900, 940, 920});  // outside the window
    (void)away;
    EXPECT_EQ(chainNearestObjects(parameterTabOps(), nullptr, kTabOrderFirst, nullptr), first);
    EXPECT_EQ(chainNearestObjects(parameterTabOps(), nullptr, kTabOrderNext, first), below);
    EXPECT_EQ(chainNearestObjects(parameterTabOps(), nullptr, kTabOrderNext, below), right);
    EXPECT_EQ(chainNearestObjects(parameterTabOps(), nullptr, kTabOrderNext, right), first);

    // Starts at the last box of the order, so Tab has to end this edit and open one on the first.
    ASSERT_EQ(beginCaptionEdit(right, false, true, 0), 0);
    textEditSpecialKey(kEditKeyTab, 0);
    ASSERT_TRUE(isTextEditActive());
    EXPECT_EQ(inPlaceEdit().object, first);
    endInPlaceEdit(editor(), false);
}

}  // namespace
}  // namespace trellion::testing
