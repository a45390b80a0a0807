// The extra data a transformed image keeps (fixed angles, factors and
// distances), its stored form and the duplicate test of two images.
#pragma once

#include <cstdint>

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/transform/transform_rows.h"

namespace trellion {

struct GObj;
struct RecordTransfer;

// Slot `index` of an extra-data list (0 past its end).
double transformExtraValue(ListRef extra, int index);
void setTransformExtraValue(ListRef extra, int index, double value);

// How the document frames the stored form.
struct TransformExtraFraming {
    bool olderFormat = false;    // the previous major version's blocks
    bool wideTypeField = false;  // the construction type as 16 bits, else a byte
    // When file codes are in use: the construction type of a file code,
    // kUnknownConstraint when it has none.
    ConstraintId (*fileCodeMap)(std::int32_t code) = nullptr;
};

inline constexpr std::int32_t kUnknownFileCode = 12;

// Measure: the stored size (4 plus 4 per word). Write: the construction type
// word, then the blocks. Read: the type into `type`, a new extra-data list
// into `extra`; 12 for an unknown file code or a distance's unit index outside
// 0 to 2, 100 when the list cannot be made, 40 for a record too short.
std::int32_t streamTransformExtra(RecordTransfer& transfer, const TransformExtraFraming& framing,
                                  const TransformRow& row, ConstraintId& type, ListRef& extra);

// The construction-data stream of the transformation layout: the blocks of
// the image's row without the construction type word, which the document
// writes in front of every construction-data block.
std::int32_t streamTransformationData(RecordTransfer& transfer, GObj* image);

// Two images of one row with equal parents are duplicates only when their
// stored angles, factors and distance values agree.
bool sameTransformExtra(const TransformRow& row, ListRef a, ListRef b);

// The duplicate search's entries (ModelServices): whether the image keeps
// the same extra data as `extra` by its construction's row (item by item for
// a construction that is no transformation); and the angle of a rotation by
// a fixed angle, in radians, from its extra data (false for any other
// construction).
bool sameImageExtra(const GObj* image, ListRef extra);
bool fixedRotationRadians(ConstraintId constraint, ListRef extra, double* radians);

}  // namespace trellion
