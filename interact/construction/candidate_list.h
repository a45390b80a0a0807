// Candidate lists: the objects a click would construct, shown while the
// pointer is tracked, then taken back or committed as one undoable step. A
// list holds pairs {object, flag} in the current sketch's list arena.
#pragma once

#include <cstdint>

#include "core/memory/list_arena.h"

namespace trellion {

struct GObj;

enum CandidateFlag : int {
    kCandidateNew = 0,       // made only as a candidate: destroyed when taken back
    kCandidateShown = 1,     // exists and is shown: never stored
    kCandidateRevealed = 2,  // a hidden object shown as a candidate: hidden again
};

// Nonzero on success (flag 1 adds nothing). On failure the object is
// disposed of by its flag and *obj cleared.
int addCandidate(ListRef* list, GObj** obj, int flag);
// Takes back the last pairs, by their flags, until n slots remain.
void truncateCandidateList(ListRef* list, int n);
// The slot count: twice the number of candidates.
int candidateListLength(ListRef list);
// Keeps the first pair of each object.
void dedupeCandidates(ListRef* list);
// The candidates' nearest common genus; differing unions give Object.
std::int32_t candidateCommonGenus(ListRef list);
// One construction with undo; nonzero when objects were made. The list is
// freed in every case.
int commitCandidateList(ListRef* list);

}  // namespace trellion
