/*
 * Replaces an expression object's definition, with or without undo, by swapping it with one held
 * in a byte payload. redefineObject compiles the new definition, packs it and calls
 * swapObjectStates, after which the payload holds the old definition. That payload then becomes
 * the undo record or is freed. Swapping the same payload again brings the earlier definition back,
 * so one routine serves both directions. At any time each array belongs either to the object or to
 * the payload.
 */
#include "compute/expression_redefinition.h"

#include <cstring>
#include <utility>

#include "compute/expression_compiler.h"
#include "compute/expression_object.h"
#include "compute/measurement.h"
#include "core/list_arena.h"
#include "core/memory_reserve.h"
#include "core/result_codes.h"
#include "model/constraints/constraint.h"
#include "model/creation/undo_records.h"
#include "model/objects/gobj.h"
#include "model/order/object_order.h"
#include "model/order/undo_dispatch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

// The definition a type 15 sub-record holds besides the object's own.
struct ObjectStates {
    // Names the object to change and is not owned; tokens, code and parents are owned and freed
    // with the payload.
    GObj* obj;
    CalcTokens tokens;
    CalcCode code;
    ListRef parents;
    std::int32_t notation;
    std::int32_t genus;
};

constexpr std::size_t kStatesBytes = sizeof(std::uint32_t) + sizeof(ObjectStates);

bool readStates(const std::byte* payload, std::size_t length, ObjectStates* states) {
    if (length < sizeof(ObjectStates)) {
        return false;
    }
    // Copied out rather than cast, because a byte payload need not be aligned for the structure.
    std::memcpy(states, payload, sizeof(ObjectStates));
    return true;
}

// Exchanges the object's parent list with the stored one: it leaves the old
// parents' child lists and joins the new ones'.
void swapParents(GObj* obj, ObjectStates& states) {
    // The object must leave the old parents before the swap, while obj->parents still names them.
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        listRemovePointer(parent->children, obj, 1);
    }
    std::swap(obj->parents, states.parents);
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        // A parent that already lists the object is not given a second entry.
        if (listFindPointer(parent->children, obj) < 0) {
            listAppendPointer(&parent->children, obj);
        }
    }
}

}  // namespace

int swapObjectStates(std::byte* payload, std::size_t length) {
    ObjectStates states;
    if (!readStates(payload, length, &states)) {
        return 0;
    }
    GObj* obj = states.obj;
    swapParents(obj, states);
    ExpressionData& data = expressionData(obj);
    std::swap(data.tokens, states.tokens);
    std::swap(data.code, states.code);
    std::swap(data.notation, states.notation);
    std::swap(obj->genus, states.genus);
    // Runs after the swap, so the genus is worked out with the new tokens in place.
    if (data.tokens.form == kFormPlainCalculation &&
        (obj->constraint == constraint::Calculation || obj->constraint == constraint::Free)) {
        updateCalculationGenus(obj);
    }
    // Hands the old definition to the payload. Without this the payload would still name the
    // arrays the object now uses, and freeing it would release them.
    std::memcpy(payload, &states, sizeof states);
    // The compute count moves on, so cached programs are built again.
    ++obj->computeCount;
    // The object is placed after its new parents before its dependents are recomputed, so that the
    // recomputation meets the parents first.
    reorderAfterParents(obj);
    invalidateGObj(obj);
    recomputeDependents(obj);
    return 0;
}

void freeObjectStates(std::byte* payload, std::size_t length) {
    ObjectStates states;
    if (!readStates(payload, length, &states)) {
        return;
    }
    freeWithReserve(states.tokens.tokens);
    freeExpressionCode(&states.code);
    freeList(&states.parents);
}

int redefineObject(GObj* obj, const ExpressionRedefinition& definition, bool undoable) {
    // An object cannot be defined from itself or from what depends on it.
    for (int i = 0; i < definition.candidateCount; ++i) {
        // Every candidate is checked, including those the tokens turn out not to use.
        GObj* candidate = definition.candidates[i];
        if (candidate == obj || isAncestor(candidate, obj)) {
            return kResultRecordNotUnderstood;
        }
    }
    CompiledDefinition compiled;
    const int error = compileDefinition(definition.tokens, definition.candidates,
                                        definition.candidateCount, definition.numberFirst,
                                        &compiled);
    if (error != kCompiled) {
        return error == kCompileOutOfMemory ? kResultOutOfMemory : kResultRecordNotUnderstood;
    }
    ListRef parents = 0;
    for (int i = 0; i < compiled.parentCount; ++i) {
        if (!listAppendPointer(&parents, compiled.parents[i])) {
            freeList(&parents);
            freeCompiledDefinition(&compiled);
            return kResultOutOfMemory;
        }
    }
    // The pointers now live in the parent list, so the array goes; the tokens and code pass to
    // states below.
    freeWithReserve(compiled.parents);
    compiled.parents = nullptr;
    ObjectStates states{obj,          compiled.tokens,    compiled.code, parents,
                        definition.notation, definition.genus};
    std::byte payload[kStatesBytes];
    const std::uint32_t word =
        undoSubrecordWord(undo_type::ExpressionStates, sizeof(ObjectStates));
    std::memcpy(payload, &word, sizeof word);
    std::memcpy(payload + sizeof word, &states, sizeof states);
    RecordReservation reservation;
    // Space for undo is reserved before anything changes, so running out of memory leaves the
    // object as it was and only the new definition is freed.
    if (undoable && !reserveUndoRecord(UndoRecordHeader{0, -1}, payload, sizeof payload,
                                       reservation)) {
        freeObjectStates(payload + sizeof word, sizeof(ObjectStates));
        return kResultOutOfMemory;
    }
    swapObjectStates(payload + sizeof word, sizeof(ObjectStates));
    if (undoable) {
        // The record is finished after the swap, because by then the payload holds the definition
        // that undo has to restore.
        finishUndoRecord(reservation, payload);
    } else {
        freeObjectStates(payload + sizeof word, sizeof(ObjectStates));
    }
    return 0;
}

}  // namespace trellion
