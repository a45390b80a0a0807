/*
 * Hands the document layer callbacks that read and set a custom tool's givens, comment and arrays.
 * Givens come from the tool's given list or, without one, from the object chain; in the other
 * direction, the givens read and the chain are turned into new arrays, which installToolArrays
 * stores.
 */
#include "interact/tools/tool_records.h"

#include <unordered_set>

#include "core/result_codes.h"
#include "document/records/sketch_records.h"
#include "interact/tools/tool_sketch.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/sketch/sketch.h"

namespace trellion {

std::vector<GObj*> storedToolGivens(const Sketch& tool) {
    std::vector<GObj*> givens;
    if (tool.toolGivenGenera != nullptr && tool.toolGivenCount > 0) {
        for (const ToolGivenGenus& pair : toolGivenList(tool)) {
            givens.push_back(pair.given);
        }
        return givens;
    }
    // Without a given list, the objects whose constraint is 0 serve as givens, in chain order.
    for (GObj* obj = tool.firstObject; obj != nullptr; obj = obj->next) {
        if (obj->constraint == 0) {
            givens.push_back(obj);
        }
    }
    return givens;
}

VqdErrTag setReadToolArrays(Sketch* tool, const std::vector<GObj*>& givens, bool /*keepForms*/,
                            std::int32_t /*entryVersion*/) {
    std::vector<ToolGivenGenus> pairs;
    pairs.reserve(givens.size());
    for (GObj* given : givens) {
        // Checked before anything is stored, so a bad genus leaves the tool's arrays as they were.
        if (!isGenusId(given->genus) && !isGenusUnion(given->genus)) {
            return kResultDocumentDamaged;
        }
        pairs.push_back({given, given->genus});
    }
    // The givens first, in their stored order, then the steps as built.
    std::vector<GObj*> objects(givens.begin(), givens.end());
    // With the chain A, S, B and the givens B, A the array becomes B, A, S; the set keeps a given
    // from being entered again as a step.
    const std::unordered_set<const GObj*> isGiven(givens.begin(), givens.end());
    for (GObj* obj = tool->firstObject; obj != nullptr; obj = obj->next) {
        if (!isGiven.contains(obj)) {
            objects.push_back(obj);
        }
    }
    return installToolArrays(tool, objects, pairs);
}

// Starts from the services already set, so entries other than these four survive.
void installToolRecordServices() {
    SketchRecordServices services = sketchRecordServices();
    services.toolGivens = storedToolGivens;
    services.toolComment = toolCommentText;
    services.setToolComment = [](Sketch* tool, std::u16string comment) {
        storeToolCommentText(tool, comment);
    };
    services.setToolArrays = setReadToolArrays;
    setSketchRecordServices(services);
}

}  // namespace trellion
