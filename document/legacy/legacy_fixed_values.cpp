// The fixed values of transformations in older documents: an image under a
// rotation, dilation or translation by typed values keeps them in the two
// numbers its kind data leads with (a point's two floats), and the other
// images of the same transformation share them.
#include <cmath>
#include <vector>

#include "core/math_constants.h"
#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "document/legacy/legacy_object_fields.h"
#include "model/constraints/constraint.h"
#include "model/creation/create_gobj.h"
#include "model/geometry/display_units.h"
#include "model/objects/gobj.h"
#include "model/sketch/preferences.h"
#include "model/transform/transform_extra.h"
#include "model/transform/transform_rows.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

constexpr std::uint32_t kStoredBlocks = kStoredAngle | kStoredFactor | kStoredDx | kStoredDy;

const TransformRow* rowOf(ConstraintId type) {
    const Constraint* rules = constraintRecord(type);
    return rules != nullptr ? transformRow(rules->transformationLayout) : nullptr;
}

double pixelsPerLengthUnit(std::int32_t unit) {
    return unit == kCentimetres || unit == kInches
               ? displayUnits().pixelsPerUnit[static_cast<std::size_t>(unit)]
               : 1.0;
}

// The slots of one transformation's extra data from its two numbers: a
// rotation's angle and a dilation's factor are the first; a translation's
// horizontal offset or distance the first, its vertical offset or direction
// the second. Angles are stored in radians counter-clockwise, offsets and
// distances in pixels with the vertical offset growing downwards.
std::vector<double> extraValues(const LegacyRead& read, const TransformRow& row, double first,
                                double second) {
    const TransformExtraLayout layout = transformExtraLayout(row);
    std::vector<double> values(static_cast<std::size_t>(layout.slots), 0.0);
    const bool polar = (row.flags & kPolar) != 0;
    if (layout.angle >= 0) {
        const double radians = polar ? second : first;
        const bool degrees = read.angleUnit == kDegrees || read.angleUnit == kSignedDegrees;
        const auto at = static_cast<std::size_t>(layout.angle);
        values[at] = -std::sin(radians);
        values[at + 1] = std::cos(radians);
        values[at + 2] = degrees ? radians * kDegreesPerRadian : radians;
        values[at + 3] = read.angleUnit;
    }
    if (layout.factor >= 0) {
        values[static_cast<std::size_t>(layout.factor)] = first;
    }
    const auto distance = [&](int at, double pixels) {
        const auto slot = static_cast<std::size_t>(at);
        values[slot] = pixels;
        values[slot + 1] = pixels / pixelsPerLengthUnit(read.lengthUnit);
        values[slot + 2] = read.lengthUnit;
    };
    int d = 0;
    if ((row.flags & kStoredDx) != 0) {
        distance(layout.distance[d++], first);
    }
    if ((row.flags & kStoredDy) != 0) {
        // Kept upwards, as the images compute it.
        distance(layout.distance[d], -second);
    }
    return values;
}

bool valuesList(const std::vector<double>& values, ListRef* list) {
    *list = 0;
    const int count = static_cast<int>(values.size());
    if (count == 0) {
        return true;
    }
    if (newListWithCount(count, list, count) == 0) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        setTransformExtraValue(*list, i, values[static_cast<std::size_t>(i)]);
    }
    return true;
}

}  // namespace

bool hasLegacyFixedValues(ConstraintId type) {
    const TransformRow* row = rowOf(type);
    return row != nullptr && (row->flags & kStoredBlocks) != 0;
}

VqdErrTag legacyFixedValues(LegacyRead& read, ConstraintId type, KindId kind,
                            const std::vector<GObj*>& parents, const LegacyNumbers& own,
                            ListRef* list) {
    *list = 0;
    const TransformRow* row = rowOf(type);
    if (row == nullptr || parents.empty()) {
        return kResultRecordNotUnderstood;
    }
    const std::vector<GObj*> others(parents.begin() + 1, parents.end());
    LegacyNumbers numbers;
    if (kind == kind::Point) {
        numbers = own;
        if (numbers.present && std::isfinite(numbers.first) && std::isfinite(numbers.second)) {
            read.fixedImages.push_back({type, others, numbers.first, numbers.second});
        }
    } else {
        // The images of one transformation are made together: a segment or
        // a circle takes the values of the latest point moved the same way,
        // and its own numbers only when no such point came before it.
        for (auto it = read.fixedImages.rbegin(); it != read.fixedImages.rend(); ++it) {
            if (it->type == type && it->others == others) {
                numbers = {true, it->first, it->second};
                break;
            }
        }
        if (!numbers.present) {
            numbers = own;
        }
    }
    if (!numbers.present || !std::isfinite(numbers.first) || !std::isfinite(numbers.second)) {
        return kResultRecordNotUnderstood;
    }
    return valuesList(extraValues(read, *row, numbers.first, numbers.second), list)
               ? 0
               : kResultOutOfMemory;
}

GObj* makeLegacyQuarterTurn(LegacyRead& read, GObj* point, GObj* centre) {
    const TransformRow* row = rowOf(constraint::Rotate);
    ListRef values = 0;
    ListRef parents = 0;
    if (row == nullptr || !valuesList(extraValues(read, *row, kPi / 2, 0), &values)) {
        return nullptr;
    }
    if (!legacyParentList({point, centre}, &parents)) {
        freeList(&values);
        return nullptr;
    }
    GObjHead head;
    head.constraint = constraint::Rotate;
    head.kind = kind::Point;
    head.genus = genus::Point;
    head.hidden = kHiddenByUser;
    GObj* turned = createGObj(
        {.templ = &head, .parents = parents, .constructionData = values, .insert = true});
    if (turned != nullptr) {
        recomputeGObj(turned, nullptr, false);
    }
    return turned;
}

}  // namespace trellion
