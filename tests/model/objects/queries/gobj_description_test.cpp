/*
 * Checks the sentences that describe an object: which sentence is picked, how its placeholders are
 * filled, and what is added when the object does not exist. gobjDescriptionIndex chooses the
 * sentence from the object's constraint, kind, parents and details; gobjTemplateField expands one
 * placeholder; gobjDescription joins it all into the finished text. Names, nouns and values come
 * from a DescriptionSource, which the fixture replaces with a fake of fixed answers. Definedness
 * is set by hand, since nothing here recomputes the objects.
 */
#include "model/objects/queries/gobj_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "../../model_test_support.h"
#include "core/text/string_groups.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/queries/description_sources.h"

namespace trellion::testing {
namespace {

// Names are the labels the test gives; details come from a table.
class FakeDescriptionSource final : public DescriptionSource {
  public:
    // Looked up with operator[], so an object that was given no label reads as an empty one.
    std::map<const GObj*, std::u16string> labels;
    // A detail that is not set reads as 0, so the cases need to list just the nonzero ones.
    std::map<DescriptionDetail, std::int32_t> details;

    std::u16string label(const GObj* obj) override { return labels[obj]; }
    std::u16string labelWithNoun(const GObj* obj, int) override {
        return kindNoun(obj->genus, false) + u" " + labels[obj];
    }
    // The modifier is put after a bar to make it visible in the result: label m with modifier k
    // gives "the marker m|k".
    std::u16string phrase(const GObj* obj, char16_t modifier) override {
        return u"the marker " + labels[obj] + (modifier ? u"|" + std::u16string(1, modifier) : u"");
    }
    // Anything that is neither a segment nor a line is called a point, which is why a circle made
    // with genus::Point reads as "point c" below. The parameter does not get in the way of
    // genus::Segment, since a name before :: is looked up among namespaces and types, not
    // variables.
    std::u16string kindNoun(std::int32_t genus, bool plural) override {
        std::u16string noun = genus == genus::Segment ? u"segment"
                              : genus == genus::Line  ? u"line"
                                                      : u"point";
        return plural ? noun + u"s" : noun;
    }
    // Joins with an ampersand, unlike the commas and dashes of the description code, so an
    // expected text shows which of the two built the list.
    std::u16string list(const std::vector<const GObj*>& objects, bool) override {
        std::u16string out;
        for (const GObj* obj : objects) {
            out += (out.empty() ? u"" : u" & ") + labels[obj];
        }
        return out;
    }
    // Knows a single value. If 2.5 were converted or rounded before it got here, the text would
    // turn into a question mark.
    std::u16string number(double value, DescriptionValueKind) override {
        return value == 2.5 ? u"2.50" : u"?";
    }
    std::u16string calculationText(const GObj*) override { return u"x + 1"; }
    std::u16string coordinateName(const GObj*) override { return u"x"; }
    double dataValue(const GObj*, int, DescriptionValueKind* kind) override {
        *kind = DescriptionValueKind::Distance;
        return 2.5;
    }
    // The kind of value tells the two calls apart: a nonzero `upper` gives an angle, which gets a
    // unit, and zero gives a plain number.
    double kindDataValue(const GObj*, int upper, DescriptionValueKind* kind) override {
        *kind = upper ? DescriptionValueKind::Angle : DescriptionValueKind::Plain;
        return 2.5;
    }
    std::int32_t kindDataInteger(const GObj*, int which) override { return which ? 7 : 3; }
    std::vector<const GObj*> imageParents(const GObj*) override { return {}; }
    std::int32_t detail(const GObj*, DescriptionDetail which) override { return details[which]; }
};

class DescriptionTest : public SketchTest {
  protected:
    void SetUp() override {
        SketchTest::SetUp();
        // The source is global, so it is installed for each test, once the sketch exists.
        setDescriptionSource(&names);
    }
    void TearDown() override {
        // `names` dies with the fixture, so the global pointer has to be dropped before then.
        setDescriptionSource(nullptr);
        SketchTest::TearDown();
    }
    // Does the same linking as make() and also registers the label, without which the sentence
    // would have a gap.
    GObj* labelled(KindId kind, std::int32_t constraint, std::int32_t genus, const char16_t* label,
                   std::initializer_list<GObj*> parents = {}) {
        GObj* obj = make(kind, constraint, genus, parents);
        names.labels[obj] = label;
        return obj;
    }
    FakeDescriptionSource names;
};

TEST_F(DescriptionTest, RefinedIndexesFollowTheObject) {
    GObj* p = make(kind::Point, constraint::Free, genus::Point);
    GObj* q = make(kind::Point, constraint::Free, genus::Point);
    GObj* r = make(kind::Point, constraint::Free, genus::Point);
    GObj* s = make(kind::Point, constraint::Free, genus::Point);
    GObj* arc = make(kind::Arc, constraint::ArcOnCircle, genus::SimpleArc);
    struct Case {
        const char* what;
        KindId kind;
        ConstraintId constraint;
        GenusId genus;
        // A vector, because make() takes an initializer list and a case cannot turn its stored
        // parents into one.
        std::vector<GObj*> parents;
        std::map<DescriptionDetail, std::int32_t> details;
        bool detailed;
        std::int32_t expected;
    };
    using D = DescriptionDetail;
    // For ratios, arc lengths and arc angles the number of parents decides: three give 57 and two
    // give 56 for a ratio. A single parent of an arc length is judged by its kind: an Arc gives
    // 109, anything else 111, shown here with a point. Buttons depend on type, number of parents
    // and fading. Type 1 with one parent gives 98, or 100 if it fades. A detailed calculation
    // gives 158 unless it has its own text, which brings back the plain 58.
    const Case cases[] = {
        {"midpoint as it is", kind::Point, constraint::Midpoint, genus::Midpoint, {p}, {}, false, 1},
        {"ratio of three", kind::Measure, constraint::MeasurementRatio, genus::Point, {p, q, r}, {}, false, 57},
        {"ratio of two", kind::Measure, constraint::MeasurementRatio, genus::Point, {p, q}, {}, false, 56},
        {"arc length of four", kind::Measure, constraint::MeasurementArcLength, genus::Point, {p, q, r, s}, {}, false, 53},
        {"arc length of three", kind::Measure, constraint::MeasurementArcLength, genus::Point, {p, q, r}, {}, false, 52},
        {"arc length of an arc", kind::Measure, constraint::MeasurementArcLength, genus::Point, {arc}, {}, false, 109},
        {"arc length of a circle", kind::Measure, constraint::MeasurementArcLength, genus::Point, {p}, {}, false, 111},
        {"arc angle of four", kind::Measure, constraint::MeasurementArcAngle, genus::Point, {p, q, r, s}, {}, false, 51},
        {"arc angle of three", kind::Measure, constraint::MeasurementArcAngle, genus::Point, {p, q, r}, {}, false, 50},
        {"arc angle of one", kind::Measure, constraint::MeasurementArcAngle, genus::Point, {arc}, {}, false, 110},
        {"button type 3 of three", kind::Button, constraint::ActionButton, genus::Point, {p, q, r}, {{D::ButtonType, 3}}, false, 94},
        {"button type 2 of one", kind::Button, constraint::ActionButton, genus::Point, {p}, {{D::ButtonType, 2}}, false, 96},
        {"fading button of one", kind::Button, constraint::ActionButton, genus::Point, {p}, {{D::ButtonType, 1}, {D::ButtonFades, 1}}, false, 100},
        {"fading button of two", kind::Button, constraint::ActionButton, genus::Point, {p, q}, {{D::ButtonType, 0}, {D::ButtonFades, 1}}, false, 95},
        {"button type 0 of one", kind::Button, constraint::ActionButton, genus::Point, {p}, {}, false, 97},
        {"button type 1 of one", kind::Button, constraint::ActionButton, genus::Point, {p}, {{D::ButtonType, 1}}, false, 98},
        {"button type 7 of one", kind::Button, constraint::ActionButton, genus::Point, {p}, {{D::ButtonType, 7}}, false, 99},
        {"button type 4", kind::Button, constraint::ActionButton, genus::Point, {p, q}, {{D::ButtonType, 4}}, false, 88},
        {"free text", kind::Text, constraint::Free, genus::Point, {}, {}, false, 126},
        {"free button type 5", kind::Button, constraint::Free, genus::Point, {}, {{D::ButtonType, 5}}, false, 89},
        {"free button type 6", kind::Button, constraint::Free, genus::Point, {}, {{D::ButtonType, 6}}, false, 90},
        {"free button type 2", kind::Button, constraint::Free, genus::Point, {}, {{D::ButtonType, 2}}, false, 0},
        {"free function", kind::Expression, constraint::Free, genus::Function, {}, {}, false, 127},
        {"free parameter", kind::Expression, constraint::Free, genus::Point, {}, {}, false, 128},
        {"free drawing", kind::Picture, constraint::Free, genus::Drawing, {}, {}, false, 124},
        {"free picture", kind::Picture, constraint::Free, genus::Point, {}, {}, false, 118},
        {"free point", kind::Point, constraint::Free, genus::Point, {}, {}, false, 0},
        {"calculation, detailed", kind::Expression, constraint::Calculation, genus::Point, {}, {}, true, 158},
        {"calculation with its text", kind::Expression, constraint::Calculation, genus::Point, {}, {{D::HasOwnText, 1}}, true, 58},
        {"calculation, plain", kind::Expression, constraint::Calculation, genus::Point, {}, {}, false, 58},
        {"plot, detailed", kind::Sampler, constraint::FunctionPlot, genus::Point, {}, {{D::PlotType, 5}}, true, 159},
        {"plot of type 6", kind::Sampler, constraint::FunctionPlot, genus::Point, {}, {{D::PlotType, 6}}, true, 79},
        {"map of one pre-image", kind::Map, constraint::IterateMap, genus::IterateMap, {}, {{D::PreImageCount, 1}}, false, 14},
        {"map of two pre-images", kind::Map, constraint::IterateMap, genus::IterateMap, {}, {{D::PreImageCount, 2}}, false, 15},
        {"map by depth", kind::Map, constraint::IterateMapByParametricDepth, genus::IterateMap, {}, {{D::PreImageCount, 1}}, false, 16},
        {"colourising of two", kind::Point, constraint::ColorizeUnivariate, genus::Point, {p, q}, {}, false, 101},
        {"colourising by digit", kind::Point, constraint::ColorizeUnivariate, genus::Point, {p}, {{D::ColourisingDigitFirst, 1}}, false, 102},
        {"colourising by name", kind::Point, constraint::ColorizeUnivariate, genus::Point, {p}, {}, false, 103},
        {"picture on a point", kind::Picture, constraint::PictureHungOnOnePoint, genus::Point, {p}, {}, false, 113},
        {"drawing between points", kind::Picture, constraint::PictureBetweenTwoPoints, genus::Drawing, {p, q}, {}, false, 121},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        GObj* obj = make(test.kind, test.constraint, test.genus);
        for (GObj* parent : test.parents) {
            // Linked in one direction only. The four points and the arc are used by many cases,
            // and their child lists stay free of objects from earlier ones.
            listAppendPointer(&obj->parents, parent);
        }
        // Replaces the whole map, so no detail of the previous case carries over.
        names.details = test.details;
        EXPECT_EQ(gobjDescriptionIndex(obj, test.detailed), test.expected);
    }
}

TEST_F(DescriptionTest, ReasonsKeepTheirLeadingSpace) {
    for (int item = 1; item <= 19; ++item) {
        SCOPED_TRACE(item);
        const std::u16string_view reason = groupStringView(kReasonGroup, item);
        // A reason is added straight after the full stop of the sentence, so the space between
        // them has to be part of the reason itself.
        EXPECT_TRUE(reason.starts_with(u" It does not currently exist"));
    }
    EXPECT_EQ(groupStringView(kReasonGroup, 19),
              u" It does not currently exist because its parents do not share an endpoint.");
}

TEST_F(DescriptionTest, ParallelLinesDoNotIntersect) {
    GObj* a = labelled(kind::Straight, constraint::Line, genus::Line, u"j");
    GObj* b = labelled(kind::Straight, constraint::Line, genus::Line, u"k");
    GObj* meet = labelled(kind::Point, constraint::Intersection, genus::Intersection, u"P", {a, b});
    // Clearing the flag is enough to bring out the reason. Its wording follows from the
    // construction: both parents exist, so the intersection itself is to blame.
    meet->defined = 0;
    const std::u16string reason = gobjTemplateField(u'#', 0, meet);
    EXPECT_EQ(reason, u" It does not currently exist because its parents do not intersect.");
    EXPECT_EQ(gobjDescription(meet), u"point P is the intersection of line j and line k." + reason);
}

// Every construction the program makes says what it is and what it is made
// of, each by its own sentence; none falls back on the bare list of parents.
TEST_F(DescriptionTest, EveryConstructionHasASentenceOfItsOwn) {
    // What the refined indexes become in plain descriptions (never detailed).
    const std::map<int, std::vector<int>> refined = {
        {152, {56, 57}},
        {153, {52, 53, 109, 111}},
        {154, {50, 51, 110}},
        {155, {84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100}},
        {156, {0, 89, 90, 118, 124, 126, 127, 128}},
        {157, {58}},
        {158, {79}},
        {159, {14, 15, 16, 17}},
        {160, {101, 102, 103}},
        {161, {113, 114, 115, 116, 117, 119, 120, 121, 122, 123}},
    };
    // Objects made from nothing: free objects, and the buttons that act on
    // the sketch or the document alone.
    const std::vector<int> independent = {0, 88, 89, 90, 118, 124, 126, 127, 128};
    const std::u16string_view generic = groupStringView(kDescriptionGroup, kNoDescription);
    // The letters that, after a caret, refer to a parent or to what it supplies. A and a are left
    // out because they name the object itself.
    const std::u16string_view namesParents = u"BCDEFGHbcdefghyvwIiZ";
    for (ConstraintId c = 0; c < kConstraintCount; ++c) {
        const int description = constraintRecord(c)->description;
        // Most work is done with the index in the constraint's record. If that index is a key of
        // `refined`, it is merely a marker, and the sentences listed there are checked in its
        // place. The keys 158 and 159 are such markers; they are not the detailed results 158 and
        // 159 that gobjDescriptionIndex returns in the test above.
        std::vector<int> indexes = {description};
        if (const auto found = refined.find(description); found != refined.end()) indexes = found->second;
        for (const int index : indexes) {
            SCOPED_TRACE(::testing::Message() << "constraint " << c << ", description " << index);
            // The generic sentence sits at kNoDescription, and the real ones must come before it.
            ASSERT_LT(index, kNoDescription);
            const std::u16string_view text = groupStringView(kDescriptionGroup, index);
            ASSERT_FALSE(text.empty());
            EXPECT_NE(text, generic);
            EXPECT_TRUE(text.starts_with(u"^A ") || text.starts_with(u"^*")) << "names the object first";
            bool parentNamed = false;
            // Steps from caret to caret and looks at the letter after each. In a text such as "^A
            // joins ^b" the A does not count and the b does. A caret at the very end has no
            // letter, and the bound on at + 1 keeps it from being read.
            for (std::size_t at = text.find(u'^'); at != std::u16string_view::npos && at + 1 < text.size();
                 at = text.find(u'^', at + 1)) {
                parentNamed = parentNamed || namesParents.find(text[at + 1]) != std::u16string_view::npos;
            }
            const bool madeFromNothing = std::find(independent.begin(), independent.end(), index) != independent.end();
            // Works in both directions: a sentence for an object with parents must name one, and a
            // sentence for an independent object must not.
            EXPECT_EQ(parentNamed, !madeFromNothing) << "names what the object is made of";
        }
    }
}

TEST_F(DescriptionTest, SentencesNameTheParentsInTheirRoles) {
    GObj* a = labelled(kind::Point, constraint::Free, genus::Point, u"A");
    GObj* b = labelled(kind::Point, constraint::Free, genus::Point, u"B");
    GObj* c = labelled(kind::Point, constraint::Free, genus::Point, u"C");
    GObj* line = labelled(kind::Straight, constraint::Line, genus::Line, u"j", {a, b});
    GObj* ray = labelled(kind::Straight, constraint::Ray, genus::Segment, u"r", {a, b});
    // The order of the parents sets their roles. A translation takes the object first, then the
    // tail and the head of the vector, so {A, B, C} moves A by the vector from B to C. A
    // perpendicular takes the point first and then the line.
    const struct {
        GObj* obj;
        const char16_t* expected;
    } cases[] = {
        {labelled(kind::Circle, constraint::CircleFromTwoPoints, genus::Point, u"c", {a, b}),
         u"point c has center point A and passes through point B."},
        {labelled(kind::Straight, constraint::Perpendicular, genus::Line, u"k", {c, line}),
         u"line k passes through point C perpendicular to line j."},
        {labelled(kind::Straight, constraint::AngleBisector, genus::Line, u"m", {a, b, c}),
         u"line m bisects the angle A-B-C."},
        {labelled(kind::Polygon, constraint::PolygonFromPoints, genus::Point, u"p", {a, b, c}),
         u"point p has vertices A, B, C."},
        {line, u"line j passes through point A and point B."},
        {ray, u"segment r starts at point A and passes through point B."},
        {labelled(kind::Point, constraint::TranslateVector, genus::Point, u"A'", {a, b, c}),
         u"point A' is the image of point A translated by the vector from point B to point C."},
        {labelled(kind::Point, constraint::Reflect, genus::Point, u"C'", {c, line}),
         u"point C' is the reflection of point C across line j."},
    };
    for (const auto& test : cases) EXPECT_EQ(gobjDescription(test.obj), test.expected);
}

TEST_F(DescriptionTest, UndefinedParentsNameTheirReason) {
    GObj* a = labelled(kind::Point, constraint::Free, genus::Point, u"A");
    GObj* b = labelled(kind::Point, constraint::Free, genus::Point, u"B");
    GObj* ab = labelled(kind::Straight, constraint::Segment, genus::Segment, u"AB", {a, b});
    GObj* m = labelled(kind::Point, constraint::Midpoint, genus::Midpoint, u"M", {ab});
    EXPECT_EQ(gobjDescription(m), u"point M is the midpoint of segment AB.");
    EXPECT_EQ(gobjDescription(ab), u"segment AB connects point A and point B.");

    // Both flags are cleared, because an undefined segment does not make its midpoint undefined by
    // itself here. The text then blames the segment by name.
    ab->defined = 0;
    m->defined = 0;
    EXPECT_EQ(gobjDescription(m),
              u"point M is the midpoint of segment AB. It does not currently exist because "
              u"segment AB does not exist.");
    std::int32_t reason = 0;
    int count = 0;
    GObj* parent = nullptr;
    EXPECT_TRUE(undefinedParentInfo(m, &reason, &count, &parent));
    // Reason 2 stands for one undefined parent, which is handed back so that it can be named. With
    // two undefined parents, as for ab below, the reason is 3 and the count tells how many there
    // are.
    EXPECT_EQ(reason, 2);
    EXPECT_EQ(parent, ab);

    a->defined = 0;
    b->defined = 0;
    EXPECT_TRUE(undefinedParentInfo(ab, &reason, &count, &parent));
    EXPECT_EQ(reason, 3);
    EXPECT_EQ(count, 2);

    // A custom tool's sketch does not say why.
    sketch->toolObjectCount = 1;
    // The object m is still undefined, so the empty text comes from the tool count alone. The
    // count goes back to 0 before the next question.
    EXPECT_EQ(gobjTemplateField(u'#', 0, m), u"");
    sketch->toolObjectCount = 0;
    EXPECT_FALSE(undefinedParentInfo(a, &reason, &count, &parent) && a->defined);
}

TEST_F(DescriptionTest, PlaceholdersExpand) {
    std::vector<GObj*> points;
    const char16_t* letters[] = {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H"};
    for (const char16_t* letter : letters) {
        points.push_back(labelled(kind::Point, constraint::Free, genus::Point, letter));
    }
    GObj* polygon = labelled(kind::Polygon, constraint::PolygonFromPoints, genus::Polygon, u"p");
    for (GObj* point : points) {
        listAppendPointer(&polygon->parents, point);
    }
    // The first point is added a second time, which gives nine parents of which eight are
    // different. That is what tells the two counting placeholders apart.
    listAppendPointer(&polygon->parents, points[0]);
    sketch->prefs.lengthUnit = kCentimetres;
    sketch->prefs.angleUnit = kRadians;
    struct Case {
        char16_t placeholder;
        std::u16string expected;
    };
    // x counts all nine parents and X the eight different ones. y stops after six names and adds
    // an ellipsis. v forms pairs and drops the ninth parent, which has no partner. w takes parents
    // 1, 3, 5, 7 and 9, so it ends with A again. The fake supplies a distance for 3, hence the
    // unit, and a plain number for u.
    const Case cases[] = {
        {u'x', u"9"},
        {u'X', u"8"},
        {u'r', u"->"},
        {u'T', u"{...}"},
        {u'a', u"p"},
        {u'b', u"A"},
        {u'C', u"point B"},
        {u'y', u"A, B, C, D, E, F, \u2026"},
        {u'v', u"A to B, C to D, E to F, G to H"},
        {u'w', u"A & C & E & G & A"},
        {u'Y', u"points"},
        {u'3', u"2.50 cm"},
        {u'u', u"2.50"},
        {u':', u"3"},
        {u';', u"7"},
        {u'Z', u"x + 1"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(static_cast<char>(test.placeholder));
        // All placeholders are tried on the same polygon, even those that its own sentence would
        // not use.
        EXPECT_EQ(gobjTemplateField(test.placeholder, 0, polygon), test.expected);
    }
    // The unit comes from the sketch's preferences at the time of the call. The value is not
    // converted: the fake's 2.5 arrives unchanged and gets a degree sign.
    sketch->prefs.angleUnit = kDegrees;
    EXPECT_EQ(gobjTemplateField(u'U', 0, polygon), u"2.50\u00b0");

    GObj* marker = labelled(kind::AngleMarker, constraint::AngleMarker_Simple, genus::Point, u"m",
                            {points[0], points[1], points[2]});
    // The bar and the k come from the fake's phrase() and show that the sentence asked for the
    // marker with a modifier. The angle is written in the order of the parents, with the vertex in
    // the middle.
    EXPECT_EQ(gobjDescription(marker), u"the marker m|k marks the simple angle A-B-C.");
}

}  // namespace
}  // namespace trellion::testing
