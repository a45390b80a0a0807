/*
 * Cuts a text into sub-runs that alternate between the style's font and the fallback font. Call
 * newTextRunSplitter, then startTextRuns, then toggleFallbackFont until runEnd reaches the length,
 * reading currentSubRun and its font at each stop.
 */
#include "draw/text/text_run_splitter.h"

#include "draw/port/drawing_pass/port_text_style.h"
#include "mathtext/symbols/symbol_codes.h"

namespace trellion {

namespace {

std::uint8_t fallbackCode(const TextRunSplitter& splitter, char16_t character) {
    // Zero means that the style's font draws the character.
    const auto found = splitter.entry->fallbackMap.find(character);
    return found == splitter.entry->fallbackMap.end() ? 0 : found->second;
}

}  // namespace

void newTextRunSplitter(TextRunSplitter* splitter, const char16_t* text, int length,
                        const QFont& styleFont, const MfsTextStyle& style) {
    *splitter = TextRunSplitter{};
    splitter->entry = &fontEntryForId(style.font);
    splitter->styleFont = styleFont;
    splitter->fallbackFont = textStyleToFont(symbolFontStyle(style));
    // Only the pointer is kept and nextTextRun reads through it, so the text must outlive the
    // splitting.
    splitter->text = text;
    splitter->length = length < 0 ? 0 : length;
    splitter->buffer.reserve(static_cast<std::size_t>(splitter->length));
}

void startTextRuns(TextRunSplitter* splitter) {
    splitter->buffer.assign(splitter->text, static_cast<std::size_t>(splitter->length));
    splitter->codes.assign(splitter->buffer.size(), 0);
    splitter->runEnd = 0;
    if (splitter->length > 0) {
        checkFontGlyphCoverage(*splitter->entry);
        // The first character picks the font, so the first run of a non-empty text is never empty.
        splitter->fallbackSelected = fallbackCode(*splitter, splitter->buffer[0]) != 0;
    }
    nextTextRun(splitter);
    // A first run that stops short has met a character for the other font.
    splitter->needsFallback = splitter->fallbackSelected || splitter->runEnd < splitter->length;
}

void nextTextRun(TextRunSplitter* splitter) {
    splitter->runStart = splitter->runEnd;
    while (splitter->runEnd < splitter->length) {
        const auto at = static_cast<std::size_t>(splitter->runEnd);
        const std::uint8_t code = fallbackCode(*splitter, splitter->text[at]);
        // The character is left for the next run. If only β needs the fallback, "aβb" splits into
        // 0 to 1, 1 to 2 and 2 to 3.
        if ((code != 0) != splitter->fallbackSelected) {
            break;
        }
        if (code != 0) {
            // Written and read at the same index, whatever the sub-run's start.
            splitter->codes[at] = code;
            const char16_t unicode = symbolCodeToUnicode(code);
            // The replacement goes into the buffer alone; lookups keep using the original text.
            splitter->buffer[at] = unicode != 0 ? unicode : splitter->text[at];
        }
        ++splitter->runEnd;
    }
}

void toggleFallbackFont(TextRunSplitter* splitter) {
    // A run ends only at a character for the other font or at the end of the text, so each toggle
    // moves on until the end, where the run is empty.
    splitter->fallbackSelected = !splitter->fallbackSelected;
    nextTextRun(splitter);
}

QString currentSubRun(const TextRunSplitter& splitter) {
    return QString::fromUtf16(splitter.buffer.data() + splitter.runStart,
                              splitter.runEnd - splitter.runStart);
}

const QFont& currentSubRunFont(const TextRunSplitter& splitter) {
    return splitter.fallbackSelected ? splitter.fallbackFont : splitter.styleFont;
}

}  // namespace trellion
