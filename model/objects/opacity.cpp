/*
 * Derives an object's default and lowest opacity from its layer, style, frame and kind, and stores
 * new values through setGObjOpacity, which clamps them and invalidates the object only on a real
 * change.
 */
#include "model/objects/opacity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/update/invalidate.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/preferences.h"

namespace trellion {

namespace {
// An angle marker's kind data starts with its arc count.
bool angleMarkerDrawsArcs(const GObj* obj) {
    // A kind whose record has no room for a 32-bit count after the GObj head counts as drawing no
    // arcs, so nothing is read past its end.
    if (kindClass(obj->kind).recordSize < sizeof(GObj) + sizeof(std::int32_t)) {
        return false;
    }
    return *gobjKindData<std::int32_t>(obj) > 0;
}
}  // namespace

float defaultOpacity(const GObj* obj) {
    return gobjLayer(obj) == kOrderedLayer ? globalPreferences().newInteriorOpacity : 1.0f;
}

float minimumOpacity(const GObj* obj) {
    const KindClass& kc = kindClass(obj->kind);
    const int flags = kc.styleFlags ? kc.styleFlags(obj) : 0;
    // Both flags are needed: a style that permits transparency still keeps the 0.1 floor while the
    // perimeter flag is off.
    if ((flags & kStyleMayBeTransparent) && (obj->frameFlags & kFramePerimeter)) {
        return 0.0f;
    }
    if (obj->kind == kind::AngleMarker && angleMarkerDrawsArcs(obj)) {
        return 0.0f;
    }
    return kLowestOpacity;
}

float gobjOpacity(const GObj* obj) {
    return obj->opacity;
}

bool setGObjOpacity(GObj* obj, float value) {
    // Stored opacities are scaled to 16 bits: a NaN or infinity has no place.
    if (!std::isfinite(value)) {
        return false;
    }
    // With a minimum of 0.1, a value of 1.5 becomes 1.0 and 0.02 becomes 0.1; the comparison below
    // uses this limited value.
    const float opacity = std::max(std::min(value, 1.0f), minimumOpacity(obj));
    if (opacity == obj->opacity) {
        return false;
    }
    obj->opacity = opacity;
    invalidateGObj(obj);
    return true;
}

}  // namespace trellion
