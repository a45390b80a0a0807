/*
 * Builds the starting transform options and keeps the marked choices among them in step with the
 * marks. The defaults fill the slots by index, and setMarkedOptionFlag then changes only the
 * entries that depend on the given mark group.
 */
#include "model/sketch/transform_options.h"

#include "core/math_constants.h"

namespace trellion {

namespace {

constexpr std::int32_t kShownEnabled = 3;

OptionRecord check() {
    return {.type = 1, .flags = kShownEnabled, .integer = 0, .real = 0, .maximum = 1, .minimum = 0};
}

OptionRecord real(double value) {
    return {.type = 6, .flags = kShownEnabled, .integer = 0, .real = value, .maximum = 0, .minimum = 0};
}

}  // namespace

TransformOptions defaultTransformOptions(double lengthUnit) {
    using namespace transform_record;
    TransformOptions o;
    o[Transformation] = {.type = 5, .flags = 0, .integer = 0, .real = 0, .maximum = 3, .minimum = 0};
    // A maximum of 1 leaves out the marked vector, choice 2, until setMarkedOptionFlag raises it.
    o[TranslateBy] = {.type = 0, .flags = kShownEnabled, .integer = kTranslatePolar, .real = 0, .maximum = 1,
                      .minimum = 0};
    o[PolarAngleMarked] = check();
    o[PolarAngle] = real(kHalfPi);
    o[FirstDistanceMarked] = check();
    o[SecondDistanceMarked] = check();
    o[FirstDistance] = real(lengthUnit);
    o[SecondDistance] = real(lengthUnit);
    o[RotationMarked] = check();
    o[RotationAngle] = real(kHalfPi);
    o[RatioMarked] = check();
    o[Numerator] = real(1.0);
    o[Denominator] = real(2.0);
    o[Preview] = check();
    // check() turns on both flag bits, but the preview starts neither shown nor enabled.
    o[Preview].flags = 0;
    return o;
}

void setMarkedOptionFlag(TransformOptions& options, int group, bool valid) {
    using namespace transform_record;
    const std::int32_t word = valid ? 1 : 0;
    switch (group) {
        case mark_group::Vector:
            // A valid vector is chosen at once. Losing it returns to polar, since choice 2 would
            // lie above the lowered maximum.
            options[TranslateBy].integer = valid ? kTranslateMarkedVector : kTranslatePolar;
            options[TranslateBy].maximum = valid ? 2 : 1;
            break;
        case mark_group::ThreePointAngle:
        case mark_group::AngleMeasure:
        case mark_group::AngleMarker:
            // One marked angle serves both the rotation and the direction of a polar translation,
            // so both checks move together.
            options[RotationMarked].integer = word;
            options[PolarAngleMarked].integer = word;
            break;
        case mark_group::ScaleFactor:
        case mark_group::SegmentRatio:
        case mark_group::PointRatio:
            options[RatioMarked].integer = word;
            break;
        case mark_group::FirstDistance:
            options[FirstDistanceMarked].integer = word;
            break;
        case mark_group::SecondDistance:
            options[SecondDistanceMarked].integer = word;
            break;
        // Groups that no option depends on leave everything unchanged.
        default:
            break;
    }
}

}  // namespace trellion
