// A sampler's resolution one step up or down, as the Increase and Decrease
// Resolution commands and the "+" and "-" keys change it.
#pragma once

namespace trellion {

struct GObj;

// Scales the sample count (× 1.33 or × 0.75, within its bounds); whether
// the count changed.
bool changeSamplerResolution(GObj* sampler, bool up);
// The same, and when the count changed the sampler's dependents are
// recomputed.
bool stepSamplerResolution(GObj* sampler, bool up);

}  // namespace trellion
