/*
 * Stands in for the drawing port with widths computed from fixed numbers, so layout results can be
 * worked out by hand. Once installed it receives the engine's port calls: measuring methods answer
 * from the style's metrics, and drawing methods append to a list that tests read back. Both kinds
 * add to one call counter, which shows whether the port was used at all.
 */
#include "support/fake_metrics_port.h"

#include "mathtext/symbols/symbol_shapes.h"

namespace trellion::testing {

void FakeMetricsPort::install() {
    setDrawPortServices(this);
}

FakeMetricsPort::~FakeMetricsPort() {
    // Another port may have been installed since, and that one must stay in place.
    if (drawPortServices() == this) {
        setDrawPortServices(nullptr);
    }
}

FakeFontMetrics FakeMetricsPort::metricsFor(const MfsTextStyle& style) const {
    // The callback, when set, replaces the shared metrics for every style, so it must answer for
    // each style it is given.
    return metricsOf ? metricsOf(style) : metrics;
}

void FakeMetricsPort::record(const char* what, float x, float y) {
    ++portCalls;
    // Coordinates are cut toward zero, so 2.9 is recorded as 2.
    drawn.push_back({what, {}, static_cast<int>(x), static_cast<int>(y), 0});
}

void FakeMetricsPort::selectedFontMetrics(const DrawContext& context, int* ascent, int* descent) {
    ++portCalls;
    const FakeFontMetrics m = metricsFor(context.style);
    *ascent = m.ascent;
    *descent = m.descent;
}

int FakeMetricsPort::measureTextRun(int* width, int length, std::uint32_t*,
                                    const DrawContext& context, const char16_t*) {
    ++portCalls;
    // Counts text runs alone, while portCalls also grows with drawing and other queries.
    ++runsMeasured;
    *width = length * metricsFor(context.style).advance;
    return *width;
}

void FakeMetricsPort::drawTextRun(const DrawContext& context, const char16_t* text, std::uint32_t*,
                                  int length, int, int) {
    ++portCalls;
    // The text is copied by its length, so the record outlives the caller's buffer.
    drawn.push_back({"run", std::u16string(text, static_cast<std::size_t>(length)), context.originX,
                     context.originY, 0});
}

int FakeMetricsPort::textIndexAtOffset(int* index, const char16_t*, std::uint32_t*, int length,
                                       const DrawContext& context, int x, bool* before) {
    ++portCalls;
    const int advance = metricsFor(context.style).advance;
    // With advance 7 and five characters, x = 10 gives 1 with 3 left over, within half an advance
    // (7 / 2 = 3), so the index is 1 and before is true. At x = 11 the rest is 4, so the index is
    // 2 and before is false. An x past the end stays at length, and an advance of zero goes
    // straight there.
    int fitting = advance > 0 ? x / advance : length;
    fitting = fitting < 0 ? 0 : fitting > length ? length : fitting;
    *before = fitting == length || x - fitting * advance <= advance / 2;
    *index = *before ? fitting : fitting + 1;
    return *index;
}

int FakeMetricsPort::measureMathSymbolGlyph(int size, const DrawContext&, int code) {
    ++portCalls;
    int width = 0;
    // A symbol with a shape of its own takes that shape's width at this size; symbolWidth serves
    // the rest and ignores the size.
    return symbolShapeWidth(code, &width, size) ? width : symbolWidth;
}

void FakeMetricsPort::drawMathSymbolGlyph(const DrawContext& context, int code, int, int) {
    ++portCalls;
    drawn.push_back({"symbol", {}, context.originX, context.originY, code});
}

void FakeMetricsPort::measureSymbolCharPair(int* leftWidth, int* rightWidth, const DrawContext&,
                                            char16_t, char16_t, int pixelSize, int* glyphHeight,
                                            int* glyphDepth) {
    ++portCalls;
    // Glyphs a quarter of the size wide, the size above the baseline and a
    // quarter of it below.
    *leftWidth = pixelSize / 4;
    *rightWidth = pixelSize / 4;
    *glyphHeight = pixelSize;
    *glyphDepth = pixelSize / 4;
}

void FakeMetricsPort::drawSymbolCharPair(const DrawContext& context, int, char16_t left,
                                         char16_t right, int separation) {
    ++portCalls;
    // The separation goes into value, and the pixel size is not kept.
    drawn.push_back(
        {"pair", std::u16string{left, right}, context.originX, context.originY, separation});
}

}  // namespace trellion::testing
