/*
 * Collects intersection candidates in a fixed-size buffer, sorts them along either curve parameter
 * and picks one by nearness or by index. Sorting renumbers the candidates, so an index found
 * earlier no longer fits afterwards.
 */
#include "model/crossings/candidate_buffer.h"

#include <algorithm>

namespace trellion {

// Once the buffer is full, further candidates are dropped without notice.
void appendCandidate(CandidateBuffer& buffer, const IntersectionCandidate& candidate) {
    if (buffer.count >= 0 && buffer.count < kCandidateCapacity) {
        buffer.candidates[buffer.count++] = candidate;
    }
}

// The sort is stable: candidates with equal parameters keep the order in which they were appended.
void sortCandidates(CandidateBuffer& buffer, bool byFirstParameter) {
    IntersectionCandidate* begin = buffer.candidates;
    IntersectionCandidate* end = begin + std::clamp(buffer.count, 0, kCandidateCapacity);
    if (byFirstParameter) {
        std::stable_sort(begin, end, [](const auto& a, const auto& b) {
            return a.firstParameter < b.firstParameter;
        });
    } else {
        std::stable_sort(begin, end, [](const auto& a, const auto& b) {
            return a.secondParameter < b.secondParameter;
        });
    }
}

// Compares squared distances, which rank the same without a root. The first of equals wins, and an
// empty buffer gives -1.
int nearestCandidateIndex(const CandidateBuffer& buffer, DPoint point) {
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < std::min(buffer.count, kCandidateCapacity); ++i) {
        const double dx = buffer.candidates[i].x - point.x;
        const double dy = buffer.candidates[i].y - point.y;
        const double distance = dx * dx + dy * dy;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int clampCandidateIndex(const CandidateBuffer& buffer, std::int32_t index) {
    const int count = std::clamp(buffer.count, 0, kCandidateCapacity);
    // Tested first because a clamp to 0..-1 is undefined. With 3 candidates, index 7 gives 2 and
    // -4 gives 0.
    if (count == 0) {
        return -1;
    }
    return std::clamp(index, 0, count - 1);
}

}  // namespace trellion
