/*
 * Keeps two tables of sixteen colours, one constant and one editable, and derives a sketch's
 * default component and port colours from the constant one and the system window colour. An owned
 * colour list feeds the editable table through setCustomColors and is released when another list
 * replaces it or at reset. The editable table and the owned list are plain globals without a lock,
 * shared by all threads.
 */
#include "draw/port/color_utilities.h"

#include "core/float_to_int.h"
#include "core/memory/memory_reserve.h"
#include "draw/port/drawing_pass/drawing_state.h"

namespace trellion {

namespace {

constexpr ColorTable kStandardColors{
    makeColorRef(0, 0, 0),      makeColorRef(255, 0, 0),    makeColorRef(255, 128, 0),
    makeColorRef(255, 255, 0),  makeColorRef(0, 255, 0),    makeColorRef(0, 255, 255),
    makeColorRef(0, 0, 255),    makeColorRef(255, 0, 255),  makeColorRef(138, 102, 217),
    makeColorRef(128, 0, 128),  makeColorRef(0, 128, 0),    makeColorRef(0, 0, 128),
    makeColorRef(128, 0, 0),    makeColorRef(192, 133, 74), makeColorRef(192, 192, 192),
    makeColorRef(128, 128, 128)};

ColorTable custom = kStandardColors;
ColorList* ownedList = nullptr;

constexpr ColorRef kNoStyleColor = 0x10000;

}  // namespace

const ColorTable& standardColors() {
    return kStandardColors;
}

ColorTable& customColors() {
    return custom;
}

const ColorList* customColorList() {
    return ownedList;
}

// Style components are stored one above the colour value, so 0 is free to mean no colour: red 1,
// green 1, blue 1 gives black with result 1. Only red is tested, so a style with red set must have
// green and blue of at least 1 too.
int colorToColorRef(const MfsTextStyle& style, ColorRef* out) {
    if (style.red < 1) {
        *out = kNoStyleColor;
        return 0;
    }
    *out = makeColorRef(style.red - 1, style.green - 1, style.blue - 1);
    return 1;
}

// With x = 0.25, first 200 and second 100 the byte is 50 + 75 = 125. Each byte is read before it
// is written, so out may be the same array as either input.
void blendRgb(std::uint8_t* out, const std::uint8_t* first, const std::uint8_t* second, float x) {
    for (int i = 0; i < 3; ++i) {
        out[i] = static_cast<std::uint8_t>(
            truncateToRange(x * first[i] + (1.0f - x) * second[i], 0, 255));
    }
}

void setCustomColors(ColorList* list) {
    // Copy before releasing: the list handed in may be the current one.
    if (list != nullptr) {
        // A shorter list replaces only the leading entries: three colours change 0 to 2 and leave
        // 3 to 15 as they were.
        const int n = list->count < 16 ? list->count : 16;
        for (int i = 0; i < n; ++i) {
            custom[static_cast<std::size_t>(i)] = colorListColors(list)[i];
        }
    }
    // Passing the current list again keeps it; passing null drops it but leaves the custom colours
    // alone.
    if (list != ownedList) {
        freeWithReserve(ownedList);
    }
    ownedList = list;
}

ColorList* copyCustomColors() {
    auto* list =
        static_cast<ColorList*>(allocWithReserve(sizeof(ColorList) + sizeof(ColorRef) * 16, 0));
    if (list == nullptr) {
        return nullptr;
    }
    list->count = 16;
    for (int i = 0; i < 16; ++i) {
        colorListColors(list)[i] = kStandardColors[static_cast<std::size_t>(i)];
    }
    return list;
}

// The limit is an average component of 96: (96, 96, 96) sums to 288 and counts as light, while
// pure blue, at 255, counts as dark.
bool isDarkColor(ColorRef color) {
    return colorRefRed(color) + colorRefGreen(color) + colorRefBlue(color) < 288;
}

void initWindowTextColors(ColorRef* components) {
    const ColorRef window = systemColors().window;
    const ColorRef contrast = isDarkColor(window) ? makeColorRef(255, 255, 255) : 0;
    components[kPointsColor] = kStandardColors[1];
    components[kStraightsColor] = kStandardColors[11];
    components[kCurvesColor] = kStandardColors[10];
    components[kInteriorColor] = kStandardColors[8];
    components[kPlotColor] = kStandardColors[9];
    components[kPointLocusColor] = kStandardColors[12];
    components[kSelectionColor] = kStandardColors[7];
    components[kBackgroundColor] = window;
    components[kCoordSysColor] = kStandardColors[14];
    components[kTextGObjectBackgroundContrastColor] = contrast;
    components[kActionButtonColor] = kStandardColors[2];
    components[kLabelTextBackgroundContrastColor] = contrast;
    components[kAxisColor] = makeColorRef(96, 96, 96);
    components[kAngleMarkerColor] = makeColorRef(64, 64, 64);
    components[kPictureColor] = kStandardColors[1];
}

void initContrastColors(DrawPort* port, ColorRef background, ColorRef selection) {
    port->backgroundColor = background;
    if (isDarkColor(background)) {
        port->selectionFillColor = 0xFFFFFF;
        port->emphasisColor = makeColorRef(5, 250, 250);
    } else {
        port->selectionFillColor = 0;
        port->emphasisColor = makeColorRef(250, 5, 5);
    }
    port->selectionOutlineColor = selection;
    ColorRef highlight = 0;
    // The average is taken byte by byte so that no carry crosses into the next component: 0xFF00FF
    // with 0xFFFFFF gives 0xFF7FFF.
    for (int shift = 0; shift < 32; shift += 8) {
        const ColorRef byte = (((selection >> shift) & 0xFF) + ((background >> shift) & 0xFF)) / 2;
        highlight |= byte << shift;
    }
    port->highlightColor = highlight;
}

void resetColorUtilities() {
    freeWithReserve(ownedList);
    ownedList = nullptr;
    custom = kStandardColors;
}

}  // namespace trellion
