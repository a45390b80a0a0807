/*
 * Fills two static ellipsis buffers at start-up and reports whether the resources carry the
 * expected build tag. The accessors hand out pointers to those buffers, so they give empty texts
 * until loadEngineStrings has run.
 */
#include "core/text/engine_strings.h"

#include <array>
#include <cstring>

#include "core/text/string_groups.h"

namespace trellion {
namespace {

constexpr int kBuildTagItem = 4;
constexpr int kFirstEllipsisItem = 30;
constexpr int kEllipsisItem = 31;

std::array<char16_t, kEllipsisTextUnits> firstEllipsis{};
std::array<char16_t, kEllipsisTextUnits> ellipsis{};

}  // namespace

int checkLocalizedStringTag() {
    std::array<char, kGroupStringA256Bytes> tag{};
    const auto length =
        static_cast<std::size_t>(loadGroupStringA256(kHelpSettingsGroup, kBuildTagItem, tag));
    const std::size_t tagLength = sizeof(kEngineBuildTag) - 1;
    // The length is compared first, so a longer text that merely begins with the tag gives 0.
    return length == tagLength && std::memcmp(tag.data(), kEngineBuildTag, tagLength) == 0 ? 1 : 0;
}

int loadEngineStrings() {
    // A text longer than 15 units is cut to leave room for the terminator.
    loadGroupString(kToolMenuAndTemplateGroup, kFirstEllipsisItem, firstEllipsis.data(),
                    firstEllipsis.size());
    loadGroupString(kToolMenuAndTemplateGroup, kEllipsisItem, ellipsis.data(), ellipsis.size());
    return checkLocalizedStringTag();
}

const char16_t* firstEllipsisText() {
    return firstEllipsis.data();
}

const char16_t* ellipsisText() {
    return ellipsis.data();
}

}  // namespace trellion
