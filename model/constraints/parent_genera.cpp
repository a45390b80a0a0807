/*
 * Walks a construction's template codes and its parents side by side. Both public functions feed
 * the same walker and differ only in where the genus at a position comes from: a plain list of
 * numbers, or the parent objects themselves. A list that runs out is judged by the code that would
 * come next.
 */
#include "model/constraints/parent_genera.h"

#include <cstddef>
#include <cstdio>

#include "model/objects/gobj.h"

namespace trellion {

namespace {

// A parent that is some other measurement still gives these their value.
bool isLenientMeasure(std::int32_t code) {
    switch (code) {
        case genus::DistanceMeasure:
        case genus::AngleMeasure:
        case genus::ScalarMeasure:
        case genus::ScalarParameter:
        case genus::DistanceParameter:
        case genus::AngleParameter:
            return true;
        default:
            return false;
    }
}

template <class GenusAt>
bool walkTemplate(std::span<const std::int32_t> codes, std::int32_t count, GenusAt genusAt,
                  ConstraintId constraint) {
    // Reading past the codes reads the end.
    auto code = [&](std::size_t i) { return i < codes.size() ? codes[i] : kTemplateEnd; };
    if (code(0) == kTemplateEnd) {
        return true;
    }
    std::size_t pos = 0;
    if (code(0) == kVariantCode) {
        // The variant's three codes are stepped over in either case. With k = 2, a matching count
        // starts at code 3 and another count at code 5; a negative k starts past the codes, where
        // the end is read.
        const std::int32_t skip = count == code(1) ? 0 : code(2);
        pos = skip >= 0 ? static_cast<std::size_t>(skip) + 3 : codes.size();
    }
    bool repeating = false;
    std::int32_t repeated = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t found = genusAt(i);
        std::int32_t expected = repeated;
        if (!repeating) {
            const std::int32_t op = code(pos++);
            // The end code accepts whatever parents remain; a 0 met here is compared as a genus
            // instead.
            if (op == kEndCode) {
                return true;
            }
            if (op == kRepeatCode) {
                repeating = true;
                repeated = code(pos++);
                expected = repeated;
            } else if (op == kEitherCode) {
                const std::int32_t first = code(pos++);
                const std::int32_t second = code(pos++);
                // A parent that fails the first genus is held to the second, so a mismatch reports
                // the second.
                expected = genusIsA(found, first) ? first : second;
            } else {
                expected = op;
            }
        }
        if (expected == kAnyGenusCode || genusIsA(found, expected)) {
            continue;
        }
        // Ends the walk with success, so parents after this one are not looked at.
        if (isLenientMeasure(expected) && genusIsA(found, genus::UniMeasure)) {
            return true;
        }
        std::fprintf(stderr,
                     "Constrained GObj (constraint=%i) mismatches parent genera template. "
                     "Template expected %i, found %i, in (1-based) parent position %i.\n",
                     static_cast<int>(constraint), static_cast<int>(expected),
                     static_cast<int>(found), static_cast<int>(i + 1));
        return false;
    }
    if (repeating) {
        return true;
    }
    // With {Point, Point} and one parent the next code is the second Point, so the list is too
    // short. A repeat needs at least one parent: with none, the next code is still kRepeatCode and
    // the check fails.
    const std::int32_t next = code(pos);
    return next == kTemplateEnd || next == kEndCode;
}

}  // namespace

bool genusListFitsTemplate(std::span<const std::int32_t> codes, const std::int32_t* genera,
                           std::int32_t count, ConstraintId constraint) {
    return walkTemplate(codes, count, [genera](std::int32_t i) { return genera[i]; }, constraint);
}

int checkParentGenera(GObj* const* parents, std::int32_t count, ConstraintId constraint) {
    const Constraint* record = constraintRecord(constraint);
    if (record == nullptr) {
        return 0;
    }
    if (record->parentSignature == kNoParentCheck) {
        return 1;
    }
    // A missing parent has no genus and fits nothing.
    auto genusAt = [parents](std::int32_t i) {
        return parents[i] != nullptr ? parents[i]->genus : kNoParentGenus;
    };
    return walkTemplate(parentGeneraTemplate(record->parentSignature), count, genusAt,
                        constraint)
               ? 1
               : 0;
}

}  // namespace trellion
