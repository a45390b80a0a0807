/*
 * Writes motion speeds as one number or as a range, with more decimals for smaller values.
 */
#include "commands/motion_controller/motion_speed_text.h"

#include <charconv>

#include "core/text/string_groups.h"

namespace trellion {

namespace {

// The range separator, a horizontal ellipsis, of the templates' group.
constexpr int kRangeSeparatorItem = 30;
constexpr int kMostDecimals = 4;

// Numbers print in the "C" form whatever the process locale.
void appendNumber(std::u16string& text, double value) {
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed,
                                   motionSpeedDecimals(value))
                         .ptr;
    text.append(digits, end);
}

}  // namespace

int motionSpeedDecimals(double value) {
    int decimals = 1;
    if (value == 0 || value >= 1) {
        return decimals;
    }
    for (double scaled = value * 10; decimals < kMostDecimals; scaled *= 10) {
        ++decimals;
        if (scaled >= 1) {
            break;
        }
    }
    return decimals;
}

std::u16string formatMotionSpeedText(double lowest, double highest) {
    std::u16string text;
    // Rates this close count as one speed, and a common speed of exactly zero leaves the text
    // empty. In a range a zero is printed, as 0.0.
    if (highest - lowest < kSameSpeedTolerance) {
        if (lowest != 0) {
            appendNumber(text, lowest);
        }
        return text;
    }
    appendNumber(text, lowest);
    text += groupStringView(kToolMenuAndTemplateGroup, kRangeSeparatorItem);
    appendNumber(text, highest);
    return text;
}

}  // namespace trellion
