// The settings of the Translate, Rotate and Dilate commands, kept in every
// sketch as 14 option records (type, flags, value, bounds) that the transform
// dialogs edit directly. Angles and lengths are in stored units (radians,
// pixels) except while a dialog runs, when they are in display units. The
// mark code keeps the "marked" choices in step with the marks through
// setMarkedOptionFlag, so that the options and the marks are one state.
#pragma once

#include <array>
#include <cstdint>

namespace trellion {

struct OptionRecord {
    std::int32_t type = 0;   // 0 a radio group, 1 a check, 5 an integer, 6 a real
    std::int32_t flags = 0;  // bit 0 enabled, bit 1 shown
    std::int32_t integer = 0;
    double real = 0.0;
    std::int32_t maximum = 0;
    std::int32_t minimum = 0;
};

namespace transform_record {
inline constexpr int Transformation = 0;        // 0 translate, 1 rotate, 2 dilate
inline constexpr int TranslateBy = 1;           // 0 polar, 1 rectangular, 2 marked vector
inline constexpr int PolarAngleMarked = 2;
inline constexpr int PolarAngle = 3;
inline constexpr int FirstDistanceMarked = 4;   // the polar or horizontal distance
inline constexpr int SecondDistanceMarked = 5;  // the vertical distance
inline constexpr int FirstDistance = 6;
inline constexpr int SecondDistance = 7;
inline constexpr int RotationMarked = 8;
inline constexpr int RotationAngle = 9;
inline constexpr int RatioMarked = 10;
inline constexpr int Numerator = 11;
inline constexpr int Denominator = 12;
inline constexpr int Preview = 13;
inline constexpr int Count = 14;
}  // namespace transform_record

inline constexpr std::int32_t kTranslatePolar = 0;
inline constexpr std::int32_t kTranslateRectangular = 1;
inline constexpr std::int32_t kTranslateMarkedVector = 2;

using TransformOptions = std::array<OptionRecord, transform_record::Count>;

// The defaults of a new sketch: `lengthUnit` is one length unit in pixels.
TransformOptions defaultTransformOptions(double lengthUnit);

// Mark groups, numbered as the mark slot of their header less 2.
namespace mark_group {
inline constexpr int Vector = 0;
inline constexpr int ThreePointAngle = 3;
inline constexpr int AngleMeasure = 10;
inline constexpr int AngleMarker = 11;
inline constexpr int ScaleFactor = 12;
inline constexpr int SegmentRatio = 13;
inline constexpr int PointRatio = 16;
inline constexpr int FirstDistance = 20;
inline constexpr int SecondDistance = 21;
}  // namespace mark_group

// A mark group became valid or invalid: the options follow.
void setMarkedOptionFlag(TransformOptions& options, int group, bool valid);

}  // namespace trellion
