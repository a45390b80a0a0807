// Widths and font metrics of text runs measured before, by font. A value
// rewritten in place (a parameter step under thousands of shown
// calculations, a drag under as many measurements) measures the same few
// strings over and over; shaping each again costs far more than a lookup.
// Kept per thread, for a handful of fonts, and emptied when a font's table
// grows large.
#pragma once

#include <QFont>
#include <optional>
#include <string_view>

namespace trellion {

// A run's width and whether characters of it came from a fallback face.
struct RunMeasure {
    int width = 0;
    bool fallback = false;
};

// What a run measured in the font gave before, if anything.
std::optional<RunMeasure> cachedRunWidth(const QFont& font, std::u16string_view text);
void rememberRunWidth(const QFont& font, std::u16string_view text, RunMeasure measure);

// The font's ascent and descent, measured once.
void cachedFontMetrics(const QFont& font, int* ascent, int* descent);

// Forgets everything (the installed fonts or the screen changed).
void clearRunWidthCache();

}  // namespace trellion
