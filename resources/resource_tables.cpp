/*
 * Finds a string by its id with a binary search over the generated table, which relies on that
 * table being sorted by id.
 */
#include "resources/resource_tables.h"

#include <algorithm>

namespace trellion::resources {

const StringEntry* findStringEntry(std::uint32_t id) {
    const auto entries = stringEntries();
    const auto at =
        std::lower_bound(entries.begin(), entries.end(), id,
                         [](const StringEntry& e, std::uint32_t v) { return e.id < v; });
    return at != entries.end() && at->id == id ? &*at : nullptr;
}

}  // namespace trellion::resources
