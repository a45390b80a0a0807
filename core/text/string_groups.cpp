/*
 * Turns a group and index into a string id, then looks for that id among the overrides and after
 * that in the compiled table. The result is a view without a copy; the loaders cut it to the
 * caller's buffer and terminate it, the 8-bit ones after a code page conversion.
 */
#include "core/text/string_groups.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "core/encodings/code_page_converter.h"
#include "core/encodings/text_encoding.h"

namespace trellion {
namespace {

// A key holding std::nullopt hides the compiled string, while a missing key lets it through. Views
// of overridden items point into this map, so replacing or clearing the override ends them.
std::map<std::uint32_t, std::optional<std::u16string>> overrides;

// The string id of an item; empty for a group that does not exist.
std::optional<std::uint32_t> stringId(int group, int index) {
    const auto groups = cacheStringGroups();
    if (group < 0 || static_cast<std::size_t>(group) >= groups.size() || index < 0) {
        return std::nullopt;
    }
    // A group whose first id is 100 gives 105 for index 5, even if that id belongs to the next
    // group.
    return static_cast<std::uint32_t>(groups[static_cast<std::size_t>(group)].first) +
           static_cast<std::uint32_t>(index);
}

}  // namespace

std::span<const StringGroupRange> cacheStringGroups() {
    static const std::span<const StringGroupRange> groups = resources::stringGroupRanges();
    return groups;
}

std::u16string_view groupStringView(int group, int index) {
    const auto id = stringId(group, index);
    if (!id) {
        return {};
    }
    if (const auto found = overrides.find(*id); found != overrides.end()) {
        return found->second ? std::u16string_view(*found->second) : std::u16string_view();
    }
    const resources::StringEntry* entry = resources::findStringEntry(*id);
    return entry != nullptr ? std::u16string_view(entry->text, entry->length)
                            : std::u16string_view();
}

int loadGroupString(int group, int index, char16_t* buffer, std::size_t capacity) {
    // With no room even for a terminator the buffer stays untouched.
    if (capacity == 0) {
        return 0;
    }
    const std::u16string_view text = groupStringView(group, index);
    // A 20-unit text in a 16-unit buffer keeps 15 units, and the terminator takes the last place.
    const std::size_t kept = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), kept, buffer);
    buffer[kept] = 0;
    return static_cast<int>(kept);
}

int loadGroupStringA(int group, int index, char* buffer, std::size_t capacity) {
    if (capacity == 0) {
        return 0;
    }
    const std::u16string_view text = groupStringView(group, index);
    const auto encoded = encodeCodePage(kSystemAnsiCodePage, text);
    // A conversion that yields no result loads an empty string.
    const std::size_t kept = encoded ? std::min(encoded->bytes.size(), capacity - 1) : 0;
    if (kept > 0) {
        std::copy_n(encoded->bytes.data(), kept, buffer);
    }
    buffer[kept] = 0;
    return static_cast<int>(kept);
}

int loadGroupStringA256(int group, int index, std::span<char, kGroupStringA256Bytes> buffer) {
    return loadGroupStringA(group, index, buffer.data(), buffer.size());
}

void setGroupStringOverride(int group, int index, std::optional<std::u16string> text) {
    if (const auto id = stringId(group, index)) {
        overrides[*id] = std::move(text);
    }
}

void clearGroupStringOverrides() {
    overrides.clear();
}

}  // namespace trellion
