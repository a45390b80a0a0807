// The engine's one pseudo-random generator. Random placement on paths and
// everything else that draws shares its seed; an iteration installs a seed
// of its own while it computes so that its random images repeat.
#pragma once

#include <cstdint>

namespace trellion {

inline constexpr std::uint32_t kInitialRandomSeed = 1;

// seed ← seed·1103515245 + 12345 (32-bit wrap); the result is bits 16 to 30
// of the new seed, 0 to 32767.
int nextRandom();

std::uint32_t randomSeed();
void setRandomSeed(std::uint32_t seed);

}  // namespace trellion
