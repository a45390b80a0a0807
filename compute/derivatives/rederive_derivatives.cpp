#include "compute/derivatives/rederive_derivatives.h"

#include "core/alerts/alerts.h"
#include "core/memory/memory_reserve.h"

namespace trellion {

namespace {

// The compiler sees the derivative's parents only as a count: a derivative
// is a function, so no unit analysis asks about them.
class ParentCount : public ExpressionOwner {
  public:
    explicit ParentCount(const DerivativeParents& parents) : parents_(parents) {}
    int parentCount() const override { return parents_.count; }
    bool parentValue(int, double*) const override { return false; }
    UnitPowers parentUnits(int) const override { return {}; }
    ParentFunction parentFunction(int) const override { return {}; }
    ExprProgram* parentProgram(int, bool* undefined) override {
        *undefined = true;
        return nullptr;
    }
    const void* parentObject(int i) const override { return parents_.objects[i]; }

  private:
    // Held by reference, so the parents must outlive the compilation.
    const DerivativeParents& parents_;
};

}  // namespace

void freeDerivativeDefinition(DerivativeDefinition* definition) {
    // Each part is emptied after it is freed, so a definition left over from a failure holds no
    // stale pointers.
    freeWithReserve(definition->tokens.tokens);
    definition->tokens = {};
    freeExpressionCode(&definition->code);
    definition->code = {};
    freeDerivativeParents(&definition->parents);
}

VqdErrTag defineDerivative(BusyProgress* progress, const DerivativeSource& function, bool exact,
                           DerivativeDefinition* definition) {
    DerivativeDefinition made;
    DerivativeParents referenced;
    VqdErrTag result =
        differentiateExpression(progress, function, &made.tokens, &referenced, exact);
    if (result != kResultSuccess) {
        return result;
    }
    ParentCount owner(referenced);
    ReferenceList numbered;
    // The leading 0 makes the function parent 0 even when rewriting has removed every call to it.
    // Compiling also renumbers the tokens in place.
    const int compiled = compileExpression(0, &made.tokens, &owner, &made.code, &numbered, nullptr);
    if (compiled == kCompiled) {
        made.parents.objects =
            static_cast<const void**>(allocWithReserve(sizeof(const void*) * numbered.count, 0));
        if (made.parents.objects != nullptr) {
            made.parents.count = numbered.count;
            for (int k = 0; k < numbered.count; ++k) {
                // numbered.parents maps new numbers to old ones: if it holds 0 and 2, the new list
                // takes old objects 0 and 2 as entries 0 and 1.
                made.parents.objects[k] = referenced.objects[numbered.parents[k]];
            }
        } else {
            result = kResultOutOfMemory;
        }
        // Freed only on this branch, because the compiler fills the list only when it succeeds.
        freeReferenceList(&numbered);
    } else {
        result = compiled == kCompileOutOfMemory ? kResultOutOfMemory : kResultDerivativeTooComplex;
    }
    freeDerivativeParents(&referenced);
    if (result != kResultSuccess) {
        freeDerivativeDefinition(&made);
        return result;
    }
    made.exact = exact;
    *definition = made;
    return kResultSuccess;
}

VqdErrTag rederiveDerivatives(DerivativeObject* const* derivatives, int count) {
    BusyProgress progress;
    VqdErrTag result = kResultSuccess;
    for (int i = 0; i < count && result == kResultSuccess; ++i) {
        const DerivativeSource function = derivatives[i]->function();
        const bool exact = function.function.kind == ParentFunction::kDefinedByTokens;
        DerivativeDefinition definition;
        result = defineDerivative(&progress, function, exact, &definition);
        if (result == kResultSuccess) {
            result = derivatives[i]->redefine(&definition);
        }
        // redefine has already taken and cleared the arrays, and a failed defineDerivative never
        // filled them, so this call is valid on both paths.
        freeDerivativeDefinition(&definition);
    }
    endBusyProgress(&progress);
    if (result != kResultSuccess) {
        // Only the alert changes its code; the caller still receives the out-of-memory result.
        alertError(result == kResultOutOfMemory ? kResultDerivativeTooComplex : result, 0);
    }
    return result;
}

}  // namespace trellion
