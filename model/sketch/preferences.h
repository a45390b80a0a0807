// The preference values the object model reads. The document layer owns the
// stored form (records and the preferences file) and fills these; every new
// sketch takes a copy of the sketch block.
#pragma once

#include <array>
#include <cstdint>

#include "core/mfs_text_style.h"

namespace trellion {

inline constexpr int kColourClassCount = 15;
// A colour class that keeps the object's own colour.
inline constexpr int kOwnColourClass = 15;

enum DistanceUnit : std::int32_t { kPixels = 0, kCentimetres = 1, kInches = 2 };
enum AngleUnit : std::int32_t { kRadians = 0, kDegrees = 1, kSignedDegrees = 2 };

struct SketchPreferences {
    std::int32_t labelMeasuredObjects = 1;
    std::int32_t labelNewPoints = 0;
    std::int32_t textPaletteOnCaptionEdit = 1;
    std::int32_t mathItalicization = 1;
    std::int32_t functionsUseYEquals = 0;
    std::int32_t parametersHaveEditBoxes = 1;
    std::int32_t restyleUpdatesObjects = 1;
    // One row per text category 0 to 5.
    std::array<MfsTextStyle, 6> textTypeStyles{};
    // Red, green and blue bytes, then a zero byte; one per colour class.
    std::array<std::uint32_t, kColourClassCount> componentColors{};
    std::int32_t traceFade = 0;  // 0 keeps traces, 1 to 16 fades them
    std::int32_t colorChangeUpdatesObjects = 1;
    std::int32_t randomInteriorColors = 1;
    std::array<std::int32_t, 3> precision{2, 2, 2};
    std::int32_t lengthUnit = kCentimetres;
    std::int32_t angleUnit = kDegrees;
    std::uint32_t markerColor = 0;  // the freehand marker's ink
};

struct PreferencesRecord {
    SketchPreferences sketch;
    // A sketch that is not the front one ticks with the adaptive extra delay.
    std::int32_t slowBackgroundSketches = 1;
    // New polygons of a page draw their perimeter too.
    std::int32_t frameNewInteriors = 0;
    std::int32_t screenResolution = 100;
    std::int32_t magnetism = 2;  // the pick distance in pixels
    float newInteriorOpacity = 0.5f;
    // Lines and rays are printed and exported with arrowheads.
    std::int32_t exportArrowheads = 1;
    // The freehand marker: a pen twice as wide, strokes taken as tablet ink.
    std::int32_t markerWidePen = 0;
    std::int32_t markerTabletInk = 0;
    // Split/Merge offers to detach any constrained point from its definition.
    std::int32_t detachAnyConstrainedPoint = 0;
};

// The one global record.
PreferencesRecord& globalPreferences();
// Back to the built-in values (engine start-up, tests).
void resetGlobalPreferences();

}  // namespace trellion
