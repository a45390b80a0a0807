// The sentence that describes an object ("^A is the midpoint of ^B.^#") and
// the reason an undefined one does not exist: texts of string groups 11
// (plain), 13 (formatted) and 12 (reasons), chosen by the constraint's
// description index and expanded for the object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trellion {

struct GObj;

inline constexpr int kDescriptionGroup = 11;
inline constexpr int kReasonGroup = 12;
inline constexpr int kFormattedDescriptionGroup = 13;

// The constraint's description index, refined for indexes 152 to 161 by the
// object's parents, kind and details.
std::int32_t gobjDescriptionIndex(const GObj* obj, bool detailed);

// Item `index` of the group with every "^" placeholder expanded for the
// object; at most 256 characters are taken before expansion.
std::u16string gobjDescriptionText(int group, int index, const GObj* obj);
std::u16string gobjDescription(const GObj* obj);

// Why an undefined object does not exist: the reason's item of group 12, the
// number of undefined parents and, for exactly one, that parent. False for
// a defined object or when no reason applies.
bool undefinedParentInfo(const GObj* obj, std::int32_t* reason, int* count, GObj** parent);

// Names given by one text go in the order the objects were made: the
// objects it names (null ones skipped) are named together before any is
// read; those of a template's placeholders for `obj` likewise.
void nameObjectsTogether(const std::vector<const GObj*>& objects);
void nameFieldsTogether(std::u16string_view text, const GObj* obj);
// The objects a template's placeholders name for `obj`, in the order read.
std::vector<const GObj*> objectsNamedByText(std::u16string_view text, const GObj* obj);
std::vector<const GObj*> objectsNamedByDescription(int group, int index, const GObj* obj);

// What one placeholder character expands to (`modifier` is the letter after
// a "|", or 0).
std::u16string gobjTemplateField(char16_t placeholder, char16_t modifier, const GObj* obj);

}  // namespace trellion
