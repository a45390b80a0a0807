// What each argument code writes, one case per line, and the spelling of
// expression tokens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actions/buttons/button_data.h"
#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/sampling/sampler_data.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "core/streams/stream.h"
#include "document/applet/construction_line.h"
#include "document/applet/construction_rows.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/genus.h"
#include "model/kinds/kind_data.h"
#include "model/paths/path_methods.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/colour_by_value.h"
#include "model/transform/transform_compute.h"
#include "model/transform/transform_extra.h"
#include "model/transform/transform_rows.h"
#include "applet_fixture.h"
#include "stand_in_object.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using testing::StandInObject;

// Feeds argument codes to writeConstructionArg for objects built field by field, and compares the
// text that lands in a memory stream. The fixture keeps a current sketch and four parent points
// ready; a test prepares an object, with storeValues or setText where the code reads lists or
// text, then passes it to written. Codes given in one call share one writer, so commas and the
// place in the stored values carry over from code to code. Expression tokens are also checked
// directly through appletExpressionTokens.
class ConstructionArgTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        sketch = newSketch(nullptr);
        // The corner at 10, 20 is subtracted from positions: a point at 100.5, 80.25 is written as
        // 90.5,60.25.
        sketch->window = Rect16{10, 20, 650, 500};
        setCurrentSketch(sketch);
        for (int i = 0; i < 4; ++i) {
            parents.push_back(std::make_unique<StandInObject>(constraint::Free, kind::Point));
            // The written line number is one less than the stamp, so stamps 3 to 6 come out as 2
            // to 5.
            parents.back()->obj()->visitStamp = i + 3;  // lines 2 to 5
        }
    }
    // The parents go first because their destructors free lists, which must happen while the
    // sketch is still there. The sketch stops being current before it is freed.
    void TearDown() override {
        parents.clear();
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        EngineTest::TearDown();
    }
    // The codes written for the object, with its looks written or not.
    std::string written(GObj* obj, std::vector<std::int32_t> codes, bool looks = true, VqdErrTag* result = nullptr) {
        StreamRef ref = 0;
        EXPECT_EQ(newMemoryStream(256, &ref, 0), 0);
        AppletPageWriter writer{.stream = ref, .current = obj, .appearance = looks};
        VqdErrTag code = 0;
        for (std::int32_t argument : codes) {
            // After the first failing code the rest are skipped, so result holds the first error
            // and the text ends with what was written up to it.
            if (code == 0) code = writeConstructionArg(argument, writer);
        }
        if (result != nullptr) *result = code;
        return testing::takeStreamText(ref);
    }
    GObj* parent(int i) { return parents[static_cast<std::size_t>(i)]->obj(); }
    // Gives the object a list of stored reals and fills the named slots. A failed assertion here
    // leaves this helper but not the test that called it.
    void storeValues(GObj* obj, std::initializer_list<std::pair<int, double>> slots) {
        const TransformRow* row = imageTransformRow(obj);
        // A construction with no transform row, such as PlotFixedXFixedY, gets four slots. One
        // with a row gets as many as its layout asks for, but at least four.
        const int count = row != nullptr ? std::max(transformExtraLayout(*row).slots, 4) : 4;
        // Success is 1 here, whereas the stream and markup calls in this fixture return 0.
        ASSERT_EQ(newListWithCount(count, &obj->constructionData, count), 1);
        for (const auto& [slot, value] : slots) setTransformExtraValue(obj->constructionData, slot, value);
    }
    // Parses the markup and hangs the tree on the object. In the markup used here the hexadecimal
    // digit between T and x counts the characters that follow, D being 13, so a changed text needs
    // a changed digit.
    void setText(GObj* obj, std::u16string_view markup) {
        MfsNode* tree = nullptr;
        ASSERT_EQ(parseMfsMarkup(nullptr, &tree, markup), 0);
        textData(obj).tree = tree;
        // The object's destructor frees its two lists and not the tree, so the fixture keeps the
        // pointer for freeTrees.
        trees.push_back(tree);
    }
    // Call this after the object's text has been written, since the object keeps pointing at its
    // tree. Clearing the list keeps a second call from freeing the same trees again.
    void freeTrees() {
        for (MfsNode* tree : trees) freeMfsTree(tree);
        trees.clear();
    }

    Sketch* sketch = nullptr;
    std::vector<std::unique_ptr<StandInObject>> parents;
    std::vector<MfsNode*> trees;
};

TEST_F(ConstructionArgTest, ParentLinesInEachOrder) {
    StandInObject obj(constraint::PolygonFromPoints, kind::Polygon, {parent(0), parent(1), parent(2), parent(3)});
    const std::pair<std::vector<std::int32_t>, std::string_view> cases[] = {
        {{2}, "2,3,4,5"}, {{3}, "5,4,3,2"}, {{4}, "3,4,5,2"}, {{5}, "2,4,3"},
        // 6 starts a new group, whose first item has no comma.
        {{2, 6, 5}, "2,3,4,5)(2,4,3"},
        // Codes outside 1..25 write nothing.
        {{0, 26, -1}, ""},
    };
    for (const auto& [codes, expected] : cases) EXPECT_EQ(written(obj.obj(), codes), expected);
}

// Each row builds a new object, lets setUp fill the fields its code reads, and compares the whole
// text. Repeating a code tests that it moves on: 7 twice writes slot 0 and then slot 1, and 9
// twice writes both distances.
TEST_F(ConstructionArgTest, EachCodeWritesItsValue) {
    struct Case {
        const char* what;
        ConstraintId constraint;
        KindId kind;
        std::function<void(GObj*)> setUp;
        std::vector<std::int32_t> codes;
        std::string_view expected;
        bool looks = true;
    };
    // Quoted text doubles each apostrophe. Code 13 also turns a semicolon into a colon and a
    // double quote into two apostrophes, which are then doubled, hence the four in a row. With
    // looks off, codes 11 and 13 still write the empty quotes, so the argument keeps its place.
    const Case cases[] = {
        {"1: a point, from the window's corner", constraint::Free, kind::Point,
         [](GObj* o) { pointData(o).location = {100.5, 80.25}; }, {1}, "90.5,60.25"},
        {"1: another object's box", constraint::Segment, kind::Straight,
         [](GObj* o) { o->screenBox = {30, 40, 90, 90}; }, {1}, "20,20"},
        {"7: stored reals in turn", constraint::PlotFixedXFixedY, kind::Point,
         [this](GObj* o) { storeValues(o, {{0, 2.5}, {1, -0.125}}); }, {7, 7}, "2.5,-0.125"},
        {"8: a Move button's speed", constraint::ActionButton, kind::Button,
         [](GObj* o) { gobjKindData<ButtonKindData>(o)->buttonFlags = 1; }, {8}, "3"},
        {"8: an unknown speed", constraint::ActionButton, kind::Button,
         [](GObj* o) { gobjKindData<ButtonKindData>(o)->buttonFlags = 7; }, {8}, "0"},
        {"9: fixed distances", constraint::TranslateFixXFixY, kind::Point,
         [this](GObj* o) {
             // Slot numbers come from the layout of the object's own transform row, so the case
             // holds wherever that row puts its distances.
             const TransformExtraLayout layout = transformExtraLayout(*imageTransformRow(o));
             storeValues(o, {{layout.distance[0], 30}, {layout.distance[1], -40}});
         },
         {9, 9}, "30,-40"},
        {"10: a fixed angle turns the other way", constraint::Rotate, kind::Point,
         [this](GObj* o) {
             // The angle takes two slots, sine and then cosine. Sine 1 and cosine 0 make a quarter
             // turn, written negated as -1.5708.
             const int angle = transformExtraLayout(*imageTransformRow(o)).angle;
             storeValues(o, {{angle, 1}, {angle + 1, 0}});
         },
         {10}, "-1.5708"},
        {"11: the label, quoted", constraint::Free, kind::Point,
         [](GObj* o) { setUserLabel(o, u"it's", false); }, {11}, "'it''s'"},
        {"11: no label when the looks are not written", constraint::Free, kind::Point,
         [](GObj* o) { setUserLabel(o, u"it's", false); }, {11}, "''", false},
        {"12: the value after \"= \"", constraint::MeasurementLength, kind::Measure,
         [this](GObj* o) { setText(o, u"<TDxm AB = 2.5 cm>"); }, {12}, "'2.5 cm'"},
        {"12: after \": \" for coordinates", constraint::MeasurementRectCoordinates, kind::Measure,
         [this](GObj* o) { setText(o, u"<TDxA: (1.0, 2.0)>"); }, {12}, "'(1.0, 2.0)'"},
        {"12: empty without a blank after the mark", constraint::MeasurementLength, kind::Measure,
         [this](GObj* o) { setText(o, u"<T6xa =2.5>"); }, {12}, "''"},
        {"13: the whole text, quoted", constraint::Free, kind::Text,
         [this](GObj* o) { setText(o, u"<T8xit's; \"x>"); }, {13}, "'it''s: ''''x'"},
        {"13: empty when the looks are not written", constraint::Free, kind::Text,
         [this](GObj* o) { setText(o, u"<T4xtext>"); }, {13}, "''", false},
        {"14: a parameter's value", constraint::Free, kind::Expression,
         [](GObj* o) { expressionData(o).measure.value = 0.75; }, {14}, "0.75"},
        {"18: a polar translation", constraint::TranslateFixDistFixAngle, kind::Point,
         [this](GObj* o) {
             // Sine 0.6, cosine 0.8 and distance 10 give 10 * 0.8 = 8 across and 10 * 0.6 = 6 up,
             // and the second is written negated: 8,-6.
             const TransformExtraLayout layout = transformExtraLayout(*imageTransformRow(o));
             storeValues(o, {{layout.angle, 0.6}, {layout.angle + 1, 0.8}, {layout.distance[0], 10}});
         },
         {18}, "8,-6"},
        {"19: a sampler's sample count", constraint::GeomLocus, kind::Sampler,
         [](GObj* o) { samplerData(o).settings.sampleCount = 500; }, {19}, "500"},
        {"20: a colouring's domain and range mode", constraint::ColorizeUnivariate, kind::Point,
         [](GObj* o) {
             // The last number written, 2, is the low digit of the word 0x12; the high digit picks
             // the colour model and is not written by this code.
             writeColorizeSettings(ColorizeSettings{.word = 0x12, .minimum = -1, .maximum = 3}, &o->constructionData);
         },
         {20}, "-1,3,2"},
        {"23, 24: a function plot's domain and style", constraint::FunctionPlot, kind::Sampler,
         [](GObj* o) {
             // Codes 23 and 24 look at the genus as well as the construction: with the genus Point
             // they return kErrNotSupported.
             o->genus = genus::FunctionPlot;
             samplerData(o).settings.domainMin = -2;
             samplerData(o).settings.domainMax = 3.5;
             samplerData(o).settings.plotForm = 1;
         },
         {23, 24}, "-2,3.5,1"},
    };
    for (const Case& c : cases) {
        StandInObject object(c.constraint, c.kind);
        if (c.setUp) c.setUp(object.obj());
        EXPECT_EQ(written(object.obj(), c.codes, c.looks), c.expected) << c.what;
        // The trees are freed once the text has been compared and before the next row parses its
        // own.
        freeTrees();
    }
}

// The same code 17 writes two kinds of number, depending on the parent path. For the circle the
// position's first two values are a direction: 0, 1 is a quarter turn, negated to -1.5708. For the
// segment the first value is the parameter and is written as it is.
TEST_F(ConstructionArgTest, APlaceOnACircleIsAnAngleAndOnAStraightAParameter) {
    StandInObject circle(constraint::CircleFromTwoPoints, kind::Circle);
    circle.obj()->genus = genus::Circle;
    StandInObject segment(constraint::Segment, kind::Straight);
    segment.obj()->genus = genus::Segment;
    struct Case {
        GObj* path;
        PathPosition position;
        std::string_view expected;
    };
    for (const Case& c : {Case{circle.obj(), {0.0, 1.0, 0}, "-1.5708"}, Case{segment.obj(), {0.25, 0, 0}, "0.25"}}) {
        StandInObject point(constraint::PointOnPath, kind::Point, {c.path});
        // The path family comes from the genus record of the path, which is why both paths had
        // their genus set by hand above.
        ASSERT_TRUE(setPointPathPosition(point.obj(), genusRecord(c.path->genus)->pathFamily, c.position));
        EXPECT_EQ(written(point.obj(), {17}), c.expected);
    }
}

// The text is ignored here; what counts is the error code that written hands back. The plot has
// the right construction but the genus Point, and the button's type 2 is an Animate button, which
// code 21 does not accept.
TEST_F(ConstructionArgTest, WritersRefuseObjectsOfTheWrongKind) {
    StandInObject plot(constraint::FunctionPlot, kind::Sampler);
    plot.obj()->genus = genus::Point;
    StandInObject animate(constraint::ActionButton, kind::Button);
    gobjKindData<ButtonKindData>(animate.obj())->buttonType = 2;
    for (const auto& [obj, code] : {std::pair{plot.obj(), 23}, std::pair{plot.obj(), 24}, std::pair{animate.obj(), 21}}) {
        VqdErrTag result = 0;
        written(obj, {code}, true, &result);
        EXPECT_EQ(result, kErrNotSupported) << code;
    }
}

TEST_F(ConstructionArgTest, ExpressionTokensAreSpelledForTheApplet) {
    StandInObject obj(constraint::Calculation, kind::Expression);
    ExpressionData& data = expressionData(obj.obj());
    // The low bits of a constant token index this array: 0x3002 gives 0.5, and 0x4001 gives -2.5,
    // written as 2.5 and a minus sign spelled "!". Index 9 lies past the count of 3 and writes
    // nothing.
    double constants[] = {9.0, -2.5, 0.5};
    data.code.constants = constants;
    data.code.constCount = 3;
    struct Case {
        std::int32_t form;
        std::vector<ExprToken> ops;
        std::string_view expected;
    };
    const Case cases[] = {
        {kFormPlainCalculation, {0x1000, 0x1001, 0x1002, 0x1003, 0x1004, 0x1005}, "+ - * / ^ ! "},
        {kFormPlainCalculation,
         {0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x200B, 0x200C},
         "@sin_ @cos_ @tan_ @asin @acos @atan @abs_ @sqrt @ln__ @log_ @sgn_ @rond @trnc "},
        // Constants by the low twelve bits; a negative one as its size and a minus.
        {kFormPlainCalculation, {0x3002, 0x4001, 0x5000}, "0.5 2.5 ! 9 "},
        // 0x3000 is the variable of a function, constant 0 of a calculation.
        {kFormYOfX, {0x3000, 0x3002}, "x 0.5 "},
        {kFormPlainCalculation, {0x3000}, "9 "},
        {kFormPlainCalculation, {0x6000, 0x6002, 0x7001}, "A C @fB "},
        // Unknown opcodes, and constants past the table, write nothing.
        {kFormPlainCalculation, {0x6000, 0x1006, 0x2010, 0x3009, 0x8000, 0x0005, 0x6001}, "A B "},
    };
    for (const Case& c : cases) {
        data.tokens.form = c.form;
        // The field wants a pointer to non-const tokens, hence the cast. The vector still belongs
        // to the case.
        data.code.ops = const_cast<ExprToken*>(c.ops.data());
        data.code.opCount = static_cast<std::int32_t>(c.ops.size());
        EXPECT_EQ(appletExpressionTokens(obj.obj()), c.expected);
        // Argument code 15 must give the same spelling in quotes, including the blank after the
        // last token.
        EXPECT_EQ(written(obj.obj(), {15}), std::string(1, '\'').append(c.expected).append(1, '\''));
    }
    // The record points at arrays local to this test, so it is emptied before they go out of
    // scope.
    data.code = CalcCode{};
}

}  // namespace
}  // namespace trellion
