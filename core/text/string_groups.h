// Resource strings by group: every text the engine shows is item `index` of a
// string group, string id first(group) + index, looked up in the tables
// compiled from resources/.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "resources/resource_tables.h"

namespace trellion {

// The groups, by what they hold.
enum StringGroup : int {
    kGenusNounGroup = 0,
    kCommandMenuTextGroup = 1,
    kMenuTitleGroup = 2,
    kToolMenuAndTemplateGroup = 3,
    kCommandDescriptionGroup = 4,
    kAboutTextGroup = 5,
    kMeasureCaptionGroup = 6,
    kValueAndUnitGroup = 7,
    kUndoNameGroup = 8,
    kAlertTextGroup = 9,
    kLabelSequenceGroup = 10,
    kObjectDescriptionGroup = 11,
    kNonExistenceReasonGroup = 12,
    kConstructionCaptionGroup = 13,
    kExpressionVocabularyGroup = 14,
    kToolPromptGroup = 15,
    kPointerPromptGroup = 16,
    kPropertyPageTextGroup = 17,
    kButtonLabelGroup = 18,
    kProgressTextGroup = 19,
    kSymbolWordGroup = 20,
    kHelpLocationGroup = 21,
    kHelpMenuLinkGroup = 22,
    kEscapeNameGroup = 23,
    kHelpSettingsGroup = 24,
    kBalloonTextGroup = 25,
    kSecondSymbolWordGroup = 26,
    kPropertyFieldLabelGroup = 27,
    kSupportFileGroup = 28,
    kMenuWordGroup = 29,
};

using StringGroupRange = resources::StringGroupRange;

// The group-range table, located once per process.
std::span<const StringGroupRange> cacheStringGroups();

// Loads item `index` of `group` as wide text, terminated and cut to
// `capacity` code units (terminator included). Returns the number of code
// units loaded: 0 when the id holds no string, when the group does not exist
// or when the capacity leaves room only for the terminator. As with the resource ids it stands for,
// the index is not checked against the group's end: an index past it loads
// whatever id first(group) + index names.
int loadGroupString(int group, int index, char16_t* buffer, std::size_t capacity);

// The same as 8-bit text in the system's ANSI code page (kSystemAnsiCodePage);
// the capacity is in bytes. Characters the code page lacks become '?'.
int loadGroupStringA(int group, int index, char* buffer, std::size_t capacity);
inline constexpr std::size_t kGroupStringA256Bytes = 256;
int loadGroupStringA256(int group, int index, std::span<char, kGroupStringA256Bytes> buffer);

// The whole item without copying; empty when the id holds no string.
std::u16string_view groupStringView(int group, int index);

// Test seam: makes item `index` of `group` read as `text` (std::nullopt: as
// an id that holds no string) until the overrides are cleared.
void setGroupStringOverride(int group, int index, std::optional<std::u16string> text);
void clearGroupStringOverrides();

}  // namespace trellion
