/*
 * Keeps command entries in one vector and threads each by one-based links onto either the free
 * list or the chain of its row's state group. Marking groups dirty queues an idle task, whose
 * every step takes the lowest dirty group and evaluates its chain with the front sketch current.
 * The row cache stores an entry as its index + 2, because 0 and 1 have meanings of their own.
 * Growing the vector can move it, so a CommandEntry pointer must not be held across
 * newCommandEntry or reserveCommandEntries.
 */
#include "commands/rows/command_entries.h"

#include <new>

#include "commands/commands_state.h"
#include "commands/menus/context_menu.h"
#include "commands/rows/row_evaluators.h"
#include "commands/state_programs/selection_census.h"
#include "interact/tools/current_script_tool.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// The first group the selection notification marks: a changed selection
// or another front sketch.
constexpr int kSelectionFollowingGroup = 1;

// Ids 0x9000 to 0xAFFF: the most entries there can be.
constexpr std::size_t kMaxEntries = kLastCommandEntryId - kFirstCommandEntryId + 1;

CommandsState& S() {
    return commandsState();
}

// Grows by exactly count or not at all. The limit is 0xAFFF - 0x9000 + 1 = 8192 entries, so
// one-based links fit in 16 bits. Comparing with the room left avoids an overflowing sum.
bool growEntries(std::size_t count) {
    std::vector<CommandEntry>& entries = S().entries;
    if (count > kMaxEntries - entries.size()) {
        return false;
    }
    const std::size_t first = entries.size();
    try {
        entries.resize(first + count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The new entries go to the front of the free list, lowest index first.
    std::uint16_t head = S().freeHead;
    // Adding 3 entries to an empty table links index 2 to the old head, index 1 to link 3 and
    // index 0 to link 2, and leaves the head at 1.
    for (std::size_t i = first + count; i-- > first;) {
        entries[i].chainLink = head;
        head = static_cast<std::uint16_t>(i + 1);
    }
    S().freeHead = head;
    return true;
}

int freeCount() {
    int n = 0;
    for (std::uint16_t link = S().freeHead; link != 0; link = S().entries[link - 1u].chainLink) {
        ++n;
    }
    return n;
}

// Groups whose evaluation reads the census (14 only without an open edit).
bool groupReadsCensus(int group) {
    if (group == 14) {
        const CommandServices& services = commandServices();
        const std::uint32_t modes = services.activeModes != nullptr ? services.activeModes() : 0;
        return (modes & kModeTextEdit) == 0;
    }
    return group == 1 || group == 7 || group == 8;
}

// Group 14 is included unconditionally; whether an open text edit makes the census unnecessary is
// decided only when the group is evaluated.
constexpr std::uint32_t kCensusGroups = (1u << 1) | (1u << 7) | (1u << 8) | (1u << 14);

void refreshCensusIfStale() {
    const SelectionCensus& census = S().census;
    const Sketch* sketch = currentSketch();
    // The same sketch pointer is not enough: its selection counter must also match the one the
    // census was taken at. Without a sketch, the census must carry the NoSketch flag.
    const bool sameSelection =
        census.sketch == sketch &&
        (sketch == nullptr ? census.flag(census_flag::NoSketch)
                           : census.valid && census.selectionCounter == sketch->selectionCounter);
    if (S().censusStale || !sameSelection) {
        computeSelectionCensus();
    }
}

std::int32_t refreshTaskStep(TaskRecord*, std::int32_t) {
    return refreshCommandStates();
}

// The task list clears the record's active flag when the task ends, so the
// record itself says whether the refresh is queued.
bool refreshQueued() {
    return S().refreshTask.active != 0;
}

}  // namespace

int reserveCommandEntries(int count) {
    if (count < 0) {
        return 0;
    }
    if (S().entries.empty()) {
        S().groupHeads.fill(0);
        S().freeHead = 0;
        return growEntries(static_cast<std::size_t>(count)) ? 1 : 0;
    }
    // The count is the number of free entries wanted, not the number to add: with 5 free and 8
    // asked for, the table grows by 3.
    const int available = freeCount();
    if (available >= count) {
        return 1;
    }
    return growEntries(static_cast<std::size_t>(count - available)) ? 1 : 0;
}

int newCommandEntry(const CommandPlacement& placement, int row) {
    const CommandRow* rowRecord = commandRow(row);
    if (rowRecord == nullptr) {
        return -1;
    }
    // Callers such as the context menu take entries they never reserved.
    if (S().freeHead == 0 && !growEntries(S().entries.empty() ? 16 : S().entries.size())) {
        // Doubling is refused outright when it would pass the limit, so a single entry is tried
        // next: 6000 entries cannot double within 8192 but can still take one more.
        if (!growEntries(1)) {
            return -1;
        }
    }
    const int index = S().freeHead - 1;
    CommandEntry& entry = S().entries[static_cast<std::size_t>(index)];
    // The next free link must be read before the entry is reset below, or the rest of the free
    // list would be lost.
    S().freeHead = entry.chainLink;
    entry = CommandEntry{};
    entry.placement = placement;
    entry.row = row;
    entry.state = -1;
    std::uint16_t& head = S().groupHeads[rowRecord->group];
    entry.chainLink = head;
    head = static_cast<std::uint16_t>(index + 1);
    std::int32_t& cache = S().rowCache[static_cast<std::size_t>(row)];
    // A row whose cache already names an entry keeps it, so further entries of that row do not
    // displace the first. Index 0 is stored as 2.
    if (cache == kRowHasNoEntry || cache == kRowEntryUnknown) {
        cache = index + 2;
    }
    invalidateCommandGroup(rowRecord->group);
    return index;
}

void releaseCommandEntry(int index) {
    CommandEntry* entry = commandEntryAt(index);
    if (entry == nullptr) {
        return;
    }
    const CommandRow* row = commandRow(entry->row);
    std::uint16_t* link = &S().groupHeads[row->group];
    // The walk holds the address of the link itself, so unlinking the head of the chain and
    // unlinking a later entry are the same write.
    while (*link != 0 && *link != index + 1) {
        link = &S().entries[*link - 1u].chainLink;
    }
    if (*link == 0) {
        return;  // not chained: already free
    }
    *link = entry->chainLink;
    entry->chainLink = S().freeHead;
    S().freeHead = static_cast<std::uint16_t>(index + 1);
    std::int32_t& cache = S().rowCache[static_cast<std::size_t>(entry->row)];
    if (cache == index + 2) {
        // Unknown instead of none, because the row may have other entries; the next
        // getCommandEntry searches the chain for one.
        cache = kRowEntryUnknown;
    }
    // Cleared last, since the row was needed above to find the group and the cache slot.
    entry->row = -1;
}

int findCommandEntry(int row) {
    const CommandRow* rowRecord = commandRow(row);
    if (rowRecord == nullptr) {
        return -1;
    }
    // New entries are put at the head of the chain, so with several entries for one row the newest
    // is found.
    for (std::uint16_t link = S().groupHeads[rowRecord->group]; link != 0;
         link = S().entries[link - 1u].chainLink) {
        if (S().entries[link - 1u].row == row) {
            return link - 1;
        }
    }
    return -1;
}

int getCommandEntry(int row) {
    if (commandRow(row) == nullptr) {
        return -1;
    }
    std::int32_t& cache = S().rowCache[static_cast<std::size_t>(row)];
    // Only the unknown state costs a search, and its outcome is cached whether or not an entry was
    // found.
    if (cache == kRowEntryUnknown) {
        const int found = findCommandEntry(row);
        cache = found >= 0 ? found + 2 : kRowHasNoEntry;
    }
    return cache == kRowHasNoEntry ? -1 : cache - 2;
}

void freeCommandEntries() {
    S().entries.clear();
    S().entries.shrink_to_fit();
    // The heads and the row cache hold positions in the vector just emptied, so they have to be
    // reset with it.
    S().freeHead = 0;
    S().groupHeads.fill(0);
    S().rowCache.fill(kRowHasNoEntry);
}

CommandEntry* commandEntryAt(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= S().entries.size()) {
        return nullptr;
    }
    CommandEntry& entry = S().entries[static_cast<std::size_t>(index)];
    return commandRow(entry.row) != nullptr ? &entry : nullptr;
}

int commandEntryCapacity() {
    return static_cast<int>(S().entries.size());
}

void invalidateCommandGroups(std::uint32_t mask) {
    // Bits beyond the last group are dropped, because the refresh uses the bit number as an index
    // into the group heads.
    mask &= (1u << kCommandStateGroupCount) - 1;
    if ((mask & kCensusGroups) != 0) {
        S().censusStale = true;
    }
    const std::uint32_t newBits = mask & ~S().dirtyMask;
    S().dirtyMask |= mask;
    // The task record is handed over only while it is inactive, so it is never queued twice.
    if (newBits != 0 && !refreshQueued()) {
        addIdleTask(&S().refreshTask, refreshTaskStep, kCommandRefreshTaskGroup);
    }
}

void invalidateCommandGroup(int group) {
    if (group >= 0 && group < kCommandStateGroupCount) {
        invalidateCommandGroups(1u << group);
    }
}

void flushCommandStates() {
    if (S().dirtyMask != 0 && refreshQueued()) {
        runTaskNow(&S().refreshTask);
    }
}

constexpr int kColorMenuGroup = 7;

std::int32_t refreshCommandStates() {
    std::uint32_t& dirty = S().dirtyMask;
    if (dirty == 0) {
        return 0;
    }
    const int group = __builtin_ctz(dirty);
    // Clears the lowest set bit: 1010 in binary picks group 1 and leaves 1000. This happens before
    // the evaluation, so a group marked dirty again meanwhile gets another turn instead of being
    // lost.
    dirty &= dirty - 1;
    // The Script View's givens follow the selection as the menus do.
    if (group == kSelectionFollowingGroup) {
        syncScriptViewWithSelection();
    }
    const std::uint16_t head = S().groupHeads[static_cast<std::size_t>(group)];
    // A group without entries ends here, before the cost of a census.
    if (head == 0) {
        return dirty != 0 ? 1 : 0;
    }
    CurrentSketchScope scope(frontSketch());
    if (groupReadsCensus(group)) {
        refreshCensusIfStale();
    }
    for (std::uint16_t link = head; link != 0; link = S().entries[link - 1u].chainLink) {
        evaluateCommandEntry(link - 1);
    }
    // The colour menu's items follow the group of its Other… item: enabled
    // while something coloured is selected.
    if (group == kColorMenuGroup) {
        // The census was already brought up to date for this group, so this computes it again only
        // if the evaluations above made it stale.
        refreshCensusIfStale();
        enableColorItems(S().census.anyColour);
    }
    // Read after the evaluation, so groups marked dirty during this step also keep the task going.
    return dirty != 0 ? 1 : 0;
}

void evaluateCommandEntryNow(int index) {
    const CommandEntry* entry = commandEntryAt(index);
    if (entry == nullptr) {
        return;
    }
    CurrentSketchScope scope(frontSketch());
    if (groupReadsCensus(commandRow(entry->row)->group)) {
        // Computed without the staleness test. The group's dirty bit is left alone, so a pending
        // refresh still evaluates this entry again.
        computeSelectionCensus();
    }
    evaluateCommandEntry(index);
}

bool isCommandEntryEnabled(int index) {
    evaluateCommandEntryNow(index);
    // An index without a live entry was skipped by the evaluation and counts as disabled.
    const CommandEntry* entry = commandEntryAt(index);
    return entry != nullptr && entry->enabled != 0;
}

}  // namespace trellion
