// Whether anything shows an object's value, so that expensive computes
// (measurements, loci, iterations, tables) may be skipped.
#pragma once

namespace trellion {

struct GObj;

bool hasUsedDependent(const GObj* obj);

// May the object's expensive compute be skipped? *mark receives 1 when the
// skip depends on the object not being in use, 0 otherwise.
bool canSkipCompute(const GObj* obj, int* mark);

// The module's skip level: 0 computes every shown object, above 1 skips all.
void setComputeSkipLevel(int level);
int computeSkipLevel();

}  // namespace trellion
