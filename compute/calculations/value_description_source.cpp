/*
 * Answers description questions about calculations, parameters and iterations, and passes the rest
 * to whatever source was installed earlier. One static object stands at the front of a chain: an
 * override that has its own answer first tests the object's kind or genus, and falls through to
 * the base when the object is not one of its own. The chain is linked by
 * installValueDescriptionSource, which has to run before an override is called, because the base
 * pointer starts out null.
 */
#include "compute/calculations/value_description_source.h"

#include "compute/calculations/calculation_text.h"
#include "compute/calculations/expression_object.h"
#include "compute/iteration/iteration_map.h"
#include "compute/measurements/measurement.h"
#include "compute/parameters/parameters.h"
#include "model/constraints/genus.h"
#include "model/objects/queries/description_sources.h"
#include "core/memory/list_arena.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

class ValueDescriptionSource final : public DescriptionSource {
  public:
    // Not owned. The forwarding methods dereference it without a test, so it must be set before
    // the object is handed to setDescriptionSource.
    DescriptionSource* base = nullptr;

    std::u16string label(const GObj* obj) override { return base->label(obj); }
    std::u16string labelWithNoun(const GObj* obj, int form) override {
        return base->labelWithNoun(obj, form);
    }
    std::u16string phrase(const GObj* obj, char16_t modifier) override {
        return base->phrase(obj, modifier);
    }
    std::u16string kindNoun(std::int32_t genus, bool plural) override {
        return base->kindNoun(genus, plural);
    }
    std::u16string list(const std::vector<const GObj*>& objects, bool withNouns) override {
        return base->list(objects, withNouns);
    }
    void nameTogether(const std::vector<const GObj*>& objects) override {
        base->nameTogether(objects);
    }
    std::u16string number(double value, DescriptionValueKind kind) override {
        return base->number(value, kind);
    }
    std::u16string coordinateName(const GObj* obj) override { return base->coordinateName(obj); }
    double dataValue(const GObj* obj, int number, DescriptionValueKind* kind) override {
        return base->dataValue(obj, number, kind);
    }
    // An iteration's depth (":") and number of maps (";"); an image's are
    // its map's.
    std::int32_t kindDataInteger(const GObj* obj, int which) override {
        // An object that is no map is replaced by the map iterationMapOf finds for it, so an image
        // gives its map's numbers. A null result means the object belongs to no iteration, and the
        // base answers.
        if (const GObj* map = isIterationMap(obj) ? obj : iterationMapOf(obj)) {
            return which == 0 ? mapRecord(map).depth : mapRecord(map).mapCount;
        }
        return base->kindDataInteger(obj, which);
    }
    // A map's first images, one per pre-image; an image's pre-image.
    std::vector<const GObj*> imageParents(const GObj* obj) override {
        if (isIterationMap(obj)) {
            std::vector<const GObj*> images;
            // In a map's parent list the first images follow directly after the pre-images. With
            // the first pre-image at index 2 and three pre-images, the images are read from
            // indexes 5, 6 and 7.
            const std::int32_t first = firstPreImageIndex(obj) + mapRecord(obj).preImageCount;
            for (std::int32_t i = 0; i < mapRecord(obj).preImageCount; ++i) {
                // Empty slots are skipped, so the result can be shorter than the pre-image count.
                if (const GObj* image = listPointer<GObj>(obj->parents, first + i)) {
                    images.push_back(image);
                }
            }
            return images;
        }
        if (isIterateImage(obj)) {
            if (const GObj* preImage = listPointer<GObj>(obj->parents, 0)) {
                return {preImage};
            }
        }
        return base->imageParents(obj);
    }

    std::u16string calculationText(const GObj* obj) override {
        if (obj->kind == kind::Expression) {
            return calculationToPlainText(obj);
        }
        return base->calculationText(obj);
    }

    // The ends of a parameter's domain, in display units.
    double kindDataValue(const GObj* obj, int upper, DescriptionValueKind* kind) override {
        // For anything but a parameter the base writes the value kind as well as the number, so
        // *kind is left untouched here.
        if (obj->kind != kind::Expression || !isParameterKind(obj)) {
            return base->kindDataValue(obj, upper, kind);
        }
        *kind = genusIsA(obj->genus, genus::AngleParameter)      ? DescriptionValueKind::Angle
                : genusIsA(obj->genus, genus::DistanceParameter) ? DescriptionValueKind::Distance
                                                                 : DescriptionValueKind::Plain;
        const ParameterAnimation settings = getParameterAnimation(obj);
        return upper != 0 ? settings.maximum : settings.minimum;
    }

    // A calculation keeps a text of its own when it is named by a name of its own.
    std::int32_t detail(const GObj* obj, DescriptionDetail which) override {
        if (which == DescriptionDetail::PreImageCount && isIterationMap(obj)) {
            return mapRecord(obj).preImageCount;
        }
        if (which == DescriptionDetail::HasOwnText && obj->kind == kind::Expression) {
            // An expression that is no value object answers 0 here and is not forwarded. The value
            // test comes first, so measureData is read for value objects only. A custom name mode
            // with a null name still counts as having no text of its own.
            return isValueObject(obj) && measureData(obj).nameMode == kCustomName &&
                   measureData(obj).customName != nullptr;
        }
        return base->detail(obj, which);
    }
};

ValueDescriptionSource& valueSource() {
    // Built on the first call and kept until the program ends, so the pointer that
    // setDescriptionSource receives stays valid.
    static ValueDescriptionSource source;
    return source;
}

// Answers the base's empty texts and zeros when no source was installed.
DescriptionSource& emptySource() {
    static DescriptionSource source;
    return source;
}

}  // namespace

void installValueDescriptionSource() {
    ValueDescriptionSource& source = valueSource();
    DescriptionSource* installed = descriptionSource();
    // When this source is already the installed one, its base is left alone. Linking it to itself
    // would make each forwarded call recurse without end.
    if (installed != &source) {
        source.base = installed != nullptr ? installed : &emptySource();
    }
    setDescriptionSource(&source);
}

}  // namespace trellion
