// The tables compiled from the resource files in this folder: the string-group
// ranges, every string item by string id, and the alert rows. The engine reads
// them through core/text/string_groups.h and core/alerts/alerts.h, not directly.
#pragma once

#include <cstdint>
#include <span>

namespace trellion::resources {

// First and last string id of one group; item i of the group is id first + i.
struct StringGroupRange {
    std::uint16_t first;
    std::uint16_t last;
};

struct StringEntry {
    std::uint16_t id;
    std::uint16_t length;  // code units, without the terminator
    const char16_t* text;  // zero-terminated
};

// One row of the alert table. The texts are items of string group 9, the help
// topic an item of string group 21 (0: none).
struct AlertRow {
    std::int32_t code;
    std::uint16_t title;
    std::uint16_t message;
    std::int32_t helpTopic;
    std::int32_t kind;
};

std::span<const StringGroupRange> stringGroupRanges();
// Sorted by id.
std::span<const StringEntry> stringEntries();
// In the order of the alert file; codes are unique.
std::span<const AlertRow> alertRows();

// The entry with this string id, or null when the id holds no string.
const StringEntry* findStringEntry(std::uint32_t id);

}  // namespace trellion::resources
