// Tick label numbers, their trees, the window of measured labels and the
// steps in view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "compute/axes/axis_tick_labels.h"
#include "compute/axes/axis_tick_state.h"
#include "compute/axes/tick_label_templates.h"
#include "mathtext/markup/mfs_markup.h"
#include "support/engine_fixture.h"
#include "support/fake_metrics_port.h"

namespace trellion::testing {
namespace {

// Checks axis labels from the number to its place on screen. A scale and a step index give a label
// text with a form number, the form picks one of the shared template trees, and the tree is
// written out as plain markup for comparison. Other tests cover the moving window of measured
// labels, the boxes those measurements lead to, and the range of steps that falls in view. The
// fixture owns the templates, which must be built before a label tree can be had and are freed
// before the engine goes down.
class AxisTickLabelTest : public EngineTest {
  protected:
    void TearDown() override {
        freeTickLabelTemplates(templates_);
        EngineTest::TearDown();
    }

    std::string labelText(const AxisTickScale& scale, std::int64_t k) {
        // Building again is harmless, since trees that already exist are kept, so each call can
        // ask for it.
        EXPECT_TRUE(buildTickLabelTemplates(templates_));
        const MfsNode* tree = tickLabelTree(templates_, tickLabelText(scale, k));
        if (tree == nullptr) {
            return "(none)";
        }
        MfsWriteOptions options;
        options.flags = kMfsWritePlainText;
        // The first call has no output and returns the length; the second fills a string of
        // exactly that size.
        std::string out(writeMfsMarkup(tree, nullptr, &options), '\0');
        writeMfsMarkup(tree, out.data(), &options);
        return out;
    }

    TickLabelTemplate templates_[kTickLabelTemplateCount]{};
};

// The text is taken by its length, so the comparison does not rely on a terminator in the buffer.
std::u16string slot(const char16_t* text, std::int32_t length) {
    return std::u16string(text, static_cast<std::size_t>(length));
}

// The sign is not part of the result: -2.25 gives "2.25". In scientific form the exponent comes
// back separately, so 1.5e10 gives "1.5" and "10", while a plain number has an empty exponent.
TEST(AxisNumberTest, TrimsZerosAndSplitsTheExponent) {
    const struct {
        bool scientific;
        double value;
        int precision;
        const char16_t* text;
        const char16_t* exponent;
    } cases[] = {
        {true, 0.0000005, 6, u"5", u"-7"},
        {false, 1234.5, 6, u"1234.5", u""},
        {false, 0.1, 6, u"0.1", u""},
        {false, -2.25, 3, u"2.25", u""},
        {false, 3, 6, u"3", u""},
        // Without a decimal point, zeros are digits of the number.
        {false, 1000, 0, u"1000", u""},
        {true, 1.5e10, 6, u"1.5", u"10"},
        {true, 1, 3, u"1", u"0"},
        {true, 2.5e-300, 6, u"2.5", u"-300"},
    };
    for (const auto& c : cases) {
        char16_t text[kTickSlotCapacity];
        char16_t exponent[kTickSlotCapacity];
        // Starting at -1 makes a length that was never set differ from an empty text.
        std::int32_t textLength = -1;
        std::int32_t exponentLength = -1;
        formatAxisNumber(c.scientific, c.value, c.precision, exponent, &exponentLength, text,
                         &textLength);
        EXPECT_EQ(slot(text, textLength), c.text) << c.value;
        EXPECT_EQ(slot(exponent, exponentLength), c.exponent) << c.value;
    }
}

TEST(AxisNumberTest, FormatsByFontSizeAndScale) {
    EXPECT_EQ(axisLabelFormat(12, false).precision, 6);
    EXPECT_EQ(axisLabelFormat(48, false).high, 9999999);
    EXPECT_EQ(axisLabelFormat(49, false).low, 0.00099);
    EXPECT_EQ(axisLabelFormat(72, true).precision, 3);
    EXPECT_EQ(axisLabelFormat(12, true).high, 9999);
}

// A label's value is its step index times the spacing, divided by the unit. In these cases the odd
// forms are the negative ones, and the sign belongs to the form.
TEST_F(AxisTickLabelTest, LabelsReadAsNumbersScientificOrPi) {
    AxisTickScale plain;
    AxisTickScale tiny;
    tiny.stepSpacing = 0.0000005;
    AxisTickScale twelfths;  // twelve steps per π
    twelfths.trigonometric = true;
    twelfths.multiplier = 3.1415926535898;
    twelfths.unit = 120;
    // Twelve steps cover one π, so step 6 reads π/2, step 9 reads 3π/4 and step 24 reads 2π.
    twelfths.stepSpacing = twelfths.multiplier * twelfths.unit / 12;
    twelfths.format = axisLabelFormat(12, true);
    AxisTickScale wide = twelfths;  // a step of 2π
    wide.stepSpacing = 2 * wide.multiplier * wide.unit;
    AxisTickScale polar = plain;
    polar.absoluteValues = true;
    AxisTickScale odd = twelfths;  // 100 steps per π: no readable fraction
    // Step 3 is 3π/100, about 0.0942, which three decimals show as "0.094" in the plain form 0.
    odd.stepSpacing = odd.multiplier * odd.unit / 100;

    const struct {
        const AxisTickScale* scale;
        std::int64_t k;
        int form;
        const char* text;
    } cases[] = {
        {&plain, 3, 0, "3"},
        {&plain, -7, 1, "-7"},
        {&tiny, 1, 2, "5\xE2\x80\xA2(10^-7)"},
        {&tiny, -1, 3, "-5\xE2\x80\xA2(10^-7)"},
        {&tiny, -2, 1, "-0.000001"},
        {&twelfths, 6, 8, "(\xCF\x80/2)"},
        {&twelfths, 12, 4, "\xCF\x80"},
        {&twelfths, -3, 9, "-(\xCF\x80/4)"},
        {&twelfths, 9, 8, "(3\xCF\x80/4)"},
        {&twelfths, 24, 4, "2\xCF\x80"},
        {&wide, -1, 5, "-2\xCF\x80"},
        {&polar, -4, 0, "4"},
        {&odd, 3, 0, "0.094"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tickLabelText(*c.scale, c.k).form, c.form) << c.text;
        EXPECT_EQ(labelText(*c.scale, c.k), c.text);
    }
}

TEST_F(AxisTickLabelTest, TemplatesAreBuiltOnceAndFreedTogether) {
    ASSERT_TRUE(buildTickLabelTemplates(templates_));
    const MfsNode* first = templates_[0].tree;
    ASSERT_TRUE(buildTickLabelTemplates(templates_));
    // The same pointer shows that the second build kept the tree instead of replacing it.
    EXPECT_EQ(templates_[0].tree, first);
    // Exponents and denominators have a second slot.
    const bool secondSlot[kTickLabelForms] = {false, false, true, true, false,
                                              false, true,  true, true, true};
    for (int i = 0; i < kTickLabelForms; ++i) {
        EXPECT_NE(templates_[i].slotRuns[0], nullptr);
        EXPECT_EQ(templates_[i].slotRuns[1] != nullptr, secondSlot[i]) << i;
    }
    // The fixture frees the same array again in TearDown, so freeing must leave null pointers
    // behind and accept them.
    freeTickLabelTemplates(templates_);
    EXPECT_EQ(templates_[9].tree, nullptr);
    EXPECT_EQ(tickLabelTree(templates_, tickLabelText(AxisTickScale{}, 1)), nullptr);
}

// The window holds 60 labels. When a label falls outside, the window is placed to start 30 before
// it, and entries in the overlap keep their measurements under the same label number.
TEST(TickLabelCacheTest, AShortScrollKeepsTheMeasuredLabels) {
    TickLabelEntry entries[kTickLabelCacheSize]{};
    std::int32_t start = kTickLabelWindowStart;
    auto slot = [&](std::int64_t n) -> TickLabelEntry& {
        TickLabelEntry* entry = tickLabelCacheSlot(entries, start, n);
        EXPECT_NE(entry, nullptr);
        // After a null result the test goes on with the first entry, so the failure is reported
        // without a null access.
        return entry != nullptr ? *entry : entries[0];
    };
    for (std::int64_t n = -30; n < 30; ++n) {
        // Each label gets a width of its own, from 70 to 129, so an entry moved to the wrong label
        // would show.
        slot(n).width = static_cast<std::int16_t>(n + 100);
        slot(n).valid = 1;
    }
    EXPECT_EQ(start, -30);
    // Label 40 lies outside: the window moves to start at 10.
    EXPECT_EQ(slot(40).valid, 0);
    EXPECT_EQ(start, 10);
    for (std::int64_t n = 10; n < 30; ++n) {
        // Labels 10 to 29 lie in both windows, -30 to 29 and 10 to 69, so their widths of 110 to
        // 129 must survive.
        EXPECT_EQ(slot(n).width, n + 100);
        EXPECT_EQ(slot(n).valid, 1);
    }
    EXPECT_EQ(start, 10);
    // Backwards as well, and a jump far away keeps nothing.
    EXPECT_EQ(slot(0).valid, 0);
    EXPECT_EQ(start, -30);
    // Going back to -30 overlaps the window from 10 in labels 10 to 29, so 29 is still measured.
    EXPECT_EQ(slot(29).valid, 1);
    EXPECT_EQ(slot(1000000).valid, 0);
    for (std::int64_t n = 999970; n < 1000030; ++n) {
        EXPECT_EQ(slot(n).valid, 0);
    }
    // A window beyond 32 bits is refused and leaves the cache alone.
    EXPECT_EQ(tickLabelCacheSlot(entries, start, std::int64_t{1} << 40), nullptr);
    // Label 2147483647 would start the window at 2147483617, and its 60 labels would run past the
    // 32-bit range.
    EXPECT_EQ(tickLabelCacheSlot(entries, start, INT32_MAX), nullptr);
    EXPECT_EQ(start, 999970);
}

TEST_F(AxisTickLabelTest, MeasuredLabelsSitBelowOrLeftOfTheirTicks) {
    FakeMetricsPort port;  // ascent 10, descent 3, 7 per character, symbols 9
    port.install();
    AxisTickStorage storage;
    AxisTickState ticks;
    storage.attach(ticks);
    ticks.scale.stepSpacing = 10;
    ticks.stepsPerLabel = 2;
    AxisLine axis{100, 200, true, 1, 2, false};
    Rect16 box;
    // The label at the origin gets no box.
    EXPECT_FALSE(axisTickLabelAt(axis, ticks, 0, &box));
    ASSERT_TRUE(axisTickLabelAt(axis, ticks, 3, &box));  // "60", 60 px right
    // Label 3 stands at step 6, 60 pixels from the origin, so x is 160. Two characters of 7 give a
    // width of 14, from 153 to 167, and ascent plus descent give a height of 13, starting 7 below
    // the axis.
    EXPECT_EQ(box, (Rect16{153, 207, 167, 220}));
    axis.horizontal = false;
    // The entries were filled while the axis was horizontal, so they are dropped before the
    // vertical boxes are asked for.
    invalidateTickLabelCache(ticks.labels);
    ASSERT_TRUE(axisTickLabelAt(axis, ticks, 3, &box));  // 60 px up, baseline on the tick
    // The tick is at y 140, so the box runs from 140 - 10 to 140 + 3, and its right edge stays 7
    // left of the axis at x 100.
    EXPECT_EQ(box, (Rect16{79, 130, 93, 143}));
    ASSERT_TRUE(axisTickLabelAt(axis, ticks, -1, &box));  // "−20": centred on the tick
    // The tick is at y 220. Whole-number division makes the shift 3, so the top is 213.
    EXPECT_EQ(box.top, 220 - 10 + (10 - 3) / 2);
}

TEST(AxisTickRangeTest, StepsInViewAndFarOrigins) {
    const AxisTickRange range = axisTickRange(100, -20, 300, 10, 5, 2);
    ASSERT_TRUE(range.valid);
    // The view starts at (-20 - 100) / 10 = -12 and ends at (300 - 100) / 10 = 20; with both ends
    // counted that makes 33 steps.
    EXPECT_EQ(range.first, -12);
    EXPECT_EQ(range.count, 33);
    // Phases are remainders that stay non-negative for negative steps: -12 is -3 * 5 + 3, so the
    // phase is 3, and for 2 it is 0.
    EXPECT_EQ(range.tickPhase, 3);
    EXPECT_EQ(range.labelPhase, 0);
    // Step indexes beyond 32 bits, or no usable spacing, draw no ticks.
    EXPECT_FALSE(axisTickRange(-1e12, 0, 1000, 3.5, 5, 2).valid);
    EXPECT_FALSE(axisTickRange(0, 0, 1000, 0, 5, 2).valid);
    EXPECT_FALSE(axisTickRange(0, 0, 1000, std::nan(""), 5, 2).valid);
    EXPECT_FALSE(axisTickRange(0, 0, 1000, INFINITY, 5, 2).valid);
}

}  // namespace
}  // namespace trellion::testing
