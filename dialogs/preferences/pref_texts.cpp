/*
 * Turns a distance unit into the speed and resolution unit texts; an unlisted unit falls back to
 * pixels per second or per inch.
 */
#include "dialogs/preferences/pref_texts.h"

#include "model/sketch/preferences.h"

namespace trellion {

std::u16string prefSpeedUnitText(std::int32_t unit) {
    switch (unit) {
        case kCentimetres:
            return u"cm/sec";
        case kInches:
            return u"inches/sec";
        default:
            return u"pix/sec";
    }
}

std::u16string prefResolutionUnitText(std::int32_t unit) {
    return unit == kCentimetres ? u"pix/cm" : u"pix/inch";
}

}  // namespace trellion
