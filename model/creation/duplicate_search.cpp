#include "model/creation/duplicate_search.h"

#include <cassert>
#include <cmath>
#include <initializer_list>

#include "core/math_constants.h"
#include "model/constraints/constraint.h"
#include "model/creation/duplicate_index.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_relations.h"

namespace trellion {

namespace {
constexpr double kWholeTurnTolerance = 1e-12;
constexpr int kMaskedParents = 4;
constexpr int kParentMaskSelfShift = 4;

int countOf(ListRef list) {
    int count = 0;
    listCount(list, &count);
    return count;
}

// The first of `owner`'s children, in the order of its list, that passes
// `test`. The caller knows that every child able to pass is also in one of
// `candidates`, so when those are shorter than the owner's list (a point
// with a hundred thousand children) only they are walked; the owner's list
// still decides between two that pass.
template <typename Test>
GObj* firstChildPassing(const GObj* owner, std::initializer_list<ListRef> candidates, Test test) {
    int candidateCount = 0;
    for (ListRef list : candidates) {
        candidateCount += countOf(list);
    }
    if (candidateCount < countOf(owner->children)) {
        GObj* found = nullptr;
        bool several = false;
        for (ListRef list : candidates) {
            for (GObj* candidate : listPointers<GObj>(list)) {
                if (candidate != found && test(candidate)) {
                    several = found != nullptr;
                    found = candidate;
                }
            }
        }
        if (!several) {
            return found;
        }
    }
    for (GObj* child : listPointers<GObj>(owner->children)) {
        if (test(child)) {
            return child;
        }
    }
    return nullptr;
}

bool isParentOf(const GObj* parent, const GObj* obj) {
    for (const GObj* each : listPointers<GObj>(obj->parents)) {
        if (each == parent) {
            return true;
        }
    }
    return false;
}

// The parent whose list of children is the shortest: an object with all the
// parents is a child of each of them.
ListRef fewestChildren(ListRef parents) {
    ListRef fewest = 0;
    int least = 0;
    for (const GObj* parent : listPointers<GObj>(parents)) {
        const int count = countOf(parent->children);
        if (fewest == 0 || count < least) {
            fewest = parent->children;
            least = count;
        }
    }
    return fewest;
}

// The first of `first`'s children, in its list's order, that `matches`.
// Any match has the given parents, so the index of objects by parents holds
// every candidate; a derivative matches on its first parent alone.
template <typename Matches>
GObj* firstMatchingChild(GObj* first, ListRef parents, std::int32_t code, Matches matches) {
    if (code == kDuplicateDerivative) {
        return firstChildPassing(first, {first->children}, matches);
    }
    if (!duplicateIndexUsable()) {
        return firstChildPassing(first, {fewestChildren(parents)}, matches);
    }
    GObj* found = nullptr;
    bool several = false;
    forEachObjectWithParents(parents, [&](GObj* candidate) {
        if (matches(candidate)) {
            several = found != nullptr;
            found = found ? found : candidate;
        }
    });
    if (several) {
        found = firstChildPassing(first, {first->children}, matches);
    }
    // The index must agree with a walk of the children.
    assert(found == firstChildPassing(first, {fewestChildren(parents)}, matches));
    return found;
}

bool sameTransformationData(const GObj* candidate, ListRef data) {
    if (auto same = modelServices().sameTransformationData) {
        return same(candidate, data);
    }
    return listsEqual(candidate->constructionData, data, 0, nullptr) != 0;
}

bool callHook(bool (*hook)(const GObj*, void*), const GObj* candidate, void* argument) {
    return hook && hook(candidate, argument);
}

// Whether the candidate holds the same construction; *reversed for a match
// in reverse parent order.
bool candidateMatches(const GObj* candidate, std::int32_t code, ListRef parents, ListRef data,
                      void* kindArgument, int* reversed) {
    *reversed = 0;
    if (code == kDuplicateDerivative) {
        return listItem(candidate->parents, 0) == listItem(parents, 0);
    }
    const int allowReverse =
        code == kDuplicateSameOrReversedParents || code == kDuplicateOrStraightsIntersection;
    if (!listsEqual(candidate->parents, parents, allowReverse, reversed)) {
        return false;
    }
    const ModelServices& services = modelServices();
    switch (code) {
        case kDuplicateSameTransformData:
        case kDuplicateAccumulatedRotation:
            return sameTransformationData(candidate, data);
        case kDuplicateSameDataItems:
            return listsEqual(candidate->constructionData, data, 0, nullptr) != 0;
        case kDuplicateOrStraightsIntersection:
            *reversed = 0;
            return true;
        case kDuplicateHiddenMeasurementSameTokens:
            return callHook(services.sameExpressionTokens, candidate, kindArgument);
        case kDuplicateEqualMarkerData:
            return !*reversed && callHook(services.sameMarkerProperties, candidate, kindArgument);
        default:
            return true;
    }
}

bool fixedRotationAngle(std::int32_t constraint, ListRef data, double* radians) {
    auto angle = modelServices().fixedRotationAngle;
    return angle && angle(constraint, data, radians);
}

// Rotating back onto an object that a chain of rotations about the same
// centre started from.
GObj* startOfWholeTurn(GObj* first, GObj* centre, std::int32_t constraint, ListRef data) {
    double sum = 0.0;
    if (!fixedRotationAngle(constraint, data, &sum)) {
        return nullptr;
    }
    auto wholeTurns = [&sum] {
        const double turns = sum / kTwoPi;
        return std::fabs(turns - std::round(turns)) < kWholeTurnTolerance;
    };
    if (wholeTurns()) {
        return first;
    }
    for (GObj* at = first; at;) {
        double angle = 0.0;
        if (at->constraint != constraint || listPointer<GObj>(at->parents, 1) != centre ||
            !fixedRotationAngle(at->constraint, at->constructionData, &angle)) {
            return nullptr;
        }
        sum += angle;
        at = listPointer<GObj>(at->parents, 0);
        if (wholeTurns()) {
            return at;
        }
    }
    return nullptr;
}

GObj* intersectionConfirmed(std::int32_t constraint, GObj* first, GObj* second) {
    if (!first->defined || !second->defined) {
        return nullptr;
    }
    auto matches = modelServices().intersectionMatches;
    GObj* found = nullptr;
    if (!findCommonIntersection(first, second, nullptr, &found)) {
        return nullptr;
    }
    if (matches && matches(constraint, found, first, second)) {
        return found;
    }
    GObj* other = nullptr;
    if (findCommonIntersection(first, second, found, &other) && matches &&
        matches(constraint, other, first, second)) {
        return other;
    }
    return nullptr;
}

GObj* findWithoutCandidate(std::int32_t code, ListRef parents, ListRef data,
                           std::int32_t constraint) {
    GObj* p0 = listPointer<GObj>(parents, 0);
    GObj* p1 = listPointer<GObj>(parents, 1);
    GObj* p2 = listPointer<GObj>(parents, 2);
    GObj* found = nullptr;
    switch (code) {
        case kDuplicateOrStraightsIntersection:
            if (p0 && p1 && findCommonIntersection(p0, p1, nullptr, &found)) {
                return found;
            }
            return nullptr;
        case kDuplicateFirstPathIntersection:
        case kDuplicateSecondPathIntersection:
            return p0 && p1 ? intersectionConfirmed(constraint, p0, p1) : nullptr;
        case kDuplicateAccumulatedRotation:
            return p0 ? startOfWholeTurn(p0, p1, constraint, data) : nullptr;
        case kDuplicateReflectedReflection:
            if (p0 && p0->constraint == constraint && listPointer<GObj>(p0->parents, 1) == p1) {
                return listPointer<GObj>(p0->parents, 0);
            }
            return nullptr;
        case kDuplicateNullTranslation:
            if (p0 && p0 == p1) {
                return p2;
            }
            return p1 && p1 == p2 ? p0 : nullptr;
        case kDuplicateCustomTransformEqualParents:
            return p1 && p1 == p2 ? p0 : nullptr;
        default:
            return nullptr;
    }
}

// A parent of `obj` that its constraint's mask says may equal another
// object, and that lies on `other` by construction.
GObj* maskedParentOn(GObj* obj, GObj* other, GObj* excluded) {
    const Constraint* record = constraintRecord(obj->constraint);
    if (!record) {
        return nullptr;
    }
    for (int i = 0; i < kMaskedParents; ++i) {
        if (!((record->parentMask >> (kParentMaskSelfShift + i)) & 1u)) {
            continue;
        }
        GObj* parent = listPointer<GObj>(obj->parents, i);
        if (parent && parent != excluded && isMaskedParentOf(other, parent)) {
            return parent;
        }
    }
    return nullptr;
}

GObj* childPointOnBoth(GObj* obj, GObj* other, GObj* excluded) {
    const auto onBoth = [&](const GObj* child) {
        return child->kind == kind::Point && child != excluded && isInSketchChain(*child) &&
               isParentOf(obj, child) && isMaskedParentOf(obj, child) &&
               isMaskedParentOf(other, child);
    };
    // A point lies on an object that is not a transformation by construction
    // only as one of its parents or one of its children.
    const Constraint* record = constraintRecord(other->constraint);
    if (record != nullptr && isTransformation(*record)) {
        return firstChildPassing(obj, {obj->children}, onBoth);
    }
    return firstChildPassing(obj, {other->parents, other->children}, onBoth);
}
}  // namespace

GObj* findExistingGObj(ListRef parents, std::int32_t searchCode, ListRef data,
                       std::int32_t constraint, void* kindArgument, std::int32_t hidden,
                       int* reversed) {
    *reversed = 0;
    const bool hiddenOnly = searchCode == kDuplicateHiddenMeasurement ||
                            searchCode == kDuplicateHiddenMeasurementSameTokens;
    if (hiddenOnly && hidden <= kHiddenByUser) {
        return nullptr;
    }
    if (GObj* first = listPointer<GObj>(parents, 0)) {
        const auto matches = [&](const GObj* candidate) {
            // Undo keeps taken-out objects linked to their parents; they are
            // no longer part of the construction.
            return isInSketchChain(*candidate) && candidate->constraint == constraint &&
                   (!hiddenOnly || candidate->hidden > kHiddenByUser) &&
                   candidateMatches(candidate, searchCode, parents, data, kindArgument, reversed);
        };
        if (GObj* found = firstMatchingChild(first, parents, searchCode, matches)) {
            candidateMatches(found, searchCode, parents, data, kindArgument, reversed);
            return found;
        }
    }
    *reversed = 0;
    GObj* found = findWithoutCandidate(searchCode, parents, data, constraint);
    return found && isInSketchChain(*found) ? found : nullptr;
}

bool findCommonIntersection(GObj* first, GObj* second, GObj* excluded, GObj** point) {
    GObj* found = maskedParentOn(first, second, excluded);
    if (!found) {
        found = childPointOnBoth(first, second, excluded);
    }
    if (!found) {
        found = maskedParentOn(second, first, excluded);
    }
    if (!found) {
        found = childPointOnBoth(second, first, excluded);
    }
    if (found) {
        *point = found;
    }
    return found != nullptr;
}

}  // namespace trellion
