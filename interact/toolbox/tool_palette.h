// The toolbox's layout and its current position. A palette is a header and
// entries of four 16-bit fields; the entry after the header is the top row,
// a group whose members are tools and groups of tools. Groups keep their
// current member, so a group's button shows the member chosen last.
// Positions count enabled entries only. Every walk is bounded by the
// record's own length: a group that claims more entries than the record
// holds is malformed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace trellion {

struct PaletteEntry {
    std::uint16_t kind = 0;
    std::uint16_t value = 0;
    std::uint16_t enabled = 0;
    std::uint16_t current = 0;
};

namespace palette_kind {
inline constexpr std::uint16_t Tool = 1;
inline constexpr std::uint16_t Group = 2;
inline constexpr std::uint16_t CustomSlot = 3;
}  // namespace palette_kind

inline constexpr std::uint16_t kNoPalettePosition = 0xFFFF;

// Record 0 is the header: {format (0), default entry, current group,
// current member}; the default entry counts records from the header.
struct ToolPalette {
    std::vector<PaletteEntry> records;
};

inline constexpr int kPaletteBadFormat = 40;
inline constexpr int kPaletteNothingEnabled = 300;
inline constexpr int kPaletteSomeDisabled = 301;

// Validates in place (enabled counts, current members, disabled entries):
// 0, 301 (some entry disabled) or 40 / 300.
int validateToolPalette(ToolPalette& palette);

struct PaletteInstallResult {
    int code = 0;
    std::unique_ptr<ToolPalette> previous;
};
// Installs a valid palette (0 or 301), returns the one it replaces, chooses
// tool 1 and then the default tool. 40 and 300 install nothing. A null
// palette uninstalls.
PaletteInstallResult setToolPalette(std::unique_ptr<ToolPalette> palette);
const ToolPalette* installedToolPalette();
std::unique_ptr<ToolPalette> newDefaultToolPalette();

struct PaletteEntryInfo {
    int tool = 0;
    bool current = false;
    bool severalMembers = false;
    int parameter = 0;
};
// The n-th (1-based) enabled entry of a group (0: the top row); false past
// the end.
bool getPaletteEntry(int n, int group, PaletteEntryInfo* out);
// The value of the n-th enabled top-row entry: a tool id, or a group's
// enabled-member count; 0 past the end.
int paletteEntryValue(int n);

struct PalettePosition {
    int group = 0;
    int member = 0;
};
// Searches a group, or with group 0 the top row and then each of its groups.
bool findPaletteTool(int tool, int group, PalettePosition* found);
// The current position; none when the header says 0xFFFF.
bool currentPalettePosition(PalettePosition* out);

// Makes a position current and chooses its tool. Member 0xFFFF: no position,
// tool 1. When the tool cannot be chosen: no position (fallBackToNone) or
// the default tool.
void selectPaletteTool(int group, int member, bool fallBackToNone);
// The same with the front sketch current for the call.
void selectPaletteToolLocked(int group, int member);
void selectDefaultTool();
// The Custom Tool button current → the default tool.
void leaveCustomToolIfActive();

// Drops the installed palette (engine shut-down, tests).
void resetToolPalette();

}  // namespace trellion
