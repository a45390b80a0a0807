/*
 * Runs a command row's byte program to decide the item's text, check state, handler, argument and
 * whether it is enabled. runStateProgram finds the row's bytes, and runStateProgramBytes tries the
 * clauses in order until one passes all its tests and reaches a result. Tests read the counters
 * and flags of the census in commandsState, so the census has to be up to date before a program
 * runs. The return value is the enabled state; the other answers go to *out, which is emptied when
 * no clause applies.
 */
#include "commands/state_programs/state_program_interpreter.h"

#include "commands/commands_state.h"
#include "commands/rows/row_evaluators.h"
#include "commands/state_programs/selection_predicates.h"

namespace trellion {

namespace {

// The one row whose tests still run, and whose result can still be enabled, when there is no
// sketch.
constexpr int kMotionControllerRow = 105;
// The style rows form three adjoining blocks, each ending where the next begins: 87 to 89, 90 to
// 93 and 94 to 97. styleItem subtracts a block's first row to get the value.
constexpr int kFirstLinePatternRow = 87;
constexpr int kFirstLineWidthRow = 90;
constexpr int kFirstPointSizeRow = 94;
constexpr int kLastStyleRow = 97;
constexpr std::uint16_t kStyleHandler = 39;

// A cursor over one clause: every read is bounded by the clause's end.
class ClauseReader {
  public:
    ClauseReader(const std::uint8_t* at, const std::uint8_t* end) : at_(at), end_(end) {}
    bool done() const { return at_ >= end_; }
    // A read past the end sets ok_ to false for good and leaves *out unchanged.
    bool read(std::uint8_t* out) {
        if (at_ >= end_) {
            ok_ = false;
            return false;
        }
        *out = *at_++;
        return true;
    }
    // Returns 0 past the end, so a caller can read all its operands and check ok() once before
    // using them.
    std::uint8_t next() {
        std::uint8_t b = 0;
        read(&b);
        return b;
    }
    bool ok() const { return ok_; }

  private:
    const std::uint8_t* at_;
    const std::uint8_t* end_;
    bool ok_ = true;
};

std::uint32_t counter(int g) {
    return commandsState().census.counter(g);
}

// Op 9: one of the line pattern, line width or point size items.
bool styleItem(int row, int shiftBit, EvaluatedState* out) {
    const SelectionCensus& c = commandsState().census;
    const bool* present = nullptr;
    int values = 0;
    int value = 0;
    int text = 0;
    int argument = 0;
    if (row >= kFirstLinePatternRow && row < kFirstLineWidthRow) {
        value = row - kFirstLinePatternRow;  // 0 dotted, 1 dashed, 2 solid
        present = c.linePatterns.data();
        values = kLinePatternCount;
        text = 180 + value;
        // The added bits keep the three kinds apart in one argument. Row 88 gives text 181 and
        // argument 0x81, row 91 gives text 184 and argument 0xC1, and the Shift bit adds 0x100.
        argument = value | 0x80;
    } else if (row >= kFirstLineWidthRow && row < kFirstPointSizeRow) {
        value = row - kFirstLineWidthRow;
        present = c.lineWidths.data();
        values = kLineWidthCount;
        text = 183 + value;
        argument = value | 0xC0;
    } else if (row >= kFirstPointSizeRow && row <= kLastStyleRow) {
        value = row - kFirstPointSizeRow;
        present = c.pointSizes.data();
        values = kPointSizeCount;
        text = 187 + value;
        argument = value;
    } else {
        *out = {};
        return false;
    }
    int n = 0;
    // Counts how many different values occur in the selection, not how many objects have them.
    for (int v = 0; v < values; ++v) {
        n += present[v] ? 1 : 0;
    }
    const bool sketch = !c.flag(census_flag::NoSketch);
    int state = 0;
    if (sketch && present[value]) {
        // Checked when this is the sole value present, Unchecked when it is one of several. If the
        // selection is dashed and solid, both those rows are Unchecked and the dotted row keeps
        // state 0.
        state = n <= 1 ? menu_state::Checked : menu_state::Unchecked;
    }
    *out = {.text = static_cast<std::uint16_t>(text),
            .state = static_cast<std::uint16_t>(state),
            .handler = kStyleHandler,
            .argument = argument + (shiftBit != 0 ? 0x100 : 0)};
    // Enabled as soon as any value of the kind is present, even if it is not this row's own.
    return sketch && n >= 1;
}

bool result(int row, ClauseReader& r, EvaluatedState* out) {
    // Reads the six bytes in the order encodeResult wrote them. Separate statements fix that
    // order, which the arguments of a single call would not.
    const std::uint8_t textLow = r.next();
    const std::uint8_t stateByte = r.next();
    const std::uint8_t enabledByte = r.next();
    const std::uint8_t handler = r.next();
    const std::uint8_t high = r.next();
    const std::uint8_t low = r.next();
    if (!r.ok()) {
        *out = {};
        return false;
    }
    std::int32_t argument = (high << 8) | low;
    const CommandRow* record = commandRow(row);
    if (record != nullptr && (record->flags & kRowContextFromArgument) != 0) {
        // Moves the top two bits of the 16-bit argument to the top of the 32-bit one: 0x4005
        // becomes 0x40000005. The shift is done unsigned because bit 15 would land in the sign
        // bit.
        const std::int32_t context = argument & 0xC000;
        argument = (argument & 0x3FFF) | static_cast<std::int32_t>(static_cast<std::uint32_t>(context) << 16);
    }
    *out = {.text = static_cast<std::uint16_t>(textLow + ((stateByte & 0x80) != 0 ? 256 : 0)),
            .state = static_cast<std::uint16_t>(stateByte & 0x7F),
            .handler = handler,
            .argument = argument};
    if (row == kMotionControllerRow) {
        return enabledByte != 0;
    }
    return enabledByte != 0 && !commandsState().census.flag(census_flag::NoSketch);
}

// One test operation; false when it fails (or its operands are cut short).
bool test(std::uint8_t op, int row, ClauseReader& r) {
    const SelectionCensus& c = commandsState().census;
    switch (op) {
        case state_op::Counters: {
            const int n = r.next();
            bool pass = true;
            for (int i = 0; i < n && r.ok(); ++i) {
                const int g = r.next();
                const std::uint8_t t = r.next();
                // A failed pair does not end the loop; the remaining pairs are still read, so the
                // cursor finishes after this operation.
                pass = pass && passesTestByte(counter(g), t);
            }
            return pass && r.ok();
        }
        case state_op::CounterPlus: {
            const int a = r.next();
            const int b = r.next();
            const int plus = r.next();
            return r.ok() && counter(a) == counter(b) + static_cast<std::uint32_t>(plus);
        }
        case state_op::FlagSet:
        case state_op::FlagClear: {
            const int f = r.next();
            // A flag number of 31 or more fails both forms, set and clear.
            return r.ok() && f < 31 && c.flag(f) == (op == state_op::FlagSet);
        }
        case state_op::Intersections: {
            const int v = r.next();
            return r.ok() && selectionIntersectionCount() == v;
        }
        case state_op::PredicateTrue:
        case state_op::PredicateFalse: {
            const int p = r.next();
            return r.ok() && selectionPredicate(p, row) == (op == state_op::PredicateTrue);
        }
        case state_op::CounterSum: {
            const int a = r.next();
            const int n = r.next();
            std::uint32_t sum = 0;
            for (int i = 0; i < n && r.ok(); ++i) {
                sum += counter(r.next());
            }
            // With no terms the sum is 0, so the test asks for the counter to be zero.
            return r.ok() && counter(a) == sum;
        }
        case state_op::SumTest: {
            const std::uint8_t t = r.next();
            const int n = r.next();
            std::uint32_t sum = 0;
            for (int i = 0; i < n && r.ok(); ++i) {
                sum += counter(r.next());
            }
            return r.ok() && passesTestByte(sum, t);
        }
        default:
            return true;  // an unknown opcode is a one-byte no-op
    }
}

}  // namespace

// The byte's range selects the comparison and its offset within that range is the bound:
// kTestAtLeast + 3 passes for 3 or more, and kTestAtMost + 0 for 0 alone.
bool passesTestByte(std::uint32_t x, std::uint8_t t) {
    if (t < kTestAtLeast) {
        return x == t;
    }
    if (t < kTestAtMost) {
        return x >= static_cast<std::uint32_t>(t - kTestAtLeast);
    }
    return x <= static_cast<std::uint32_t>(t - kTestAtMost);
}

bool runStateProgramBytes(int row, std::span<const std::uint8_t> program, EvaluatedState* out) {
    const bool noSketch = commandsState().census.flag(census_flag::NoSketch);
    std::size_t at = 0;
    while (at < program.size()) {
        const std::size_t length = program[at];
        // A length below 2 has no room for an operation, and 0 would keep the loop in place
        // forever. The subtraction cannot wrap, because at is below the size here.
        if (length < 2 || length > program.size() - at) {
            break;  // a damaged clause ends the program
        }
        const std::uint8_t* clause = program.data() + at + 1;
        const std::uint8_t* end = program.data() + at + length;
        // Moved on before the clause runs, so that skipping or failing it leads straight to the
        // next.
        at += length;
        // Without a sketch, a clause that begins with a test is passed over, which leaves those
        // that go straight to a result, such as an "else".
        if (noSketch && row != kMotionControllerRow && clause[0] != state_op::Result &&
            clause[0] != state_op::StyleItem) {
            continue;
        }
        ClauseReader r(clause, end);
        bool passed = true;
        // Stops at the first failed test, so later predicates in the clause, including those that
        // do work, are not called. A clause that runs out without a result also gives way to the
        // next.
        while (passed && !r.done()) {
            const std::uint8_t op = r.next();
            if (op == state_op::Result) {
                // Final even if its operands are cut short: result then empties *out and returns
                // false, and no later clause is tried.
                return result(row, r, out);
            }
            if (op == state_op::StyleItem) {
                const std::uint8_t shiftBit = r.next();
                if (!r.ok()) {
                    break;
                }
                return styleItem(row, shiftBit, out);
            }
            passed = test(op, row, r);
        }
    }
    *out = {};
    return false;
}

bool runStateProgram(int row, EvaluatedState* out) {
    const EncodedStatePrograms& programs = statePrograms();
    const CommandRow* record = commandRow(row);
    // The row must be known before its offset is read; a negative offset means that it has no
    // program.
    if (record == nullptr || programs.offsets[static_cast<std::size_t>(row)] < 0) {
        *out = {};
        return false;
    }
    const auto begin = static_cast<std::size_t>(programs.offsets[static_cast<std::size_t>(row)]);
    const auto end = static_cast<std::size_t>(programs.ends[static_cast<std::size_t>(row)]);
    return runStateProgramBytes(row, std::span(programs.bytes).subspan(begin, end - begin), out);
}

}  // namespace trellion
