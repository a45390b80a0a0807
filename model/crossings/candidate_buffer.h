// The crossings of two paths as the intersection cache keeps them: a fixed
// buffer of candidates, each with both paths' parameters, sorted along one of
// the paths so that a point remembers its crossing by index.
#pragma once

#include <cstdint>

#include "model/objects/dpoint.h"

namespace trellion {

struct IntersectionCandidate {
    double firstParameter;
    double secondParameter;
    double x;
    double y;
};

inline constexpr int kCandidateCapacity = 1024;

struct CandidateBuffer {
    IntersectionCandidate candidates[kCandidateCapacity];
    std::int32_t count;
};

// Appends one candidate; a full buffer drops it.
void appendCandidate(CandidateBuffer& buffer, const IntersectionCandidate& candidate);

// Ascending by the first parameter, or by the second.
void sortCandidates(CandidateBuffer& buffer, bool byFirstParameter);

// The candidate nearest to the point (squared distance, the first of equal
// ones); −1 for an empty buffer.
int nearestCandidateIndex(const CandidateBuffer& buffer, DPoint point);

// A stored index held to the buffer: negative ones (from a damaged document)
// take the first candidate, too large ones the last; −1 for an empty buffer.
int clampCandidateIndex(const CandidateBuffer& buffer, std::int32_t index);

}  // namespace trellion
