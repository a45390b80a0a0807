/*
 * Works out what genus each given of a custom tool must have, from the way the tool's steps use
 * it. inferGivenGenera starts with the widest genus and walks the steps backwards;
 * parentRequirements says what a step asks of its parents, stepResultGenus what the step itself
 * yields, and narrowGenus merges each demand into the genus found so far. A second walk forwards
 * carries genera from pre-images to their images. Records are numbered from 1, givens first and
 * then steps, and record 0 takes what belongs to no record.
 */
#include "interact/tools/genus_inference.h"

#include "model/constraints/constraint.h"
#include "model/constraints/parent_genera.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"

namespace trellion {

namespace {

GenusId baseGenusOf(const GObj* object) {
    const GenusRec* record = object != nullptr ? genusRecord(object->genus) : nullptr;
    if (record == nullptr) {
        return genus::Object;
    }
    // A union is returned as it is because its base field holds its second member, as unionMember
    // shows, and not a base genus.
    return isGenusUnion(object->genus) ? object->genus : record->base;
}

bool isPlain(GenusId id) {
    return isGenusId(id);
}

// The members of a union (first, second).
GenusId unionMember(GenusId id, bool second) {
    const GenusRec* record = genusRecord(id);
    return second ? record->base : record->parent;
}

// The constructions that work out their parents' genera one by one: the
// iteration maps and action buttons. A parent of theirs keeps its own kind
// of shape.
bool requirementPerParent(ConstraintId type) {
    return type == constraint::IterateMap || type == constraint::IterateMapByParametricDepth ||
           type == constraint::ActionButton;
}

// Constructions stored without a parents' template whose values still read
// parents of set kinds: a distance from a point to a point or a straight, a
// point's coordinates in a system, a custom-transformed image. Without these
// a tool made of one asked any object of its givens, so its points could not
// be placed by clicks and any selection fitted it.
std::span<const std::int32_t> requirementsByType(ConstraintId type) {
    static constexpr std::int32_t kDistance[] = {genus::Point, kEitherCode, genus::Point,
                                                 genus::Straight, kTemplateEnd};
    static constexpr std::int32_t kPointInSystem[] = {genus::Point, genus::CoordSys, kTemplateEnd};
    static constexpr std::int32_t kPointsInSystem[] = {genus::Point, genus::Point, genus::CoordSys,
                                                       kTemplateEnd};
    // The image, the object transformed, the pre-image, then the chain from
    // the pre-image to the image.
    static constexpr std::int32_t kCustomPoint[] = {kAnyGenusCode, genus::Point, genus::Point,
                                                    kRepeatCode, kAnyGenusCode};
    static constexpr std::int32_t kCustomOther[] = {kAnyGenusCode, kAnyGenusCode, genus::Point,
                                                    kRepeatCode, kAnyGenusCode};
    switch (type) {
        case constraint::MeasurementDistance:
        case constraint::MeasurementDistanceAlt:
            return kDistance;
        case constraint::MeasurementAbscissa:
        case constraint::MeasurementOrdinate:
        case constraint::MeasurementPolarDistance:
        case constraint::MeasurementPolarDirection:
        case constraint::MeasurementRectCoordinates:
        case constraint::MeasurementPolarCoordinates:
            return kPointInSystem;
        case constraint::MeasurementCoordinateDistance:
            return kPointsInSystem;
        case constraint::CustomTransformedPoint:
            return kCustomPoint;
        case constraint::CustomTransformedPath:
        case constraint::CustomTransformedPicture_C:
            return kCustomOther;
        default:
            // Without a template nothing is asked, and the parents stay at genus::Object.
            return {};
    }
}

// Finds an object's record by the number in its visitStamp, which has to be set beforehand. The
// stamp counts only if the record at that number holds this very object, so a stale stamp gives 0.
int recordOf(const GObj* obj, const std::vector<ToolRecord>& records) {
    const int number = obj->visitStamp;
    return number > 0 && number < static_cast<int>(records.size()) &&
                   records[static_cast<std::size_t>(number)].object == obj
               ? number
               : 0;
}

}  // namespace

bool toolGenusIsA(GenusId genus, GenusId ancestor) {
    // A union is a kind of the ancestor only if both members are, since the object may turn out to
    // be either.
    if (isGenusUnion(genus)) {
        return toolGenusIsA(unionMember(genus, false), ancestor) &&
               toolGenusIsA(unionMember(genus, true), ancestor);
    }
    return genusIsA(genus, ancestor);
}

// Merges two demands on one object into the narrower one. If they can't be reconciled, the result
// is the base genus of the actual object, so the tool asks for the sort of object it was made
// with.
GenusId narrowGenus(GenusId current, GenusId required, bool parentRule, const GObj* object) {
    if (current == required) {
        return current;
    }
    if (genusRecord(current) == nullptr || genusRecord(required) == nullptr) {
        return baseGenusOf(object);
    }
    if (isPlain(current) && isPlain(required)) {
        // A step's own result is merged by number: the higher id wins, with no test of kinship.
        // Demands on parents go by kinship below.
        if (!parentRule) {
            return current > required ? current : required;
        }
        if (genusIsA(current, required)) {
            return current;
        }
        if (genusIsA(required, current)) {
            return required;
        }
        return baseGenusOf(object);
    }
    if (toolGenusIsA(current, required)) {
        return current;
    }
    if (toolGenusIsA(required, current)) {
        return required;
    }
    // One side plain, the other a union: the one member that is a kind of
    // the plain genus.
    if (isPlain(current) != isPlain(required)) {
        const GenusId plain = isPlain(current) ? current : required;
        const GenusId either = isPlain(current) ? required : current;
        const bool first = toolGenusIsA(unionMember(either, false), plain);
        const bool second = toolGenusIsA(unionMember(either, true), plain);
        // Exactly one member fits, and second tells which: if just the first fits, second is false
        // and the first member is returned. Two fitting members were already handled above, so
        // otherwise neither fits.
        if (first != second) {
            return unionMember(either, second);
        }
    }
    return baseGenusOf(object);
}

// Reads a template from left to right and gives one genus for each parent, in the parents' order.
// Parents left over when the codes end keep genus::Object. With the distance template, a point and
// a straight give Point and Straight, and two points give Point twice.
std::vector<GenusId> parentRequirementsFromCodes(std::span<const std::int32_t> codes,
                                                 const std::vector<GObj*>& parents) {
    std::vector<GenusId> required(parents.size(), genus::Object);
    std::size_t at = 0;
    // A variant starts with its parent count and the length of its first list. With codes variant,
    // 2, 3, A, B, end, C, end, two parents start reading at index 3 (A), and any other number of
    // parents at 3 + 3 = 6 (C).
    if (codes.size() >= 3 && codes[0] == kVariantCode) {
        const auto count = static_cast<std::size_t>(codes[1]);
        at = 3 + (count == parents.size() ? 0 : static_cast<std::size_t>(codes[2]));
    }
    // -1 means that no repeat is running. A repeated code that is not negative serves the later
    // parents without a further read.
    std::int32_t repeated = -1;
    for (std::size_t i = 0; i < parents.size(); ++i) {
        std::int32_t code = repeated;
        if (code < 0) {
            if (at >= codes.size() || codes[at] == kTemplateEnd || codes[at] == kEndCode) {
                break;
            }
            code = codes[at++];
            if (code == kRepeatCode) {
                if (at >= codes.size()) {
                    break;
                }
                repeated = codes[at++];
                code = repeated;
            }
        }
        if (code == kAnyGenusCode) {
            required[i] = baseGenusOf(parents[i]);
        } else if (code == kEitherCode) {
            if (at + 1 >= codes.size()) {
                break;
            }
            const GenusId x = codes[at];
            const GenusId y = codes[at + 1];
            at += 2;
            // The two codes after this one are the choices. The second is taken whenever the first
            // doesn't fit, without a test of its own.
            required[i] = genusIsA(parents[i]->genus, x) ? x : y;
        } else if (genusRecord(code) != nullptr) {
            required[i] = code;
        }
    }
    return required;
}

// The result has one entry for each parent in list order on every path; inferGivenGenera indexes
// it by position and relies on this.
std::vector<GenusId> parentRequirements(const GObj* object) {
    std::vector<GObj*> parents;
    for (GObj* parent : listPointers<GObj>(object->parents)) {
        parents.push_back(parent);
    }
    const Constraint* record = constraintRecord(object->constraint);
    if (record == nullptr) {
        return std::vector<GenusId>(parents.size(), genus::Object);
    }
    if (requirementPerParent(object->constraint)) {
        std::vector<GenusId> required;
        for (GObj* parent : parents) {
            required.push_back(baseGenusOf(parent));
        }
        return required;
    }
    // Constructions marked as having no parent check fall back to the templates chosen by type
    // above.
    if (record->parentSignature == kNoParentCheck) {
        return parentRequirementsFromCodes(requirementsByType(object->constraint), parents);
    }
    return parentRequirementsFromCodes(parentGeneraTemplate(record->parentSignature), parents);
}

// The genus a construction yields. If the constraint sets none, the object's own genus stands. An
// image gives the wide transformable genus and sets imageOfFirst, so the caller can tie it to its
// pre-image.
GenusId stepResultGenus(ConstraintId type, GenusId own, KindId firstParentKind, bool* imageOfFirst) {
    *imageOfFirst = false;
    const Constraint* record = constraintRecord(type);
    const GenusId coded = record != nullptr ? record->genus : genus::Object;
    if (coded == kNoGenus) {
        return own;
    }
    if (coded == kGenusOfFirstParentImage) {
        *imageOfFirst = true;
        return genus::TransformableOrPicture;
    }
    if (coded == kGenusLocusOfFirstParent) {
        // A locus depends on what traces it: a point gives a point locus, and another kind, or no
        // parent at all, an envelope.
        return firstParentKind == kind::Point ? genus::PointLocus : genus::Envelope;
    }
    // Other union codes name no usable result; the caller sees kNoParentGenus and leaves the
    // step's genus alone.
    return coded >= kFirstGenusUnion ? kNoParentGenus : coded;
}

void inferGivenGenera(std::vector<ToolRecord>& records, int givenCount) {
    for (ToolRecord& record : records) {
        record.genus = genus::Object;
    }
    // Backwards, so that the demands of later steps have reached a step before it hands its genus
    // on. With 2 givens and 5 records the loop visits 4 and then 3; the givens are changed only as
    // parents.
    for (std::size_t index = records.size(); index-- > static_cast<std::size_t>(givenCount) + 1;) {
        ToolRecord& step = records[index];
        GObj* obj = step.object;
        GObj* firstParent = listPointer<GObj>(obj->parents, 0);
        bool imageOfFirst = false;
        const GenusId resultGenus =
            stepResultGenus(obj->constraint, obj->genus,
                            firstParent != nullptr ? firstParent->kind : kind::Text, &imageOfFirst);
        if (resultGenus != kNoParentGenus) {
            step.genus = narrowGenus(step.genus, resultGenus, false, obj);
        }
        const std::vector<GenusId> required = parentRequirements(obj);
        std::size_t position = 0;
        for (GObj* parent : listPointers<GObj>(obj->parents)) {
            // A parent without a record gives number 0, so record 0 has to exist and takes the
            // demand, leaving the real givens untouched.
            ToolRecord& target = records[static_cast<std::size_t>(recordOf(parent, records))];
            target.genus = narrowGenus(target.genus, required[position], true, parent);
            ++position;
        }
        if (imageOfFirst && firstParent != nullptr) {
            // An image keeps its pre-image's genus.
            ToolRecord& target = records[static_cast<std::size_t>(recordOf(firstParent, records))];
            // The step's genus now includes what later steps asked of the image, so those demands
            // pass through to the pre-image.
            target.genus = narrowGenus(target.genus, records[index].genus, true, firstParent);
        }
    }
    // And the other way: an image of a pre-image that must be a point is a
    // point (the Script View names it so, and what is built on it may take
    // it as one), in construction order so that an image of an image follows.
    for (std::size_t index = static_cast<std::size_t>(givenCount) + 1; index < records.size();
         ++index) {
        GObj* obj = records[index].object;
        GObj* firstParent = listPointer<GObj>(obj->parents, 0);
        bool imageOfFirst = false;
        // Called just for imageOfFirst; the returned genus was already merged in the first walk.
        stepResultGenus(obj->constraint, obj->genus,
                        firstParent != nullptr ? firstParent->kind : kind::Text, &imageOfFirst);
        const int preImage = firstParent != nullptr ? recordOf(firstParent, records) : 0;
        // Record 0 is left out because its genus mixes demands on unrelated parents and says
        // nothing about this pre-image.
        if (imageOfFirst && preImage > 0) {
            records[index].genus = narrowGenus(
                records[index].genus, records[static_cast<std::size_t>(preImage)].genus, true, obj);
        }
    }
}

}  // namespace trellion
