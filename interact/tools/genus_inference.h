// What genus each given of a new tool must have: the constructions that
// use it, walked from the last step back, narrow it from any object down to
// what their parent rules require.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/object_kind.h"

namespace trellion {

struct GObj;

// One object of the tool being built (record 0 is scratch for parents
// outside the tool).
struct ToolRecord {
    GObj* object = nullptr;
    GenusId genus = genus::Object;
    // 0 given, 2 intermediate step, 3 result.
    std::int32_t role = 0;
    std::int32_t hidden = 0;
};
inline constexpr std::int32_t kGivenRole = 0;
inline constexpr std::int32_t kStepRole = 2;
inline constexpr std::int32_t kResultRole = 3;

// Whether a genus or union is a kind of another: a union is a kind of r
// when both its members are.
bool toolGenusIsA(GenusId genus, GenusId ancestor);

// Narrows the working genus `current` by `required`. `parentRule` marks a
// parent position's requirement (else a construction's result genus);
// `object` gives the fallback, its own base genus, when nothing fits.
GenusId narrowGenus(GenusId current, GenusId required, bool parentRule, const GObj* object);

// The genus a construction requires of each parent of `object`, in parent
// order: from its template, or for a construction stored without one from
// what its value reads (distances, coordinates); Object where neither names
// one.
std::vector<GenusId> parentRequirements(const GObj* object);
// The same read from a parent-genera template's codes.
std::vector<GenusId> parentRequirementsFromCodes(std::span<const std::int32_t> codes,
                                                 const std::vector<GObj*>& parents);

// The genus a construction gives its object, for narrowing: its own genus
// where the construction names none, the transformable union for an image
// (*imageOfFirst: the pre-image then takes the image's genus), a point locus
// or an envelope by the first parent's kind; kNoParentGenus where the
// construction names a union.
GenusId stepResultGenus(ConstraintId type, GenusId own, KindId firstParentKind, bool* imageOfFirst);

// Visits the steps (records from `givenCount` + 1 on) from the last to the
// first and narrows the working genera of each step and of its parents.
// Each object's visit stamp must hold its record number (0 outside).
void inferGivenGenera(std::vector<ToolRecord>& records, int givenCount);

}  // namespace trellion
