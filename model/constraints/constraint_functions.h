// The functions of the constraints: the compute of each constraint and the
// stream of each construction-data layout. The families that own them live in
// several folders, so each fills its rows at engine start-up, one call per row:
//     setConstraintCompute(constraint::Midpoint, computeMidpoint);
//     setConstructionDataStream(ConstructionData::PathPosition, streamPathPosition);
#pragma once

#include <cstdint>

#include "model/constraints/constraint.h"

namespace trellion {

struct GObj;
struct RecordTransfer;

// Computes the object from the items of its parent list; it may clear the
// object's defined flag.
using ConstraintCompute = void (*)(GObj* object, GObj* const* parents);
// Called for an object left undefined without its compute (a parent is
// undefined, or the parents do not fit), for the family to drop what the
// object holds from its last defined compute and would save.
using ConstraintUndefine = void (*)(GObj* object);
// Reads or writes an object's construction data; returns a result code.
using ConstructionDataStream = std::int32_t (*)(RecordTransfer& record, GObj* object);

// The compute of `ActionButton`: a button has nothing to compute.
void computeNothing(GObj* object, GObj* const* parents);

// The compute of a constraint; null while its family has not filled it, and
// for a number that is no constraint.
ConstraintCompute constraintCompute(ConstraintId constraint);
// False for a number that is no constraint.
bool setConstraintCompute(ConstraintId constraint, ConstraintCompute compute);

// What an object of the constraint drops when left undefined without its
// compute; null for most, and for a number that is no constraint.
ConstraintUndefine constraintUndefine(ConstraintId constraint);
// False for a number that is no constraint.
bool setConstraintUndefine(ConstraintId constraint, ConstraintUndefine undefine);

// The stream of a constraint's construction data; null when it has none, while
// its layout's stream has not been filled, and for a number that is no constraint.
ConstructionDataStream constructionDataStream(ConstraintId constraint);
// False for a value that is no layout.
bool setConstructionDataStream(ConstructionData layout, ConstructionDataStream stream);

// Back to the state before start-up: only the model's own computes are filled.
void resetConstraintFunctions();

}  // namespace trellion
