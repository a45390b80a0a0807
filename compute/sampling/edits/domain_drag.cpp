/*
 * Sets one end of a sampler's domain and puts the two ends back in order.
 */
#include "compute/sampling/edits/domain_drag.h"

namespace trellion {

void moveDomainEnd(SamplerSettings& settings, bool start, double value) {
    (start ? settings.domainMin : settings.domainMax) = value;
    // With 0 to 5, a start dragged to 8 gives 5 to 8, or 8 to 8 when the end is free.
    if (settings.domainMax < settings.domainMin) {
        const double oldMin = settings.domainMin;
        const double oldMax = settings.domainMax;
        settings.domainMax = oldMin;
        if (settings.endKind != kSamplerEndFree) {
            settings.domainMin = oldMax;
        }
    }
}

}  // namespace trellion
