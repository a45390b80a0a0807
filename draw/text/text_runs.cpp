/*
 * Measures, draws and hit-tests a run of text with the port's selected font, or with one made from
 * the style when there is no device context. Measuring, drawing and hit-testing first consult the
 * run's class word: a run known to need one font skips the splitter, any other is split into
 * sub-runs, and what the split learned is written back for the next call. Measuring also looks in
 * a width cache. Sub-run widths are rounded up one by one and then added, in drawing as in
 * measuring, so both agree on where each sub-run starts.
 */
#include "draw/text/text_runs.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "draw/port/drawing_pass/port_text_style.h"
#include "draw/text/run_width_cache.h"
#include "draw/text/text_run_splitter.h"

namespace trellion {

namespace {

QFont selectedFont(const DrawContext& context) {
    DeviceContext* dc = context.port ? context.port->deviceContext : nullptr;
    return dc != nullptr ? dc->selectedFont()->font : textStyleToFont(context.style);
}

// The same without a copy of the port's font; `made` holds a font made from
// the style when there is no port (and stays empty otherwise: even a default
// font costs a lookup of the application's font).
const QFont& selectedFontRef(const DrawContext& context, std::optional<QFont>& made) {
    DeviceContext* dc = context.port ? context.port->deviceContext : nullptr;
    if (dc != nullptr) {
        return dc->selectedFont()->font;
    }
    // The reference points into `made`, so the caller's optional must outlive every use of the
    // font.
    return made.emplace(textStyleToFont(context.style));
}

std::uint32_t fontIdBits(const DrawContext& context) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(context.style.font)) << 16;
}

// Resets a class word made for another font; true when the run is known to
// need no fallback.
bool oneFontRun(std::uint32_t* classWord, const DrawContext& context) {
    if (classWord == nullptr) {
        return false;
    }
    // The high half of the word is the font id, the low byte the class. A word stored for font 3
    // starts 0x0003; once the style uses font 4 it no longer matches, and the run counts as
    // unknown again.
    if ((*classWord & 0xFFFF0000u) != fontIdBits(context)) {
        *classWord = fontIdBits(context) + TextRunClass::kUnknown;
    }
    return (*classWord & 0xFF) == TextRunClass::kOneFont;
}

void recordClass(std::uint32_t* classWord, const DrawContext& context, bool fallback) {
    if (classWord != nullptr) {
        *classWord = fontIdBits(context) +
                     (fallback ? TextRunClass::kNeedsFallback : TextRunClass::kOneFont);
    }
}

QString runText(const char16_t* text, int length) {
    return QString::fromUtf16(text, length);
}

// The baseline of text drawn into a box whose top is `ascent` above the
// origin, as a box-aligned text output places it.
int baselineOf(const DrawContext& context, const QFont& font, int ascent) {
    // With originY 100, a box ascent of 12 and a font ascent of 10, the baseline is 98; when both
    // ascents are equal it is originY itself.
    return context.originY - ascent + QFontMetrics(font).ascent();
}

void drawSingleFont(const DrawContext& context, const QFont& font, int x, int ascent,
                    const QString& text) {
    if (DeviceContext* dc = context.port ? context.port->deviceContext : nullptr) {
        dc->drawTextAtBaseline(x, baselineOf(context, font, ascent), text, &font);
    }
}

// The widths of a text's prefixes, after one layout of the whole text.
class PrefixWidths {
  public:
    PrefixWidths(const QString& text, const QFont& font) : layout_(text, font) {
        layout_.beginLayout();
        line_ = layout_.createLine();
        layout_.endLayout();
    }
    // Each prefix is rounded up from its exact position in the laid-out text, so rounding does not
    // build up from character to character.
    int operator()(int units) const {
        return units <= 0 ? 0 : static_cast<int>(std::ceil(line_.cursorToX(units)));
    }

  private:
    QTextLayout layout_;
    QTextLine line_;
};

// Fits x into one font's text: the units left of x and the side.
int fitInText(const QFont& font, const QString& text, int x, bool* before) {
    const PrefixWidths prefix(text, font);
    const int length = static_cast<int>(text.size());
    int fitting = 0;
    // Stops at the first prefix wider than x, so a negative x fits nothing.
    while (fitting < length && prefix(fitting + 1) <= x) {
        ++fitting;
    }
    if (fitting == length) {
        *before = true;
        return length;
    }
    const int rest = x - prefix(fitting);
    const int next = textExtent(font, text.mid(fitting, 1));
    // Past the middle of the next unit, x belongs to its far side. With units 10 wide, x = 27 fits
    // two and leaves 7, more than 5, giving 3 and `before` false; x = 25 leaves exactly 5 and
    // gives 2 and `before` true.
    if (next / 2 < rest) {
        *before = false;
        return fitting + 1;
    }
    *before = true;
    return fitting;
}

}  // namespace

int textExtent(const QFont& font, const QString& text) {
    return text.isEmpty()
               ? 0
               : static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

void selectedFontMetrics(const DrawContext& context, int* ascent, int* descent) {
    std::optional<QFont> made;
    cachedFontMetrics(selectedFontRef(context, made), ascent, descent);
}

int selectedFontInternalLeading(const DrawContext& context) {
    std::optional<QFont> made;
    const QFont& font = selectedFontRef(context, made);
    int ascent = 0;
    int descent = 0;
    cachedFontMetrics(font, &ascent, &descent);
    // QFontInfo reports the size of the font actually matched, which can differ from the one
    // requested. Ascent 14 and descent 4 at 16 pixels leave 2.
    return std::max(0, ascent + descent - QFontInfo(font).pixelSize());
}

int measureTextRun(int* width, int length, std::uint32_t* classWord, const DrawContext& context,
                   const char16_t* text) {
    std::optional<QFont> made;
    const QFont& font = selectedFontRef(context, made);
    const bool oneFont = oneFontRun(classWord, context);
    const std::u16string_view run(text, static_cast<std::size_t>(length));
    // The cached entry carries the fallback flag beside the width, so a hit can also settle the
    // class word without splitting the run.
    if (const std::optional<RunMeasure> known = cachedRunWidth(font, run)) {
        if (!oneFont) {
            recordClass(classWord, context, known->fallback);
        }
        *width = known->width;
        return *width;
    }
    if (oneFont) {
        *width = textExtent(font, runText(text, length));
        rememberRunWidth(font, run, {*width, false});
        return *width;
    }
    TextRunSplitter splitter;
    int sum = 0;
    // The visitor never stops the walk, so the sum covers the whole run before it is cached.
    forEachSubRun(&splitter, text, length, font, context.style,
                  [&sum](const QFont& runFont, const QString& part) {
                      sum += textExtent(runFont, part);
                      return true;
                  });
    recordClass(classWord, context, splitter.needsFallback);
    rememberRunWidth(font, run, {sum, splitter.needsFallback});
    *width = sum;
    return sum;
}

void drawTextRun(const DrawContext& context, const char16_t* text, std::uint32_t* classWord,
                 int length, int ascent, int) {
    const QFont font = selectedFont(context);
    if (oneFontRun(classWord, context)) {
        drawSingleFont(context, font, context.originX, ascent, runText(text, length));
        return;
    }
    // Both faces share the style face's baseline.
    const int styleAscent = QFontMetrics(font).ascent();
    int x = context.originX;
    TextRunSplitter splitter;
    forEachSubRun(&splitter, text, length, font, context.style,
                  [&](const QFont& runFont, const QString& part) {
                      // drawSingleFont adds the sub-run font's own ascent back, so the difference
                      // is put in here. With `ascent` 12, a style ascent of 10 and a symbol ascent
                      // of 13, runAscent is 15, and both faces land on originY - 2.
                      const int runAscent = ascent + QFontMetrics(runFont).ascent() - styleAscent;
                      drawSingleFont(context, runFont, x, runAscent, part);
                      // Must advance by the same rounded width that measureTextRun sums, or the
                      // drawn run would drift from its measured width.
                      x += textExtent(runFont, part);
                      // Written after each sub-run, so the last one visited decides; an empty run
                      // visits none and keeps the word as oneFontRun left it.
                      recordClass(classWord, context,
                                  splitter.needsFallback || splitter.fallbackSelected);
                      return true;
                  });
}

int textIndexAtOffset(int* index, const char16_t* text, std::uint32_t* classWord, int length,
                      const DrawContext& context, int x, bool* before) {
    const QFont font = selectedFont(context);
    *index = 0;
    if (oneFontRun(classWord, context)) {
        *index = fitInText(font, runText(text, length), x, before);
        return *index;
    }
    // These starting values are the answer for an empty run, which has no sub-run to visit.
    int counted = 0;
    *before = true;
    TextRunSplitter splitter;
    forEachSubRun(&splitter, text, length, font, context.style,
                  [&](const QFont& runFont, const QString& part) {
                      const int width = textExtent(runFont, part);
                      // An x equal to the width moves on to the next sub-run, while the last one
                      // takes whatever x remains, so an offset beyond the run gives its end. With
                      // sub-runs 30 and 20 wide, x = 35 passes the first and is fitted into the
                      // second as 5.
                      if (splitter.runEnd >= splitter.length || x < width) {
                          counted += fitInText(runFont, part, x, before);
                          return false;
                      }
                      counted += static_cast<int>(part.size());
                      x -= width;
                      return true;
                  });
    recordClass(classWord, context, splitter.needsFallback);
    *index = counted;
    return counted;
}

void measureRunPrefixes(const DrawContext& context, const char16_t* text, int length,
                        const int* ends, int count, int* widths) {
    int before = 0;  // the width of the sub-runs already passed
    int i = 0;
    TextRunSplitter splitter;
    forEachSubRun(&splitter, text, length, selectedFont(context), context.style,
                  [&](const QFont& runFont, const QString& part) {
                      const PrefixWidths prefix(part, runFont);
                      // `i` never goes back, so `ends` must be in ascending order. An end on a
                      // boundary is answered by the sub-run it closes. With a first sub-run of
                      // four units, 30 wide, an end of 5 gives 30 plus the second's one-unit
                      // prefix.
                      for (; i < count && ends[i] <= splitter.runEnd; ++i) {
                          widths[i] = before + prefix(ends[i] - splitter.runStart);
                      }
                      before += textExtent(runFont, part);
                      return i < count;
                  });
    // Ends past the run's length get its full width; for an empty run that is 0.
    for (; i < count; ++i) {
        widths[i] = before;
    }
}

}  // namespace trellion
