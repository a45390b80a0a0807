/*
 * Advances one shared 32-bit seed with each draw, so restoring a seed repeats the draws that
 * followed it.
 */
#include "model/paths/random_generator.h"

#include "model/paths/path_types.h"

namespace trellion {
namespace {

std::uint32_t gSeed = kInitialRandomSeed;

}  // namespace

int nextRandom() {
    gSeed = gSeed * 1103515245u + 12345u;
    return static_cast<int>((gSeed >> 16) & 0x7fff);
}

std::uint32_t randomSeed() {
    return gSeed;
}

void setRandomSeed(std::uint32_t seed) {
    gSeed = seed;
}

double nextRandomUnit() {
    // Dividing by the largest draw makes both 0 and 1 reachable.
    return nextRandom() / 32767.0;
}

}  // namespace trellion
