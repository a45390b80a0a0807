/*
 * Remembers run widths and font metrics in eight font slots per thread. Every lookup and store
 * goes through entryFor, which finds the font's slot or gives it a new one, so even a query that
 * finds no width can push another font out. The usual order is to ask with cachedRunWidth, measure
 * on a miss, and hand the result to rememberRunWidth.
 */
#include "draw/text/run_width_cache.h"

#include <QFontMetrics>
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

namespace trellion {

namespace {

constexpr std::size_t kFonts = 8;
constexpr std::size_t kWidthsPerFont = 4096;

// The transparent hash and comparison let find take a view, so a lookup builds no string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const {
        return std::hash<std::u16string_view>{}(text);
    }
};

struct FontWidths {
    QFont font;
    bool used = false;
    int ascent = 0;
    int descent = 0;
    std::unordered_map<std::u16string, RunMeasure, TextHash, std::equal_to<>> widths;
};

struct Cache {
    std::array<FontWidths, kFonts> fonts;
    std::size_t next = 0;  // the entry a new font takes over
    std::size_t last = 0;  // the entry found last
};

Cache& cache() {
    // No lock is needed, but clearRunWidthCache empties only the calling thread's cache.
    thread_local Cache instance;
    return instance;
}

FontWidths& entryFor(const QFont& font) {
    Cache& c = cache();
    FontWidths& last = c.fonts[c.last];
    // Runs of calls with one font end here without a scan.
    if (last.used && last.font == font) {
        return last;
    }
    for (std::size_t i = 0; i < kFonts; ++i) {
        if (c.fonts[i].used && c.fonts[i].font == font) {
            c.last = i;
            return c.fonts[i];
        }
    }
    // Slots are taken in turn, not by last use: the ninth font replaces the first, however often
    // that one was found. The old widths must go, as they belong to another font.
    c.last = c.next;
    FontWidths& entry = c.fonts[c.next];
    c.next = (c.next + 1) % kFonts;
    entry.font = font;
    entry.used = true;
    entry.widths.clear();
    const QFontMetrics metrics(font);
    entry.ascent = metrics.ascent();
    entry.descent = metrics.descent();
    return entry;
}

}  // namespace

std::optional<RunMeasure> cachedRunWidth(const QFont& font, std::u16string_view text) {
    const FontWidths& entry = entryFor(font);
    const auto found = entry.widths.find(text);
    if (found == entry.widths.end()) {
        return std::nullopt;
    }
    return found->second;
}

void rememberRunWidth(const QFont& font, std::u16string_view text, RunMeasure measure) {
    FontWidths& entry = entryFor(font);
    // A full table is emptied whole; the font's metrics stay.
    if (entry.widths.size() >= kWidthsPerFont) {
        entry.widths.clear();
    }
    // A text already listed keeps its first measure.
    entry.widths.emplace(std::u16string(text), measure);
}

void cachedFontMetrics(const QFont& font, int* ascent, int* descent) {
    const FontWidths& entry = entryFor(font);
    *ascent = entry.ascent;
    *descent = entry.descent;
}

void clearRunWidthCache() {
    for (FontWidths& entry : cache().fonts) {
        entry = FontWidths{};
    }
    cache().next = 0;
    cache().last = 0;
}

}  // namespace trellion
