// The custom tools of a document as Document Options edits them: titles,
// lookup by name, and a working copy whose renames, moves, removals and
// additions take effect on OK and are undone on Cancel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result_codes.h"

namespace trellion {

struct DocumentRecord;
struct ToolElement;

// Flags of a document's tool entry while Document Options is open.
inline constexpr std::uint8_t kToolEntryMoved = 0x04;
inline constexpr std::uint8_t kToolEntryAdded = 0x20;
inline constexpr std::uint8_t kToolEntryRemoved = 0x40;
inline constexpr std::uint8_t kToolEntryRenamed = 0x80;
inline constexpr std::size_t kToolTitleUnits = 80;

// The tool's name, "Construction" for a tool without one, "(Unavailable)"
// for an entry whose tool is missing; at most 80 characters.
std::u16string toolEntryTitle(const ToolElement& entry);
// The last entry of that title, or -1.
int findToolByName(const DocumentRecord* document, std::u16string_view name);
bool toolNameIsFree(std::u16string_view name, const DocumentRecord* document);

struct ToolTitleRecord {
    int position = 0;  // in the document's tool list
    std::u16string title;
};

struct ToolWorkingCopy {
    DocumentRecord* document = nullptr;
    std::vector<ToolTitleRecord> records;  // in display order
};

// False when memory runs out (the copy is then empty).
bool beginToolWorkingCopy(ToolWorkingCopy* copy, DocumentRecord* document);
int toolWorkingCount(const ToolWorkingCopy& copy);
std::u16string getToolListTitle(const ToolWorkingCopy& copy, int i);
// The new name shows at once in the Script View when that tool is shown;
// the tool keeps its stored name until OK.
void setToolListTitle(ToolWorkingCopy& copy, int i, std::u16string_view name);
void moveToolListEntry(ToolWorkingCopy& copy, int from, int to);
void removeToolListEntry(ToolWorkingCopy& copy, int i);
// After an entry was appended to the document's list.
void addToolListEntry(ToolWorkingCopy& copy);

// OK: removals, the new order, then the new names. A name that cannot be
// stored stops the renaming: its code is reported and returned, and every
// tool not renamed shows its stored name again. 0 when all went through.
VqdErrTag commitToolWorkingCopy(ToolWorkingCopy& copy);
// Cancel: the old names show again, removals are dropped and the added
// entries freed.
void restoreToolWorkingCopy(ToolWorkingCopy& copy);

}  // namespace trellion
