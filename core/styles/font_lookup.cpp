/*
 * Passes face names to an installed lookup and tries a "|"-separated list from left to right until
 * one is found.
 */
#include "core/styles/font_lookup.h"

#include <utility>

namespace trellion {
namespace {

FontByFaceLookup fontByFace;

}  // namespace

void setFontByFaceLookup(FontByFaceLookup lookup) {
    fontByFace = std::move(lookup);
}

int findFontByFace(std::u16string_view face) {
    return fontByFace ? fontByFace(face) : 0;
}

int findFirstAvailableFont(std::u16string_view faces) {
    for (;;) {
        const std::size_t bar = faces.find(u'|');
        // With no bar left, `substr` takes the whole rest as the last face.
        if (const int index = findFontByFace(faces.substr(0, bar)); index != 0) {
            return index;
        }
        if (bar == std::u16string_view::npos) {
            return 0;
        }
        faces.remove_prefix(bar + 1);
    }
}

}  // namespace trellion
