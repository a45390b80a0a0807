// Live references in real captions: the composite caption's compute refills
// them, a target that leaves the sketch leaves dead text, and a press on a
// reference is tracked through the caption's click tracker.
#include <gtest/gtest.h>

#include <map>

#include "../caption_fixture.h"
#include "mathtext/captions/text_trackers.h"
#include "mathtext/references/kind_parts.h"
#include "mathtext/references/live_references.h"
#include "mathtext/references/reference_insertion.h"
#include "mathtext/references/reference_nodes.h"
#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_text_run.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/object_chain.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/order/object_order.h"
#include "model/update/propagation.h"

namespace trellion {
namespace {

// Runs live references through real caption objects. value() puts a Measure object into the sketch
// and its number into a static map, kOps turns that number into a row of digits, and referring()
// builds a composite caption whose references point at such objects. The tests then change the
// map, raise computeCount, remove a target or press on a reference, and shown() reads back what
// the references display. A filled reference gets new text only after its target's computeCount
// has moved, so changing the map alone does not alter the caption.
class CaptionLiveReferencesTest : public testing::CaptionTest {
  protected:
    void SetUp() override {
        CaptionTest::SetUp();
        // The map is static and keyed by object address, so entries of an earlier test must go
        // before new objects can land on the same addresses.
        values().clear();
        kindClassForSetup(kind::Measure).partOps = [](const GObj*) { return &kOps; };
    }
    static std::map<const GObj*, double>& values() {
        static std::map<const GObj*, double> map;
        return map;
    }
    GObj* value(double v) {
        GObjHead head;
        GObj* obj = allocGObj(kind::Measure, head);
        obj->genus = genus::Measure;
        obj->defined = 1;
        insertGObj(obj, kChainEnd);
        values()[obj] = v;
        return obj;
    }
    // The caption's text becomes "a b a" of references to the targets'
    // values, as an edit ends: parents, part records, composite text.
    GObj* referring(std::initializer_list<GObj*> targets) {
        GObj* text = caption(u"<H<T2xis>>");
        MfsNode* row = findMfsLineNode(textData(text).tree)->firstChild;
        ListRef parents = 0;
        for (GObj* target : targets) {
            // insertReference adds the target to the parents list and returns a loose node, which
            // joins the caption's tree only when the row adopts it.
            adoptMfsChild(row, insertReference(&parents, target, kPartValue));
        }
        EXPECT_TRUE(finishCaptionReferences(&parents, textData(text).tree,
                                            &textData(text).referenceParts));
        // Attached only after finishCaptionReferences has merged repeated targets, because
        // references name a target by its position in this list.
        EXPECT_TRUE(attachParents(text, parents));
        text->constraint = constraint::CompositeText;
        text->genus = genus::CompositeText;
        reorderAfterParents(text);
        recomputeGObj(text, nullptr, false);
        relayoutTextObject(text);
        return text;
    }
    static std::vector<std::string> shown(const GObj* text) {
        std::vector<std::string> out;
        forEachRefNode(
            textData(text).tree,
            [](MfsNode* node, void* data) {
                const MfsNode* alternative = getMfsChoice(node, nullptr);
                static_cast<std::vector<std::string>*>(data)->push_back(
                    alternative != nullptr ? testing::narrow(testing::writeMarkup(alternative))
                                           : "(none)");
            },
            &out);
        return out;
    }

  private:
    static constexpr KindPartOps kOps{
        .table = [](const GObj*, int* count) { return measurementPartTable(count); },
        .options = nullptr,
        .text = [](const GObj* obj, std::int32_t) {
            MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
            // The cast drops the decimals that std::to_string prints for a double: 30 gives "30",
            // not "30.000000". The part is ignored, so a value shows the same digits for whichever
            // part is asked.
            const std::u16string digits = testing::widen(std::to_string(static_cast<int>(values()[obj])));
            newMfsText(row, digits.data(), static_cast<std::int32_t>(digits.size()));
            return row;
        },
        .canonical = [](const GObj*, std::int32_t part) { return canonicalValuePart(part, false); },
    };
};

TEST_F(CaptionLiveReferencesTest, TheCompositeComputeRefillsWhatChangedAndKeepsEachTargetOnce) {
    GObj* a = value(1);
    GObj* b = value(2);
    GObj* text = referring({a, b, a});
    EXPECT_EQ(listPointers<GObj>(text->parents).size(), 2);
    EXPECT_EQ(shown(text), (std::vector<std::string>{"<H<T1x1>>", "<H<T1x2>>", "<H<T1x1>>"}));
    const int width = text->screenBox.right - text->screenBox.left;

    values()[a] = 30;
    values()[b] = 40;
    ++a->computeCount;  // only a recomputed: b's reference keeps its text
    recomputeGObj(text, nullptr, false);
    EXPECT_EQ(shown(text), (std::vector<std::string>{"<H<T2x30>>", "<H<T1x2>>", "<H<T2x30>>"}));
    // A character is 6 wide, and a's two references each grow by one character, from "1" to "30":
    // 2 * 6 = 12.
    EXPECT_EQ(text->screenBox.right - text->screenBox.left, width + 12);  // laid out again
}

TEST_F(CaptionLiveReferencesTest, ATargetThatLeftTheSketchLeavesDeadText) {
    GObj* a = value(1);
    GObj* b = value(2);
    GObj* text = referring({a, b});
    removeGObj(b);
    recomputeGObj(text, nullptr, false);
    // Dropping b's reference removes its parent and its part record, but the choice node stays in
    // the tree with the last text it showed.
    ASSERT_TRUE(dropDeadReferences(text));
    EXPECT_EQ(shown(text), (std::vector<std::string>{"<H<T1x1>>", "<H<T1x2>>"}));
    EXPECT_EQ(listPointers<GObj>(text->parents).size(), 1);
    EXPECT_EQ(referencePartCount(textData(text).referenceParts), 1);
    EXPECT_EQ(text->constraint, constraint::CompositeText);

    // Losing the last target turns the composite text back into an ordinary caption: no parents,
    // the Free constraint and the Caption genus.
    removeGObj(a);
    ASSERT_TRUE(dropDeadReferences(text));
    EXPECT_EQ(text->parents, 0u);
    EXPECT_EQ(text->constraint, constraint::Free);
    EXPECT_EQ(text->genus, genus::Caption);
    EXPECT_EQ(shown(text), (std::vector<std::string>{"<H<T1x1>>", "<H<T1x2>>"}));
    insertGObj(a, kChainEnd);  // the sketch frees them
    insertGObj(b, kChainEnd);
}

TEST_F(CaptionLiveReferencesTest, APressOnAReferenceIsTrackedWithItsPrompt) {
    GObj* a = value(7);
    GObj* text = referring({a});
    const TextMargins m = margins(text);
    // "is" is 12 wide; the reference follows.
    const Point16 on{static_cast<std::int16_t>(text->screenBox.left + m.horizontal + 14),
                     static_cast<std::int16_t>(text->screenBox.top + m.vertical + 5)};
    void* made = nullptr;
    // The point lies 14 past the left margin. The run "is" covers 0 to 12 and the single digit "7"
    // covers 12 to 18, so the press hits the reference.
    ASSERT_TRUE(textClickTracker(text, on, kTrackPress, &made));
    auto* tracker = static_cast<TextTracker*>(made);
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->prompt, kPromptRevealObject);
    // The list holds reference indices, so the 0 searched for is the first reference. listFind
    // answers with the place in the list, or -1 when the index is absent.
    EXPECT_EQ(listFind(textData(text).highlightedRefs, 0), 0);
    EXPECT_NE(a->highlightBits & kHighlighted, 0);
    endTextTracker(tracker, on, true);
    EXPECT_EQ(listFind(textData(text).highlightedRefs, 0), -1);
    EXPECT_EQ(a->highlightBits & kHighlighted, 0);
    // Only 2 past the margin the pointer is over "is", so no tracker starts and the out pointer
    // may be null.
    EXPECT_FALSE(textClickTracker(text, Point16{static_cast<std::int16_t>(text->screenBox.left + m.horizontal + 2), on.y},
                                  kTrackPress, nullptr));
}

}  // namespace
}  // namespace trellion
