/*
 * Pins the command table and what hangs off it: the packed parameters of plain rows, the
 * evaluators and handlers that rows lead to, and the state programs encoded from clause text and
 * run as bytes. Exact sizes and sample values are asserted, so adding a row, kind or handler means
 * updating the numbers here. Tests that read menu texts or state programs use the engine fixture;
 * those on the table and on single test bytes run without it.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "commands/rows/command_handlers.h"
#include "commands/rows/command_rows.h"
#include "commands/rows/row_evaluators.h"
#include "commands/state_programs/state_program_interpreter.h"
#include "commands/state_programs/state_programs.h"
#include "core/text/string_groups.h"
#include "support/engine_fixture.h"

namespace trellion::testing {
namespace {

using CommandTableTest = EngineTest;

TEST(CommandRows, PlainRowsPackTextAndHandler) {
    EXPECT_EQ(kCommandRows.size(), 149u);
    // A plain row's parameter is text index * 128 + handler index, so a handler index must stay
    // below 128. Row 109 unpacks the other way: 27578 = 215 * 128 + 58.
    EXPECT_EQ(commandRow(15)->parameter, 46 * 128 + 6);  // Quit
    EXPECT_EQ(commandRow(15)->parameter, 5894);
    EXPECT_EQ(commandRow(109)->parameter, 27578);  // Print Preview
    EXPECT_EQ(plainRowText(commandRow(109)->parameter), 215);
    EXPECT_EQ(plainRowHandler(commandRow(109)->parameter), 58);
    EXPECT_EQ(commandRow(25)->flags, 0x25);  // Undo
    EXPECT_EQ(commandRow(82)->flags, 0x35);  // Toolbox
    // With 149 rows the last valid index is 148; an index on either side of the range yields null.
    EXPECT_EQ(commandRow(149), nullptr);
    EXPECT_EQ(commandRow(-1), nullptr);
}

TEST(CommandRows, GroupsKindsAndTablesAreInRange) {
    std::set<int> kinds;
    for (const CommandRow& row : kCommandRows) {
        EXPECT_LT(row.group, kCommandStateGroupCount);
        EXPECT_LT(row.kind, kCommandKindCount);
        EXPECT_NE(row.kind, 4);  // no row has kind 4
        kinds.insert(row.kind);
    }
    // The set counts a kind once however many rows share it, so this fails if a kind loses its
    // last row.
    EXPECT_EQ(kinds.size(), 21u);
    int evaluators = 0;
    for (RowEvaluator evaluator : rowEvaluators()) {
        evaluators += evaluator != nullptr ? 1 : 0;
    }
    EXPECT_EQ(evaluators, 21);  // 22 slots, kind 4 empty
    const CommandHandlerTable handlers = defaultCommandHandlers();
    EXPECT_EQ(handlers.size(), 81u);
    EXPECT_NE(handlers[0], nullptr);
    EXPECT_NE(handlers[14], nullptr);
}

TEST_F(CommandTableTest, ExactlyTheKindOneRowsHavePrograms) {
    const EncodedStatePrograms& programs = statePrograms();
    // Stops here on an encoding failure, with the encoder's reason, before any offsets are looked
    // up.
    ASSERT_EQ(programs.failedRow, -1) << programs.error;
    for (int row = 0; row < kCommandRowCount; ++row) {
        // A negative offset means the row has no program. Comparing both sides catches a missing
        // program as well as a stray one.
        EXPECT_EQ(stateProgramOffset(row) >= 0, commandRow(row)->kind == row_kind::StateProgram)
            << "row " << row;
    }
}

TEST_F(CommandTableTest, PlainRowTextsExist) {
    for (int row = 0; row < kCommandRowCount; ++row) {
        const CommandRow& r = *commandRow(row);
        if (r.kind == row_kind::Plain || r.kind == row_kind::PlainWithSketch) {
            EXPECT_FALSE(groupStringView(1, plainRowText(r.parameter)).empty()) << "row " << row;
        }
    }
    // The loop above only asks for non-empty texts, which shifted indices could still satisfy;
    // these fix exact strings to their group and index.
    EXPECT_EQ(groupStringView(1, 269), u"Crossbar");
    EXPECT_EQ(groupStringView(1, 182), u"&Solid");
    EXPECT_EQ(groupStringView(8, 1), u"Construct");
    EXPECT_EQ(groupStringView(16, 48), u"Selected: ^B ^A");
}

// Program text that does not encode names its row and the reason, instead of
// producing a program that reads something else.
TEST_F(CommandTableTest, EncoderRejectsBadClauses) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Object=1 → \"no such text\" h0 a0", "missing from the menu texts"},
        {"Nothing=1 & Object=Nothing → \"&Midpoint\" h0 a0", "unknown genus"},
        {"Object=1", "without a result"},
        {"Object=200 → \"&Midpoint\"", "out of range"},
        {"else → \"&Midpoint\" q1", "unknown result field"},
    };
    for (const auto& [clauses, reason] : cases) {
        const EncodedStatePrograms out = encodeStatePrograms({{1, clauses}});
        // The lone entry is at index 0 but names row 1, so failedRow holds the row number, not the
        // list position.
        EXPECT_EQ(out.failedRow, 1) << clauses;
        EXPECT_NE(out.error.find(reason), std::string::npos) << clauses << ": " << out.error;
    }
    // The same clause twice for one row is refused too.
    EXPECT_EQ(encodeStatePrograms({{1, "else → \"&Midpoint\""}, {1, "else → \"&Midpoint\""}}).failedRow, 1);
}

TEST(StateProgramBytes, TestBytesCompare) {
    struct Case {
        std::uint32_t x;
        std::uint8_t t;
        bool pass;
    };
    // The top two bits choose the comparison and the low six hold the operand: 3 asks for exactly
    // 3, 128 + 2 for at least 2, 192 + 3 for at most 3. So 192 alone accepts 0.
    for (const Case& c : {Case{3, 3, true}, Case{4, 3, false}, Case{2, 128 + 2, true},
                          Case{1, 128 + 2, false}, Case{70000, 128 + 1, true}, Case{3, 192 + 3, true},
                          Case{4, 192 + 3, false}, Case{0, 192, true}}) {
        EXPECT_EQ(passesTestByte(c.x, c.t), c.pass) << c.x << " " << int(c.t);
    }
}

TEST_F(CommandTableTest, DamagedProgramsStopInsideTheirBytes) {
    EvaluatedState state;
    // A clause whose length runs past the end, then one cut inside its result.
    const std::vector<std::uint8_t> tooLong = {40, state_op::Result, 1, 0, 1, 0, 0, 0};
    // The length byte claims 40 while the vector holds 8 bytes in all.
    EXPECT_FALSE(runStateProgramBytes(1, tooLong, &state));
    const std::vector<std::uint8_t> cut = {4, state_op::Result, 1, 0};
    // Only two bytes follow the result opcode here, against six above.
    EXPECT_FALSE(runStateProgramBytes(1, cut, &state));
}

}  // namespace
}  // namespace trellion::testing
