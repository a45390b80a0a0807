// Which row names an object: one case per match rule, and the attributes
// each row's mask lets through.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "actions/buttons/button_data.h"
#include "core/memory/memory_reserve.h"
#include "core/streams/stream.h"
#include "document/applet/construction_line.h"
#include "document/applet/construction_rows.h"
#include "model/constraints/genus.h"
#include "model/kinds/axes/axis_data.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/colour_by_value.h"
#include "applet_fixture.h"
#include "stand_in_object.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using testing::StandInObject;

// Lists live in the current sketch's arena.
class ConstructionRowTest : public testing::EngineTest {
  protected:
    // The sketch has to be current before a test body runs, because the cases append parents and
    // write colour settings, and both allocate lists.
    void SetUp() override {
        EngineTest::SetUp();
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
    }
    // The objects are locals of the test bodies, so their lists are already freed when this runs.
    // The sketch stops being current before it is freed.
    void TearDown() override {
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        EngineTest::TearDown();
    }
    Sketch* sketch = nullptr;
};

// One object and the row name it should get. A null setUp means that the construction, the kind
// and the constructor's selectable flag are enough to decide.
struct RowCase {
    const char* what;
    ConstraintId constraint;
    KindId kind;
    std::function<void(StandInObject&, GObj* parent)> setUp;
    std::string_view expected;  // empty: no row
};

// Appends the same parent several times. That is enough for the ratio cases, whose row depends on
// how many parents there are and not on which.
void parents(StandInObject& object, GObj* parent, int count) {
    for (int i = 0; i < count; ++i) listAppendPointer(&object.obj()->parents, parent);
}

// Types 0 to 3 are Hide, Show, Animate and Move; type 5, a link, has no row. The toggle flag
// changes the row for types 0 and 1 but not for 2.
void button(StandInObject& object, std::int32_t type, std::uint16_t flags) {
    object.data<ButtonKindData>().buttonType = type;
    object.data<ButtonKindData>().buttonFlags = flags;
}

// The model is the word's high digit, so 0x12 is model 1 and 0x42 is model 4, while 0x50 names no
// model. The low digits differ between cases to show that they play no part in the choice. The
// write returns 1 on success.
void colorModel(StandInObject& object, std::uint32_t word) {
    ASSERT_EQ(writeColorizeSettings(ColorizeSettings{.word = word}, &object.obj()->constructionData), 1);
}

// Construction and kind alone often do not settle the name: an ActionButton of kind Button can get
// five different ones. Each group of cases holds those two fixed and varies the one further
// property its rule reads.
TEST_F(ConstructionRowTest, EachMatchRuleChoosesItsRow) {
    using namespace constraint;
    const RowCase cases[] = {
        // 0: construction and kind only.
        {"segment", Segment, kind::Straight, nullptr, "Segment"},
        {"free text", Free, kind::Text, nullptr, "FixedText"},
        {"free measure", Free, kind::Measure, nullptr, ""},
        {"arc", Arc3Points, kind::Arc, nullptr, ""},
        // 1: parent count.
        {"ratio of two", MeasurementRatio, kind::Measure, [](auto& o, GObj* p) { parents(o, p, 2); }, "Ratio/Segments"},
        {"ratio of three", MeasurementRatio, kind::Measure, [](auto& o, GObj* p) { parents(o, p, 3); }, "Ratio/Points"},
        {"ratio of four", MeasurementRatio, kind::Measure, [](auto& o, GObj* p) { parents(o, p, 4); }, ""},
        // 2: button type; 7: a toggling Hide or Show button.
        {"hide", ActionButton, kind::Button, [](auto& o, GObj*) { button(o, 0, 0); }, "HideButton"},
        {"show", ActionButton, kind::Button, [](auto& o, GObj*) { button(o, 1, 0); }, "ShowButton"},
        {"animate", ActionButton, kind::Button, [](auto& o, GObj*) { button(o, 2, 0); }, "AnimateButton"},
        {"move", ActionButton, kind::Button, [](auto& o, GObj*) { button(o, 3, 0); }, "MoveButton"},
        {"link", ActionButton, kind::Button, [](auto& o, GObj*) { button(o, 5, 0); }, ""},
        {"toggle hide", ActionButton, kind::Button, [](auto& o, GObj*) { button(o, 0, kButtonToggle); },
         "ToggleVisibilityButton"},
        {"toggle show", ActionButton, kind::Button, [](auto& o, GObj*) { button(o, 1, kButtonToggle); },
         "ToggleVisibilityButton"},
        {"animate with the toggle bit", ActionButton, kind::Button,
         [](auto& o, GObj*) { button(o, 2, kButtonToggle); }, "AnimateButton"},
        // 3: the axis's direction.
        {"horizontal axis", AxisInternalDist, kind::Axis, [](auto& o, GObj*) { o.template data<AxisData>().horizontal = 1; },
         "HorizontalAxis"},
        {"vertical axis", AxisInternalDist, kind::Axis, [](auto& o, GObj*) { o.template data<AxisData>().horizontal = 0; },
         "VerticalAxis"},
        // 4 and 5: the genus.
        {"function", Free, kind::Expression, [](auto& o, GObj*) { o.obj()->genus = genus::Function; }, "Function"},
        {"parameter", Free, kind::Expression, [](auto& o, GObj*) { o.obj()->genus = genus::ScalarParameter; },
         "Parameter"},
        // 6: the colour model, the settings word's high four bits.
        {"spectrum", ColorizeUnivariate, kind::Point, [](auto& o, GObj*) { colorModel(o, 0x12); }, "Colorized_Spectrum"},
        {"grey", ColorizeUnivariate, kind::Point, [](auto& o, GObj*) { colorModel(o, 0x21); }, "Colorized_Grayscale"},
        {"rgb", ColorizeUnivariate, kind::Point, [](auto& o, GObj*) { colorModel(o, 0x31); }, "Colorized_RGB"},
        {"hsv", ColorizeUnivariate, kind::Point, [](auto& o, GObj*) { colorModel(o, 0x42); }, "Colorized_HSV"},
        {"unknown model", ColorizeUnivariate, kind::Point, [](auto& o, GObj*) { colorModel(o, 0x50); }, ""},
        // 8: selectable or not.
        {"unselectable free point", Free, kind::Point, [](auto& o, GObj*) { o.obj()->selectable = 0; }, "FixedPoint"},
        {"free point", Free, kind::Point, nullptr, "Point"},
    };
    // One parent serves every case, so it is declared outside the loop and outlives the objects
    // whose lists point at it.
    StandInObject parent(Free, kind::Point);
    for (const RowCase& c : cases) {
        // A new object for each case starts from zeroed storage, so flags, genus and lists from
        // the case before cannot affect the match.
        StandInObject object(c.constraint, c.kind);
        if (c.setUp) c.setUp(object, parent.obj());
        const ConstructionNameRow* row = findConstructionRow(object.obj());
        // No row and an empty name compare equal here, so an empty expected name stands for a null
        // result.
        EXPECT_EQ(row != nullptr ? row->name : std::string_view(), c.expected) << c.what;
    }
}

// The attributes a row's mask lets through, for a shown object with every
// look set.
std::string attributes(GObj* obj, std::uint32_t mask, bool looks) {
    StreamRef ref = 0;
    EXPECT_EQ(newMemoryStream(256, &ref, 0), 0);
    // The mask is the part that varies. The same Free, any-kind row is used for segments and
    // points alike, so differences between them come from the object.
    ConstructionNameRow row{constraint::Free, kAnyKind, kMatchNone, 0, "", {}, mask};
    // The writer holds a pointer to the local row, which therefore has to outlive the call below.
    AppletPageWriter writer{.stream = ref, .current = obj, .appearance = looks, .row = &row};
    EXPECT_EQ(writeConstructionAttributes(writer), 0);
    return testing::takeStreamText(ref);
}

TEST_F(ConstructionRowTest, EachAttributeMaskLetsThroughItsAttributes) {
    StandInObject segment(constraint::Segment, kind::Straight);
    StandInObject point(constraint::Free, kind::Point);
    // Both objects get line looks and point looks. What is absent from the text was then left out
    // by the mask or by the object's kind, and not because it was unset.
    for (GObj* obj : {segment.obj(), point.obj()}) {
        obj->color = 0x0000FF;
        obj->traced = 1;
        obj->lineWidth = kThickLine;
        obj->linePattern = kDashedLine;
        obj->pointSize = kLargePoint;
    }
    struct Case {
        GObj* obj;
        std::uint32_t mask;
        bool hidden;
        bool looks;
        std::string_view expected;
    };
    // The masks differ by one bit at a time. 59 is 57 plus 2, and the colour goes with that bit;
    // 57 is 49 plus 8, and line weight and pattern go with that one. Traced, hidden and the point
    // size get through with 49. A point with 57 has the line bit but still writes no line looks.
    const Case cases[] = {
        {segment.obj(), 59, false, true, "[red,traced,thick,dashed]"},
        {segment.obj(), 57, false, true, "[traced,thick,dashed]"},
        {segment.obj(), 49, false, true, "[traced]"},
        {point.obj(), 49, false, true, "[traced,large]"},
        {point.obj(), 57, false, true, "[traced,large]"},
        // Hidden, with looks not written: only "hidden", where the mask has it.
        {segment.obj(), 59, true, false, "[hidden]"},
        {point.obj(), 49, true, false, "[hidden]"},
        // Hidden but shown by a button: the looks stay.
        {point.obj(), 49, true, true, "[hidden,traced,large]"},
    };
    for (const Case& c : cases) {
        // The two objects are shared by all the cases, so the hidden state is set afresh each
        // time, in both directions.
        c.obj->hidden = c.hidden ? kHiddenByUser : kShown;
        EXPECT_EQ(attributes(c.obj, c.mask, c.looks), c.expected) << c.mask << (c.obj == point.obj() ? " point" : " segment");
    }
}

// The defaults are silent: a thin line, a solid pattern and a small point write no word. A change
// of default therefore shows up here as an extra or lost name.
TEST_F(ConstructionRowTest, LineWeightsLineStylesAndPointStylesHaveTheirNames) {
    StandInObject segment(constraint::Segment, kind::Straight);
    StandInObject point(constraint::Free, kind::Point);
    // Mask 59 lets the colour through, so each line case begins with "black" and a default line
    // still gives a non-empty list.
    segment.obj()->color = 0;
    struct Case {
        std::int32_t width;
        std::int32_t pattern;
        std::string_view expected;
    };
    for (const Case& c : {Case{kHairline, kDottedLine, "[black,hairline,dotted]"},
                          Case{kThinLine, kSolidLine, "[black]"}, Case{kMediumLine, kDashedLine, "[black,mediumLine,dashed]"},
                          Case{kThickLine, kSolidLine, "[black,thick]"}}) {
        segment.obj()->lineWidth = c.width;
        segment.obj()->linePattern = c.pattern;
        EXPECT_EQ(attributes(segment.obj(), 59, true), c.expected);
    }
    // Mask 49 leaves the colour out, so the small point has nothing to write, and then the
    // brackets are dropped too.
    const std::pair<std::int32_t, std::string_view> sizes[] = {
        {kDotPoint, "[dot]"}, {kSmallPoint, ""}, {kMediumPoint, "[mediumPoint]"}, {kLargePoint, "[large]"}};
    for (const auto& [size, expected] : sizes) {
        point.obj()->pointSize = size;
        EXPECT_EQ(attributes(point.obj(), 49, true), expected);
    }
}

// Red is the low byte and blue the high one, so 0x804020 is written as color(32,64,128). A name
// needs an exact match: 0x0100FF is red with a blue of 1 and falls back to numbers.
TEST_F(ConstructionRowTest, EightColoursHaveNamesAndOthersTheirBytes) {
    const std::pair<std::uint32_t, std::string_view> cases[] = {
        {0x000000, "black"},   {0x0000FF, "red"},  {0x00FFFF, "yellow"}, {0xFF0000, "blue"},
        {0xFFFFFF, "white"},   {0xFF00FF, "magenta"}, {0xFFFF00, "cyan"}, {0x00FF00, "green"},
        {0x0100FF, "color(255,0,1)"}, {0x804020, "color(32,64,128)"},
    };
    for (const auto& [color, expected] : cases) EXPECT_EQ(appletColorText(color), expected) << std::hex << color;
}

}  // namespace
}  // namespace trellion
