/*
 * Checks the sentences that describe a sketch object, both as plain text and as markup trees for
 * balloons, together with the caret markers from which such phrases are expanded. The fixture
 * builds a small chain of parents, and the tests describe its ends. Builders that receive the
 * address of the region list add a live region for linked names, so a test that counts regions
 * again first frees the list. The last test expands markers into a bounded buffer and needs no
 * tree.
 */
#include "mathtext/object_text/object_descriptions.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/string_groups.h"
#include "mathtext/object_text/live_regions.h"
#include "mathtext/object_text/object_names.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/queries/gobj_description.h"
#include "object_text_fixture.h"

namespace trellion {
namespace {

using testing::MfsTreePtr;

// A midpoint M of the segment AB between typed points A and B.
class ObjectDescriptionsTest : public testing::ObjectTextTest {
  protected:
    // Parents come before children because each call takes pointers to them. M hangs only from AB,
    // so its description names AB, and A reaches M only through AB.
    void SetUp() override {
        ObjectTextTest::SetUp();
        a = labelled(kind::Point, constraint::Free, genus::Point, u"A");
        b = labelled(kind::Point, constraint::Free, genus::Point, u"B");
        ab = labelled(kind::Straight, constraint::Segment, genus::Segment, u"AB", 2, {a, b});
        m = labelled(kind::Point, constraint::Midpoint, genus::Midpoint, u"M", 7, {ab});
    }
    // The regions hold pointers to sketch objects, so the list goes before the base class tears
    // down.
    void TearDown() override {
        freeLiveRegions(&regions);
        ObjectTextTest::TearDown();
    }
    int regionCount(std::int32_t type) const {
        int count = 0;
        for (const LiveRegion* region = regions; region != nullptr; region = region->next) {
            count += region->type == type ? 1 : 0;
        }
        return count;
    }
    GObj* a = nullptr;
    GObj* b = nullptr;
    GObj* ab = nullptr;
    GObj* m = nullptr;
    LiveRegion* regions = nullptr;
};

std::string utf8(const std::u16string& text) {
    std::string out;
    for (const char16_t unit : text) {
        out += static_cast<char>(unit);  // the texts here are ASCII
    }
    return out;
}

TEST_F(ObjectDescriptionsTest, MidpointAsPlainTextAndAsBalloon) {
    // Plain text has no overline to show, so it spells out the noun "Segment"; in the balloon the
    // sign over AB replaces it.
    EXPECT_EQ(utf8(gobjDescription(m)), "Midpoint M is the midpoint of Segment AB.");
    MfsTreePtr balloon(buildDescriptionMfs(m, &regions, false, false));
    EXPECT_EQ(plainOf(balloon.get()), "Midpoint M is the midpoint of AB.");
    // The character after T is the run length in hexadecimal: "Midpoint M" has 10 characters,
    // hence A.
    EXPECT_NE(markupOf(balloon.get()).find("<SW2<TAxMidpoint M>>"), std::string::npos)
        << markupOf(balloon.get());
    EXPECT_EQ(regionCount(kRegionOtherObject), 1);
    EXPECT_EQ(regions->object, ab);

    // Undefined through its parent: the note names the parent.
    ab->defined = 0;
    m->defined = 0;
    EXPECT_EQ(utf8(gobjDescription(m)),
              "Midpoint M is the midpoint of Segment AB. It does not currently exist because "
              "Segment AB does not exist.");
    // Starts the counts below from an empty list; otherwise the AB region of the first balloon
    // would be counted too.
    freeLiveRegions(&regions);
    MfsTreePtr undefined(buildDescriptionMfs(m, &regions, true, false));
    EXPECT_EQ(plainOf(undefined.get()),
              "Midpoint M is the midpoint of AB. It does not currently exist because AB does not "
              "exist.");
    // AB is linked twice, once in the sentence and once in the note on why M does not exist.
    EXPECT_EQ(regionCount(kRegionOtherObject), 2);
    EXPECT_EQ(regionCount(kRegionDescribedObject), 1);  // names linked
}

TEST_F(ObjectDescriptionsTest, HiddenObjectsCarryTheTagOnce) {
    // The expected text below follows from this template: ' [', ' Hidden' and ']' join to " [
    // Hidden]", including the blank after the bracket.
    EXPECT_EQ(groupStringView(kBalloonTextGroup, 14),
              u"<H<%1><T' ['><%[H<SW1<H<%2><T' Hidden'>>>]><T']'>>");
    m->hidden = kHiddenByUser;
    MfsTreePtr tagged(buildDescriptionMfs(m, &regions, false, true));
    EXPECT_EQ(plainOf(tagged.get()), "Midpoint M [ Hidden] is the midpoint of AB.");
    ASSERT_EQ(regionCount(kRegionHiddenTag), 1);
    const LiveRegion* tag = findLiveRegion(regions, kRegionHiddenTag, m);
    ASSERT_NE(tag, nullptr);
    EXPECT_NE(tag->custom, nullptr);  // the button
    // Not asked: no tag.
    freeLiveRegions(&regions);
    MfsTreePtr plain(buildDescriptionMfs(m, &regions, false, false));
    EXPECT_EQ(plainOf(plain.get()), "Midpoint M is the midpoint of AB.");
}

TEST_F(ObjectDescriptionsTest, PhrasesListsAndRelations) {
    EXPECT_EQ(caretPlainText(m, u'*', 4), u"Rule");
    const CaretContext context{m, true, true, false};
    // The letter after the bar counts from a = 0, so |e asks for phrase 4, the same "Rule" as
    // above.
    MfsTreePtr phrase(parseCaretText(u"^*|e names ^y.", context, &regions));
    EXPECT_EQ(plainOf(phrase.get()), "Rule names AB.");
    EXPECT_EQ(regionCount(kRegionDescribedObject), 1);
    MfsTreePtr arrow(caretCodeMfs(context, &regions, u'r', 0));
    EXPECT_EQ(markupOf(arrow.get()), "<!AE>");
    MfsTreePtr final(parseCaretText(u"A caret at the end ^", context, &regions));
    EXPECT_EQ(plainOf(final.get()), "A caret at the end ^");

    // Only direct children count: M depends on A through AB and is not listed. The last argument
    // chooses between naming the object and starting with "It".
    MfsTreePtr relations(describeRelations(a, &regions, false));
    EXPECT_EQ(plainOf(relations.get()), "Point A has one child: AB.");
    MfsTreePtr none(describeRelations(m, &regions, true));
    EXPECT_EQ(plainOf(none.get()), "It has no children.");
    MfsTreePtr both(describeBalloonObject(m, &regions, false, false));
    EXPECT_EQ(plainOf(both.get()), "Midpoint M is the midpoint of AB. It has no children.");
}

TEST_F(ObjectDescriptionsTest, MarkerLanguage) {
    // The first field tells how the second is read: 0 as a number, 6 as a string, 2 as a genus
    // noun, 3 as an object pointer. Markers ^A to ^D pick the entries in order.
    const CaretArg args[] = {
        {0, 5, 0},
        {6, reinterpret_cast<std::intptr_t>(u"xyz"), 0},
        {2, genus::Point, 0},
        {3, reinterpret_cast<std::intptr_t>(a), 1},
    };
    struct Case {
        const char16_t* text;
        int count;
        std::size_t capacity;
        const char16_t* out;
    };
    // Capacity includes the terminator. With 6 units, "xyz" and " tail" would need 9, so the
    // marker is dropped and " tail" fills the buffer exactly.
    const Case cases[] = {
        {u"^A and ^B", 2, 64, u"5 and xyz"},
        {u"^A, ^B, ^C", 2, 64, u"5, xyz, <?>"},  // only two arguments
        {u"^C|b; ^D|c", 4, 64, u"a point; point A"},
        {u"^E^", 4, 64, u"<?>^"},
        {u"^B tail", 2, 6, u" tail"},  // left out: it and the rest do not fit
        {u"abcdef", 0, 4, u"abc"},
    };
    for (const Case& c : cases) {
        // The filler makes a missing terminator visible, since the comparison reads up to the
        // first null.
        std::u16string out(c.capacity, u'#');
        const std::size_t length =
            expandCaretMarkers(out.data(), args, c.text, c.count, c.capacity);
        EXPECT_EQ(std::u16string(out.data()), c.out) << utf8(c.text);
        EXPECT_EQ(length, std::u16string(c.out).size());
    }
}

}  // namespace
}  // namespace trellion
