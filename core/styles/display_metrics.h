// Display metrics: the small pixel sizes the engine draws with (strokes of
// formatted text, ticks, grids, buttons, text objects, tables). They are
// module-wide values rather than constants because printing redraws the
// sketch at the printer's resolution: before a page is printed they are
// scaled, and reset to their defaults afterwards.
//
// Also here: the decimal-separator probe of the engine start-up, its exit
// clean-up, and the not-a-number test.
#pragma once

#include <cstdint>

namespace trellion {

struct DisplayMetrics {
    std::int16_t smallStrokeWidth;
    std::int16_t mediumStrokeWidth;
    std::int16_t largeStrokeWidth;
    std::int16_t tickSize;
    std::int16_t tickLabelGap;
    double tickStepFactor;
    double gridSpacing;
    double gridCellArea;
    double gridSubspacing;
    std::int16_t buttonSizes[7];
    std::int16_t textObjectMargins[4];
    std::int16_t tableMetrics[3];
    friend bool operator==(const DisplayMetrics&, const DisplayMetrics&) = default;
};

// The entries of `buttonSizes`, named as a button's frame layout uses them.
// Its drawing reads the inset as the colour strip's width, the top as the
// bevel width, the border as the label's left offset, the pad as the label's
// top margin and the extra as the label's offset down.
enum ButtonSize : int {
    kButtonInset,
    kButtonTop,
    kButtonGrowRight,
    kButtonGrowDown,
    kButtonBorder,
    kButtonPad,
    kButtonExtra,
};

inline constexpr DisplayMetrics kDefaultDisplayMetrics{
    1, 2, 3, 5, 2, 3.5, 35, 500, 15, {5, 1, 1, 1, 3, 0, 1}, {4, 2, 4, 2}, {1, 6, 2},
};

const DisplayMetrics& displayMetrics();
// The print scale the metrics were last scaled by: 1 at their defaults. Text
// sizes follow it too.
double displayMetricsScale();

// What the metrics need from the layers above, filled in by them at start-up.
// Every entry may stay null: it then does nothing (or answers as noted).
struct DisplayServices {
    // The shell's print scale: 1 on screen; on a printer the printer
    // resolution over the screen resolution times the chosen percentage (null: 1).
    double (*printScale)();
    // The screen resolution kept in the preferences (null: screenPixelsPerInch).
    std::int32_t (*screenResolution)();
    // The desktop's horizontal pixels per logical inch (null: 96).
    std::int32_t (*desktopPixelsPerInch)();
    // Scales the drawing-style metrics of the object kinds (line widths, point radii).
    void (*scaleStyleMetrics)(double scale);
    // The menu system: non-zero on success (null: success).
    std::int32_t (*initMenuSystem)();
    void (*shutdownMenuSystem)();
    // Frees the drawing port's paged tables and its cached pen.
    void (*releaseDrawingPortResources)();
};
void setDisplayServices(const DisplayServices& services);
const DisplayServices& displayServices();

// Every metric back to its default.
void initDisplayMetrics();
// Scales the style metrics by the print scale s, then the display metrics:
// stroke widths, gaps, margins, button and table sizes round(s × default),
// the tick size round(r × 5) with r = device resolution / screen resolution,
// the grid spacings s × default and the grid cell area s² × 500.
void scaleDisplayMetrics(std::int32_t deviceResolution);
std::int32_t screenPixelsPerInch();

// Learns the decimal separator of the user's numeric locale by printing 1.1
// with "%f" in it, without changing the process locale (so nothing the
// engine writes to files depends on it), then starts the menu system and
// returns its result.
std::int32_t initNumericLocale();
// "." until initNumericLocale has run.
char16_t decimalSeparator();
// Exit clean-up: the drawing port's resources, then the menu system.
void releaseDisplayResources();

// True for a quiet or signalling NaN, false for everything else (infinities too).
bool isNotANumber(double value);

// Test seam: the locale whose separator initNumericLocale learns (null: the
// user's, from the environment); also sets the separator back to ".".
void setNumericLocaleName(const char* name);

}  // namespace trellion
