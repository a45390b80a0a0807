#include "compute/calculations/expression_redefinition.h"

#include <cstring>
#include <utility>
#include <vector>

#include "compute/calculations/expression_object.h"
#include "compute/derivatives/derivative_objects.h"
#include "compute/derivatives/rederive_derivatives.h"
#include "compute/expressions/expression_compiler.h"
#include "compute/measurements/measurement.h"
#include "compute/sampling/edits/domain_undo.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/duplicate_index.h"
#include "model/creation/undo_records.h"
#include "model/objects/gobj.h"
#include "model/order/object_order.h"
#include "model/order/undo_dispatch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

// The undo action "Edit" (string group 8).
constexpr std::int32_t kEditUndoAction = 15;

// The definition a type 15 sub-record holds besides the object's own.
struct ObjectStates {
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
    std::memcpy(states, payload, sizeof(ObjectStates));
    return true;
}

// Exchanges the object's parent list with the stored one: it joins the new
// parents' child lists first and only then leaves the old ones'. When a child
// list cannot grow, the lists it joined drop it again (it was their last
// item) and the old parents never lost it: the object is as it was, false.
bool swapParents(GObj* obj, ObjectStates& states) {
    forgetObjectParents(obj);
    std::vector<GObj*> joined;
    bool linked = true;
    for (GObj* parent : listPointers<GObj>(states.parents)) {
        if (listFindPointer(parent->children, obj) >= 0) {
            continue;
        }
        if (!listAppendPointer(&parent->children, obj)) {
            linked = false;
            break;
        }
        joined.push_back(parent);
    }
    if (!linked) {
        for (GObj* parent : joined) {
            listRemovePointer(parent->children, obj, 1);
        }
        indexObjectParents(obj);
        return false;
    }
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        if (listFindPointer(states.parents, parent) < 0) {
            listRemovePointer(parent->children, obj, 1);
        }
    }
    std::swap(obj->parents, states.parents);
    indexObjectParents(obj);
    return true;
}

}  // namespace

int swapObjectStates(std::byte* payload, std::size_t length) {
    ObjectStates states;
    if (!readStates(payload, length, &states)) {
        return 0;
    }
    GObj* obj = states.obj;
    // Nothing else is exchanged when the parents cannot be: the replay
    // then takes back the entries before this one.
    if (!swapParents(obj, states)) {
        return kResultOutOfMemory;
    }
    ExpressionData& data = expressionData(obj);
    std::swap(data.tokens, states.tokens);
    std::swap(data.code, states.code);
    std::swap(data.notation, states.notation);
    std::swap(obj->genus, states.genus);
    if (data.tokens.form == kFormPlainCalculation &&
        (obj->constraint == constraint::Calculation || obj->constraint == constraint::Free)) {
        updateCalculationGenus(obj);
    }
    std::memcpy(payload, &states, sizeof states);
    // The compute count moves on, so cached programs are built again.
    ++obj->computeCount;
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

namespace {

// Compiles the definition, swaps it in and appends the sub-record that
// holds the old one to `payload`. 0 or a result code (nothing changed).
int stageRedefinition(GObj* obj, const ExpressionRedefinition& definition,
                      std::vector<std::byte>& payload) {
    // An object cannot be defined from itself or from what depends on it.
    for (int i = 0; i < definition.candidateCount; ++i) {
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
    freeWithReserve(compiled.parents);
    compiled.parents = nullptr;
    const ObjectStates states{obj,     compiled.tokens,     compiled.code,
                              parents, definition.notation, definition.genus};
    const std::uint32_t word =
        undoSubrecordWord(undo_type::ExpressionStates, sizeof(ObjectStates));
    const std::size_t at = payload.size();
    payload.resize(at + kStatesBytes);
    std::memcpy(payload.data() + at, &word, sizeof word);
    std::memcpy(payload.data() + at + sizeof word, &states, sizeof states);
    const int swapped = swapObjectStates(payload.data() + at + sizeof word, sizeof(ObjectStates));
    if (swapped != 0) {
        freeObjectStates(payload.data() + at + sizeof word, sizeof(ObjectStates));
        payload.resize(at);
        return swapped;
    }
    return 0;
}

// Where the type 15 sub-records of a payload hold their states.
std::vector<std::size_t> statesOffsets(const std::vector<std::byte>& payload) {
    std::vector<std::size_t> offsets;
    for (std::size_t at = 0; at + sizeof(std::uint32_t) <= payload.size();) {
        std::uint32_t word = 0;
        std::memcpy(&word, payload.data() + at, sizeof word);
        if (undoSubrecordType(word) == undo_type::ExpressionStates) {
            offsets.push_back(at + sizeof word);
        }
        at += sizeof word + undoSubrecordLength(word);
    }
    return offsets;
}

// The staged redefinitions, newest first: swapped back and freed.
void revertStagedRedefinitions(std::vector<std::byte>& payload) {
    const std::vector<std::size_t> offsets = statesOffsets(payload);
    for (auto it = offsets.rbegin(); it != offsets.rend(); ++it) {
        swapObjectStates(payload.data() + *it, sizeof(ObjectStates));
        freeObjectStates(payload.data() + *it, sizeof(ObjectStates));
    }
}

// A derivative re-derived into the redefinition's own record.
class StagedDerivative final : public DerivativeObject {
  public:
    StagedDerivative(GObj* obj, std::vector<std::byte>& payload) : obj_(obj), payload_(payload) {}
    DerivativeSource function() const override {
        return derivativeSourceOf(listPointer<GObj>(obj_->parents, 0));
    }
    VqdErrTag redefine(DerivativeDefinition* definition) override {
        const ExpressionRedefinition redefinition = derivativeRedefinition(obj_, *definition);
        const int result = stageRedefinition(obj_, redefinition, payload_);
        // Staged or not, the definition's arrays are this call's to free.
        freeDerivativeDefinition(definition);
        return result;
    }

  private:
    GObj* obj_;
    std::vector<std::byte>& payload_;
};

void rederiveInto(GObj* function, std::vector<std::byte>& payload) {
    std::vector<GObj*> derivatives;
    collectDerivativesOf(function, derivatives);
    if (derivatives.empty()) {
        return;
    }
    std::vector<StagedDerivative> staged;
    staged.reserve(derivatives.size());
    std::vector<DerivativeObject*> pointers;
    for (GObj* derivative : derivatives) {
        staged.emplace_back(derivative, payload);
        pointers.push_back(&staged.back());
    }
    rederiveDerivatives(pointers.data(), static_cast<int>(pointers.size()));
}

}  // namespace

int redefineObject(GObj* obj, const ExpressionRedefinition& definition, bool undoable,
                   const RedefinitionExtras* extras) {
    std::vector<std::byte> payload;
    if (extras != nullptr && extras->madeCount > 0) {
        payload.resize(objectListSubrecordSize(extras->madeCount));
        writeObjectListSubrecord(payload.data(), undo_type::Created, extras->made,
                                 extras->madeCount);
    }
    const std::int32_t oldForm = expressionData(obj).tokens.form;
    const int result = stageRedefinition(obj, definition, payload);
    if (result != 0) {
        return result;
    }
    // A function of another form gives its plots the domain of that form.
    const std::size_t domains = payload.size();
    if (isFunctionForm(definition.tokens.form) && definition.tokens.form != oldForm) {
        setChildPlotDomains(obj, &payload, definition.tokens.form, nullptr);
        applyLocusUndoSubrecords(payload, domains);
    }
    if (extras != nullptr && extras->rederive && isFunctionForm(expressionData(obj).tokens.form)) {
        rederiveInto(obj, payload);
    }
    if (!undoable) {
        // The old definitions are not kept.
        for (std::size_t at : statesOffsets(payload)) {
            freeObjectStates(payload.data() + at, sizeof(ObjectStates));
        }
        return 0;
    }
    RecordReservation reservation;
    // "Undo Edit Function": the step is named by what it did.
    if (!reserveUndoRecord(UndoRecordHeader{kEditUndoAction, -1}, payload.data(), payload.size(),
                           reservation)) {
        applyLocusUndoSubrecords(payload, domains);
        revertStagedRedefinitions(payload);
        return kResultOutOfMemory;
    }
    finishUndoRecord(reservation, payload.data());
    return 0;
}

}  // namespace trellion
