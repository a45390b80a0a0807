/*
 * Applies a tool sketch to the current sketch, once or as often as the selection allows. Givens
 * are bound first, to the caller's objects and then by label; steps are copied only when none is
 * left unbound. Each step is computed as it is made, and the results go into one undo record per
 * application. A failure up to and including that record destroys the new objects, so redrawing
 * and selecting wait until it exists. The copy context stays open until the selection is done,
 * because its map is read there.
 */
#include "interact/copy/tool_paste.h"

#include <unordered_map>
#include <vector>

#include "compute/calculations/expression_redefinition.h"
#include "compute/derivatives/derivative_objects.h"
#include "compute/derivatives/rederive_derivatives.h"
#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "interact/construction/duplicate_constructions.h"
#include "interact/copy/copy_context.h"
#include "interact/copy/given_labels.h"
#include "interact/interact_services.h"
#include "interact/tools/selection_match.h"
#include "interact/tools/tool_sketch.h"
#include "model/creation/create_gobj.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

bool selectableCopy(const GObj* obj) {
    return obj->defined != 0 && obj->hidden == kShown && obj->selectable != 0;
}

// A copied derivative that the copy derived anew (approximately) from its
// new function, derived again, exactly where it can be. The copy is new with
// this paste, so its definition changes without an undo step of its own.
class PastedDerivative final : public DerivativeObject {
  public:
    explicit PastedDerivative(GObj* obj) : obj_(obj) {}
    DerivativeSource function() const override {
        // The function that a derivative is taken from is its first parent.
        return derivativeSourceOf(listPointer<GObj>(obj_->parents, 0));
    }
    VqdErrTag redefine(DerivativeDefinition* definition) override {
        const int result = redefineObject(obj_, derivativeRedefinition(obj_, *definition), false);
        // The definition is freed whether or not the redefinition succeeded, so the caller must
        // not use it afterwards.
        freeDerivativeDefinition(definition);
        return result;
    }

  private:
    GObj* obj_;
};

void rederivePastedDerivatives(const CopyContext& context, const std::vector<PastedObject>& made) {
    std::vector<PastedDerivative> derivatives;
    // The pointers collected below point into this vector, so it must not grow past its reserve.
    // The inner loop stops at its first hit, which gives at most one entry per created given.
    derivatives.reserve(context.createdGivens.size());
    std::vector<DerivativeObject*> pointers;
    for (GObj* derivative : context.createdGivens) {
        for (const PastedObject& pasted : made) {
            if (pasted.object == derivative) {
                derivatives.emplace_back(derivative);
                pointers.push_back(&derivatives.back());
                break;
            }
        }
    }
    if (!pointers.empty()) {
        rederiveDerivatives(pointers.data(), static_cast<int>(pointers.size()));
    }
}

}  // namespace

void selectCopiedGObjs(const CopyContext& context) {
    // Starting after the givens leaves out the objects that the tool was applied to. The map is
    // read here, so this must run before the context is ended.
    for (int i = context.givenCount; i < context.objectCount; ++i) {
        GObj* copy = context.map[static_cast<std::size_t>(i)].object;
        if (copy != nullptr && selectableCopy(copy) && !isSelectedGObj(*copy)) {
            selectGObj(copy);
        }
    }
}

int finishPaste(const PastedObject* objects, int count, const UndoRecordHeader& name) {
    Sketch* sketch = currentSketch();
    std::unordered_map<const GObj*, std::uint16_t> flagsOf;
    for (int i = 0; i < count; ++i) {
        flagsOf[objects[i].object] = objects[i].flags;
    }
    std::vector<GObj*> plain;
    std::vector<GObj*> grouped;
    std::vector<GObj*> matched;
    // The sketch is walked rather than the array passed in, which puts each part in sketch order
    // whatever order the caller used, and lists an object once even if it was passed twice.
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        const auto found = flagsOf.find(obj);
        if (found == flagsOf.end()) {
            continue;
        }
        // The grouped flag is tested first, so an object that carries both flags is listed as
        // grouped only.
        if ((found->second & kCopyGrouped) != 0) {
            grouped.push_back(obj);
        } else if ((found->second & kCopyMatched) != 0) {
            matched.push_back(obj);
        } else {
            plain.push_back(obj);
        }
    }
    const std::vector<GObj*> dotted =
        findDuplicateConstructions(plain.data(), static_cast<int>(plain.size()));
    const ObjectListPart parts[] = {
        {undo_type::Created, plain.data(), static_cast<int>(plain.size())},
        {undo_type::Shown, grouped.data(), static_cast<int>(grouped.size())},
        {undo_type::SelectObjects, matched.data(), static_cast<int>(matched.size())},
        {undo_type::DashedDuplicates, dotted.data(), static_cast<int>(dotted.size())},
    };
    // The duplicates are already named in the record but are dashed only once it is made, so a
    // failure here returns with their look unchanged.
    if (pushObjectListRecord(name, parts, 4) == 0) {
        return 0;
    }
    setDuplicatesDashed(dotted.data(), static_cast<int>(dotted.size()), true);
    return 1;
}

int pasteGObjs(Sketch* tool, const UndoRecordHeader& name) {
    return pasteGObjs(tool, name, {});
}

int pasteGObjs(Sketch* tool, const UndoRecordHeader& name, const std::vector<GObj*>& bound) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || tool == nullptr) {
        return kResultOutOfMemory;
    }
    CopyContext context;
    if (beginGObjCopy(tool, context, true, true) == 0) {
        return kResultOutOfMemory;
    }
    // The bound objects come in given-list order; the map is in tool order.
    const std::vector<int> order = toolGivenIndexes(tool, context.givenCount);
    // With an order of 2, 0, 1 the first bound object goes to map entry 2. A null leaves its entry
    // empty for the label search, and a bound list shorter than the givens does the same for the
    // rest.
    for (std::size_t i = 0; i < bound.size() && i < order.size(); ++i) {
        if (bound[i] != nullptr) {
            context.map[static_cast<std::size_t>(order[i])] = {bound[i], kCopyMatched, -2};
        }
    }
    int unmatched = 0;
    // Strict matching keeps a coordinate system from being chosen, or made, for an application
    // that is refused because another given is missing.
    resolveCopiedGivens(context, &unmatched, true);
    if (unmatched > 0) {
        const std::size_t count = static_cast<std::size_t>(context.givenCount);
        const std::vector<const GObj*> givens(context.sourceObjects.begin(),
                                              context.sourceObjects.begin() + static_cast<std::ptrdiff_t>(count));
        // The sources and their matches are copied out before the context ends, so the question to
        // the user does not depend on it. A null in the resolution marks a given that is still
        // missing.
        std::vector<GObj*> resolution(count);
        for (std::size_t i = 0; i < count; ++i) resolution[i] = context.map[i].object;
        endGObjCopy(context);
        // Once the user has been told what is missing, no alert follows.
        const auto ask = interactServices().askForMissingGivens;
        const bool told = ask != nullptr && ask(tool, givens.data(), resolution.data(), static_cast<int>(count));
        return told ? kResultCancelled : kResultGivensUnmatched;
    }
    const std::int32_t modeWas = sketch->mode;
    sketch->mode = kSketchApplyingTool;
    std::vector<PastedObject> made;
    int code = 0;
    for (int i = context.givenCount; i < context.objectCount && code == 0; ++i) {
        GObj* copy = nullptr;
        code = copyGObjToSketch(context, context.sourceObjects[static_cast<std::size_t>(i)], &copy,
                                true);
        // The object is tested apart from the code, so one handed back together with a failure
        // still joins the list and is destroyed below. Computing it at once gives later steps
        // parents that already have their values.
        if (copy != nullptr) {
            recomputeGObj(copy, nullptr, true);
            made.push_back({copy, context.map[static_cast<std::size_t>(i)].flags});
        }
    }
    sketch->mode = modeWas;
    if (code == 0) {
        // Derivatives take their final definitions before the finish, which looks for duplicate
        // constructions and makes the undo record.
        rederivePastedDerivatives(context, made);
    }
    // A tool without steps makes no record and still succeeds.
    if (code == 0 && !made.empty() &&
        finishPaste(made.data(), static_cast<int>(made.size()), name) == 0) {
        code = kResultOutOfMemory;
    }
    if (code != 0) {
        // Newest first, so that an object goes before the parents it was built on.
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            destroyGObj(it->object, true, true);
        }
        endGObjCopy(context);
        return code;
    }
    for (const PastedObject& pasted : made) {
        invalidateGObj(pasted.object);
    }
    selectCopiedGObjs(context);
    endGObjCopy(context);
    return 0;
}

int applyToolToSelection(Sketch* tool, const UndoRecordHeader& name) {
    SelectionMatch match;
    // The selection is read once, before the loop, because each application selects its own
    // results.
    const int applications = tool != nullptr ? matchSelectionToGivens(*tool, &match) : 0;
    std::vector<GObj*> bound = match.bound;
    for (int n = 0; n < applications; ++n) {
        if (n > 0) {
            // Only the repeated given changes between applications. With three of them, the first
            // uses the match as it stands, the second puts in extras[0] and the third extras[1].
            bound[static_cast<std::size_t>(match.repeatedGiven)] = match.extras[static_cast<std::size_t>(n - 1)];
        }
        if (const int code = pasteGObjs(tool, name, bound); code != 0) {
            // Earlier applications stay in the sketch with their own undo records; unmatched
            // givens, for example, come back as -206.
            return -code;
        }
    }
    return applications;
}

}  // namespace trellion
