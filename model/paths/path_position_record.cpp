/*
 * Converts a PathPosition to and from its family's run of 32-bit words: the parameter fills the
 * first eight bytes, and a circle's sine or a polygon's edge follows it.
 */
#include "model/paths/path_position_record.h"

#include <algorithm>

#include "model/kinds/position_record.h"

namespace trellion {
std::size_t writePathPositionWords(int family, const PathPosition& position, std::uint8_t* out) {
    const auto bytes = static_cast<std::size_t>(4 * pathPositionWordCount(family));
    // Cleared first because a polygon sets only 10 of its 16 bytes; the other six would otherwise
    // keep whatever the buffer held.
    std::fill(out, out + bytes, std::uint8_t{0});
    if (bytes == 0) {
        return 0;
    }
    storeF64(out, position.parameter);
    if (family == kCirclePath) {
        storeF64(out + 8, position.sine);
    } else if (family == kPolygonPath) {
        storeU16(out + 8, static_cast<std::uint16_t>(position.edge));
    }
    return bytes;
}

int readPathPositionWords(int family, const std::uint8_t* words, std::size_t length,
                          PathPosition& position) {
    const int count = pathPositionWordCount(family);
    if (count == 0 || length != 4 * static_cast<std::size_t>(count)) {
        return kResultDocumentDamaged;
    }
    PathPosition read;
    read.parameter = loadF64(words);
    if (family == kCirclePath) {
        read.sine = loadF64(words + 8);
    } else if (family == kPolygonPath) {
        // The signed cast brings a stored 0xFFFF back as edge −1, which polygonPlacePoint later
        // clamps to edge 0.
        read.edge = static_cast<std::int16_t>(loadU16(words + 8));
    }
    position = read;
    return 0;
}

}  // namespace trellion
