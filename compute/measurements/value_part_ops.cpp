/*
 * Supplies the text that a caption shows when it refers to some part of a value object. One
 * operations table serves both kinds: it lists the parts, resolves a part number to its canonical
 * form, and builds the text from the object's MeasureData.
 */
#include "compute/measurements/value_part_ops.h"

#include "compute/calculations/expression_object.h"
#include "compute/measurements/measure_caption.h"
#include "compute/measurements/measure_data.h"
#include "compute/measurements/measurement.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/references/kind_parts.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"

namespace trellion {

namespace {

const PartRow* valuePartTable(const GObj* obj, int* count) {
    // Parameters are tested first because they are expressions too and would otherwise get the
    // calculation table.
    if (isParameterKind(obj)) {
        return parameterPartTable(count);
    }
    return obj->kind == kind::Measure ? measurementPartTable(count) : calculationPartTable(count);
}

// Both the options and the text resolve the part here, so they cannot disagree about what a part
// number means for a parameter.
std::int32_t valueCanonicalPart(const GObj* obj, std::int32_t part) {
    return canonicalValuePart(part, isParameterKind(obj));
}

// The whole value display is the object's own tree: the reference copies it.
void valuePartOptions(const GObj* obj, std::int32_t part, PartOptions* options) {
    options->ownTree = valueCanonicalPart(obj, part) == kPartValueDisplay;
}

MfsNode* valuePartText(const GObj* obj, std::int32_t part) {
    const MeasureData& measure = measureData(obj);
    // A number counts as defined only if both the object and its value are; the addend and the
    // plain number receive this flag.
    const bool defined = obj->defined != 0 && measure.valueDefined != 0;
    switch (valueCanonicalPart(obj, part)) {
        case kPartValueDisplay:
            // This is the object's live caption and not a new tree, which is why valuePartOptions
            // sets ownTree for the same part.
            return measure.caption;
        case kPartLabel:
            return objectNameMfs(obj);
        case kPartName:
            return measureTemplateNameMfs(obj);
        case kPartAddend:
            return valueAddendPartMfs(measure.value, defined, measure.precision);
        // A part not named above falls through to the plain number, formatted with the value's
        // unit powers.
        default: {
            const UnitPowers powers = getMeasureUnitPowers(obj);
            return valueNumberPartMfs(measure.value, defined, measure.precision, powers.anglePower,
                                      powers.distancePower);
        }
    }
}

const KindPartOps kValuePartOps{
    .table = valuePartTable,
    .options = valuePartOptions,
    .text = valuePartText,
    .canonical = valueCanonicalPart,
};

}  // namespace

void installValuePartOps() {
    for (const KindId kindNumber : {kind::Measure, kind::Expression}) {
        // The lambda captures nothing, so it converts to a plain function pointer, and both kinds
        // answer with the same constant table.
        kindClassForSetup(kindNumber).partOps = [](const GObj*) { return &kValuePartOps; };
    }
}

}  // namespace trellion
