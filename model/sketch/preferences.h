// The preference values the object model reads. The document layer owns the
// defaults that need the desktop, the stored form (records and the
// preferences file) and fills these; every new sketch takes a copy of the
// sketch block.
#pragma once

#include <array>
#include <cstdint>

#include "core/styles/mfs_text_style.h"

namespace trellion {

inline constexpr int kColourClassCount = 15;
// A colour class that keeps the object's own colour.
inline constexpr int kOwnColourClass = 15;
// The class of the sketch's background.
inline constexpr int kBackgroundColourClass = 7;

enum DistanceUnit : std::int32_t { kPixels = 0, kCentimetres = 1, kInches = 2 };
enum AngleUnit : std::int32_t { kRadians = 0, kDegrees = 1, kSignedDegrees = 2 };

inline constexpr std::int32_t kFastestTraceFade = 16;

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
    // A sketch is white until the preferences give their colours.
    std::array<std::uint32_t, kColourClassCount> componentColors = [] {
        std::array<std::uint32_t, kColourClassCount> colours{};
        colours[kBackgroundColourClass] = 0xFFFFFF;
        return colours;
    }();
    std::int32_t traceFade = 0;  // 0 keeps traces, 1 to kFastestTraceFade fades them
    std::int32_t colorChangeUpdatesObjects = 1;
    std::int32_t randomInteriorColors = 1;
    std::array<std::int32_t, 3> precision{2, 2, 2};  // length, angle, scalar
    std::int32_t lengthUnit = kCentimetres;
    std::int32_t angleUnit = kDegrees;
    // The freehand marker's ink; kept in memory only.
    std::uint32_t markerColor = 0;
};

inline constexpr int kToolFolderBytes = 2048;  // 2047 bytes and a terminator
inline constexpr int kStoredTextBytes = 256;

struct PreferencesRecord {
    SketchPreferences sketch;
    // A sketch that is not the front one ticks with the adaptive extra delay.
    std::int32_t slowBackgroundSketches = 1;
    // At speed 1 a motion advances 3 × this many pixels per 33 ms tick.
    double motionBaseSpeed = 1.188;
    std::int32_t screenResolution = 100;  // pixels per inch of cm and in
    std::int32_t locusSamples = 500;
    std::int32_t plotSamples = 750;
    std::int32_t maxSamples = 250000;
    std::int32_t maxIterationSamples = 100000;
    std::int32_t bitmapScale = 1;  // 1, 2, 4 or 8
    std::int32_t bitmapOnlyExport = 0;
    std::int32_t magnetism = 2;  // the pick distance in pixels: 2, 5 or 9
    std::int32_t doubleClickDeselects = 0;
    // Lines and rays are printed and exported with arrowheads.
    std::int32_t exportArrowheads = 1;
    std::int32_t overrideCodePage = 0;  // a text encoding
    std::int32_t overrideEnabled = 0;
    // New polygons of a page draw their perimeter too.
    std::int32_t frameNewInteriors = 0;
    std::int32_t balloonsDescribe = 0;  // 0 parents, 1 children, 2 both
    // The freehand marker: its ink choice (0 to 2) and pen (0 narrow, 1 wide).
    std::int32_t markerInk = 2;
    std::int32_t markerWide = 1;
    // Bit 0 selects after showing, bit 1 fades.
    std::uint16_t hideShowButtonOptions = 3;
    std::array<char, kToolFolderBytes> toolFolder{};  // UTF-8, zero-terminated
    std::int32_t startCount = 0;
    std::array<char, kStoredTextBytes> storedTextA{};
    std::array<char, kStoredTextBytes> storedTextB{};
    std::uint32_t pictureBackground = 0xFFFFFF;
    float newInteriorOpacity = 0.5f;
    float legacyInteriorOpacity = 0.75f;
    std::int32_t pictureBackEnd = 1;
    // Derived, never stored.
    std::int32_t liveResolution = 100;
    std::array<double, 3> pixelsPerUnit{1.0, 100 / 2.54, 100};
    std::array<std::int32_t, 3> defaultStyleWords{2, 2, 2};
    // Split/Merge offers to detach any constrained point from its definition.
    // Kept in memory only.
    std::int32_t detachAnyConstrainedPoint = 0;
};

// The Marker tool's pen by the markerWide index.
inline float markerStrokeWidth(std::int32_t markerWide) {
    return markerWide != 0 ? 8.0f : 4.0f;
}

// The one global record.
PreferencesRecord& globalPreferences();
// Back to the built-in values (engine start-up, tests).
void resetGlobalPreferences();

}  // namespace trellion
