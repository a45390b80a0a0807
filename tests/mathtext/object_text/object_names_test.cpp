/*
 * Checks how an object gets its name: a noun for its kind, a label, and for some kinds a sign
 * drawn around the label in place of the noun. Names are then joined into lists of parents,
 * children or iteration images, which can also record live regions. Nouns pass through a small
 * cache in front of the string groups, so a changed string is not seen at once. Map sizes and
 * measurement names come from installed services, which must be set before the lists or names that
 * use them are built.
 */
#include "mathtext/object_text/object_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/string_groups.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/object_text/live_regions.h"
#include "mathtext/object_text/object_templates.h"
#include "mathtext/object_text/object_text_services.h"
#include "mathtext/tree/mfs_text_run.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "object_text_fixture.h"

namespace trellion {
namespace {

using testing::MfsTreePtr;

class ObjectNamesTest : public testing::ObjectTextTest {};

TEST_F(ObjectNamesTest, KindNounsAndTheirForms) {
    struct Case {
        std::int32_t nounClass;
        bool plural;
        int form;
        const char16_t* noun;
    };
    // Forms are alternatives inside one string, so a form number past the last one falls back to
    // form 0, while a negative form or a class without a string gives an empty text. The plural
    // has no form with an article and answers "?".
    const Case cases[] = {
        {genus::Point, false, kNounTitle, u"Point"},
        {genus::Point, false, kNounWithArticle, u"a point"},
        {genus::Point, false, kNounPlain, u"point"},
        {genus::Point, true, kNounWithArticle, u"?"},
        {genus::Point, true, kNounPlain, u"points"},
        {genus::Point, false, 5, u"Point"},  // a form the string lacks gives form 0
        {genus::Point, false, 9, u"Point"},
        {genus::Intersection, false, kNounWithArticle, u"an intersection"},
        {genus::PointOrPath, true, kNounTitle, u"Points or Paths"},
        {0, false, kNounTitle, u""},
        {91, false, kNounTitle, u""},
        {genus::Segment, false, -1, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kindNounText(c.nounClass, c.plural, c.form), c.noun) << c.nounClass;
    }
    EXPECT_EQ(thisObjectPhrase(4), u"Rule");
    EXPECT_EQ(thisObjectPhrase(40), u"This value");
}

TEST_F(ObjectNamesTest, TheLastThreeNounsComeFromTheCache) {
    // Puts the Point nouns in the cache before their string is changed.
    EXPECT_EQ(kindNounText(genus::Point, false, kNounPlain), u"point");
    // Bars separate the title, article and plain forms, so once this string is read, the plain
    // form is "dot".
    setGroupStringOverride(kGenusNounGroup, 6, u"Dot|a dot|dot");
    EXPECT_EQ(kindNounText(genus::Point, false, kNounPlain), u"point");  // cached
    kindNounText(genus::Line, false, 0);
    kindNounText(genus::Ray, false, 0);
    kindNounText(genus::Circle, false, 0);  // the third newer entry replaces it
    loadKindNouns();
    EXPECT_EQ(kindNounText(genus::Point, false, kNounPlain), u"dot");
}

TEST_F(ObjectNamesTest, NamesWithAndWithoutNouns) {
    GObj* a = labelled(kind::Point, constraint::Free, genus::Point, u"A");
    GObj* b = labelled(kind::Point, constraint::Free, genus::Point, u"B");
    GObj* ab = labelled(kind::Straight, constraint::Segment, genus::Segment, u"AB", 2, {a, b});
    // In the title form the sign alone stands for the noun. The temporary pointer owns the tree
    // until the end of the statement, after the markup has been taken.
    EXPECT_EQ(markupOf(MfsTreePtr(buildObjectNameMfs(ab, nullptr, kNounTitle, false)).get()),
              "<SO2<T2xAB>>");
    // Asking for an article keeps the noun even though AB has a sign; the run of 10 characters
    // includes the blank before the sign.
    EXPECT_EQ(markupOf(MfsTreePtr(buildObjectNameMfs(ab, nullptr, kNounWithArticle, false)).get()),
              "<H<TAxa segment ><SO2<T2xAB>>>");
    // A point has no sign, so noun and label merge into one run of 7 characters.
    EXPECT_EQ(markupOf(MfsTreePtr(buildObjectNameMfs(a, nullptr, kNounTitle, false)).get()),
              "<T7xPoint A>");
    EXPECT_EQ(markupOf(MfsTreePtr(buildObjectNameMfs(a, nullptr, kNoNounForm, false)).get()), "<T1xA>");
    // A typed label has no sign: the noun comes back in form 0.
    ab->label.originLevel = 7;
    EXPECT_EQ(markupOf(MfsTreePtr(buildObjectNameMfs(ab, nullptr, kNounTitle, false)).get()),
              "<TAxSegment AB>");

    char16_t buffer[8];
    // The result is the length needed, not the length written. "a point A" has 9 characters and a
    // terminator makes 10; the buffer of 8 keeps "a point" and the terminator.
    EXPECT_EQ(composeKindAndLabel(a, 1, kNounWithArticle, buffer, 8, true), 10u);
    EXPECT_EQ(std::u16string(buffer), u"a point");
    // Without a terminator the count is 7, so the text is read back by length rather than up to a
    // null.
    EXPECT_EQ(composeKindAndLabel(a, 1, kNounPlain, buffer, 8, false), 7u);
    EXPECT_EQ(std::u16string(buffer, 7), u"point A");
}

TEST_F(ObjectNamesTest, NameTemplatesBySignOfTheKind) {
    struct Case {
        KindId kind;
        std::int32_t genus;
        std::int32_t origin;
        const char16_t* label;
        int index;
        bool ownSign;
    };
    // In these rows an index other than 0 goes together with an own sign. Line and Perpendicular
    // share template 2, and a typed label (origin 7) removes the segment's sign. For an angle
    // marker the typed text decides: a theta stands alone, while "X" keeps template 5.
    const Case cases[] = {
        {kind::Straight, genus::Line, 2, u"AB", 2, true},
        {kind::Straight, genus::Ray, 2, u"AB", 4, true},
        {kind::Straight, genus::Perpendicular, 2, u"AB", 2, true},
        {kind::Straight, genus::Segment, 7, u"AB", 0, false},
        {kind::Arc, genus::SimpleArc, 2, u"AB", 1, true},
        {kind::Circle, genus::Circle, 2, u"A", 6, true},
        {kind::Polygon, genus::Triangle, 2, u"ABC", 7, true},
        {kind::Polygon, genus::Quadrilateral, 2, u"ABCD", 0, false},
        {kind::AngleMarker, genus::AngleMarker, 3, u"x", 5, true},
        {kind::AngleMarker, genus::AngleMarker, 7, u"\u03b8", 0, false},
        {kind::AngleMarker, genus::AngleMarker, 7, u"X", 5, true},
        {kind::Point, genus::Point, 2, u"A", 0, false},
    };
    for (const Case& c : cases) {
        GObj* obj = labelled(c.kind, constraint::Free, c.genus, c.label, c.origin);
        // Reset for each row, so a value left from the row before cannot satisfy the check.
        bool ownSign = false;
        EXPECT_EQ(nameTemplateIndex(obj, &ownSign), c.index) << c.kind << " " << c.genus;
        EXPECT_EQ(ownSign, c.ownSign) << c.kind << " " << c.genus;
    }
}

TEST_F(ObjectNamesTest, ListsCutAtTheLimitAndJoinTheLastWithAnd) {
    std::vector<GObj*> points;
    for (const char16_t* label : {u"A", u"B", u"C", u"D", u"E", u"F", u"G"}) {
        points.push_back(labelled(kind::Point, constraint::Free, genus::Point, label));
    }
    // Seven parents are one more than a plain list shows, which forces the cut.
    GObj* seven =
        make(kind::Polygon, constraint::Free, genus::Polygon,
             {points[0], points[1], points[2], points[3], points[4], points[5], points[6]});
    GObj* two = make(kind::Straight, constraint::Segment, genus::Segment, {points[0], points[1]});
    GObj* four = make(kind::Polygon, constraint::Free, genus::Polygon,
                      {points[0], points[1], points[2], points[3]});
    // After six names an ellipsis (the three escaped bytes) ends the list, and the "and" before
    // the last item is dropped.
    EXPECT_EQ(plainOf(MfsTreePtr(objectListMfs(seven, 1, nameItem, nullptr)).get()),
              "A, B, C, D, E, F, \xE2\x80\xA6");
    EXPECT_EQ(plainOf(MfsTreePtr(objectListMfs(two, 1, nameItem, nullptr)).get()), "A and B");
    // List kind 2 takes the parents two at a time, so "and" joins the pairs, not the single names.
    EXPECT_EQ(plainOf(MfsTreePtr(objectListMfs(four, 2, nameItem, nullptr)).get()),
              "A \xE2\x86\x92 B and C \xE2\x86\x92 D");
    // Children, in the order they were made.
    GObj* j = labelled(kind::Point, constraint::Free, genus::Point, u"J");
    labelled(kind::Point, constraint::Free, genus::Point, u"H", 7, {j});
    labelled(kind::Point, constraint::Free, genus::Point, u"I", 7, {j});
    EXPECT_EQ(plainOf(MfsTreePtr(objectListMfs(j, 7, nameItem, nullptr)).get()), "H and I");
    // An unknown list kind gives no tree at all rather than an empty one.
    EXPECT_EQ(objectListMfs(seven, 9, nameItem, nullptr), nullptr);

    // Iteration lists read the map size from the computed kinds.
    ObjectTextServices services;
    services.iterationMapSize = [](const GObj*) { return 2; };
    setObjectTextServices(services);
    // With a map size of 2 the six parents fall into groups: A, B are the pre-images, C, D the
    // first images and E, F the second. Kind 3 pairs pre-images with first images by position, and
    // kind 6 lists the groups after the first in braces.
    GObj* map = make(kind::Map, constraint::Free, genus::IterateMap,
                     {points[0], points[1], points[2], points[3], points[4], points[5]});
    EXPECT_EQ(plainOf(MfsTreePtr(objectListMfs(map, 3, nameItem, nullptr)).get()),
              "A \xE2\x86\x92 C and B \xE2\x86\x92 D");
    EXPECT_EQ(plainOf(MfsTreePtr(objectListMfs(map, 4, nameItem, nullptr)).get()), "A and B");
    EXPECT_EQ(plainOf(MfsTreePtr(objectListMfs(map, 5, nameItem, nullptr)).get()), "C and D");
    EXPECT_EQ(plainOf(MfsTreePtr(objectListMfs(map, 6, nameItem, nullptr)).get()),
              "{C, D} and {E, F}");
    // Pre-images and images stop at four, map groups at three.
    static int mapSize = 5;
    services.iterationMapSize = [](const GObj*) { return mapSize; };
    setObjectTextServices(services);
    GObj* wide =
        make(kind::Map, constraint::Free, genus::IterateMap,
             {points[0], points[1], points[2], points[3], points[4], points[5], points[6]});
    // A map size of 5 makes A to E the pre-images, one more than the four that are shown.
    EXPECT_EQ(plainOf(MfsTreePtr(objectListMfs(wide, 4, nameItem, nullptr)).get()),
              "A, B, C, D, \xE2\x80\xA6");
    // A map size of 1 turns B to G into six groups of one. Three are shown, and a group of one
    // gets no braces.
    mapSize = 1;
    EXPECT_EQ(plainOf(MfsTreePtr(objectListMfs(wide, 6, nameItem, nullptr)).get()),
              "B, C, D, \xE2\x80\xA6");
}

TEST_F(ObjectNamesTest, ListItemsLinkTheirObjects) {
    GObj* a = labelled(kind::Point, constraint::Free, genus::Point, u"A");
    GObj* b = labelled(kind::Point, constraint::Free, genus::Point, u"B");
    GObj* ab = make(kind::Straight, constraint::Segment, genus::Segment, {a, b});
    LiveRegion* regions = nullptr;
    // The list is built with a region for each name, in the order of the text, so A's region comes
    // before B's.
    MfsTreePtr list(objectListMfs(ab, 1, nameWithNounItem, &regions));
    EXPECT_EQ(plainOf(list.get()), "Point A and Point B");
    // A fatal check, because the next lines read through the pointer.
    ASSERT_NE(regions, nullptr);
    EXPECT_EQ(regions->object, a);
    EXPECT_EQ(regions->type, kRegionOtherObject);
    ASSERT_NE(regions->next, nullptr);
    EXPECT_EQ(regions->next->object, b);
    // The test owns this list, as its fixture has no member that would free it.
    freeLiveRegions(&regions);
}

TEST_F(ObjectNamesTest, NamesNeedTheirTemplateWhenDerivedOrSigned) {
    struct Case {
        KindId kind;
        std::int32_t genus;
        std::int32_t origin;
        const char16_t* label;
        bool needsTree;
    };
    // The first two pairs differ only in origin, which alone decides between plain text and a
    // tree. A point of origin 2 needs the tree although its kind has no sign.
    const Case cases[] = {
        {kind::Point, genus::Point, 1, u"A", false},
        {kind::Point, genus::Point, 2, u"A", true},
        {kind::Straight, genus::Segment, 1, u"AB", false},
        {kind::Straight, genus::Segment, 7, u"AB", true},
        // An angle marker's label without a sign of its own takes the template's.
        {kind::AngleMarker, genus::AngleMarker, 1, u"X", true},
        {kind::AngleMarker, genus::AngleMarker, 0, u"x", true},
    };
    for (const Case& c : cases) {
        GObj* obj = labelled(c.kind, constraint::Free, c.genus, c.label, c.origin);
        EXPECT_EQ(labelNeedsNameTree(obj), c.needsTree) << c.kind << " " << c.origin;
    }
    GObj* caption = labelled(kind::Text, constraint::Free, genus::Caption, u"T");
    GObj* point = labelled(kind::Point, constraint::Free, genus::Point, u"A");
    EXPECT_EQ(captionMargins(caption).horizontal, 4);
    EXPECT_EQ(captionMargins(caption).vertical, 2);
    EXPECT_EQ(captionMargins(point).horizontal, 4);
    EXPECT_EQ(captionMargins(point).vertical, 2);
}

TEST_F(ObjectNamesTest, ValueNamesFollowTheNameMode) {
    // Static, so that the lambda below can read the loop's current value without a capture.
    static std::int32_t mode = 0;
    ObjectTextServices services;
    services.valueNameMode = [](const GObj*) { return mode; };
    services.measurementNameMfs = [](const GObj*, MfsNode* parent) {
        // The callback hangs its node under the given parent and answers 0 on success or 2 when
        // the node cannot be made. The text is 5 UTF-16 units, the angle sign counting as one.
        return newMfsText(parent, u"m\u2220ABC", 5) != nullptr ? 0 : 2;
    };
    setObjectTextServices(services);
    GObj* m = labelled(kind::Measure, constraint::Free, genus::AngleMeasure, u"m1");
    // Mode 0 takes the measurement's own name; the others name it by its label.
    const std::string expected[] = {
        "m\xE2\x88\xA0"
        "ABC",
        "Angle Measurement m1", "Angle Measurement m1", "Angle Measurement m1"};
    for (mode = 0; mode < 4; ++mode) {
        EXPECT_EQ(plainOf(MfsTreePtr(buildObjectNameMfs(m, nullptr, kNounTitle, false)).get()),
                  expected[mode])
            << mode;
    }
    // The loop leaves the mode at 4, so a known mode is set again. This builder gives the label
    // without the noun.
    mode = 1;
    EXPECT_EQ(plainOf(MfsTreePtr(valueObjectNameMfs(m, nullptr)).get()), "m1");
}

}  // namespace
}  // namespace trellion
