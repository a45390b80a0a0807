/*
 * Answers three questions from a constraint's constant record: whether given parents fit, which
 * genus a new object gets, and which drag rule applies. Lookups that start from a constraint
 * number go through constraintRecord and answer false or kNoGenus when there is no record. Parents
 * are compared by address alone, and nothing is kept between calls.
 */
#include "model/constraints/constraint.h"

#include <algorithm>

namespace trellion {
namespace {

// Looks for each parent among those before it, so a repeat is caught at its second occurrence;
// with fewer than two parents the answer is true.
bool allDistinct(GObj* const* parents, std::int32_t count) {
    for (std::int32_t i = 1; i < count; ++i) {
        if (std::find(parents, parents + i, parents[i]) != parents + i)
            return false;
    }
    return true;
}

bool atLeastThreeDistinct(GObj* const* parents, std::int32_t count) {
    GObj* seen[3];
    int found = 0;
    // Stopping at the third find keeps the writes inside the three slots of seen.
    for (std::int32_t i = 0; i < count && found < 3; ++i) {
        if (std::find(seen, seen + found, parents[i]) == seen + found)
            seen[found++] = parents[i];
    }
    return found == 3;
}

// One set of the rule: bit k + 1 of the byte stands for parent k.
bool setMembersDiffer(std::uint32_t set, GObj* const* parents, std::int32_t count) {
    // Bit 7 stands for parent 6, the last one a byte can name, hence seven parents at most.
    const std::int32_t limit = std::min<std::int32_t>(count, 7);
    for (std::int32_t i = 0; i < limit; ++i) {
        if (!(set & (2u << i)))
            continue;
        for (std::int32_t j = i + 1; j < limit; ++j) {
            if ((set & (2u << j)) && parents[i] == parents[j])
                return false;
        }
    }
    return true;
}

}  // namespace

bool parentRuleSatisfied(std::uint16_t rule, GObj* const* parents, std::int32_t count) {
    if (count < 0)
        return false;
    switch (rule) {
        case kAnyParents:
            return true;
        case kDistinctParents:
            return allDistinct(parents, count);
        case kThreeDistinctParents:
            return atLeastThreeDistinct(parents, count);
        default:
            // For 0x1806 the low byte 0x06 makes parents 0 and 1 differ and the high byte 0x18
            // parents 2 and 3; a zero byte demands nothing.
            return setMembersDiffer(rule & 0xffu, parents, count) &&
                   setMembersDiffer(rule >> 8, parents, count);
    }
}

bool parentsSatisfyRule(ConstraintId constraint, GObj* const* parents, std::int32_t count) {
    const Constraint* record = constraintRecord(constraint);
    return record && parentRuleSatisfied(record->parentRule, parents, count);
}

GenusId resultGenus(ConstraintId constraint, GenusId recordGenus, GenusId firstParentGenus) {
    const Constraint* record = constraintRecord(constraint);
    if (!record)
        return kNoGenus;
    switch (record->genus) {
        case kNoGenus:
            return constraint == constraint::PictureCroppedByInterior ? firstParentGenus
                                                                      : recordGenus;
        case kGenusOfFirstParentImage:
            return imageGenus(firstParentGenus);
        case kGenusLocusOfFirstParent:
            return genusIsA(firstParentGenus, genus::Point) ? genus::PointLocus : genus::Envelope;
        default:
            return record->genus;
    }
}

std::int32_t dragRule(const Constraint& record, int mode, int parentPosition) {
    if (mode < 0 || mode >= kDragModeCount || parentPosition < 0)
        return kDragNeverAsked;
    // Position 6 reads column 4, the shared last rule.
    return record.dragRules[mode][std::min(parentPosition, kDragPositions - 1)];
}

}  // namespace trellion
