// Encodes the rows' clause text into the byte form of state programs.
#include <charconv>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "commands/commands_state.h"
#include "commands/state_programs/state_programs.h"
#include "core/encodings/text_encoding.h"
#include "core/text/string_groups.h"
#include "model/constraints/genus.h"

namespace trellion {

namespace {

// Thrown from anywhere inside Encoder and caught in encodeStatePrograms, which turns it into the
// failed row and its message.
struct EncodeError {
    std::string message;
};

// Strips spaces only; tabs and line breaks stay. The result is a view into the caller's text, not
// a copy.
std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

// Gives at least one part: an empty string, or one without the separator, comes back as a single
// trimmed part.
std::vector<std::string_view> split(std::string_view s, std::string_view separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = s.find(separator);
        // When the separator is absent, at is npos and substr takes all that remains.
        parts.push_back(trim(s.substr(0, at)));
        if (at == std::string_view::npos) {
            return parts;
        }
        s.remove_prefix(at + separator.size());
    }
}

// The whole string must be a number: "12" gives 12, while "12a", "+3" and an empty string give
// nothing. A negative number does parse, and is refused later by testByte or emit.
std::optional<int> number(std::string_view s) {
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc{} || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return value;
}

// Appends encoded clauses to a byte vector owned by the caller, which must outlive the encoder.
// The methods follow the grammar from program to clause, test group and result, and emit writes
// the operation bytes in the order that the interpreter reads them.
class Encoder {
  public:
    explicit Encoder(std::vector<std::uint8_t>* bytes) : bytes_(bytes) {
        const StringGroupRange range = cacheStringGroups()[kCommandMenuTextGroup];
        for (int i = 0; i <= range.last - range.first; ++i) {
            const std::u16string_view text = groupStringView(kCommandMenuTextGroup, i);
            if (!text.empty()) {
                // Indexes count from the start of the group. emplace keeps the entry already
                // there, so a text that occurs twice is found under its lower index.
                texts_.emplace(std::u16string(text), i);
            }
        }
    }

    // Clauses keep their written order, and that order is their priority: the interpreter stops at
    // the first one whose tests all pass.
    void encodeProgram(std::string_view clauses) {
        for (std::string_view clause : split(clauses, "; ")) {
            encodeClause(clause);
        }
    }

  private:
    // Writes one clause as a length byte, the test operations and then the result.
    void encodeClause(std::string_view clause) {
        const std::size_t arrow = clause.find("→");
        if (arrow == std::string_view::npos) {
            throw EncodeError{"a clause without a result: " + std::string(clause)};
        }
        const std::size_t start = bytes_->size();
        // Holds the place of the length, which is filled in once the rest of the clause has been
        // written.
        bytes_->push_back(0);
        const std::string_view tests = trim(clause.substr(0, arrow));
        // "else" writes no test at all, so its clause passes whenever it is reached.
        if (tests != "else") {
            for (std::string_view group : split(tests, " & ")) {
                encodeTestGroup(group);
            }
        }
        // The arrow takes several bytes in UTF-8, so its size is measured rather than taken as 1.
        encodeResult(trim(clause.substr(arrow + std::string_view("→").size())));
        // The length counts its own byte, so the interpreter can add it to a clause's start to
        // reach the next one. A clause "else" with a text result is 1 + 7 = 8 bytes long.
        const std::size_t length = bytes_->size() - start;
        if (length > 255) {
            throw EncodeError{"a clause longer than 255 bytes"};
        }
        (*bytes_)[start] = static_cast<std::uint8_t>(length);
    }

    // Comma-separated counter tests form one op 1; anything else stands alone.
    void encodeTestGroup(std::string_view group) {
        std::vector<std::pair<GenusId, std::uint8_t>> pairs;
        for (std::string_view test : split(group, ", ")) {
            if (auto pair = simpleCounterTest(test)) {
                pairs.push_back(*pair);
                continue;
            }
            // Counters gathered so far are written out before the other test, which keeps the
            // tests in their written order.
            flushCounters(&pairs);
            encodeTest(test);
        }
        flushCounters(&pairs);
    }

    // Writes the gathered pairs as one operation and empties the list. "A=2, B≥1" becomes the
    // opcode, 2, A, 2, B and kTestAtLeast + 1. With nothing gathered it writes nothing.
    void flushCounters(std::vector<std::pair<GenusId, std::uint8_t>>* pairs) {
        if (pairs->empty()) {
            return;
        }
        emit(state_op::Counters);
        emit(static_cast<int>(pairs->size()));
        for (const auto& [g, test] : *pairs) {
            emit(g);
            emit(test);
        }
        pairs->clear();
    }

    // "Genus=n", "Genus≥n" or "Genus≤n" with a number on the right.
    std::optional<std::pair<GenusId, std::uint8_t>> simpleCounterTest(std::string_view test) {
        for (const auto& [op, base] : {std::pair<std::string_view, int>{"≥", kTestAtLeast},
                                       {"≤", kTestAtMost},
                                       {"=", 0}}) {
            const std::size_t at = test.find(op);
            if (at == std::string_view::npos || test.front() == '(') {
                continue;
            }
            const auto value = number(test.substr(at + op.size()));
            const auto g = genusNamed(test.substr(0, at));
            // Not an error: "X=2" and "A=B+1" also contain "=", and returning nothing passes them
            // on to encodeTest.
            if (!value || !g) {
                return std::nullopt;
            }
            return std::pair{*g, testByte(*value, base)};
        }
        return std::nullopt;
    }

    // passesTestByte tells the three sorts of test apart by the byte's range alone, so a value
    // must stay within its share: 0 to 127 for an exact count, 0 to 63 for a bound.
    static std::uint8_t testByte(int value, int base) {
        if (value < 0 || value >= (base == 0 ? 128 : 64)) {
            throw EncodeError{"a test value out of range"};
        }
        return static_cast<std::uint8_t>(base + value);
    }

    // Takes the tests that are not plain counter comparisons. The order of the branches matters,
    // because the last one treats whatever is left as an equation between counters.
    void encodeTest(std::string_view test) {
        if (test.starts_with("not F")) {
            return flagOrPredicate(state_op::FlagClear, test.substr(5));
        }
        if (test.starts_with("not P")) {
            return flagOrPredicate(state_op::PredicateFalse, test.substr(5));
        }
        if (test.starts_with("X=")) {
            return flagOrPredicate(state_op::Intersections, test.substr(2));
        }
        // The rest must be a number, so that a genus name which merely begins with F, or with P
        // below, still gets through to the equation branch.
        if (test.size() > 1 && test[0] == 'F' && number(test.substr(1))) {
            return flagOrPredicate(state_op::FlagSet, test.substr(1));
        }
        if (test.size() > 1 && test[0] == 'P' && number(test.substr(1))) {
            return flagOrPredicate(state_op::PredicateTrue, test.substr(1));
        }
        if (test.front() == '(') {
            return sumTest(test);
        }
        const std::size_t eq = test.find('=');
        if (eq == std::string_view::npos) {
            throw EncodeError{"an unknown test: " + std::string(test)};
        }
        const GenusId a = requireGenus(test.substr(0, eq));
        const std::vector<std::string_view> terms = split(test.substr(eq + 1), "+");
        // A number as the second of two terms selects the offset form: "A=B+1" gives CounterPlus,
        // A, B, 1. "A=B+C" gives CounterSum, A, 2, B, C, and a plain "A=B" is a sum of one term.
        if (terms.size() == 2 && number(terms[1])) {
            emit(state_op::CounterPlus);
            emit(a);
            emit(requireGenus(terms[0]));
            emit(*number(terms[1]));
            return;
        }
        emit(state_op::CounterSum);
        emit(a);
        emit(static_cast<int>(terms.size()));
        for (std::string_view term : terms) {
            emit(requireGenus(term));
        }
    }

    // "(A+B+C)≥n".
    void sumTest(std::string_view test) {
        const std::size_t close = test.find(')');
        if (close == std::string_view::npos) {
            throw EncodeError{"an unclosed sum: " + std::string(test)};
        }
        // The text between the brackets: in "(A+B)≥3" the closing one is at 4, so three characters
        // are taken from position 1, giving "A+B".
        const std::vector<std::string_view> terms = split(test.substr(1, close - 1), "+");
        std::string_view rest = test.substr(close + 1);
        int base = 0;
        if (rest.starts_with("≥")) {
            base = kTestAtLeast;
            rest.remove_prefix(std::string_view("≥").size());
        } else if (rest.starts_with("≤")) {
            base = kTestAtMost;
            rest.remove_prefix(std::string_view("≤").size());
        } else if (rest.starts_with("=")) {
            rest.remove_prefix(1);
        }
        const auto value = number(rest);
        if (!value) {
            throw EncodeError{"a sum without a bound: " + std::string(test)};
        }
        emit(state_op::SumTest);
        // The bound goes ahead of the terms because the interpreter reads it first.
        emit(testByte(*value, base));
        emit(static_cast<int>(terms.size()));
        for (std::string_view term : terms) {
            emit(requireGenus(term));
        }
    }

    // Writes an opcode with a single operand byte; the "X=" crossing test shares this form.
    void flagOrPredicate(std::uint8_t op, std::string_view operand) {
        const auto value = number(operand);
        if (!value) {
            throw EncodeError{"a bad operand: " + std::string(operand)};
        }
        emit(op);
        emit(*value);
    }

    void encodeResult(std::string_view result) {
        if (result.starts_with("style item, Shift bit ")) {
            // Carries just the Shift bit, since the interpreter works out text, state and argument
            // from the row itself.
            emit(state_op::StyleItem);
            emit(*number(result.substr(std::string_view("style item, Shift bit ").size())));
            return;
        }
        bool enabled = true;
        if (result.starts_with("disabled ")) {
            enabled = false;
            result.remove_prefix(9);
        }
        if (result.empty() || result.front() != '"') {
            throw EncodeError{"a result without a text: " + std::string(result)};
        }
        const std::size_t close = result.find('"', 1);
        const int text = textIndex(result.substr(1, close - 1));
        int state = 0;
        int handler = 0;
        int argument = 0;
        // Fields may come in any order and are combined by OR. A tail of "s1 h39 a5 [obj]" gives
        // state 1, handler 39 and argument 0x4005.
        for (std::string_view token : split(trim(result.substr(close + 1)), " ")) {
            if (token.empty()) {
                continue;
            }
            if (token == "[bg]") {
                argument |= 0x8000;
            } else if (token == "[obj]") {
                argument |= 0x4000;
            } else if (const auto value = number(token.substr(1))) {
                (token[0] == 's' ? state : token[0] == 'h' ? handler : argument) |= *value;
                // Checked after the value has been merged, which does no harm: an unknown letter
                // throws before anything of the result is written.
                if (token[0] != 's' && token[0] != 'h' && token[0] != 'a') {
                    throw EncodeError{"an unknown result field: " + std::string(token)};
                }
            } else {
                throw EncodeError{"an unknown result field: " + std::string(token)};
            }
        }
        // The state has seven bits because the eighth carries part of the text index. Negative
        // fields get past this test and are stopped by emit.
        if (state > 0x7f || handler > 0xff || argument > 0xffff) {
            throw EncodeError{"a result field out of range"};
        }
        emit(state_op::Result);
        // The text index is split between two bytes. Index 300 is written as 44 with bit 0x80 set
        // in the state byte, and the interpreter adds 256 back. This holds for indexes up to 511.
        emit(text & 0xff);
        emit(state | (text >= 256 ? 0x80 : 0));
        emit(enabled ? 1 : 0);
        emit(handler);
        emit(argument >> 8);
        emit(argument & 0xff);
    }

    // Finds the index of a menu text by exact match after converting it to UTF-16. One unit per
    // input byte is enough room, since UTF-8 does not use fewer bytes than UTF-16 uses units.
    int textIndex(std::string_view utf8) {
        std::u16string text(utf8.size(), u'\0');
        char16_t* units = text.data();
        int lossy = 0;
        const int made =
            encodedTextToWide(kUtf8TextEncoding, static_cast<int>(text.size()), utf8.data(),
                              static_cast<int>(utf8.size()), &units, &lossy);
        if (lossy != 0) {
            throw EncodeError{"a text that is not UTF-8"};
        }
        // Cuts the buffer to the units really written; leftover zeros would make the lookup fail.
        text.resize(static_cast<std::size_t>(made));
        const auto found = texts_.find(text);
        if (found == texts_.end()) {
            throw EncodeError{"a text missing from the menu texts: " + std::string(utf8)};
        }
        return found->second;
    }

    // Searches the records in order of id and skips ids without one. The name has to match
    // exactly, spaces included, so a simple counter test is written "A=2" and not "A =2";
    // requireGenus trims before it asks.
    static std::optional<GenusId> genusNamed(std::string_view name) {
        for (GenusId g = 0; g < kGenusCount; ++g) {
            const GenusRec* rec = genusRecord(g);
            if (rec != nullptr && name == rec->name) {
                return g;
            }
        }
        return std::nullopt;
    }

    static GenusId requireGenus(std::string_view name) {
        const auto g = genusNamed(trim(name));
        if (!g) {
            throw EncodeError{"an unknown genus: " + std::string(name)};
        }
        return *g;
    }

    // Refuses a value that does not fit in a byte instead of cutting it down, which also guards
    // genus ids and term counts.
    void emit(int value) {
        if (value < 0 || value > 255) {
            throw EncodeError{"a byte out of range"};
        }
        bytes_->push_back(static_cast<std::uint8_t>(value));
    }

    std::vector<std::uint8_t>* bytes_;
    std::unordered_map<std::u16string, int> texts_;
};

}  // namespace

// Encodes the sources in turn into one shared byte buffer and stops at the first failure, keeping
// the rows finished before it. A row without a program keeps -1 as its offset and end.
EncodedStatePrograms encodeStatePrograms(const std::vector<StateProgramSource>& sources) {
    EncodedStatePrograms out;
    out.offsets.fill(-1);
    out.ends.fill(-1);
    Encoder encoder(&out.bytes);
    for (const StateProgramSource& source : sources) {
        // The row is looked up first, so that the index into offsets is tried only for a row in
        // the table.
        if (commandRow(source.row) == nullptr || out.offsets[static_cast<std::size_t>(source.row)] >= 0) {
            out.failedRow = source.row;
            out.error = "a row outside the table or given twice";
            return out;
        }
        const auto offset = static_cast<std::int32_t>(out.bytes.size());
        try {
            encoder.encodeProgram(source.clauses);
        } catch (const EncodeError& error) {
            out.failedRow = source.row;
            out.error = error.message;
            // Drops the half-written program, leaving the buffer with complete programs only. The
            // failed row's offset is still -1 at this point.
            out.bytes.resize(static_cast<std::size_t>(offset));
            return out;
        }
        out.offsets[static_cast<std::size_t>(source.row)] = offset;
        // The end is exclusive: one past the program's last byte.
        out.ends[static_cast<std::size_t>(source.row)] = static_cast<std::int32_t>(out.bytes.size());
    }
    return out;
}

const EncodedStatePrograms& statePrograms() {
    return commandsState().programs;
}

// Gives -1 both for a row outside the table and for a row that has no program.
std::int32_t stateProgramOffset(int row) {
    if (commandRow(row) == nullptr) {
        return -1;
    }
    return statePrograms().offsets[static_cast<std::size_t>(row)];
}

}  // namespace trellion
