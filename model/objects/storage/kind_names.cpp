/*
 * Turns a kind number into its stored name by indexing a table, so the entries must stay in the
 * kinds' numeric order; a number outside them gives an empty view.
 */
#include "model/objects/storage/kind_names.h"

#include <array>

namespace trellion {

namespace {
constexpr std::array<std::string_view, kKindCount> kKindNames = {
    "Text",           "Point",      "Straight", "Circle",      "Polygon",
    "CircleInterior", "Sampler",    "Measure",  "CoordSys",    "Axis",
    "Button",         "Expression", "Arc",      "ArcInterior", "Map",
    "IterateImage",   "Picture",    "Table",    "AngleMarker", "PathMarker",
};
}  // namespace

std::string_view kindName(KindId kind) {
    return isKindId(kind) ? kKindNames[static_cast<std::size_t>(kind)] : std::string_view{};
}

}  // namespace trellion
