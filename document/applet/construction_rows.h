// The table that names each construction for the applet: which objects a row
// takes (construction, kind and one extra rule), the applet's name, what its
// arguments are and which attributes it may carry. Searched from the first
// row; an object that matches none is not exported.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace trellion {

struct GObj;

// The kind filter of a row that takes any kind.
inline constexpr std::int32_t kAnyKind = 20;

enum ConstructionMatchRule : std::int32_t {
    kMatchNone = 0,
    kMatchParentCount = 1,
    kMatchButtonType = 2,
    // Value 0: the axis is horizontal; 1: it is not.
    kMatchAxisDirection = 3,
    kMatchGenusIsA = 4,
    kMatchGenusIsNotA = 5,
    kMatchColorModel = 6,
    kMatchToggleButton = 7,
    kMatchNotSelectable = 8,
};

// Attribute mask bits.
inline constexpr std::uint32_t kAttributeHidden = 0x01;
inline constexpr std::uint32_t kAttributeColor = 0x02;
inline constexpr std::uint32_t kAttributeLine = 0x08;
inline constexpr std::uint32_t kAttributeTraced = 0x10;
inline constexpr std::uint32_t kAttributePointSize = 0x20;

struct ConstructionNameRow {
    std::int32_t constraint;
    std::int32_t kindFilter;
    std::int32_t matchRule;
    std::int32_t ruleValue;
    std::string_view name;
    std::array<std::int32_t, 5> argumentCodes;
    std::uint32_t attributeMask;
};

inline constexpr int kConstructionRowCount = 75;
std::span<const ConstructionNameRow, kConstructionRowCount> constructionNameRows();

// Whether the row's construction, kind and rule take the object.
bool constructionRowMatches(const ConstructionNameRow& row, const GObj* obj);
// The first row that takes the object, or null.
const ConstructionNameRow* findConstructionRow(const GObj* obj);

}  // namespace trellion
