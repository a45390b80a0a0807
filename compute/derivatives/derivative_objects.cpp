/*
 * Creates derivative objects for the selected functions and redefines existing ones when asked.
 * newDerivative() gathers the functions, settles the angle unit, has makeDerivative() build one
 * object per function, and then passes the new objects to rederiveDerivativeObjects(). That wraps
 * each in a DerivativeGObj, through which the rederiving code reads the function and hands back a
 * definition. All of this relies on parent 0 of a derivative being the function it was taken from.
 */
#include "compute/derivatives/derivative_objects.h"

#include "compute/calculations/expression_object.h"
#include "compute/calculations/expression_redefinition.h"
#include "compute/derivatives/radians_question.h"
#include "compute/derivatives/rederive_derivatives.h"
#include "compute/expressions/expression_parents.h"
#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/creation/make_batch.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

// Looking at parent 0 matters: a derivative can have the function among its later parents without
// being its derivative.
bool isDerivativeOf(const GObj* obj, const GObj* function) {
    return obj->constraint == constraint::Derivative_C &&
           listPointer<GObj>(obj->parents, 0) == function;
}

// Adapts a sketch object to the interface that rederiveDerivatives() works on. It borrows the
// object, and looks up the function at each call instead of keeping a copy of its description.
class DerivativeGObj final : public DerivativeObject {
  public:
    DerivativeGObj(GObj* obj, bool undoable) : obj_(obj), undoable_(undoable) {}
    DerivativeSource function() const override {
        return derivativeSourceOf(listPointer<GObj>(obj_->parents, 0));
    }
    VqdErrTag redefine(DerivativeDefinition* definition) override {
        // The redefinition points into the definition's parent array, so the definition must stay
        // alive until redefineObject() has returned.
        const ExpressionRedefinition redefinition = derivativeRedefinition(obj_, *definition);
        const int result = redefineObject(obj_, redefinition, undoable_);
        // Redefined or not, the definition's arrays are this call's to free.
        freeDerivativeDefinition(definition);
        return result;
    }

  private:
    GObj* obj_;
    bool undoable_;
};

// Shared between newDerivative() and its creation callback: the callback reads functions by index
// and adds to made.
struct NewDerivatives {
    std::vector<GObj*> functions;
    std::vector<GObj*> made;
};

// Called back by makeGObjsWithUndo() to build the derivative of functions[index]. A null result
// means that no definition could be derived or that the object was not created.
GObj* makeDerivative(int index, void* context, std::int16_t* status) {
    GObj* function = static_cast<NewDerivatives*>(context)->functions[static_cast<std::size_t>(index)];
    BusyProgress progress;
    DerivativeDefinition definition;
    const VqdErrTag defined =
        defineDerivative(&progress, derivativeSourceOf(function), false, &definition);
    // Ends the progress display before the result is tested, so that a failed derivation closes it
    // too.
    endBusyProgress(&progress);
    if (defined != kResultSuccess) {
        return nullptr;
    }
    ListRef parents = 0;
    for (int k = 0; k < definition.parents.count; ++k) {
        listAppend(&parents, reinterpret_cast<ListItem>(definition.parents.objects[k]));
    }
    StagedExpression staged;
    staged.tokens = definition.tokens;
    staged.flags = expressionData(function).notation == 0 ? kStagedDependentNotation : 0;
    // The object starts out as ApproxDerivative whatever definition.exact says; the redefinition
    // that newDerivative() asks for afterwards can make it an ExactDerivative.
    GObj* obj = createExpressionObject(constraint::Derivative_C, genus::ApproxDerivative, &staged,
                                       parents, status);
    freeDerivativeDefinition(&definition);
    // An object returned with a status other than kCreatedNew stays out of made, so that
    // newDerivative() does not redefine it without undo. With no status to consult, the object
    // counts as new.
    if (obj != nullptr && (status == nullptr || *status == kCreatedNew)) {
        static_cast<NewDerivatives*>(context)->made.push_back(obj);
    }
    return obj;
}

}  // namespace

// The result borrows the definition's parent array and must not outlive it. Notation is taken from
// the function, so the derivative is written in the same style, and the genus follows whether the
// definition is exact.
ExpressionRedefinition derivativeRedefinition(GObj* derivative,
                                              const DerivativeDefinition& definition) {
    GObj* function = listPointer<GObj>(derivative->parents, 0);
    ExpressionRedefinition redefinition;
    redefinition.tokens = definition.tokens;
    redefinition.candidates =
        reinterpret_cast<GObj* const*>(const_cast<void**>(definition.parents.objects));
    redefinition.candidateCount = definition.parents.count;
    redefinition.numberFirst = 0;
    redefinition.notation = expressionData(function).notation;
    redefinition.genus = definition.exact ? genus::ExactDerivative : genus::ApproxDerivative;
    return redefinition;
}

// Describes a function for the differentiator, either by its data or by its expression code. Code
// needs the owner too, while a function with data gets neither. The source points into the
// function's own expression data, so it holds for as long as that data stays in place.
DerivativeSource derivativeSourceOf(GObj* function) {
    DerivativeSource source;
    source.object = function;
    const ExpressionData& data = expressionData(function);
    source.form = data.tokens.form;
    if (data.data != nullptr) {
        source.function.kind = ParentFunction::kDefinedByData;
        source.function.data = data.data;
    } else {
        source.function.kind = ParentFunction::kDefinedByTokens;
        source.function.code = &expressionData(function).code;
        source.function.owner = expressionOwnerOf(function);
    }
    return source;
}

// Appends the derivatives of the function, then theirs in turn, so each comes after the function
// it was taken from. If f has derivatives g and h, and g has k, the order is g, h, k. The function
// itself is not added.
void collectDerivativesOf(GObj* function, std::vector<GObj*>& derivatives) {
    const std::size_t first = derivatives.size();
    for (GObj* child : listPointers<GObj>(function->children)) {
        if (isDerivativeOf(child, function)) {
            derivatives.push_back(child);
        }
    }
    const std::size_t last = derivatives.size();
    // Goes by index because the recursion may reallocate the vector. The bound is fixed
    // beforehand, since entries added deeper down have already had their own derivatives
    // collected.
    for (std::size_t i = first; i < last; ++i) {
        collectDerivativesOf(derivatives[i], derivatives);
    }
}

VqdErrTag rederiveDerivativeObjects(const std::vector<GObj*>& derivatives, bool undoable) {
    std::vector<DerivativeGObj> objects;
    // Reserving the full size up front keeps the wrappers from moving; without it, growth would
    // leave the addresses in pointers dangling.
    objects.reserve(derivatives.size());
    std::vector<DerivativeObject*> pointers;
    for (GObj* obj : derivatives) {
        objects.emplace_back(obj, undoable);
        pointers.push_back(&objects.back());
    }
    return rederiveDerivatives(pointers.data(), static_cast<int>(pointers.size()));
}

// Returns the object that makeGObjsWithUndo() hands back, or null when there is no sketch, no
// selected function or nothing was made.
GObj* newDerivative() {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return nullptr;
    }
    NewDerivatives context;
    for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) {
        if (isFunctionObject(obj) && genusIsA(obj->genus, genus::Function)) {
            context.functions.push_back(obj);
        }
    }
    if (context.functions.empty()) {
        return nullptr;
    }
    // The question comes before any object is made, because the definitions are worked out during
    // creation. Functions defined by data are passed over, having no code to inspect. One switch
    // covers the whole sketch, so the loop stops there.
    for (GObj* function : context.functions) {
        const ExpressionData& data = expressionData(function);
        if (data.data == nullptr &&
            askForRadiansBeforeDifferentiating(data.code, expressionOwnerOf(function)) == 1) {
            switchSketchToRadians();
            break;
        }
    }
    const int count = static_cast<int>(context.functions.size());
    GObj* last = makeGObjsWithUndo(count, true, false, makeDerivative, unmakeGObj, &context, -1);
    if (last == nullptr) {
        return nullptr;
    }
    // The new derivatives' own definitions: their creation's undo step takes
    // them away whole, so that one Undo gives back the sketch as it was.
    rederiveDerivativeObjects(context.made, false);
    return last;
}

}  // namespace trellion
