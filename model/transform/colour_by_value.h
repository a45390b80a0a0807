// Colour by value: the image of an object whose colour follows one or three
// measured values. The settings word, the mapping of a value into [0, 1] and
// the colour models.
#pragma once

#include <cstdint>

#include "core/memory/list_arena.h"

namespace trellion {

struct GObj;

// Settings word: bits 0 to 3 the range mode, bits 4 to 7 the colour model.
inline constexpr std::uint32_t kColorRangeModeMask = 0x0F;
inline constexpr std::uint32_t kColorModelMask = 0xF0;
enum ColorRangeMode : std::uint32_t { kColorClamp = 0, kColorRepeat = 1, kColorBounce = 2 };
// One value: spectrum or grey; three values: red-green-blue or hue-saturation-value.
enum ColorModel : std::uint32_t {
    kColorSpectrum = 0x10,
    kColorGrey = 0x20,
    kColorRgb = 0x30,
    kColorHsv = 0x40,
};

// Red, green and blue bytes.
struct RgbBytes {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};
// As an object's colour word: red + 256 green + 65536 blue.
std::uint32_t colorWordOf(RgbBytes colour);

// The settings of a colour-by-value image, kept in its construction data as
// three items (the word, then the two ends as the bits of doubles).
struct ColorizeSettings {
    std::uint32_t word = 0;
    double minimum = 0;
    double maximum = 1;
};
inline constexpr int kColorizeDataItems = 3;
bool readColorizeSettings(ListRef data, ColorizeSettings* settings);
// 1, or 0 when memory runs out.
int writeColorizeSettings(const ColorizeSettings& settings, ListRef* data);

// The colour model bits (0 when the object is no colour-by-value image).
std::uint32_t colorizeParams(const GObj* obj, double* maximum, std::uint32_t* mode,
                             double* minimum);

// The value's place in [0, 1] under the range mode. An empty or undefined
// range or a value that is not finite gives 0.
double normalizeColorValue(double minimum, double value, std::uint32_t mode, double maximum);
// One value: grey or the spectrum.
RgbBytes parametricColor(double minimum, double maximum, double value, std::uint32_t mode,
                         bool spectrum);
// Three values, in the order of the value parents (the last gives the first
// component): HSV or RGB.
RgbBytes parametricColor3(std::uint32_t mode, const double values[3], double minimum,
                          double maximum, bool rgb);

// The compute of construction 89: a copy of the first parent in the colour
// its value parents give. Its construction data streams as 20 bytes.
void computeColorizedCopy(GObj* image, GObj* const* parents);
void installColourisedCopies();

}  // namespace trellion
