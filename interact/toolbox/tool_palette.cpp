/*
 * Stores a tool palette as one flat list of records and maps positions in it to tools. Record 0 is
 * a header, record 1 the top row, and a group's members follow it directly, nested groups
 * included. Validation fills in the enabled and current fields that the lookups depend on, so
 * setToolPalette validates before it installs. A position is a group number and a member number,
 * both counted over enabled entries. Selection goes through selectPaletteTool, which asks
 * chooseTool first and writes the position to the header and groups when that succeeds.
 */
#include "interact/toolbox/tool_palette.h"

#include "interact/interact_state.h"
#include "interact/pointer/pointer_tracking.h"
#include "interact/toolbox/current_tool.h"
#include "model/sketch/current_sketch.h"

namespace trellion {

namespace {

// The header uses the common fields in its own way: value is the record index of the default
// entry, while enabled and current hold the selected group and member.
constexpr std::size_t kHeader = 0;
constexpr std::size_t kTopRow = 1;
constexpr int kMinGroupEntries = 2;
constexpr int kMaxGroupEntries = 100;
// The top row and the groups in it.
constexpr int kMaxGroupDepth = 2;
constexpr int kFirstToolId = 1;
constexpr int kLastButtonToolId = 14;
constexpr int kMarkerToolId = 17;

ToolPalette* palette() {
    return interactState().tools.palette.get();
}

void postToolboxUpdate() {
    if (auto post = interactServices().postToolboxUpdate) {
        post();
    }
}

// Ids 1 to 14 and 17 pass. Others, such as 15, disable their entry with a warning and do not
// reject the palette.
bool isValidToolId(int id) {
    return (id >= kFirstToolId && id <= kLastButtonToolId) || id == kMarkerToolId;
}

// Validates the group at `at`; `end` receives the index after its last
// entry. Every index is checked against the record's length.
int validateGroup(std::vector<PaletteEntry>& records, std::size_t at, int depth, bool* warning,
                  std::size_t* end) {
    // The top row is depth 1 and its groups are depth 2, so a group inside one of those is
    // refused. This also bounds the recursion, whatever the records contain.
    if (at >= records.size() || depth > kMaxGroupDepth) {
        return kPaletteBadFormat;
    }
    PaletteEntry& group = records[at];
    if (group.kind != palette_kind::Group || group.value < kMinGroupEntries ||
        group.value > kMaxGroupEntries) {
        return kPaletteBadFormat;
    }
    // In a group, enabled counts the usable direct members; in a tool it holds the tool id, or 0
    // when disabled. Whatever the record held before is overwritten, and current starts at the
    // first enabled member.
    group.enabled = 0;
    group.current = 1;
    std::size_t next = at + 1;
    for (int n = 0; n < group.value; ++n) {
        if (next >= records.size()) {
            return kPaletteBadFormat;
        }
        PaletteEntry& entry = records[next];
        switch (entry.kind) {
            case palette_kind::Tool:
                if (isValidToolId(entry.value)) {
                    entry.enabled = entry.value;
                    ++group.enabled;
                } else {
                    entry.enabled = 0;
                    *warning = true;
                }
                ++next;
                break;
            case palette_kind::Group: {
                std::size_t after = 0;
                if (int code = validateGroup(records, next, depth + 1, warning, &after); code != 0) {
                    return code;
                }
                // A nested group without any usable member stays at 0. It is not counted, and the
                // lookups pass over it.
                if (entry.enabled > 0) {
                    ++group.enabled;
                }
                next = after;
                break;
            }
            case palette_kind::CustomSlot:
                entry.enabled = 0;
                *warning = true;
                ++next;
                break;
            default: return kPaletteBadFormat;
        }
    }
    *end = next;
    return 0;
}

bool isEnabled(const PaletteEntry& entry) {
    return entry.kind != palette_kind::CustomSlot && entry.enabled != 0;
}

// The index after the entry at `at` (a group with all its members). The
// palette was validated, so the walk stays inside the record.
std::size_t skipEntry(const std::vector<PaletteEntry>& records, std::size_t at) {
    if (records[at].kind != palette_kind::Group) {
        return at + 1;
    }
    // Walks the members by recursion. In the default palette, the group at record 2 has three
    // tools, so skipping it leads to record 6.
    std::size_t next = at + 1;
    for (int n = 0; n < records[at].value && next < records.size(); ++n) {
        next = skipEntry(records, next);
    }
    return next;
}

// The record index of the n-th enabled direct member of the group at
// `group`; 0 when there is none.
std::size_t enabledMember(const std::vector<PaletteEntry>& records, std::size_t group, int n) {
    if (n < 1) {
        return 0;
    }
    // Disabled entries are stepped over without being counted: if the second of three tools is
    // disabled, n = 2 gives the third. Index 0 can mean "none" because the header is there.
    std::size_t next = group + 1;
    for (int m = 0; m < records[group].value && next < records.size(); ++m) {
        if (isEnabled(records[next]) && --n == 0) {
            return next;
        }
        next = skipEntry(records, next);
    }
    return 0;
}

// The record of group `group` (0: the top row); 0 when it names no group.
std::size_t groupRecord(const std::vector<PaletteEntry>& records, int group) {
    if (group == 0) {
        return kTopRow;
    }
    // A group's number is its place in the top row, not a count of groups. In the default palette
    // the groups are 1, 4 and 5, and asking for 2 gives 0 because a tool stands there.
    const std::size_t at = enabledMember(records, kTopRow, group);
    return at != 0 && records[at].kind == palette_kind::Group ? at : 0;
}

// The tool a position stands for: a group's current member's.
int toolAt(const std::vector<PaletteEntry>& records, std::size_t at) {
    if (records[at].kind == palette_kind::Group) {
        const std::size_t member = enabledMember(records, at, records[at].current);
        return member != 0 ? toolAt(records, member) : 0;
    }
    return records[at].kind == palette_kind::Tool ? records[at].enabled : 0;
}

// Tests one field for both, so the two have to be cleared together, as setPositionNone does.
bool positionIsNone(const ToolPalette& p) {
    return p.records[kHeader].current == kNoPalettePosition;
}

void setPositionNone(ToolPalette& p) {
    p.records[kHeader].enabled = kNoPalettePosition;
    p.records[kHeader].current = kNoPalettePosition;
}

void selectNone() {
    if (ToolPalette* p = palette()) {
        setPositionNone(*p);
    }
    chooseTool(tool::TranslateArrow);
    postToolboxUpdate();
}

}  // namespace

int validateToolPalette(ToolPalette& p) {
    // The size is tested first so that both the header and the top row can be read.
    if (p.records.size() <= kTopRow || p.records[kHeader].kind != 0) {
        return kPaletteBadFormat;
    }
    bool warning = false;
    std::size_t end = 0;
    if (int code = validateGroup(p.records, kTopRow, 1, &warning, &end); code != 0) {
        return code;
    }
    if (p.records[kTopRow].enabled == 0) {
        return kPaletteNothingEnabled;
    }
    return warning ? kPaletteSomeDisabled : 0;
}

PaletteInstallResult setToolPalette(std::unique_ptr<ToolPalette> next) {
    PaletteInstallResult result;
    // Passing null removes the palette and hands it back, leaving the current tool as it is. A
    // rejected palette is freed on return and the installed one stays, with previous left null.
    // Disabled entries alone do not prevent installation.
    if (next == nullptr) {
        result.previous = std::move(interactState().tools.palette);
        return result;
    }
    result.code = validateToolPalette(*next);
    if (result.code != 0 && result.code != kPaletteSomeDisabled) {
        return result;
    }
    result.previous = std::move(interactState().tools.palette);
    interactState().tools.palette = std::move(next);
    // The order matters. The arrow replaces the old palette's tool first; then any position the
    // new records brought along is cleared, so that selectPaletteTool cannot take it for the
    // current one and return early.
    chooseTool(tool::TranslateArrow);
    setPositionNone(*palette());
    selectDefaultTool();
    return result;
}

// The pointer is borrowed: interactState() owns the palette, and resetToolPalette frees it.
const ToolPalette* installedToolPalette() {
    return palette();
}

std::unique_ptr<ToolPalette> newDefaultToolPalette() {
    auto p = std::make_unique<ToolPalette>();
    auto tool = [](int id) { return PaletteEntry{palette_kind::Tool, static_cast<std::uint16_t>(id), 0, 0}; };
    auto group = [](int entries) {
        return PaletteEntry{palette_kind::Group, static_cast<std::uint16_t>(entries), 0, 0};
    };
    // The header's 3 names record 3, tool 1 in the first group, so selectDefaultTool starts at
    // group 1, member 1. A group's number must equal the count of its direct members, a nested
    // group counting as one, or the walk goes out of step.
    p->records = {
        {0, 3, kNoPalettePosition, kNoPalettePosition},
        group(9),
        group(3), tool(1), tool(2), tool(3),
        tool(4),
        tool(5),
        group(3), tool(6), tool(7), tool(8),
        group(3), tool(11), tool(10), tool(9),
        tool(13),
        tool(17),
        tool(12),
        tool(14),
    };
    return p;
}

bool getPaletteEntry(int n, int group, PaletteEntryInfo* out) {
    const ToolPalette* p = palette();
    if (p == nullptr) {
        return false;
    }
    const std::size_t row = groupRecord(p->records, group);
    const std::size_t at = row != 0 ? enabledMember(p->records, row, n) : 0;
    if (at == 0) {
        return false;
    }
    const PaletteEntry& header = p->records[kHeader];
    const PaletteEntry& entry = p->records[at];
    *out = {};
    // Two cases count as current: the selected position itself, and in the top row also the group
    // that holds it. With group 4, member 2 selected, both that member and top-row entry 4 report
    // true.
    out->current = (header.enabled == group && header.current == n) ||
                   (group == 0 && header.enabled != 0 && header.enabled != kNoPalettePosition &&
                    header.enabled == n);
    if (entry.kind == palette_kind::CustomSlot) {
        out->tool = tool::CustomInUse;
        out->parameter = entry.value;
        return true;
    }
    out->tool = toolAt(p->records, at);
    // A group reports whether more than one member is enabled. A tool reports true whenever it was
    // asked for inside a group.
    out->severalMembers = entry.kind == palette_kind::Group ? entry.enabled > 1 : group != 0;
    return true;
}

int paletteEntryValue(int n) {
    const ToolPalette* p = palette();
    const std::size_t at = p != nullptr ? enabledMember(p->records, kTopRow, n) : 0;
    // Gives the tool id for a tool but the number of enabled members for a group: in the default
    // palette, entry 1 gives 3 and entry 2 gives tool 4.
    return at != 0 ? p->records[at].enabled : 0;
}

bool findPaletteTool(int toolId, int group, PalettePosition* found) {
    const ToolPalette* p = palette();
    if (p == nullptr) {
        return false;
    }
    auto search = [&](int g) {
        const std::size_t row = groupRecord(p->records, g);
        for (int m = 1; row != 0; ++m) {
            const std::size_t at = enabledMember(p->records, row, m);
            if (at == 0) {
                break;
            }
            if (p->records[at].kind == palette_kind::Tool && p->records[at].enabled == toolId) {
                *found = {g, m};
                return true;
            }
        }
        return false;
    };
    // Group 0 means the whole palette here: the top row first, then its groups in order, so a tool
    // present in both is found in the top row. Any other number searches that group alone. On
    // failure, found is left untouched.
    if (group != 0) {
        return search(group);
    }
    if (search(0)) {
        return true;
    }
    for (int g = 1; enabledMember(p->records, kTopRow, g) != 0; ++g) {
        if (groupRecord(p->records, g) != 0 && search(g)) {
            return true;
        }
    }
    return false;
}

bool currentPalettePosition(PalettePosition* out) {
    const ToolPalette* p = palette();
    if (p == nullptr || positionIsNone(*p)) {
        return false;
    }
    *out = {p->records[kHeader].enabled, p->records[kHeader].current};
    return true;
}

void selectPaletteTool(int group, int member, bool fallBackToNone) {
    ToolPalette* p = palette();
    // The none position ignores the group. Nothing happens if no position is set and the arrow is
    // already the tool, which saves a needless toolbox update.
    if (member == kNoPalettePosition) {
        if ((p == nullptr || positionIsNone(*p)) && currentToolId() == tool::TranslateArrow) {
            return;
        }
        selectNone();
        return;
    }
    if (p == nullptr) {
        return;
    }
    const std::size_t row = groupRecord(p->records, group);
    const std::size_t at = row != 0 ? enabledMember(p->records, row, member) : 0;
    if (at == 0) {
        return;
    }
    PaletteEntry& header = p->records[kHeader];
    // The position alone is not enough: the tool may have been changed without it, and then
    // choosing the same position has to apply its tool again.
    if (header.enabled == group && header.current == member && toolAt(p->records, at) == currentToolId()) {
        return;
    }
    // A top-row group stands for its current member. With group 4 of the default palette at
    // current 2, position (0, 4) becomes (4, 2), tool 7. The member is a tool, since validation
    // allows no deeper group, so this repeats once.
    if (p->records[at].kind == palette_kind::Group) {
        CurrentSketchScope scope(frontSketch());
        selectPaletteTool(member, p->records[at].current, fallBackToNone);
        return;
    }
    if (chooseTool(p->records[at].enabled)) {
        // chooseTool may have replaced the palette (a failed preparation
        // chooses the default tool); only the same record takes the position.
        if (palette() != p) {
            return;
        }
        header.enabled = static_cast<std::uint16_t>(group);
        header.current = static_cast<std::uint16_t>(member);
        // The group remembers its last chosen member, so a later press on the group brings that
        // tool back. The top row stores the group's number, or the member itself when the tool
        // stands directly in it.
        p->records[row].current = static_cast<std::uint16_t>(member);
        p->records[kTopRow].current = static_cast<std::uint16_t>(group != 0 ? group : member);
        postToolboxUpdate();
        return;
    }
    // selectDefaultTool passes true, so a default tool that fails ends at the arrow and does not
    // call selectDefaultTool over and over.
    if (fallBackToNone) {
        selectPaletteToolLocked(kNoPalettePosition, kNoPalettePosition);
    } else {
        selectDefaultTool();
    }
}

void selectPaletteToolLocked(int group, int member) {
    CurrentSketchScope scope(frontSketch());
    selectPaletteTool(group, member, true);
}

void selectDefaultTool() {
    const ToolPalette* p = palette();
    PalettePosition first{0, 0};
    bool haveFirst = false;
    if (p != nullptr) {
        // A record index, unlike the positions the loops count. If it names a disabled entry or
        // none at all, no position matches it and the first enabled tool, in record order, is
        // taken instead.
        const std::size_t wanted = p->records[kHeader].value;
        for (int n = 1;; ++n) {
            const std::size_t at = enabledMember(p->records, kTopRow, n);
            if (at == 0) {
                break;
            }
            if (at == wanted) {
                selectPaletteTool(0, n, true);
                return;
            }
            if (p->records[at].kind != palette_kind::Group) {
                if (!haveFirst) {
                    first = {0, n};
                    haveFirst = true;
                }
                continue;
            }
            for (int m = 1;; ++m) {
                const std::size_t member = enabledMember(p->records, at, m);
                if (member == 0) {
                    break;
                }
                if (member == wanted) {
                    selectPaletteTool(n, m, true);
                    return;
                }
                if (!haveFirst && p->records[member].kind == palette_kind::Tool) {
                    first = {n, m};
                    haveFirst = true;
                }
            }
        }
    }
    if (haveFirst) {
        selectPaletteTool(first.group, first.member, true);
        return;
    }
    if ((p == nullptr || positionIsNone(*p)) && currentToolId() == tool::TranslateArrow) {
        return;
    }
    selectNone();
}

void leaveCustomToolIfActive() {
    PalettePosition current;
    PalettePosition button;
    // The first CustomButton position is compared with the selected one. Without a palette, a
    // position or that tool, nothing changes.
    if (!currentPalettePosition(&current) || !findPaletteTool(tool::CustomButton, 0, &button)) {
        return;
    }
    if (current.group == button.group && current.member == button.member) {
        selectDefaultTool();
    }
}

void resetToolPalette() {
    // Frees the palette without choosing another tool or posting an update. Lookups after this
    // find none and return false or 0.
    interactState().tools.palette.reset();
}

}  // namespace trellion
