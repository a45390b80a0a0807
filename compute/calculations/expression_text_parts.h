// The parts of a calculation's or function's text that other texts can show
// and keep up to date: the label, the value, the value as an addend, the
// calculation, and for functions the equation, its definition and its
// variables. Each part has a number, a menu name (string group and item) and
// a canonical number that the many menu numbers fold to.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;
struct MfsNode;

struct TextPartRow {
    std::int32_t part;
    std::int32_t group;
    std::int32_t item;
};

struct TextPartTable {
    const TextPartRow* rows = nullptr;
    int count = 0;
};

// Part numbers.
// A function's whole text; a value object's value.
inline constexpr std::int32_t kDefaultPart = 0;
inline constexpr std::int32_t kValueDisplayPart = 1;
inline constexpr std::int32_t kLabelPart = 10;
inline constexpr std::int32_t kNamePart = 11;
inline constexpr std::int32_t kValuePart = 12;
inline constexpr std::int32_t kAddendPart = 13;
inline constexpr std::int32_t kCalculationPart = 14;
inline constexpr std::int32_t kIndependentVariablePart = 15;
inline constexpr std::int32_t kDependentVariablePart = 16;

// The parts an Expression object offers, in menu order.
TextPartTable expressionTextParts(const GObj* obj);
// The canonical number of a part.
std::int32_t canonicalExpressionPart(const GObj* obj, std::int32_t part);
// The formatted text of a part (any number; it is made canonical first).
// *shared is set when the tree is the object's own and must be copied rather
// than freed. Null when it cannot be made.
MfsNode* expressionPartMfs(const GObj* obj, std::int32_t part, bool* shared);

}  // namespace trellion
