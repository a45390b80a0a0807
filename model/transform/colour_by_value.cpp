/*
 * Colours a copy of an object by one or three measured values. computeColorizedCopy reads the
 * values from the parents after the first, normalizeColorValue brings each into [0, 1], the colour
 * model turns them into bytes, and the first parent's kind then builds the image. The range and
 * modes live in the image's construction data as three list items and travel through document
 * streams as 20 bytes. installColourisedCopies registers the compute and the stream function.
 */
#include "model/transform/colour_by_value.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/result_codes.h"
#include "core/streams/byte_order.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/kinds/position_record.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/storage/record_transfer.h"
#include "model/transform/transform_params.h"
#include "model/transform/transform_sources.h"

namespace trellion {

namespace {

// A 4-byte word at offset 0 and two 8-byte doubles at offsets 4 and 12.
constexpr std::size_t kStoredColorizeBytes = 20;

std::uint8_t toByte(double fraction) {
    // Fractions lie in [0, 1]; truncated toward zero.
    return static_cast<std::uint8_t>(std::clamp(fraction, 0.0, 1.0) * 255);
}

// h runs from 3850 at r = 0 to 6750 at r = 1. Neighbouring bands give the same colour where they
// meet, so changing one limit means changing the divisors on both sides of it. For r = 0.5, h is
// 5300, red 1 - (1150/1350)^2 = 0.274 and green 1 - (200/1350)^2 = 0.978, which gives the bytes
// 69, 249, 0.
RgbBytes spectrumColor(double r) {
    const double h = r * 2900 + 3850;
    double red = 0;
    double green = 0;
    double blue = 0;
    if (h < 4400) {
        red = (4400 - h) / 600;
        blue = 1;
    } else if (h < 5100) {
        green = 1 - std::pow((5100 - h) / 700, 2);
        blue = 1 - std::pow((h - 4400) / 700, 2);
    } else if (h < 6450) {
        red = 1 - std::pow((6450 - h) / 1350, 2);
        green = 1 - std::pow((h - 5100) / 1350, 2);
    } else {
        red = 1;
    }
    return {toByte(red), toByte(green), toByte(blue)};
}

// All inputs are fractions in [0, 1], the hue included: six sectors, i the sector and f the place
// inside it. A hue of 0.5 with s = v = 1 gives i = 3, f = 0, q = 1 and p = 0, so 0, 255, 255. A
// hue of 1 gives i = 6 and f = 0, the same colour as hue 0.
RgbBytes hsvColor(double h, double s, double v) {
    if (s == 0) {
        return {toByte(v), toByte(v), toByte(v)};
    }
    const double scaled = 6 * h;
    const int i = static_cast<int>(std::floor(scaled));
    const double f = scaled - i;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    switch (i) {
        case 1:
            return {toByte(q), toByte(v), toByte(p)};
        case 2:
            return {toByte(p), toByte(v), toByte(t)};
        case 3:
            return {toByte(p), toByte(q), toByte(v)};
        case 4:
            return {toByte(t), toByte(p), toByte(v)};
        case 5:
            return {toByte(v), toByte(p), toByte(q)};
        default:  // 0 and 6
            return {toByte(v), toByte(t), toByte(p)};
    }
}

// Measure reports the size, Write fills a buffer of at least that size, and Read leaves the switch
// for the code below it. A short buffer or unreadable settings count as a damaged document.
std::int32_t streamColorizeExtra(RecordTransfer& transfer, GObj* obj) {
    switch (transfer.mode) {
        case TransferMode::Measure:
            transfer.length = kStoredColorizeBytes;
            return kResultSuccess;
        case TransferMode::Write: {
            ColorizeSettings settings;
            if (transfer.output == nullptr || transfer.length < kStoredColorizeBytes ||
                !readColorizeSettings(obj->constructionData, &settings)) {
                return kResultDocumentDamaged;
            }
            storeU32(transfer.output, settings.word);
            storeF64(transfer.output + 4, settings.minimum);
            storeF64(transfer.output + 12, settings.maximum);
            transfer.length = kStoredColorizeBytes;
            return kResultSuccess;
        }
        case TransferMode::Read:
            break;
    }
    if (transfer.input == nullptr || transfer.length < kStoredColorizeBytes) {
        return kResultDocumentDamaged;
    }
    ColorizeSettings settings;
    settings.word = loadU32(transfer.input);
    settings.minimum = loadF64(transfer.input + 4);
    settings.maximum = loadF64(transfer.input + 12);
    // The old list goes only after the input has been checked and read, so a short record leaves
    // the object's data as it was.
    freeList(&obj->constructionData);
    return writeColorizeSettings(settings, &obj->constructionData) ? kResultSuccess
                                                                   : kResultOutOfMemory;
}

}  // namespace

std::uint32_t colorWordOf(RgbBytes colour) {
    return colour.red | (std::uint32_t{colour.green} << 8) | (std::uint32_t{colour.blue} << 16);
}

// A missing or short list gives false and leaves the settings untouched.
bool readColorizeSettings(ListRef data, ColorizeSettings* settings) {
    int count = 0;
    const ListItem* items = listItems(data, &count);
    if (items == nullptr || count < kColorizeDataItems) {
        return false;
    }
    settings->word = static_cast<std::uint32_t>(items[0]);
    // The item holds the bits of the double, not its rounded value, so fractions survive the round
    // trip exactly.
    settings->minimum = std::bit_cast<double>(static_cast<std::uint64_t>(items[1]));
    settings->maximum = std::bit_cast<double>(static_cast<std::uint64_t>(items[2]));
    return true;
}

int writeColorizeSettings(const ColorizeSettings& settings, ListRef* data) {
    // A list is made only for a zero reference. An existing one is overwritten in place and must
    // already hold three items, otherwise the result is 0 and nothing is written.
    if (*data == 0 && newListWithCount(kColorizeDataItems, data, kColorizeDataItems) == 0) {
        return 0;
    }
    int count = 0;
    ListItem* items = listItems(*data, &count);
    if (count < kColorizeDataItems) {
        return 0;
    }
    items[0] = static_cast<ListItem>(settings.word);
    items[1] = static_cast<ListItem>(std::bit_cast<std::uint64_t>(settings.minimum));
    items[2] = static_cast<ListItem>(std::bit_cast<std::uint64_t>(settings.maximum));
    return 1;
}

// When the object or its settings do not fit, 0 is returned and the three outputs stay unwritten,
// so the result has to be tested before they are read.
std::uint32_t colorizeParams(const GObj* obj, double* maximum, std::uint32_t* mode,
                             double* minimum) {
    ColorizeSettings settings;
    if (obj->constraint != constraint::ColorizeUnivariate ||
        !readColorizeSettings(obj->constructionData, &settings)) {
        return 0;
    }
    *maximum = settings.maximum;
    *minimum = settings.minimum;
    *mode = settings.word & kColorRangeModeMask;
    return settings.word & kColorModelMask;
}

// c counts whole ranges and r is the place within one. For the range 0 to 10, the value 13 gives b
// = 1.3, c = 1 and r = 0.3: clamp returns 1, repeat 0.3 and bounce 0.7. Swapped ends also work:
// from 10 to 0, the value 3 gives 0.7.
double normalizeColorValue(double minimum, double value, std::uint32_t mode, double maximum) {
    const double b = (value - minimum) / (maximum - minimum);
    // Equal ends, an undefined or infinite value: no place in the range.
    if (!std::isfinite(b)) {
        return 0;
    }
    double c = std::floor(b);
    double r = b - c;
    if (mode == kColorClamp) {
        r = c < 0 ? 0 : (c > 0 ? 1 : r);
        // Zero is even, so the repeat and bounce steps below leave a clamped value alone.
        c = 0;
    }
    // c can be far beyond any integer type: its parity comes from fmod.
    const bool odd = std::fmod(std::fabs(c), 2.0) == 1.0;
    // A value exactly on an odd multiple of the range belongs to the top of the range below it.
    // Without this, repeat would turn the maximum itself (b = 1, r = 0) into the colour of the
    // minimum.
    if (odd && r == 0) {
        r = 1;
        c -= 1;
    } else if (mode == kColorBounce && odd) {
        r = 1 - r;
    }
    return std::clamp(r, 0.0, 1.0);
}

RgbBytes parametricColor(double minimum, double maximum, double value, std::uint32_t mode,
                         bool spectrum) {
    const double r = normalizeColorValue(minimum, value, mode, maximum);
    if (spectrum) {
        return spectrumColor(r);
    }
    return {toByte(r), toByte(r), toByte(r)};
}

// The three values share one range and one range mode.
RgbBytes parametricColor3(std::uint32_t mode, const double values[3], double minimum,
                          double maximum, bool rgb) {
    const double first = normalizeColorValue(minimum, values[2], mode, maximum);
    const double second = normalizeColorValue(minimum, values[1], mode, maximum);
    const double third = normalizeColorValue(minimum, values[0], mode, maximum);
    if (rgb) {
        return {toByte(first), toByte(second), toByte(third)};
    }
    return hsvColor(first, second, third);
}

void computeColorizedCopy(GObj* image, GObj* const* parents) {
    int count = 0;
    listItems(image->parents, &count);
    ColorizeSettings settings;
    auto reader = transformSources().measuredValue;
    // The first parent is the object to copy; only the others carry values.
    const int valueCount = count - 1;
    if (reader == nullptr || (valueCount != 1 && valueCount != 3) ||
        !readColorizeSettings(image->constructionData, &settings)) {
        image->defined = 0;
        return;
    }
    double values[3] = {};
    for (int i = 0; i < valueCount; ++i) {
        // An infinite value makes the image undefined, while a NaN passes here and becomes 0 in
        // normalizeColorValue.
        if (!reader(parents[i + 1], values[i]) || std::isinf(values[i])) {
            image->defined = 0;
            return;
        }
    }
    // With one value, a model other than the spectrum draws grey; with three, a model other than
    // RGB draws HSV.
    const std::uint32_t mode = settings.word & kColorRangeModeMask;
    const std::uint32_t model = settings.word & kColorModelMask;
    const RgbBytes colour =
        valueCount == 1
            ? parametricColor(settings.minimum, settings.maximum, values[0], mode,
                              model == kColorSpectrum)
            : parametricColor3(mode, values, settings.minimum, settings.maximum,
                               model == kColorRgb);
    // Red, green and blue all reach the colour word.
    image->color = colorWordOf(colour);
    const KindClass& pre = kindClass(parents[0]->kind);
    if (pre.transformImage == nullptr) {
        image->defined = 0;
        return;
    }
    image->defined = 1;
    // The kind's own image routine does the copying; it gets copyPoints and no parameters, since
    // this construction changes only the colour.
    pre.transformImage(parents[0], image, nullptr, copyPoints);
}

void installColourisedCopies() {
    setConstraintCompute(constraint::ColorizeUnivariate, computeColorizedCopy);
    setConstructionDataStream(ConstructionData::Colourising, streamColorizeExtra);
}

}  // namespace trellion
