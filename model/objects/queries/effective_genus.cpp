/*
 * Answers the genus recorded for a given of the current custom-tool sketch, and the object's own
 * genus in all other cases.
 */
#include "model/objects/queries/effective_genus.h"

#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

GenusId effectiveGenus(const GObj* obj) {
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr || !isCustomToolSketch(*sketch) || givenIndexOf(*obj) == kNotAGiven ||
        givenIndexOf(*obj) >= sketch->toolGivenCount || sketch->toolGivenGenera == nullptr) {
        return obj->genus;
    }
    const auto* pairs = static_cast<const ToolGivenGenus*>(sketch->toolGivenGenera);
    // Pairs are matched by object address and not by given index, so their order is free; a given
    // without a pair falls through to its own genus.
    for (std::int32_t i = 0; i < sketch->toolGivenCount; ++i) {
        if (pairs[i].given == obj) {
            return pairs[i].genus;
        }
    }
    return obj->genus;
}

}  // namespace trellion
