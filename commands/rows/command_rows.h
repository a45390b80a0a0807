// The command rows: every command a menu, the context menu, a shortcut or an
// application-command key can give is one row of a constant table. A row says
// which evaluator computes its menu state (its kind), which state group marks
// it dirty, and how it may run (its flags).
#pragma once

#include <array>
#include <cstdint>

namespace trellion {

inline constexpr int kCommandRowCount = 149;
// Names no row: where a key or an application command yields it, it opens
// the help reference.
inline constexpr int kHelpCommandRow = 149;
inline constexpr int kCommandStateGroupCount = 17;
inline constexpr int kCommandKindCount = 22;

// Row flags.
inline constexpr std::uint8_t kRowRunsWithoutReserve = 0x01;
inline constexpr std::uint8_t kRowObjectContext = 0x02;
inline constexpr std::uint8_t kRowBackgroundContext = 0x04;
// Bits 30 and 31 of the evaluated argument choose the context menus instead.
inline constexpr std::uint8_t kRowContextFromArgument = 0x08;
inline constexpr std::uint8_t kRowRunsWhileTracking = 0x10;
inline constexpr std::uint8_t kRowKeepsTextEdit = 0x20;

// Row kinds with an evaluator of their own (the kind indexes the evaluator table).
namespace row_kind {
inline constexpr int Plain = 0;
inline constexpr int StateProgram = 1;
inline constexpr int UndoRedo = 2;
inline constexpr int SplitMerge = 3;
inline constexpr int Toolbox = 5;
inline constexpr int SelectAll = 6;
inline constexpr int GridForm = 7;
inline constexpr int Grid = 8;
inline constexpr int ShowAllHidden = 9;
inline constexpr int EraseTraces = 10;
inline constexpr int SnapPoints = 11;
inline constexpr int TextPalette = 12;
inline constexpr int PlainWithSketch = 13;
inline constexpr int Save = 14;
inline constexpr int SaveAs = 15;
inline constexpr int Close = 16;
inline constexpr int Preferences = 17;
inline constexpr int Paste = 18;
inline constexpr int Arrange = 19;
inline constexpr int ArrowHead = 20;
inline constexpr int EditCustomTransforms = 21;
}  // namespace row_kind

// Rows the code names (the rest are reached through the table and the menus).
namespace command_row {
inline constexpr int Interior = 9;
inline constexpr int Open = 16;
inline constexpr int Save = 19;
inline constexpr int NewSketch = 24;
inline constexpr int Undo = 25;
inline constexpr int Redo = 26;
inline constexpr int PolarGrid = 65;  // the first of the four grid forms
inline constexpr int Close = 101;
inline constexpr int Print = 110;
inline constexpr int Cut = 111;
inline constexpr int Copy = 112;
inline constexpr int Paste = 113;
inline constexpr int DottedGrid = 148;
}  // namespace command_row

struct CommandRow {
    // Kinds 0 and 13: text index (bits 7 to 15) and handler (bits 0 to 6).
    // Kind 1: 0 here; the row's state program offset comes from
    // stateProgramOffset. Other kinds: a small number their evaluator reads.
    std::uint16_t parameter;
    std::uint8_t group;
    std::uint8_t kind;
    std::uint8_t flags;
};

extern const std::array<CommandRow, kCommandRowCount> kCommandRows;

// The row, or null for any number outside 0 to 148 (149 included).
const CommandRow* commandRow(int row);

inline constexpr int plainRowText(std::uint16_t parameter) {
    return parameter >> 7;
}
inline constexpr int plainRowHandler(std::uint16_t parameter) {
    return parameter & 0x7f;
}

}  // namespace trellion
