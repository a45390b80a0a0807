/*
 * Keeps the current drawing metrics, the scale they were made with and the decimal separator as
 * module-wide state. Scaling computes the metrics anew from the defaults, using resolutions and a
 * print scale asked of a table of optional callbacks, so that table has to be installed before a
 * call that relies on it. The separator is learned by printing a number in the chosen locale and
 * decoding the character after its first digit.
 */
#include "core/styles/display_metrics.h"

#include "core/float_to_int.h"
#include "core/hooks/hook_tables.h"

#include <locale.h>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

namespace trellion {
namespace {

DisplayMetrics metrics = kDefaultDisplayMetrics;
double metricsScale = 1.0;
DisplayServices services{};
char16_t separator = u'.';
// "" is the user's locale as the environment names it.
std::string numericLocaleName;

// A scale from a printer driver may be absurd: the metric saturates.
std::int16_t roundMetric(double value) {
    // Halves round up: 2.5 becomes 3 and -2.5 becomes -2.
    return static_cast<std::int16_t>(truncateToRange(std::floor(value + 0.5), -32768, 32767));
}

template <std::size_t N>
void scaleEach(std::int16_t (&values)[N], const std::int16_t (&defaults)[N], double scale) {
    for (std::size_t i = 0; i < N; ++i) {
        values[i] = roundMetric(scale * defaults[i]);
    }
}

// The character after the "1" of the probe's "1?100000", decoded from the
// locale's multibyte text (UTF-8 here); '.' when there is no sensible one.
char16_t separatorFromProbe(const char* text) {
    if (text[0] != '1') {
        return u'.';
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text + 1);
    // An ASCII separator is one byte, so "1,100000" gives a comma; a text that ends here gives a
    // point.
    if (bytes[0] < 0x80) {
        return bytes[0] != 0 ? static_cast<char16_t>(bytes[0]) : u'.';
    }
    // Two bytes: D9 AB gives (0x19 << 6) | 0x2B = 0x66B. A text that ends early fails the
    // continuation test, so nothing past its terminator is read.
    if ((bytes[0] & 0xE0) == 0xC0 && (bytes[1] & 0xC0) == 0x80) {
        return static_cast<char16_t>(((bytes[0] & 0x1F) << 6) | (bytes[1] & 0x3F));
    }
    if ((bytes[0] & 0xF0) == 0xE0 && (bytes[1] & 0xC0) == 0x80 && (bytes[2] & 0xC0) == 0x80) {
        return static_cast<char16_t>(((bytes[0] & 0x0F) << 12) | ((bytes[1] & 0x3F) << 6) |
                                     (bytes[2] & 0x3F));
    }
    return u'.';
}

}  // namespace

const DisplayMetrics& displayMetrics() {
    return metrics;
}

void setDisplayServices(const DisplayServices& table) {
    services = table;
}

const DisplayServices& displayServices() {
    return services;
}
TRELLION_HOOK_TABLE(DisplayServices, displayServices())

void initDisplayMetrics() {
    metrics = kDefaultDisplayMetrics;
    metricsScale = 1.0;
}

double displayMetricsScale() {
    return metricsScale;
}

void scaleDisplayMetrics(std::int32_t deviceResolution) {
    const double s = services.printScale != nullptr ? services.printScale() : 1.0;
    if (services.scaleStyleMetrics != nullptr) {
        services.scaleStyleMetrics(s);
    }
    const std::int32_t screen =
        services.screenResolution != nullptr ? services.screenResolution() : screenPixelsPerInch();
    // The tick size follows this resolution ratio, not the print scale: 600 over 96 is 6.25, so
    // the default 5 becomes 31.
    const double r = screen > 0 ? static_cast<double>(deviceResolution) / screen : 1.0;
    const DisplayMetrics& d = kDefaultDisplayMetrics;
    // The reset also sets the scale to 1, so `metricsScale` has to be stored after it.
    initDisplayMetrics();
    metricsScale = s;
    metrics.smallStrokeWidth = roundMetric(s * d.smallStrokeWidth);
    metrics.mediumStrokeWidth = roundMetric(s * d.mediumStrokeWidth);
    metrics.largeStrokeWidth = roundMetric(s * d.largeStrokeWidth);
    metrics.tickSize = roundMetric(r * d.tickSize);
    metrics.tickLabelGap = roundMetric(s * d.tickLabelGap);
    metrics.tickStepFactor = s * d.tickStepFactor;
    metrics.gridSpacing = s * d.gridSpacing;
    // An area grows with the square of the scale: at s = 2 the default 500 becomes 2000.
    metrics.gridCellArea = s * s * d.gridCellArea;
    metrics.gridSubspacing = s * d.gridSubspacing;
    scaleEach(metrics.buttonSizes, d.buttonSizes, s);
    scaleEach(metrics.textObjectMargins, d.textObjectMargins, s);
    scaleEach(metrics.tableMetrics, d.tableMetrics, s);
}

std::int32_t screenPixelsPerInch() {
    return services.desktopPixelsPerInch != nullptr ? services.desktopPixelsPerInch() : 96;
}

std::int32_t initNumericLocale() {
    // Setting the process locale would make every "%f" of every file writer
    // follow it; the probe prints in a locale of its own on this thread only.
    char text[64] = "";
    if (locale_t probe = newlocale(LC_NUMERIC_MASK, numericLocaleName.c_str(), locale_t{})) {
        const locale_t previous = uselocale(probe);
        std::snprintf(text, sizeof text, "%f", 1.1);
        // The thread's earlier locale has to be back before the probe is freed, because a locale
        // still in use must not be freed.
        uselocale(previous);
        freelocale(probe);
    } else {
        std::snprintf(text, sizeof text, "%f", 1.1);
    }
    separator = separatorFromProbe(text);
    return services.initMenuSystem != nullptr ? services.initMenuSystem() : 1;
}

char16_t decimalSeparator() {
    return separator;
}

void releaseDisplayResources() {
    if (services.releaseDrawingPortResources != nullptr) {
        services.releaseDrawingPortResources();
    }
    if (services.shutdownMenuSystem != nullptr) {
        services.shutdownMenuSystem();
    }
}

bool isNotANumber(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // The exponent bits are all set for infinities too; a non-zero fraction tells a NaN apart, and
    // the sign bit is left out.
    return (bits & 0x7FF0000000000000u) == 0x7FF0000000000000u && (bits & 0x000FFFFFFFFFFFFFu) != 0;
}

void setNumericLocaleName(const char* name) {
    // The new name takes effect at the next initNumericLocale.
    numericLocaleName = name != nullptr ? name : "";
    separator = u'.';
}

}  // namespace trellion
