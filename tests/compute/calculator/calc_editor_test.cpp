// The calculator's expression editor driven the way the dialog drives it:
// keys, typed characters, pointer presses, menus and the caret timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "../calculation_sketch.h"
#include "compute/calculator/calc_editor.h"
#include "compute/calculator/calc_editor_view.h"
#include "compute/calculator/calc_menus.h"
#include "mathtext/object_text/number_format.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/value_box_node.h"
#include "core/math_constants.h"
#include "core/memory/memory_reserve.h"
#include "mathtext/labels/object_labels.h"
#include "support/manual_clock.h"
#include "support/utf8_text.h"

namespace trellion::testing {
namespace {

int beeps = 0;

class CalcEditorTest : public CalculationSketchTest {
  protected:
    void SetUp() override {
        CalculationSketchTest::SetUp();
        beeps = 0;
        CalcEditorServices services;
        services.beep = [] { ++beeps; };
        setCalcEditorServices(services);
    }
    void TearDown() override {
        abandonCalcEdit();
        CalculationSketchTest::TearDown();
    }
    // Starts an edit of `text` (tokensOf notation) with the caret at the end.
    void begin(std::string_view text, std::int32_t form = kFormPlainCalculation,
               std::vector<GObj*> references = {}) {
        rowStore_ = tokensOf(text);
        references_ = std::move(references);
        CalcEditStart start;
        start.row = {form, static_cast<std::int32_t>(rowStore_.size()), rowStore_.data()};
        start.references = &references_;
        start.functionName = std::u16string(1, u'f');
        start.notation = 1;
        ASSERT_TRUE(beginCalcEdit(start));
    }
    static void type(std::u16string_view characters) {
        for (char16_t c : characters) {
            handleCalcCharInput(c);
        }
    }
    static void insert(std::string_view text) {
        for (ExprToken t : tokensOf(text)) {
            insertCalcToken(t);
        }
    }

    std::vector<ExprToken> rowStore_;
    std::vector<GObj*> references_;
};

TEST_F(CalcEditorTest, OpeningsGetTheirClosingAndKeysStepOverOrRemoveIt) {
    begin("");
    type(u"sin");
    EXPECT_EQ(calcRowTokens(), tokensOf("sin()"));
    EXPECT_EQ(calcCaret(), 1);
    EXPECT_EQ(beeps, 0);  // the rest of the name is absorbed

    type(u"2)");  // ) before ) only moves the caret
    EXPECT_EQ(calcRowTokens(), tokensOf("sin(2)"));
    EXPECT_EQ(calcCaret(), 3);

    insertCalcToken(kOpAdd);
    insertCalcToken(kTokenOpenParen);
    EXPECT_EQ(calcRowTokens(), tokensOf("sin(2)+()"));
    handleCalcEditKey(kCalcKeyBackspace, false);  // an empty pair goes together
    EXPECT_EQ(calcRowTokens(), tokensOf("sin(2)+"));

    // In the middle, with more after, an opening stands alone.
    handleCalcEditKey(kCalcKeyHome, false);
    insertCalcToken(kTokenOpenParen);
    EXPECT_EQ(calcRowTokens(), tokensOf("(sin(2)+"));
}

// A function typed with its parenthesis, as one writes it, takes the "(" as
// its own: sin(2765*x) is not made sin((2765*x)).
TEST_F(CalcEditorTest, TheParenthesisTypedAfterAFunctionNameIsItsOwn) {
    GObj* g = expression(constraint::Function, kFormYOfX, "x", {});
    setUserLabel(g, u"g", false);
    struct Case {
        const char16_t* typed;
        const char* row;
    };
    for (const Case& c : {Case{u"sin(2765*x)", "sin(2765*x)"}, Case{u"sqrt((x))", "sqrt((x))"},
                          Case{u"g(2)+(x)", "f0(2)+(x)"}, Case{u"ln(x)", "ln(x)"}}) {
        SCOPED_TRACE(c.row);
        begin("", kFormYOfX, {g});
        type(c.typed);
        EXPECT_EQ(calcRowTokens(), tokensOf(c.row));
        EXPECT_EQ(beeps, 0);
    }
}

TEST_F(CalcEditorTest, ARowThatCannotGrowRefusesTheTokenAndClearsTheKeys) {
    begin("1");
    while (calcTokenCount() < 21) {  // the room the edit started with
        insertCalcToken(1);
    }
    ASSERT_TRUE(getCalcStatusBlock().keys.digits);
    setHeapRefusalHook([](std::size_t) { return true; });
    const bool inserted = insertCalcToken(2);
    setHeapRefusalHook(nullptr);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(calcTokenCount(), 21);
    const CalcStatusBlock block = getCalcStatusBlock();
    EXPECT_EQ(block.keys, CalcKeyStates{});
    EXPECT_TRUE(block.changed);
    EXPECT_TRUE(insertCalcToken(2));  // with memory back, the row grows by 20
}

TEST_F(CalcEditorTest, KeyStatesFollowTheRowUpToTheCaret) {
    struct Case {
        const char* row;
        int caretFromEnd;
        CalcKeyStates expected;
    };
    CalcKeyStates afterOperator;
    afterOperator.digits = afterOperator.decimalPoint = afterOperator.minus = true;
    afterOperator.names = true;
    afterOperator.canDeleteBackwards = true;
    CalcKeyStates everything;
    everything.digits = everything.decimalPoint = everything.binaryOperators = true;
    everything.minus = everything.closingParenthesis = everything.names = everything.units = true;
    everything.canDeleteBackwards = true;
    // Only the row up to the caret counts for the keys; the whole row commits.
    CalcKeyStates midRow = afterOperator;
    midRow.canCommit = true;
    CalcKeyStates empty;
    empty.digits = empty.decimalPoint = empty.minus = empty.names = true;
    const Case cases[] = {
        {"2+", 0, afterOperator},
        {"2+3", 1, midRow},
        // A misplaced ")" before the caret: everything, to repair it.
        {"2)+3", 0, everything},
        {"", 0, empty},
    };
    for (const Case& c : cases) {
        begin(c.row);
        if (c.caretFromEnd > 0) {
            setCalcSelection(calcTokenCount() - c.caretFromEnd, calcTokenCount() - c.caretFromEnd);
        }
        const CalcStatusBlock block = getCalcStatusBlock();
        EXPECT_EQ(block.keys, c.expected) << c.row;
        EXPECT_TRUE(block.changed);
        EXPECT_FALSE(getCalcStatusBlock().changed) << "reading clears the flag";
    }
    begin("2+3");
    CalcKeyStates keys = getCalcStatusBlock().keys;
    EXPECT_TRUE(keys.binaryOperators && keys.closingParenthesis == false && keys.units);
    EXPECT_TRUE(keys.canCommit);
    begin("(2+3");
    EXPECT_TRUE(getCalcStatusBlock().keys.canCommit);  // status 1 commits, closed
}

TEST_F(CalcEditorTest, PreviewClosesParenthesesAndShowsNoValueOfAnUnfinishedRow) {
    const std::vector<GObj*> values{measurement(1), measurement(2), measurement(3)};
    const struct {
        const char* row;
        const char16_t* text;
        const char* evaluated;
    } cases[] = {
        {"3+(4", u" = 7.00", "3+(4)"},
        // A row waiting for an operand shows no value, not that of the part
        // before its operator.
        {"3+(4*", u"", ""},
        {"2+", u"", ""},
        {"2*~", u"", ""},
        {"2*sin()", u"", ""},
        {"sqrt(0-1)", u" = undefined", "sqrt(0-1)"},
        {"((((((((((2", u" = 2.00", "((((((((((2))))))))))"},
        // Eleven openings would need eleven closings: nothing is shown.
        {"(((((((((((2", u"", ""},
        {"2.5", u"", ""},  // a bare literal shows no value
        // The closing an opening got at once waits for the operand before it.
        {"3+(4*)", u"", ""},
        // A fault inside the row (drawn in the error style) shows no value,
        // not even that of the part before it: values clicked one after the
        // other without an operator, a closing without its opening.
        {"m0m1m2", u"", ""},
        {"m0+m1m2", u"", ""},
        {"2+3)", u"", ""},
    };
    for (const auto& c : cases) {
        begin(c.row, kFormPlainCalculation, values);
        updateCalcPreview();
        EXPECT_EQ(calcPreview().text, std::u16string(c.text)) << c.row;
        EXPECT_EQ(calcPreview().previewRow, tokensOf(c.evaluated)) << c.row;
    }
    begin("", kFormYOfX);
    updateCalcPreview();
    EXPECT_EQ(calcPreview().text, u"f(x) =");
}

TEST_F(CalcEditorTest, TypeAheadOffersFunctionsAndLabelsThenInserts) {
    ManualClock clock;
    GObj* cone = measurement(3);
    setUserLabel(cone, u"cone", false);
    begin("", kFormPlainCalculation, {cone});
    type(u"co");
    ASSERT_EQ(calcCandidates().size(), 2u);
    // The sketch's own names come before the built-in functions.
    EXPECT_EQ(calcCandidates()[0].name, u"cone");
    EXPECT_EQ(calcCandidates()[1].name, u"cos");
    EXPECT_EQ(calcTokenCount(), 0);
    blinkCalcCaret(clock.now());
    EXPECT_EQ(calcPreview().text, u"");  // the list waits for its timer
    clock.advance(500);
    blinkCalcCaret(clock.now());
    EXPECT_EQ(calcPreview().text, u"cone   cos");
    type(u"s");
    EXPECT_EQ(calcRowTokens(), tokensOf("cos()"));

    begin("", kFormPlainCalculation, {cone});
    type(u"cone");
    EXPECT_EQ(calcRowTokens(), tokensOf("m0"));
    type(u"+");
    type(u"pi");
    EXPECT_EQ(calcRowTokens(), tokensOf("m0+pi"));
    type(u"+");
    type(u"+");  // after an operator + is not allowed: the beep
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(calcRowTokens(), tokensOf("m0+pi+"));
    type(u"co\t");  // Tab takes the first candidate, the sketch's own cone
    EXPECT_EQ(calcRowTokens(), tokensOf("m0+pi+m0"));
}

TEST_F(CalcEditorTest, UnitAbbreviationsAndTheVariable) {
    begin("30", kFormROfTheta);
    type(u"deg");
    EXPECT_EQ(calcRowTokens(), tokensOf("30[deg]"));
    begin("2*", kFormROfTheta);
    type(u"theta");
    EXPECT_EQ(calcRowTokens(), tokensOf("2*x"));
}

TEST_F(CalcEditorTest, CommittingClosesOpenParentheses) {
    begin("sin((2+3");
    CalcTokens out;
    std::vector<GObj*> references;
    ASSERT_TRUE(endCalcEdit(true, &out, &references));
    EXPECT_EQ(std::vector<ExprToken>(out.tokens, out.tokens + out.count), tokensOf("sin((2+3))"));
    freeWithReserve(out.tokens);
    EXPECT_FALSE(calcEditActive());
}

TEST_F(CalcEditorTest, MovingAndSelectingWithKeys) {
    begin("12+34");
    handleCalcEditKey(kCalcKeyLeft, true);
    handleCalcEditKey(kCalcKeyLeft, true);
    EXPECT_EQ(calcAnchor(), 5);
    EXPECT_EQ(calcCaret(), 3);
    handleCalcEditKey(kCalcKeyRight, false);  // collapses to the end
    EXPECT_EQ(calcCaret(), 5);
    handleCalcEditKey(kCalcKeySelectAll, false);
    insertCalcToken(7);
    EXPECT_EQ(calcRowTokens(), tokensOf("7"));
}

TEST_F(CalcEditorTest, LayoutWrapsInLinesAndUpDownKeepTheColumn) {
    // 7 pixels a character, 9 up and 3 down: lines of 12 + 2. " + " is 21
    // pixels wide, a digit 7, and the line 49 wide inside its insets.
    begin("11+22+33+44");
    setCalcTextArea({10, 20, 10 + 2 + 49 + 2, 100});
    layoutCalcExpression();
    EXPECT_EQ(calcLineHeight(), 14);
    EXPECT_EQ(calcCellRect(0), (CalcRect{12, 22, 19, 36}));
    EXPECT_EQ(calcCellRect(4).right, 61);  // "11 + 22" fills the first line exactly
    EXPECT_EQ(calcCellRect(5), (CalcRect{12, 36, 33, 50}));
    EXPECT_EQ(calcCellRect(8).top, 50);  // " + 33 + " does not fit
    EXPECT_EQ(calcLineCount(), 3);
    setCalcSelection(1, 1);
    const int expectedDown[] = {5, 8, 11};  // the last press goes to the end
    for (int expected : expectedDown) {
        handleCalcEditKey(kCalcKeyDown, false);
        EXPECT_EQ(calcCaret(), expected);
    }
    const int expectedUp[] = {5, 1, 0};  // the remembered column, then the start
    for (int expected : expectedUp) {
        handleCalcEditKey(kCalcKeyUp, false);
        EXPECT_EQ(calcCaret(), expected);
    }
}

TEST_F(CalcEditorTest, TallTokensRaiseTheLineHeight) {
    CalcEditorServices services;
    services.measureToken = [](std::u16string_view text, bool) {
        return CalcTokenMetrics{8 * static_cast<int>(text.size()), 14, 5};
    };
    setCalcEditorServices(services);
    begin("2");
    setCalcTextArea({0, 0, 200, 100});
    layoutCalcExpression();
    EXPECT_EQ(calcLineHeight(), 21);
}

TEST_F(CalcEditorTest, PointerSelectsByDraggingAndDoubleClickTakesTheNegatedLiteral) {
    ManualClock clock;
    begin("3*-25");
    setCalcTextArea({0, 0, 300, 40});
    layoutCalcExpression();
    const CalcRect first = calcCellRect(0);
    const CalcRect digit = calcCellRect(3);
    trackCalcSelection(first.left + 1, first.top + 2, false, clock.now());
    EXPECT_TRUE(calcPointerDown());
    moveCalcPointer(digit.left + 1, digit.top + 2);
    releaseCalcPointer();
    EXPECT_FALSE(calcPointerDown());
    EXPECT_EQ(calcAnchor(), 0);
    EXPECT_EQ(calcCaret(), 3);
    moveCalcPointer(digit.right, digit.top + 2);  // the button is up: nothing
    EXPECT_EQ(calcCaret(), 3);

    const int x = digit.left + 5;
    trackCalcSelection(x, digit.top + 2, false, clock.now());
    releaseCalcPointer();
    clock.advance(100);
    trackCalcSelection(x + 4, digit.top + 2, false, clock.now());
    EXPECT_EQ(calcAnchor(), 2);  // with the negation
    EXPECT_EQ(calcCaret(), 5);

    // Too far apart, or too late: a plain press.
    for (const auto& [dx, ms] : {std::pair{5, 100}, std::pair{0, 600}}) {
        trackCalcSelection(x, digit.top + 2, false, clock.now());
        releaseCalcPointer();
        clock.advance(ms);
        trackCalcSelection(x + dx, digit.top + 2, false, clock.now());
        releaseCalcPointer();
        EXPECT_EQ(calcAnchor(), calcCaret());
        clock.advance(1000);
    }
}

TEST_F(CalcEditorTest, CaretBlinksEvery500MsWhileNothingIsSelected) {
    ManualClock clock;
    begin("2");
    EXPECT_TRUE(blinkCalcCaret(clock.now()));
    EXPECT_TRUE(calcCaretShown());
    clock.advance(499);
    blinkCalcCaret(clock.now());
    EXPECT_TRUE(calcCaretShown());
    clock.advance(1);
    blinkCalcCaret(clock.now());
    EXPECT_FALSE(calcCaretShown());
    clock.advance(500);
    blinkCalcCaret(clock.now());
    EXPECT_TRUE(calcCaretShown());
    handleCalcEditKey(kCalcKeySelectAll, false);
    clock.advance(500);
    blinkCalcCaret(clock.now());
    EXPECT_FALSE(calcCaretShown());
}

TEST_F(CalcEditorTest, PreviewFollowsRecomputedReferences) {
    ManualClock clock;
    useDegreesAndCentimetres();
    GObj* length = measurement(3);
    begin("m0*2", kFormPlainCalculation, {length});
    blinkCalcCaret(clock.now());
    EXPECT_EQ(calcPreview().text, u" = 6.00 cm");
    measureData(length).value = 5;
    ++length->computeCount;
    clock.advance(10);
    blinkCalcCaret(clock.now());
    EXPECT_EQ(calcPreview().text, u" = 10.00 cm");
}

// The preview reads as the caption of the calculation OK makes: a value
// zero by a theorem but for rounding reads zero in both, a large one in the
// same scientific form, a fraction of π as one, and an edited value with the
// precision its caption keeps. Where the caption is a line of digits, its
// value display writes the same digits.
TEST_F(CalcEditorTest, ThePreviewShowsTheValueAsTheFinishedCaptionDoes) {
    struct Case {
        const char* what;
        const char* row;
        int angleUnit;
        std::optional<std::int32_t> keptPrecision;
        const char16_t* preview;
        bool digits;
    };
    const Case cases[] = {
        {"an area zero but for rounding", "m0*m0-2*m1*m1", 1, {}, u" = 0.00 cm\u00b2", true},
        {"a number zero but for rounding", "sqrt(2)*sqrt(2)-2", 1, {}, u" = 0.00", false},
        {"a negative value", "m1-m0", 1, {}, u" = \u20130.59 cm", true},
        {"an edited value", "m0/3", 1, 4, u" = 0.6667 cm", true},
        {"a large value", "1234567*m0", 1, {}, u" = 2.47\u00d710\u2076 cm", false},
        {"a large negative value", "m1-1234567*m0", 1, {}, u" = \u20132.47\u00d710\u2076 cm", false},
        {"a fraction of \u03c0", "m2*6", 0, {}, u" = 3\u03c0/4 radians", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sketchPrefs()->angleUnit = c.angleUnit;
        sketchPrefs()->lengthUnit = 1;
        refreshDisplayUnits();
        GObj* two = measurement(2);
        GObj* root = measurement(std::sqrt(2.0));
        GObj* eighth = angleMeasurement(kPi / 8);
        rowStore_ = tokensOf(c.row);
        references_ = {two, root, eighth};
        CalcEditStart start;
        start.row = {kFormPlainCalculation, static_cast<std::int32_t>(rowStore_.size()), rowStore_.data()};
        start.references = &references_;
        start.keptPrecision = c.keptPrecision;
        ASSERT_TRUE(beginCalcEdit(start));
        updateCalcPreview();
        const std::u16string preview = calcPreview().text;
        EXPECT_EQ(preview, std::u16string(c.preview));
        if (!c.digits) continue;

        // The caption's value display, with the precision the made
        // calculation takes (or the edited one keeps).
        GObj* made = calculation(c.row, {two, root, eighth});
        ASSERT_NE(made, nullptr);
        const MeasureData& shown = expressionData(made).measure;
        MfsNode* display = newValueMfs(shown.value, c.keptPrecision.value_or(shown.precision), false);
        const std::string digits = plainTextOf(display);
        freeMfsTree(display);
        EXPECT_EQ(utf8(preview.substr(3)).rfind(digits + " ", 0), 0u) << digits;
    }
}

class RecordingPainter : public CalcPainter {
  public:
    struct Token {
        std::u16string text;
        CalcTokenLook look;
        int x = 0;
        int baseline = 0;
        CalcRect box;
    };
    void fillRect(const CalcRect& rect, std::uint32_t colour) override {
        filled = rect;
        fillColour = colour;
    }
    void drawToken(std::u16string_view text, int x, int baseline, bool, CalcTokenLook look,
                   const CalcRect& box) override {
        tokens.push_back({std::u16string(text), look, x, baseline, box});
    }
    void drawCaret(const CalcRect& rect) override { caret = rect; }
    CalcRect filled;
    std::uint32_t fillColour = 0;
    std::vector<Token> tokens;
    CalcRect caret;
};

TEST_F(CalcEditorTest, DrawingMarksSelectionErrorTailAndValueBoxes) {
    GObj* length = measurement(3);
    setUserLabel(length, u"a", false);
    begin("m0+2)*3", kFormPlainCalculation, {length});
    setCalcTextArea({0, 0, 300, 40});
    setCalcSelection(1, 2);
    RecordingPainter painter;
    drawCalcExpression(painter);
    EXPECT_EQ(painter.filled, (CalcRect{0, 0, 300, 40}));
    ASSERT_EQ(painter.tokens.size(), 6u);
    EXPECT_EQ(painter.tokens[0].text, u"a");
    EXPECT_EQ(painter.tokens[0].look, CalcTokenLook::ValueBox);
    EXPECT_EQ(painter.tokens[1].look, CalcTokenLook::Selected);
    EXPECT_EQ(painter.tokens[2].look, CalcTokenLook::Plain);
    for (std::size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(painter.tokens[i].look, CalcTokenLook::Error) << i;
    }
}

TEST_F(CalcEditorTest, AReferenceIsDrawnInsideAValueBoxWithRoomAroundItsName) {
    // 7 pixels a character, 9 up and 3 down: the name "ab" is 14 wide and 12
    // high, its box 5 pixels more on each side and 3 above and below, so that
    // no letter touches the frame.
    GObj* length = measurement(3);
    setUserLabel(length, u"ab", false);
    begin("2*m0+m0", kFormPlainCalculation, {length});
    setCalcTextArea({0, 0, 300, 60});
    RecordingPainter painter;
    drawCalcExpression(painter);
    ASSERT_EQ(painter.tokens.size(), 5u);
    for (std::size_t i : {2u, 4u}) {
        SCOPED_TRACE(i);
        const RecordingPainter::Token& name = painter.tokens[i];
        ASSERT_EQ(name.text, u"ab");
        EXPECT_EQ(name.look, CalcTokenLook::ValueBox);
        EXPECT_EQ(name.x, name.box.left + kValueBoxPadX);
        EXPECT_EQ(name.box.right, name.x + 14 + kValueBoxPadX);
        EXPECT_LE(name.box.top, name.baseline - 9 - kValueBoxPadY);
        EXPECT_GE(name.box.bottom, name.baseline + 3 + kValueBoxPadY);
    }
    // One baseline for the line; the operators start where a box ends.
    for (const RecordingPainter::Token& token : painter.tokens) {
        EXPECT_EQ(token.baseline, painter.tokens[0].baseline);
    }
    EXPECT_EQ(painter.tokens[3].box.left, painter.tokens[2].box.right);
    EXPECT_EQ(painter.tokens[3].x, painter.tokens[3].box.left);
}

TEST_F(CalcEditorTest, MenusAsData) {
    GObj* length = measurement(3);
    setUserLabel(length, u"a", false);
    GObj* g = function("x*2");
    setUserLabel(g, u"g", false);
    begin("", kFormYOfX, {length, g});

    struct Expected {
        ExprToken token;
        bool separatorBefore;
    };
    const auto check = [](CalcMenu menu, const std::vector<Expected>& expected) {
        int first = 0;
        const int count = buildCalcMenu(menu, &first);
        ASSERT_EQ(count, static_cast<int>(expected.size())) << static_cast<int>(menu);
        for (int i = 0; i < count; ++i) {
            const CalcMenuEntry* entry = calcMenuEntryAt(first + i);
            EXPECT_EQ(entry->token, expected[static_cast<std::size_t>(i)].token) << i;
            EXPECT_EQ(entry->separatorBefore, expected[static_cast<std::size_t>(i)].separatorBefore)
                << static_cast<int>(menu) << " " << i;
        }
    };
    check(CalcMenu::Values, {{kTokenVariable, false},
                             {referenceToken(0), true},
                             {0, true},  // New Parameter…
                             {kTokenPi, true},
                             {kTokenE, false}});
    std::vector<Expected> functions = {{callToken(1), false}};
    for (int f = 0; f < kBuiltinFunctionCount; ++f) {
        functions.push_back({functionToken(f), f == 0 || f == kFnArctan + 1});
    }
    check(CalcMenu::Functions, functions);
    check(CalcMenu::Units, {{kTokenPixels, false},
                            {kTokenCentimetres, false},
                            {kTokenInches, false},
                            {kTokenRadians, true},
                            {kTokenDegrees, false}});

    int first = 0;
    ASSERT_EQ(buildCalcMenu(CalcMenu::Notation, &first), 6);
    EXPECT_EQ(calcMenuEntryAt(first)->markup, u"<H<T'f'><T'('><T'x'><T')'>>");
    EXPECT_TRUE(calcMenuEntryAt(first)->checked);  // function notation
    EXPECT_EQ(calcMenuEntryAt(first + 2)->markup, u"<H<T'y'><T' = '><T'x'>>");
    EXPECT_TRUE(calcMenuEntryAt(first + 2)->checked);  // form 0
    EXPECT_FALSE(calcMenuEntryAt(first + 4)->checked);
    EXPECT_TRUE(calcMenuEntryAt(first + 2)->separatorBefore);

    // Lookups go newest first; choosing an entry inserts its token.
    const CalcMenuEntry* byObject = findCalcMenuEntryForObject(length);
    ASSERT_NE(byObject, nullptr);
    EXPECT_EQ(getCalcMenuEntryText(byObject->key), u"<T'a'>");
    EXPECT_EQ(findCalcReferenceEntry(callToken(1))->object, g);
    EXPECT_TRUE(chooseCalcMenuEntry(byObject->key));
    EXPECT_EQ(calcRowTokens(), tokensOf("m0"));
    EXPECT_TRUE(chooseCalcMenuEntry(calcMenuEntryAt(first + 4)->key));  // form 2
    EXPECT_EQ(calcForm(), kFormROfTheta);
    clearCalcMenuEntries();
    EXPECT_EQ(calcMenuEntryCount(), 0);
}

}  // namespace
}  // namespace trellion::testing
