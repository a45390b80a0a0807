// What the Label command shares with the Label Multiple Objects dialog while
// several objects are labelled at once: the first label of the sequence, the
// check box that shows the labels, and whether OK is enabled.
#pragma once

#include <cstdint>
#include <string>

namespace trellion {

inline constexpr std::int32_t kLabelCheckEnabled = 0x1;
inline constexpr std::int32_t kLabelCheckShown = 0x2;
inline constexpr std::size_t kFirstLabelCapacity = 255;

struct LabelMultipleState {
    bool okEnabled = true;
    std::u16string firstLabel;
    std::int32_t checkFlags = kLabelCheckEnabled | kLabelCheckShown;
    bool showLabels = false;
};

}  // namespace trellion
