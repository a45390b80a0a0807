/*
 * Answers kinship questions by walking up the parents in the genus table; the walks end because a
 * parent has a smaller number than its child, down to `No` at 0.
 */
#include "model/constraints/genus.h"

namespace trellion {

bool genusIsA(GenusId genus, GenusId ancestor) {
    const GenusRec* ancestorRecord = genusRecord(ancestor);
    if (!ancestorRecord || !genusRecord(genus))
        return false;
    if (isGenusUnion(ancestor)) {
        // Members are always smaller numbers, so unions of unions end.
        return genusIsA(genus, ancestorRecord->parent) || genusIsA(genus, ancestorRecord->base);
    }
    if (isGenusUnion(genus))
        return false;
    // Parents have smaller numbers: climb only while above the ancestor.
    while (genus > ancestor)
        genus = genusRecord(genus)->parent;
    return genus == ancestor;
}

GenusId commonGenus(GenusId a, GenusId b) {
    if (!isGenusId(a) || !isGenusId(b))
        return a == b && genusRecord(a) ? a : genus::Object;
    if (a == genus::No)
        return b;
    // The larger number cannot be an ancestor of the smaller, so it climbs: `Midpoint` 11 and
    // `Segment` 14 meet at `gObject` 2.
    while (a != b) {
        if (a > b) {
            a = genusRecord(a)->parent;
        } else {
            b = genusRecord(b)->parent;
        }
    }
    return a;
}

GenusId imageGenus(GenusId genus) {
    if (!isGenusId(genus))
        return genus;
    // Stops at `No` at the latest, whose flags are 0.
    while (genusRecord(genus)->flags & kImageFallsBack)
        genus = genusRecord(genus)->parent;
    return genus;
}

}  // namespace trellion
