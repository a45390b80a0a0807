/*
 * Marks the locus undefined, whatever its second argument, and takes no samples.
 */
#include "compute/sampling/locus_sampling.h"

#include "model/objects/gobj.h"

namespace trellion {

void sampleLocus(GObj* locus, GObj* const*) {
    locus->defined = 0;
}

}  // namespace trellion
