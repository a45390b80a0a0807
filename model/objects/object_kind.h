// The 20 object kinds: which record layout and which behaviour table an object
// has. The number of a kind is also the number documents store for it.
#pragma once

#include <cstdint>

namespace trellion {

using KindId = std::int32_t;

namespace kind {
inline constexpr KindId Text = 0;
inline constexpr KindId Point = 1;
inline constexpr KindId Straight = 2;
inline constexpr KindId Circle = 3;
inline constexpr KindId Polygon = 4;
inline constexpr KindId CircleInterior = 5;
inline constexpr KindId Sampler = 6;
inline constexpr KindId Measure = 7;
inline constexpr KindId CoordSys = 8;
inline constexpr KindId Axis = 9;
inline constexpr KindId Button = 10;
inline constexpr KindId Expression = 11;
inline constexpr KindId Arc = 12;
inline constexpr KindId ArcInterior = 13;
inline constexpr KindId Map = 14;
inline constexpr KindId IterateImage = 15;
inline constexpr KindId Picture = 16;
inline constexpr KindId Table = 17;
inline constexpr KindId AngleMarker = 18;
inline constexpr KindId PathMarker = 19;
}  // namespace kind

inline constexpr KindId kKindCount = 20;
// What a stored kind number without a kind reads as; such an object is skipped.
inline constexpr KindId kUnknownKind = 21;
// In a constraint: the result takes the image kind of its first parent's kind.
inline constexpr KindId kImageOfFirstParentKind = 22;

inline constexpr bool isKindId(std::int32_t id) {
    return id >= 0 && id < kKindCount;
}

// The kind a document's stored kind number stands for; kUnknownKind for any
// number outside 0..19, negative numbers included.
inline constexpr KindId kindFromStoredId(std::int32_t storedKind) {
    return isKindId(storedKind) ? storedKind : kUnknownKind;
}

// The number a kind is stored under; kUnknownKind (cannot be stored) when the
// kind is not one of the 20.
inline constexpr std::int32_t kindStoredId(KindId kind) {
    return isKindId(kind) ? kind : kUnknownKind;
}

}  // namespace trellion
