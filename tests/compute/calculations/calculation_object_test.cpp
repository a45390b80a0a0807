// Calculations as objects: genus by units, parents stored once, the value,
// the stored record 2311 both ways and the undoable redefinition.
#include <gtest/gtest.h>

#include "model/objects/object_label.h"

#include <cstring>

#include "../calculation_sketch.h"
#include "compute/calculations/expression_record.h"
#include "compute/calculations/expression_redefinition.h"
#include "compute/parameters/parameters.h"
#include "compute/expressions/expression_parents.h"
#include "core/streams/byte_order.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "model/geometry/display_units.h"
#include "model/kinds/position_record.h"
#include "model/order/undo_dispatch.h"
#include "model/update/propagation.h"

namespace trellion::testing {
namespace {

// Follows an expression object through its life: creation from tokens and parents, recomputation,
// storage in record 2311 and redefinition with undo. Stored bytes are built by hand, read into a
// blank object and written back, so the reader and the writer are checked against a fixed layout
// as well as against each other. The redefinition tests record into a replaying undo list and
// compare tokens, parents, values, genus and place in the chain after each step. Tokens name
// parents by index, so parents must be in place before tokens that refer to them are accepted.
class CalculationObjectTest : public CalculationSketchTest {
  protected:
    void SetUp() override {
        CalculationSketchTest::SetUp();
        DisplayUnits units;
        units.angleUnit = 1;
        units.lengthUnit = 1;
        setDisplayUnits(units);
    }
};

// A single number, negated or with a unit, becomes a parameter genus, while 2+3 is already a
// measure. Units combine through the operators: length times length is an area, and length over
// length is a plain number.
TEST_F(CalculationObjectTest, GenusFollowsTheUnits) {
    GObj* length1 = measurement(2);
    GObj* length2 = measurement(3);
    GObj* angle = angleMeasurement(30);
    const struct {
        const char* text;
        std::vector<GObj*> parents;
        GenusId genus;
    } cases[] = {
        {"m0*m1", {length1, length2}, genus::AreaMeasure},
        {"m0/m1", {length1, length2}, genus::ScalarMeasure},
        {"m0+m1", {angle, length1}, genus::ScalarMeasure},  // a unit conflict
        {"m0*2", {length1}, genus::DistanceMeasure},
        {"m0/2", {angle}, genus::AngleMeasure},
        {"3[cm]", {}, genus::DistanceParameter},
        {"30[deg]", {}, genus::AngleParameter},
        {"~2.5", {}, genus::ScalarParameter},
        {"2+3", {}, genus::ScalarMeasure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GObj* calc = nullptr;
        // The helper takes an initializer list, which cannot be made from a vector at run time, so
        // each parent count in the table has its own call. A row with three parents would need
        // another branch.
        if (c.parents.size() == 2) {
            calc = calculation(c.text, {c.parents[0], c.parents[1]});
        } else if (c.parents.size() == 1) {
            calc = calculation(c.text, {c.parents[0]});
        } else {
            calc = calculation(c.text);
        }
        ASSERT_NE(calc, nullptr);
        EXPECT_EQ(calc->genus, c.genus);
    }
}

TEST_F(CalculationObjectTest, AParentNamedTwiceIsStoredOnce) {
    GObj* length = measurement(2);
    GObj* calc = calculation("m0+m1*m0", {length, length});
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(parentsOf(calc), std::vector<GObj*>{length});
    // With the second parent merged into the first, m1 is renumbered to m0. The value is 2 + 2 * 2
    // = 6.
    EXPECT_EQ(tokens(calc), tokensOf("m0+m0*m0"));
    EXPECT_DOUBLE_EQ(value(calc), 6);
    // The search returns an index, so 0 means the calculation is the first child; a missing child
    // gives a negative result.
    EXPECT_EQ(listFindPointer(length->children, calc), 0);
}

TEST_F(CalculationObjectTest, ValueFollowsItsParentsAndTheirDefinedness) {
    GObj* length = measurement(2);
    GObj* calc = calculation("m0*10", {length});
    EXPECT_TRUE(valueDefined(calc));
    measureData(length).value = 4;
    // The value was written straight into the measurement, so nothing has told its dependents yet.
    recomputeDependents(length);
    EXPECT_DOUBLE_EQ(value(calc), 40);
    measureData(length).valueDefined = 0;
    recomputeDependents(length);
    EXPECT_FALSE(valueDefined(calc));
    // Losing the value does not undefine the object: the two flags are separate.
    EXPECT_TRUE(calc->defined);
}

// Division by zero splits two ways: 0/0 has no value, while 1/0 counts as defined and is infinite.
// Code that needs a finite number has to check for that itself.
TEST_F(CalculationObjectTest, CalculationsMeetUndefinedAndInfiniteValues) {
    EXPECT_FALSE(valueDefined(calculation("0/0")));
    GObj* infinite = calculation("1/0");
    EXPECT_TRUE(valueDefined(infinite));
    EXPECT_TRUE(std::isinf(value(infinite)));
}

// A function is no value object, so the request is refused. The notation defaults to 1, and the
// staged flag turns it to 0.
TEST_F(CalculationObjectTest, AFunctionHasNoValueForOthers) {
    GObj* f = function("x^2");
    ASSERT_NE(f, nullptr);
    double v = 0;
    EXPECT_FALSE(valueObjectValue(f, &v));
    EXPECT_EQ(expressionData(f).notation, 1);
    GObj* y = expression(constraint::Function, kFormYOfX, "x", {}, kStagedDependentNotation);
    EXPECT_EQ(expressionData(y).notation, 0);
}

TEST_F(CalculationObjectTest, FunctionsEvaluateAtAnArgument) {
    GObj* m = measurement(3);
    GObj* f = function("x * m0 + 1", {m});
    Doubling doubling;
    GObj* data = dataFunction(&doubling);
    GObj* c = calculation("2");
    ASSERT_TRUE(f != nullptr && data != nullptr && c != nullptr);
    double v = 0;
    EXPECT_EQ(evaluateFunctionAt(f, &v, 2), 1);
    // 2 * 3 + 1 = 7, with the argument 2 for x and the measurement 3 for m0.
    EXPECT_DOUBLE_EQ(v, 7);
    EXPECT_EQ(evaluateFunctionAt(data, &v, 2.5), 1);
    EXPECT_DOUBLE_EQ(v, 5);
    v = -1;
    // Neither a calculation nor a measurement can be evaluated at an argument. The call returns 0
    // and leaves the output as it was, which the -1 shows.
    EXPECT_EQ(evaluateFunctionAt(c, &v, 2), 0);
    EXPECT_EQ(evaluateFunctionAt(m, &v, 2), 0);
    EXPECT_EQ(v, -1);
}

// --- The stored record -------------------------------------------------------

std::vector<std::uint8_t> storedRecord(std::uint16_t count, std::uint16_t form,
                                       const std::vector<ExprToken>& tokens,
                                       std::uint32_t fixedLength = 48, std::uint16_t flags = 1) {
    // The record has a 12-byte head, the fixed part and then two bytes per token. One token with
    // the usual 48 fixed bytes makes 62 bytes.
    std::vector<std::uint8_t> bytes(12 + fixedLength + 2 * tokens.size(), 0);
    storeU32(bytes.data(), 2311);
    storeU32(bytes.data() + 4, static_cast<std::uint32_t>(bytes.size()));
    // The head carries the length of the fixed part, because the tokens begin at 12 plus that
    // length. A reader must use it and not assume 48.
    storeU32(bytes.data() + 8, fixedLength);
    std::uint8_t fixed[48] = {};
    storeU16(fixed, count);
    storeU16(fixed + 2, form);
    // In the whole record this field lies at offset 16 and the next one at 18, which is where the
    // tests below look for them.
    storeU16(fixed + 4, 6);
    storeU16(fixed + 6, flags);
    storeF64(fixed + 8, 0.5);
    storeF64(fixed + 16, -10);
    storeF64(fixed + 24, 10);
    storeF64(fixed + 32, 0.25);
    storeF64(fixed + 40, 2);
    // A length of 24 cuts the fields after the minimum, which ends at byte 24. A length of 56
    // copies all 48 and leaves 8 zero bytes before the tokens.
    std::memcpy(bytes.data() + 12, fixed, std::min<std::size_t>(fixedLength, 48));
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        storeU16(bytes.data() + 12 + fixedLength + 2 * i, tokens[i]);
    }
    return bytes;
}

// Reads and writes one record on its own, outside a saved page. The blank object must be given its
// parents and its constraint before the read, as both decide which tokens are accepted.
class ExpressionRecordTest : public CalculationSketchTest {
  protected:
    // A bare Expression object with these parents, to read a record into.
    GObj* blank(std::initializer_list<GObj*> parents = {}) {
        GObj* obj = make(kind::Expression, constraint::Calculation, genus::UniMeasure, parents);
        return obj;
    }
    int read(GObj* obj, const std::vector<std::uint8_t>& bytes, std::int32_t format = 5) {
        return readRecordWith(bytes, format,
                              [&](RecordTransfer& t) { return streamExpressionRecord(t, obj); });
    }
    std::vector<std::uint8_t> write(GObj* obj, std::int32_t format = 5) {
        RecordTransfer measure;
        measure.mode = TransferMode::Measure;
        measure.layoutFormat = format;
        // The measuring pass sets the buffer size, and the write pass must then report the same
        // length. The format is set in both, because the two layouts differ in size.
        EXPECT_EQ(streamExpressionRecord(measure, obj), 0);
        std::vector<std::uint8_t> out(measure.length);
        RecordTransfer transfer;
        transfer.mode = TransferMode::Write;
        transfer.output = out.data();
        transfer.length = out.size();
        transfer.layoutFormat = format;
        EXPECT_EQ(streamExpressionRecord(transfer, obj), 0);
        EXPECT_EQ(transfer.length, out.size());
        return out;
    }
};

TEST_F(ExpressionRecordTest, ReadsAndWritesTheSameBytes) {
    GObj* length = measurement(2);
    const std::vector<ExprToken> row = tokensOf("m0*3");
    const std::vector<std::uint8_t> stored =
        storedRecord(static_cast<std::uint16_t>(row.size()), 4, row);
    GObj* calc = blank({length});
    ASSERT_EQ(read(calc, stored), 0);
    const ParameterBlock& p = expressionData(calc).parameter;
    EXPECT_EQ(p.animationFlags, 6);
    EXPECT_EQ(p.keyboardStep, 0.5);
    EXPECT_EQ(p.rangeMinimum, -10);
    EXPECT_EQ(p.rangeMaximum, 10);
    EXPECT_EQ(p.animationStep, 0.25);
    EXPECT_EQ(p.speed, 2);
    EXPECT_EQ(tokens(calc), row);
    // Comparing all the bytes also covers the head, the flags and the order of the fixed fields.
    EXPECT_EQ(write(calc), stored);
}

// Whether a parameter changes in jumps rides in the animation flags above
// the bits that documents without it used, so they read as continuous and
// the bits they knew keep their meaning.
TEST_F(ExpressionRecordTest, AParametersChangeModeSurvivesTheRecord) {
    for (const bool discrete : {false, true}) {
        SCOPED_TRACE(discrete);
        GObj* p = calculation("3");
        ASSERT_TRUE(isParameterKind(p));
        setParameterAnimation(p, {1, false, 0, 10, 2, 3, 1, discrete});
        const std::vector<std::uint8_t> stored = write(p);
        // Offset 16 is the animation flags word. Its low three bits must be 5 in both modes, so
        // the change mode has to be stored above them.
        EXPECT_EQ(loadU16(stored.data() + 16) & 0x7, 1 | 0x4) << "direction and explicit as before";
        GObj* reread = blank();
        ASSERT_EQ(read(reread, stored), 0);
        EXPECT_EQ(getParameterAnimation(reread).discrete, discrete);
        EXPECT_EQ(getParameterAnimation(reread).direction, 1);
        EXPECT_EQ(write(reread), stored);
    }
    GObj* older = blank();
    // This record holds 6 in the flags word, with nothing above the low three bits, so it must
    // read as continuous.
    ASSERT_EQ(read(older, storedRecord(1, 4, tokensOf("7"))), 0);
    EXPECT_FALSE(getParameterAnimation(older).discrete);
}

TEST_F(ExpressionRecordTest, FlagsCarryNotationAndTheCalculationFlag) {
    GObj* f = blank();
    // The blank object is a calculation, and a calculation refuses the variable x, so the
    // constraint is changed before the read.
    f->constraint = constraint::Function;
    ASSERT_EQ(read(f, storedRecord(3, 0, tokensOf("x*2"), 48, 0)), 0);
    // The lowest flag bit is the reverse of the notation: 0 in the record reads as 1 here. Writing
    // turns it back, so the record keeps its 0.
    EXPECT_EQ(expressionData(f).notation, 1);
    EXPECT_EQ(loadU16(write(f).data() + 18), 0);
    GObj* y = blank();
    y->constraint = constraint::Function;
    ASSERT_EQ(read(y, storedRecord(3, 0, tokensOf("x*2"), 48, 1)), 0);
    EXPECT_EQ(loadU16(write(y).data() + 18), 1);
    GObj* calc = blank();
    // Flags of 3 set both low bits. The second one is the calculation flag, and both must still be
    // there after writing.
    ASSERT_EQ(read(calc, storedRecord(1, 4, tokensOf("7"), 48, 3)), 0);
    EXPECT_EQ(expressionData(calc).calculationFlag, 1);
    EXPECT_EQ(loadU16(write(calc).data() + 18), 3);
}

TEST_F(ExpressionRecordTest, FixedPartsOfOtherLengths) {
    // Shorter: what is missing reads as 0.
    GObj* shorter = blank();
    // In 24 bytes the step at 8 and the minimum at 16 are still present, but the maximum at 24 is
    // not. The tokens then start at 36.
    ASSERT_EQ(read(shorter, storedRecord(1, 4, tokensOf("7"), 24)), 0);
    EXPECT_EQ(expressionData(shorter).parameter.rangeMaximum, 0);
    EXPECT_EQ(expressionData(shorter).parameter.keyboardStep, 0.5);
    // Longer: the rest is skipped, with a warning.
    GObj* longer = blank();
    // The result is 4 and not 0, yet the object is filled: the token is found after the 8 extra
    // bytes.
    EXPECT_EQ(read(longer, storedRecord(1, 4, tokensOf("7"), 56)), 4);
    EXPECT_EQ(tokens(longer), tokensOf("7"));
}

TEST_F(ExpressionRecordTest, DamagedRecordsAreRefused) {
    std::vector<std::uint8_t> wrongTag = storedRecord(1, 4, tokensOf("7"));
    storeU32(wrongTag.data(), 2312);
    std::vector<std::uint8_t> cut = storedRecord(1, 4, {});
    // Ten bytes cannot hold the 12-byte head, so even the fixed length cannot be read.
    cut.resize(10);
    std::vector<std::uint8_t> fixedPastEnd = storedRecord(1, 4, {});
    // Without tokens the record is 60 bytes long. A fixed part of 60 starting at 12 would end at
    // 72.
    storeU32(fixedPastEnd.data() + 8, 60);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int result;
    } cases[] = {
        {"another tag", wrongTag, 40},
        {"shorter than its head", cut, 40},
        {"fixed part past the end", fixedPastEnd, 40},
        {"fewer tokens than counted", storedRecord(5, 4, tokensOf("7")), 40},
        {"form above 4", storedRecord(1, 5, tokensOf("7")), 12},
        {"reference past the parents", storedRecord(1, 4, tokensOf("m2")), 40},
        {"tokens that do not compile", storedRecord(2, 4, tokensOf("7+")), 40},
        {"variable in a calculation", storedRecord(1, 4, tokensOf("x")), 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GObj* obj = blank({measurement(1)});
        // An unknown form gives 12, and the other damage in the table gives 40.
        EXPECT_EQ(read(obj, c.bytes), c.result);
        // A refused record must leave no tokens behind, even where the damage shows only once they
        // have been read.
        EXPECT_EQ(expressionData(obj).tokens.count, 0);
    }
}

// Format 4 has a short layout: form, token count, then the tokens, with no tag, lengths or
// parameter fields. Two tokens make 4 + 2 * 2 = 8 bytes.
TEST_F(ExpressionRecordTest, OlderLayoutReadsNegationAsMinusAndWritesShort) {
    std::vector<ExprToken> row = tokensOf("~3");
    std::vector<std::uint8_t> older(4 + 2 * row.size());
    storeU16(older.data(), 4);
    storeU16(older.data() + 2, static_cast<std::uint16_t>(row.size()));
    for (std::size_t i = 0; i < row.size(); ++i) {
        storeU16(older.data() + 4 + 2 * i, row[i]);
    }
    GObj* calc = blank();
    ASSERT_EQ(read(calc, older, 4), 0);
    EXPECT_EQ(tokens(calc), tokensOf("-3"));
    EXPECT_DOUBLE_EQ(value(calc), 0);  // not computed yet
    const std::vector<std::uint8_t> written = write(calc, 4);
    ASSERT_EQ(written.size(), 8u);
    EXPECT_EQ(loadU16(written.data()), 4);
    EXPECT_EQ(loadU16(written.data() + 2), 2);
    // The leading sign stays a subtraction when written, so the negation token does not return in
    // this layout.
    EXPECT_EQ(loadU16(written.data() + 4), kOpSubtract);

    std::vector<std::uint8_t> badForm = older;
    storeU16(badForm.data(), 6);
    // The two refusals differ here too: form 6 is out of range and gives 12, while 3 bytes are too
    // few for the 4-byte head and give 40.
    EXPECT_EQ(read(blank(), badForm, 4), 12);
    EXPECT_EQ(read(blank(), std::vector<std::uint8_t>(3, 0), 4), 40);
}

// --- Redefinition and its undo record ----------------------------------------

TEST_F(CalculationObjectTest, RedefinitionMovesBehindNewParentsAndUndoesExactly) {
    ReplayingUndo undo;
    GObj* first = measurement(2);
    GObj* calc = calculation("m0*2", {first});
    GObj* dependent = calculation("m0*10", {calc});
    GObj* later = angleMeasurement(5);
    // The calculation must start out before its future parent, or the move checked below would
    // prove nothing.
    ASSERT_LT(chainIndex(calc), chainIndex(later));
    const std::vector<ExprToken> before = tokens(calc);

    const std::vector<ExprToken> row = tokensOf("m0*m1+m0");
    ExpressionRedefinition redefinition;
    redefinition.tokens = {kFormPlainCalculation, static_cast<std::int32_t>(row.size()),
                           const_cast<ExprToken*>(row.data())};
    // References in the new tokens index this array, so m0 is the angle of 5 and m1 the length of
    // 2.
    GObj* candidates[] = {later, first};
    redefinition.candidates = candidates;
    redefinition.candidateCount = 2;
    ASSERT_EQ(redefineObject(calc, redefinition, true), 0);
    ASSERT_EQ(undo.records.size(), 1u);
    // The tokens, the parents, the genus and the move in the chain all have to come back from this
    // single record.
    EXPECT_EQ(undo.types(0), std::vector<std::uint32_t>{15});

    // The same checks run after the redefinition and after the redo, so both must reach the same
    // state.
    const auto expectRedefined = [&] {
        EXPECT_EQ(parentsOf(calc), (std::vector<GObj*>{later, first}));
        // 5 * 2 + 5 = 15, and the dependent is ten times that.
        EXPECT_DOUBLE_EQ(value(calc), 15);
        EXPECT_DOUBLE_EQ(value(dependent), 150);
        EXPECT_EQ(calc->genus, genus::ScalarMeasure);  // angle + angle × length
        EXPECT_GT(chainIndex(calc), chainIndex(later));
        // Parents must stand before their children in the chain, so the dependent has to move
        // along with the calculation.
        EXPECT_GT(chainIndex(dependent), chainIndex(calc));
        EXPECT_GE(listFindPointer(later->children, calc), 0);
    };
    expectRedefined();

    ASSERT_EQ(undo.undo(0), 0);
    EXPECT_EQ(tokens(calc), before);
    EXPECT_EQ(parentsOf(calc), std::vector<GObj*>{first});
    EXPECT_DOUBLE_EQ(value(calc), 4);
    EXPECT_DOUBLE_EQ(value(dependent), 40);
    EXPECT_EQ(calc->genus, genus::DistanceMeasure);
    // A negative index shows that the link from the parent's side is gone as well, not only the
    // calculation's own parent list.
    EXPECT_LT(listFindPointer(later->children, calc), 0);

    ASSERT_EQ(undo.redo(0), 0);
    expectRedefined();
    // The records are released while the objects of the sketch still exist.
    undo.releaseAll();
}

// A distance redefined as a plain number, and the redefinition undone: the
// distance genus and the label come back.
TEST_F(CalculationObjectTest, UndoingADistanceRedefinedAsANumberRestoresItsGenusAndLabel) {
    ReplayingUndo undo;
    GObj* first = measurement(2);
    GObj* calc = calculation("m0*2", {first});
    ASSERT_EQ(calc->genus, genus::DistanceMeasure);
    // The label is copied, because the redefinition may change the text it came from.
    const std::u16string label(labelText(calc->label));
    const std::vector<ExprToken> row = tokensOf("5");
    ExpressionRedefinition redefinition;
    redefinition.tokens = {kFormPlainCalculation, static_cast<std::int32_t>(row.size()),
                           const_cast<ExprToken*>(row.data())};
    ASSERT_EQ(redefineObject(calc, redefinition, true), 0);
    // Without this check the comparison after the undo would also pass if the redefinition had
    // left the genus alone.
    EXPECT_NE(calc->genus, genus::DistanceMeasure);
    ASSERT_EQ(undo.undo(0), 0);
    EXPECT_EQ(calc->genus, genus::DistanceMeasure);
    EXPECT_EQ(std::u16string(labelText(calc->label)), label);
    EXPECT_EQ(parentsOf(calc), std::vector<GObj*>{first});
    undo.releaseAll();
}

TEST_F(CalculationObjectTest, AFailedRedefinitionLeavesTheObject) {
    ReplayingUndo undo;
    GObj* calc = calculation("2");
    const std::vector<ExprToken> row = tokensOf("2+");
    ExpressionRedefinition redefinition;
    redefinition.tokens = {kFormPlainCalculation, static_cast<std::int32_t>(row.size()),
                           const_cast<ExprToken*>(row.data())};
    // The row ends in an operator, so it does not compile. The old tokens must stay in place.
    EXPECT_NE(redefineObject(calc, redefinition, true), 0);
    EXPECT_EQ(tokens(calc), tokensOf("2"));
    // Defined from what depends on it: a cycle.
    GObj* dependent = calculation("m0+1", {calc});
    const std::vector<ExprToken> cyclic = tokensOf("m0");
    redefinition.tokens = {kFormPlainCalculation, 1, const_cast<ExprToken*>(cyclic.data())};
    GObj* candidates[] = {dependent};
    redefinition.candidates = candidates;
    redefinition.candidateCount = 1;
    // The dependent already has the calculation as its parent, so accepting it as a parent would
    // close a loop that no chain order could satisfy.
    EXPECT_EQ(redefineObject(calc, redefinition, true), kResultRecordNotUnderstood);
    EXPECT_TRUE(parentsOf(calc).empty());
    // Neither failed attempt may leave an undo record, as there is nothing to take back.
    EXPECT_TRUE(undo.records.empty());
}

// Makes a copy in list order, so a later comparison also notices children that changed places.
std::vector<GObj*> childrenOf(const GObj* obj) {
    std::vector<GObj*> children;
    for (GObj* child : listPointers<GObj>(obj->children)) {
        children.push_back(child);
    }
    return children;
}

// Takes every free slot of the list arena and refuses the heap from then on,
// so a list at its capacity cannot grow. The fillers are returned.
std::vector<ListRef> exhaustListArena() {
    // The hook refuses requests of any size and stays set after this returns. The caller must
    // clear it and free the returned lists.
    setHeapRefusalHook([](std::size_t) { return true; });
    std::vector<ListRef> fillers;
    for (bool took = true; took;) {
        took = false;
        // The arena is swapped out and straight back only to learn which one is current. No list
        // may be used between the two calls.
        ListArena* arena = swapListArena(nullptr);
        swapListArena(arena);
        // Sizes go from large to small, so big gaps are taken first and the remains by smaller
        // lists. Passes repeat until one takes nothing.
        for (int capacity = static_cast<int>(listArenaSize(arena) / 8); capacity >= 2; --capacity) {
            ListRef filler = 0;
            while (newListWithCount(capacity, &filler, capacity) == 1) {
                fillers.push_back(filler);
                filler = 0;
                took = true;
            }
        }
    }
    return fillers;
}

// Two redefinitions replayed as one record whose second entry cannot join its
// new parent's full child list: the second entry stays whole and the first is
// swapped back, so both objects keep their old definitions.
TEST_F(CalculationObjectTest, ARelinkThatCannotGrowAChildListTakesBackTheWholeRecord) {
    ReplayingUndo undo;
    GObj* first = measurement(2);
    GObj* second = measurement(3);
    GObj* a = calculation("5");
    GObj* b = calculation("7");
    const std::vector<ExprToken> row = tokensOf("m0*10");
    ExpressionRedefinition redefinition;
    redefinition.tokens = {kFormPlainCalculation, static_cast<std::int32_t>(row.size()),
                           const_cast<ExprToken*>(row.data())};
    redefinition.candidateCount = 1;
    GObj* fromFirst[] = {first};
    redefinition.candidates = fromFirst;
    ASSERT_EQ(redefineObject(a, redefinition, true), 0);
    GObj* fromSecond[] = {second};
    redefinition.candidates = fromSecond;
    ASSERT_EQ(redefineObject(b, redefinition, true), 0);
    // The newer redefinition is undone first, which leaves both objects with their first
    // definitions and both payloads ready to redo.
    ASSERT_EQ(undo.undo(1), 0);
    ASSERT_EQ(undo.undo(0), 0);
    // Joining the two payloads gives one record with two entries, the one for a in front, so the
    // failure comes after a has already been changed.
    std::vector<std::byte> both = undo.records[0].payload;
    both.insert(both.end(), undo.records[1].payload.begin(), undo.records[1].payload.end());

    // The second measurement's child list is filled to its capacity.
    trimListArena();
    int count = 0;
    while (listCount(second->children, &count) > count) {
        calculation("m0", {second});
    }
    // The children are noted after the filling and before the attempt, so any link left over from
    // the failed replay would show.
    const std::vector<GObj*> firstChildren = childrenOf(first);
    const std::vector<GObj*> secondChildren = childrenOf(second);
    std::vector<ListRef> fillers = exhaustListArena();
    const int result = applyUndoPayload(0, both.data(), both.size());
    // The refusal is lifted before the reserve is armed again and the fillers are freed, so the
    // failure stays limited to the one replay above.
    setHeapRefusalHook(nullptr);
    rearmMemoryReserve();
    for (ListRef& filler : fillers) {
        freeList(&filler);
    }

    // The shortage has to be reported, and a must have lost the definition it had just received.
    EXPECT_EQ(result, kResultOutOfMemory);
    for (GObj* calc : {a, b}) {
        EXPECT_TRUE(parentsOf(calc).empty());
    }
    EXPECT_EQ(tokens(a), tokensOf("5"));
    EXPECT_EQ(tokens(b), tokensOf("7"));
    EXPECT_EQ(childrenOf(first), firstChildren);
    EXPECT_EQ(childrenOf(second), secondChildren);

    // With room again the same bytes redo both.
    ASSERT_EQ(applyUndoPayload(0, both.data(), both.size()), 0);
    EXPECT_DOUBLE_EQ(value(a), 20);
    EXPECT_DOUBLE_EQ(value(b), 30);
    EXPECT_EQ(parentsOf(b), std::vector<GObj*>{second});
    // The same buffer serves the other direction too, since replaying leaves in it what is needed
    // to go back.
    ASSERT_EQ(applyUndoPayload(1, both.data(), both.size()), 0);
    // The payloads were applied directly and not through the test's undo list. Both redefinitions
    // end undone, so the flags are set to say so before the release.
    undo.records[0].applied = false;
    undo.records[1].applied = false;
    undo.releaseAll();
}

}  // namespace
}  // namespace trellion::testing
