// What the web export writes of one object is chosen by its constraint's row
// of the name table: its exported name, parent roles, extra-data layout and
// the flags below.
#pragma once

#include <cstdint>

#include "model/constraints/constraint_name.h"

namespace trellion {

struct GObj;

inline constexpr std::int32_t kWebFlagParents = 0x1;
inline constexpr std::int32_t kWebFlagReverseParents = 0x2;
inline constexpr std::int32_t kWebFlagGeometry = 0x4;
inline constexpr std::int32_t kWebFlagFormattedText = 0x8;
inline constexpr std::int32_t kWebFlagExpression = 0x10;
inline constexpr std::int32_t kWebFlagAxisOrientation = 0x20;
inline constexpr std::int32_t kWebFlagCoordSysShape = 0x40;
inline constexpr std::int32_t kWebFlagPicture = 0x80;
inline constexpr std::int32_t kWebFlagIterationSettings = 0x200;
inline constexpr std::int32_t kWebFlagNoConstraintMember = 0x400;
inline constexpr std::int32_t kWebFlagIterationCounter = 0x800;
inline constexpr std::int32_t kWebFlagAutoLabel = 0x1000;

struct WebConstraintRow {
    std::int32_t constraint;
    const char* name;
    std::int32_t flags;
    NameList roles;
    NameList layout;
};

// The object's row with the adjustments of its kind; "Unknown" without one.
WebConstraintRow constraintNameOf(const GObj* object);

}  // namespace trellion
