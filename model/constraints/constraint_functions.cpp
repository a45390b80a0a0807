/*
 * Holds three run-time tables of function pointers: computes and undefines by constraint number,
 * streams by data layout. Setters overwrite a row and getters return it, null until it is filled,
 * so the families must register before their functions are looked up. The tables are shared
 * globals without locking.
 */
#include "model/constraints/constraint_functions.h"

#include <array>

namespace trellion {

void computeNothing(GObj*, GObj* const*) {}

namespace {

// The computes this model supplies itself; every other row is filled by its family.
constexpr std::array<ConstraintCompute, kConstraintCount> modelComputes() {
    // Value-initialised, so each row not assigned here starts out null.
    std::array<ConstraintCompute, kConstraintCount> table{};
    table[constraint::ActionButton] = computeNothing;
    return table;
}

std::array<ConstraintCompute, kConstraintCount> computes = modelComputes();
std::array<ConstraintUndefine, kConstraintCount> undefines{};
std::array<ConstructionDataStream, kConstructionDataCount> streams{};

}  // namespace

ConstraintCompute constraintCompute(ConstraintId constraint) {
    return isConstraintId(constraint) ? computes[constraint] : nullptr;
}

bool setConstraintCompute(ConstraintId constraint, ConstraintCompute compute) {
    if (!isConstraintId(constraint))
        return false;
    computes[constraint] = compute;
    return true;
}

ConstraintUndefine constraintUndefine(ConstraintId constraint) {
    return isConstraintId(constraint) ? undefines[constraint] : nullptr;
}

bool setConstraintUndefine(ConstraintId constraint, ConstraintUndefine undefine) {
    if (!isConstraintId(constraint))
        return false;
    undefines[constraint] = undefine;
    return true;
}

ConstructionDataStream constructionDataStream(ConstraintId constraint) {
    const Constraint* record = constraintRecord(constraint);
    // Layout None answers null even if a stream was set in its slot.
    if (!record || record->data == ConstructionData::None)
        return nullptr;
    return streams[static_cast<int>(record->data)];
}

bool setConstructionDataStream(ConstructionData layout, ConstructionDataStream stream) {
    const int index = static_cast<int>(layout);
    if (index < 0 || index >= kConstructionDataCount)
        return false;
    streams[index] = stream;
    return true;
}

void resetConstraintFunctions() {
    // Rebuilt rather than filled with null, because the ActionButton row must keep computeNothing.
    computes = modelComputes();
    undefines.fill(nullptr);
    streams.fill(nullptr);
}

}  // namespace trellion
