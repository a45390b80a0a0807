/*
 * Marks a function plot undefined; its parents are not read.
 */
#include "compute/sampling/plot_sampling.h"

#include "model/objects/gobj.h"

namespace trellion {

void sampleFunctionPlot(GObj* plot, GObj* const*) {
    plot->defined = 0;
}

}  // namespace trellion
