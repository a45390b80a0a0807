// A path marker's properties, its geometry on the path and its 16-byte
// stored record: the maths, kept apart from the kind's table entries so it
// is tested without a sketch.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/rect16.h"
#include "model/objects/dpoint.h"

namespace trellion {

enum PathMarkerStyle : std::int32_t {
    kTickMarks = 0,
    kOpenArrow = 1,
    kHollowArrow = 2,
    kSolidArrow = 3,
};
inline constexpr std::int32_t kMaxPathMarkerStyle = kSolidArrow;
inline constexpr std::int32_t kMaxPathMarkerTicks = 4;

// What undo copies whole: the place on the path and the look.
struct PathMarkerProperties {
    double position = 0;
    std::int32_t ticks = 1;
    std::int32_t style = kTickMarks;
    // Arrows only: 1 along the path's direction, 0 against it.
    std::int32_t side = 1;
    friend bool operator==(const PathMarkerProperties&, const PathMarkerProperties&) = default;
};

struct PathMarkerData {
    PathMarkerProperties properties;
    DPoint point;
    Point16 screenPoint;
    // The unit tangent times the marker's size.
    DPoint direction;
    Point16 corners[4];
};

// Ticks held to 1–4 and styles to 0–3, whatever a record or a caller gave.
PathMarkerProperties clampedPathMarkerProperties(PathMarkerProperties properties);

// Lays the marker out at `point` with the path's derivative there, for the
// pen width; returns the screen box.
Rect16 layOutPathMarker(PathMarkerData& data, DPoint point, DPoint derivative, double penWidth);

bool pathMarkerHit(const PathMarkerData& data, Point16 press);
bool pathMarkerMeetsRect(const PathMarkerData& data, const Rect16& rect);

inline constexpr std::size_t kPathMarkerRecordSize = 16;
void writePathMarkerRecord(const PathMarkerProperties& properties, std::uint8_t* out);
// 0, or 40 when the record is shorter than 16 bytes.
int readPathMarkerRecord(PathMarkerProperties& properties, const std::uint8_t* in,
                         std::size_t length);

}  // namespace trellion
