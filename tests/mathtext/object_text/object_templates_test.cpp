/*
 * Checks the templates from which object texts are made: markup strings with placeholders that
 * stand for an object's name, its parents, lists, values or units. A template goes to the parser
 * with a callback and an object; the callback puts a subtree in place of each code it can resolve,
 * and a code that does not fit the object fails the whole parse. Result codes therefore matter as
 * much as the markup. Units also depend on the sketch preferences, which must be set before the
 * text is built.
 */
#include "mathtext/object_text/object_templates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/text/string_groups.h"
#include "mathtext/tree/mfs_text_run.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/sketch/preferences.h"
#include "object_text_fixture.h"
#include "../../support/refusal_rounds.h"

namespace trellion {
namespace {

using testing::MfsTreePtr;

class ObjectTemplatesTest : public testing::ObjectTextTest {
  protected:
    // Parses a UTF-16 template for the object; the result code and markup.
    std::string expand(const GObj* obj, std::u16string_view text, int* result = nullptr) {
        // The parser knows nothing of objects; the callback resolves the codes against the object
        // stored in the same options.
        ObjectTemplateOptions options;
        options.placeholder = objectPlaceholder;
        options.object = obj;
        MfsNode* tree = nullptr;
        const int code = testing::parseExact(text, &tree, &options);
        if (result != nullptr) {
            *result = code;
        }
        // Owns the tree on both ways out, and releases it only after the markup has been written
        // into the returned string.
        MfsTreePtr owned(tree);
        // Codes up to the tolerated one still come with a usable tree; out of memory (2) and a
        // code that does not apply (3) both read as "(none)".
        return code > kMfsParseTolerated ? "(none)" : markupOf(tree);
    }
};

TEST_F(ObjectTemplatesTest, TemplateTextsAsTheSystemHasThem) {
    // Pins the stored texts, because the markup expected elsewhere is built from them; a changed
    // string shows up here first.
    EXPECT_EQ(groupStringView(kExpressionVocabularyGroup, 41),
              u"<H<%0><T': '><%2xr0><T' = '><%2x+0>>");
    EXPECT_EQ(groupStringView(kExpressionVocabularyGroup, 42),
              u"<H<%0><T'('><%2xd0><T') = '><%2x+0>>");
    EXPECT_EQ(groupStringView(kExpressionVocabularyGroup, 43), u"<H<%0><T'('><%2xd0><T')'>>");
    EXPECT_EQ(groupStringView(kConstructionCaptionGroup, 151), u"<H<%#><T'Let '><%&><T' = '>>");
    // Here <%> stands for the label, so with the label AB this becomes <SO2<T2xAB>>, the segment
    // name expected further down.
    EXPECT_STREQ(nameTemplate(3), "<SO2<%>>");
    EXPECT_STREQ(nameTemplate(8), "<H<%'X2'><T' = '><%'1'><(<%'Y2'>>>");
    EXPECT_STREQ(nameTemplate(13), "<H<%[I<!71>]><T' = '><%'1'><(<%[I<T'r'>]>>>");
    // An index without a template falls back to the bare label.
    EXPECT_STREQ(nameTemplate(99), "<%>");
}

TEST_F(ObjectTemplatesTest, UnitTextsByPowersAndSketchUnits) {
    struct Case {
        int angleUnit;
        int lengthUnit;
        int anglePower;
        int lengthPower;
        const char* markup;
    };
    // A single angle unit gets its sign or full word, while other powers use the short text:
    // radians squared gives "rad" with a raised 2. Two zero powers give an empty node. With
    // opposite powers the positive one goes on top, so (1, -1) is deg over cm and (-1, 1) is pix
    // over rad; with both positive the length comes first.
    const Case cases[] = {
        {kDegrees, kCentimetres, 1, 0, "<!B0>"},
        {kSignedDegrees, kCentimetres, 1, 0, "<!B0>"},
        {kRadians, kCentimetres, 1, 0, "<T8x radians>"},
        {kRadians, kCentimetres, 2, 0, "<H<T1x ><+<T3xrad><T1x2>>>"},
        {kDegrees, kCentimetres, 0, 1, "<T3x cm>"},
        {kDegrees, kInches, 0, 2, "<H<T1x ><+<T2xin><T1x2>>>"},
        {kDegrees, kPixels, 0, 0, "<0>"},
        // An angle over a length: both short texts, two script levels down, after a blank.
        {kDegrees, kCentimetres, 1, -1, "<H<T1x ><S+2</<T3xdeg><T2xcm>>>>"},
        {kRadians, kPixels, -1, 1, "<H<T1x ><S+2</<T3xpix><T3xrad>>>>"},
        {kDegrees, kCentimetres, 1, 1, "<H<T3x cm><!D7><T3xdeg>>"},
    };
    for (const Case& c : cases) {
        // The preferences are read when the units are built, so they are set before the call.
        sketch->prefs.angleUnit = c.angleUnit;
        sketch->prefs.lengthUnit = c.lengthUnit;
        MfsTreePtr tree(unitsMfs(c.anglePower, c.lengthPower, nullptr));
        EXPECT_EQ(markupOf(tree.get()), c.markup) << c.anglePower << " " << c.lengthPower;
    }
}

TEST_F(ObjectTemplatesTest, CoordinateLetters) {
    EXPECT_EQ(markupOf(MfsTreePtr(coordinateLetterMfs(0, false)).get()), "<T1xx>");
    EXPECT_EQ(markupOf(MfsTreePtr(coordinateLetterMfs(2, false)).get()), "<!71>");
    EXPECT_EQ(markupOf(MfsTreePtr(coordinateLetterMfs(3, true)).get()), "<SS2<T1xr>>");
    // Index 3 is the last letter; 4 gives no tree.
    EXPECT_EQ(coordinateLetterMfs(4, false), nullptr);
}

TEST_F(ObjectTemplatesTest, ObjectCodesAndTheirResults) {
    GObj* a = labelled(kind::Point, constraint::Free, genus::Point, u"A");
    GObj* b = labelled(kind::Point, constraint::Free, genus::Point, u"B");
    GObj* ab = labelled(kind::Straight, constraint::Segment, genus::Segment, u"AB", 2, {a, b});
    struct Case {
        const char16_t* text;
        int result;
        const char* markup;
    };
    // The digit before x counts the characters of the code: L2 has 2 and L|b1 has 4. After L, 0
    // means the object itself and a higher number the parent at that place, so L12 fails on an
    // object with two parents. Text next to a resolved name merges with it: 'x' and "Point A"
    // become one run of 8.
    const Case cases[] = {
        {u"<%>", 0, "<T2xAB>"},        // the label itself
        {u"<%0>", 0, "<SO2<T2xAB>>"},  // the name: under its sign
        {u"<%1>", 0, "<T1xA>"},
        {u"<%2>", 0, "<T1xB>"},
        {u"<%3>", 3, "(none)"},  // past the parent count
        {u"<%2xL2>", 0, "<T7xPoint B>"},
        {u"<%4xL|b1>", 0, "<T9xa point A>"},
        {u"<%2xL0>", 0, "<SO2<T2xAB>>"},  // its own sign stands for the noun
        {u"<%4xL|b0>", 0, "<H<TAxa segment ><SO2<T2xAB>>>"},
        {u"<%3xL12>", 3, "(none)"},
        {u"<%[R<H<T'x'><%2xL1>>]>", 0, "<T8xxPoint A>"},
        {u"<%2x@1>", 0, "<H<T1xA><T5x and ><T1xB>>"},
        {u"<%2x@8>", 3, "(none)"},
        {u"<%2xTA>", 3, "(none)"},    // fewer than 8 construction constants
        {u"<%2x+0>", 0, "<T3xErr>"},  // no expression
        {u"<%2xN0>", 3, "(none)"},    // not a calculation
        {u"<%2xX0>", 3, "(none)"},
        {u"<%2xY1>", 3, "(none)"},
        {u"<%2xd0>", 3, "(none)"},
        {u"<%2xr0>", 3, "(none)"},
        {u"<%2xQ0>", 3, "(none)"},
        {u"<%5xNoSuch>", 3, "(none)"},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a result that is never stored fails the
        // check.
        int result = -1;
        EXPECT_EQ(expand(ab, c.text, &result), c.markup) << testing::narrow(c.text);
        EXPECT_EQ(result, c.result) << testing::narrow(c.text);
    }
    // A tolerated oddity inside R markup (an unknown alignment letter) passes through.
    int tolerated = -1;
    expand(ab, u"<%[R<VQ<T'a'>>]>", &tolerated);
    EXPECT_EQ(tolerated, kMfsParseTolerated);
    // Counted and bracketed forms of the same text agree.
    EXPECT_EQ(expand(ab, u"<%[L|b1]>"), expand(ab, u"<%4xL|b1>"));
    EXPECT_EQ(expand(ab, u"<%'L2'>"), expand(ab, u"<%2xL2>"));
}

TEST_F(ObjectTemplatesTest, RunningOutOfMemoryAnswersTwoAndLeavesNothing) {
    GObj* a = labelled(kind::Point, constraint::Free, genus::Point, u"A");
    GObj* b = labelled(kind::Point, constraint::Free, genus::Point, u"B");
    GObj* ab = labelled(kind::Straight, constraint::Segment, genus::Segment, u"AB", 2, {a, b});
    // The first template mixes a name, a noun with its label, a list and inner markup, so that a
    // refusal can strike at different stages of a half-built tree.
    for (const char16_t* text : {u"<H<%0><%4xL|b2><%2x@1><%[I<T'x'>]>>", u"<%2x+0>"}) {
        int refused = 0;
        bool expanded = false;
        // Round n grants the first n requests and refuses the rest, which moves the failure one
        // request further each time until the expansion succeeds.
        for (int refuseFrom = 0; refuseFrom < testing::kMostRefusalRounds; ++refuseFrom) {
            int requests = 0;
            setHeapRefusalHook([&](std::size_t) { return requests++ >= refuseFrom; });
            int result = -1;
            const std::string markup = expand(ab, text, &result);
            // The hook comes off before the checks, so that only the expansion runs short of
            // memory.
            setHeapRefusalHook(nullptr);
            if (result == kMfsParseOk) {
                expanded = true;
                break;
            }
            ASSERT_EQ(result, kMfsParseNoMemory) << refuseFrom;
            ++refused;
        }
        EXPECT_TRUE(expanded) << "the template never got all it needs";
        // At least two rounds must fail; otherwise the hook would hardly have touched the
        // expansion.
        EXPECT_GT(refused, 1);
    }
}

TEST_F(ObjectTemplatesTest, FixedAngleReadsEightConstants) {
    GObj* a = labelled(kind::Point, constraint::Free, genus::Point, u"A");
    const double angle = 30.0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &angle, sizeof bits);
    // The angle travels as the two 32-bit halves of its double, low half first: 30.0 gives 0 and
    // 0x403E0000. The code needs eight constants in the list, even though the angle fills only two
    // of them.
    const ListItem words[8] = {0, 0, 0, 0, bits & 0xFFFFFFFF, bits >> 32, 1, 0};
    for (ListItem word : words) {
        listAppend(&a->constructionData, word);
    }
    sketch->prefs.precision = {2, 1, 2};
    EXPECT_EQ(expand(a, u"<%2xTA>"), "<H<T4x30.0><T1x\xB0>>");
}

TEST_F(ObjectTemplatesTest, ConstructionStepsInlineTheirNotation) {
    GObj* a = labelled(kind::Point, constraint::Free, genus::Point, u"A");
    GObj* b = labelled(kind::Point, constraint::Free, genus::Point, u"B");
    GObj* ab = labelled(kind::Straight, constraint::Segment, genus::Segment, u"AB", 2, {a, b});
    GObj* m = labelled(kind::Point, constraint::Midpoint, genus::Midpoint, u"M", 7, {ab});
    // The last argument is the step number printed in front; the 0 used further down leaves it
    // out.
    MfsTreePtr step(constructionStepMfs(m, 1, 3));
    EXPECT_EQ(plainOf(step.get()), "3. Let M = midpoint of AB.");
    EXPECT_EQ(markupOf(step.get()).find("<SW2<T1xM>>") != std::string::npos, true)
        << markupOf(step.get());
    // The two settings act separately: hiding adds the note at the end, and the quoted name puts
    // curly quotes around M.
    m->hidden = kHiddenByUser;
    m->label.nameQuoted = 1;
    MfsTreePtr hidden(constructionStepMfs(m, 1, 0));
    EXPECT_EQ(plainOf(hidden.get()), "Let \xE2\x80\x9CM\xE2\x80\x9D = midpoint of AB (hidden).");
}

TEST_F(ObjectTemplatesTest, SlotsAndStringTemplates) {
    // The filler takes over the node it is given: the node becomes part of the new tree, or is
    // freed when no slot takes it.
    MfsTreePtr filled(fillTemplateSlots(newMfsText(nullptr, u"x", 1), "<H<T'a'><%A>>"));
    EXPECT_EQ(markupOf(filled.get()), "<H<T1xa><T1xx>>");
    // Only "A" is a slot; the unused node is freed.
    EXPECT_EQ(fillTemplateSlots(newMfsText(nullptr, u"x", 1), "<H<%B>>"), nullptr);
    // A null node is accepted and leaves an empty node in the slot.
    MfsTreePtr empty(fillTemplateSlots(nullptr, "<H<%A>>"));
    EXPECT_EQ(markupOf(empty.get()), "<H<0>>");
    // A string with a placeholder, or none at all, gives no tree.
    EXPECT_EQ(loadMfsFromStrings(151, kConstructionCaptionGroup), nullptr);
    EXPECT_EQ(loadMfsFromStrings(170, kConstructionCaptionGroup), nullptr);
    MfsTreePtr plain(loadMfsFromStrings(13, kExpressionVocabularyGroup));
    EXPECT_EQ(markupOf(plain.get()), "<T3xsin>");
    // The same 9 characters, leading blank included, that end the hidden construction step above.
    MfsTreePtr hidden(mfsTextFromStrings(157, kConstructionCaptionGroup));
    EXPECT_EQ(markupOf(hidden.get()), "<T9x (hidden)>");
}

}  // namespace
}  // namespace trellion
