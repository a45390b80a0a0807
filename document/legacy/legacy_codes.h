// The code tables of the older object records and the small conversions of
// their fields into this system's terms.
#pragma once

#include <cstdint>
#include <vector>

#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/object_kind.h"

namespace trellion {

struct GObj;

inline constexpr int kLegacyKindCodeCount = 16;
inline constexpr int kLegacyGenusCodeCount = 41;
inline constexpr int kLegacyConstructionCodeCount = 68;
inline constexpr std::uint8_t kLegacyEndMarker = 255;
inline constexpr KindId kNoLegacyKind = -1;
inline constexpr GenusId kGenusFromConstruction = -1;
inline constexpr ConstraintId kNoLegacyConstruction = -1;

// The kind of an old kind code; kNoLegacyKind for none or a code outside 0..15.
KindId legacyKind(int kindCode);
// The genus of an old genus code; kGenusFromConstruction where the
// construction decides (and outside 0..40).
GenusId legacyGenus(int genusCode);

struct LegacyConstruction {
    ConstraintId type;  // kNoLegacyConstruction: no current construction
    int order;          // how the stored parents are arranged
};
LegacyConstruction legacyConstruction(int constructionCode);

// The selection flags a coordinate system of this old construction code is
// fitted with: on an origin and a unit point (50), on a circle (51), on an
// origin and a unit length (55, 56); 0 for any other code.
int legacyCoordSysForm(int constructionCode);

// The stored parents p0 .. pn-1 in the order of the construction; false when
// the order needs more parents than there are. Orders 7 and 8 keep them as
// they are: the reader builds their line's helper (legacy_objects.cpp).
bool arrangeLegacyParents(int order, std::vector<GObj*>& parents);

// The current unit of an old unit byte (old 0 degrees or inches, 1 directed
// degrees or centimetres, 2 radians or pixels); -1 outside 0..2.
std::int32_t legacyAngleUnit(int old);
std::int32_t legacyLengthUnit(int old);

// A label's text size: the stored size in the big-endian flavour, stored × 4
// ÷ 3 rounded in the little-endian one; outside 8..127 it is 12.
int legacyTextSize(int stored, bool bigEndian);
// The old face flags as this system's face bits.
std::uint32_t legacyFaceBits(std::uint32_t flags);
// The two style words (line width, line pattern) of an old line style; a
// style above 2 reads as 0.
struct LegacyLineStyle {
    std::int32_t width;
    std::int32_t pattern;
};
LegacyLineStyle legacyLineStyle(int style);

}  // namespace trellion
