// Givens of a copied construction matched by label: a stored tool's given
// stands for the object of the current sketch that carries its label.
#pragma once

#include <cstdint>

namespace trellion {

struct CopyContext;
struct GObj;

// Labels are compared on at most this many characters.
inline constexpr int kGivenLabelCompareLength = 81;

// The best object of the current sketch to stand for the given: defined, of
// a genus that descends from `genus`, labelled by the user or the program
// (origin above 2) with the given's label; a shown object scores 2, a not
// hidden one 1, and the first of equal scores wins. Null when none.
GObj* matchGivenByLabel(const GObj* given, std::int32_t genus);

// Matches every given without a map entry by its label; coordinate systems
// get the marked or best shown one (unless `strict` and some stay
// unmatched). The number matched; *unmatched the rest.
int resolveCopiedGivens(CopyContext& context, int* unmatched, bool strict);

}  // namespace trellion
