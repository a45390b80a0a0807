// The per-object drawing scope: opacity rules, colours, effective styles,
// metric scaling, the throttle and the graphics state of traces.
#include <gtest/gtest.h>

#include <limits>

#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "../draw_test_support.h"

namespace trellion {
namespace {

using testing::DrawTest;
using testing::TestCanvas;

// The tests pin how an object's flags, genus, opacity and styles turn into alpha bytes, colours,
// pen settings and graphics state. Objects come from styledObject, opaque and dashed and of the
// point kind whatever their genus, and each test changes what it needs. Pure rules are called
// directly; rules about the port need one opened on a canvas and a GObjDrawing, which holds its
// changes for as long as it lives. Such drawings sit in an inner block, so they are gone before
// closePortGraphics runs. The fade level and the style metrics are shared state outside the
// objects.
GObj styledObject(GenusId genus, std::uint8_t flags = 0) {
    GObj obj{};
    obj.genus = genus;
    obj.kind = kind::Point;
    obj.opacity = 1.0f;
    obj.lineWidth = kThinLine;
    obj.linePattern = kDashedLine;
    obj.pointSize = kSmallPoint;
    obj.color = makeColorRef(10, 20, 30);
    setGObjDrawFlags(&obj, flags);
    return obj;
}

using GObjDrawScopeTest = DrawTest;

TEST_F(GObjDrawScopeTest, OpacityFactorFollowsTheFirstMatchingFlag) {
    // Needed by the blinking row, whose expected 0.8 belongs to this level.
    drawingState().fadeLevel = 4;
    struct Case {
        GenusId genus;
        std::uint8_t flags;
        std::uint8_t fadeAlpha;
        float factor;
    };
    // Blinking wins over provisional and trace, but fading multiplies whatever the others gave: a
    // fade alpha of 102 is 102 / 255 = 0.4, and on a traced polygon 0.75 x 0.4 = 0.3. The last row
    // shows that highlighting and the other bits leave the factor at 1.
    const Case cases[] = {
        {genus::Segment, 0, 0, 1.0f},
        {genus::Segment, kDrawProvisional, 0, 0.5f},
        {genus::Segment, kDrawTrace, 0, 0.5f},
        {genus::Polygon, kDrawTrace, 0, 0.75f},
        {genus::CircleInt, kDrawTrace, 0, 0.75f},
        {genus::ArcSector, kDrawTrace, 0, 0.5f},             // arc interiors descend from MetaArc
        {genus::PolygonOrArcInterior, kDrawTrace, 0, 0.5f},  // unions are no interiors
        {genus::Segment, kDrawBlinking | kDrawProvisional | kDrawTrace, 0, 0.8f},
        {genus::Segment, kDrawFading, 51, 0.2f},
        {genus::Polygon, kDrawTrace | kDrawFading, 102, 0.3f},
        {genus::Segment, kDrawHighlighted | 0x02 | 0x20 | 0x40, 0, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(opacityFromDrawFlags(c.genus, c.flags, c.fadeAlpha), c.factor)
            << "genus " << c.genus << " flags " << int(c.flags);
    }
}

TEST_F(GObjDrawScopeTest, AlphaBytesTruncate) {
    const ColorRef color = makeColorRef(0x12, 0x34, 0x56);
    // 0.999 x 255 is 254.7 and becomes 254, not 255; likewise 127.5 becomes 0x7F. Factors above 1
    // are held at 0xFF.
    EXPECT_EQ(colorRefToArgb(color, 0.999f), 0xFE123456u);
    EXPECT_EQ(colorRefToArgb(color, 1.0f), 0xFF123456u);
    EXPECT_EQ(colorRefToArgb(color, 0.5f), 0x7F123456u);
    EXPECT_EQ(colorRefToArgb(color, 0.0f), 0x00123456u);
    EXPECT_EQ(colorRefToArgb(color, 1.5f), 0xFF123456u);
    EXPECT_EQ(opaqueArgb(color), 0xFF123456u);

    GObj polygon = styledObject(genus::Polygon, kDrawTrace);
    polygon.opacity = 0.5f;
    // 0.375 x 255 = 95.6 is cut to 95. The faint colour keeps only the flag's 0.75, and 191.25 is
    // cut to 191.
    EXPECT_EQ(objectFillArgb(&polygon) >> 24, 95u);    // 0.75 x 0.5
    EXPECT_EQ(objectFaintArgb(&polygon) >> 24, 191u);  // without its own opacity
}

TEST_F(GObjDrawScopeTest, LineColourWidthAndStyle) {
    DrawPort port;
    port.emphasisColor = makeColorRef(250, 5, 5);
    GObj line = styledObject(genus::Segment);
    line.lineWidth = kHairline;
    EXPECT_EQ(lineColorArgb(&line, &port), 0x7F0A141Eu);  // weight 0 at half alpha
    EXPECT_FLOAT_EQ(effectiveLineWidth(&line), 0.5f);
    EXPECT_EQ(effectiveLineStyle(&line), kDashedLine);
    EXPECT_EQ(effectiveHighlightOffset(&line), 2);

    line.lineWidth = kMediumLine;
    // The same 0x7F as for the hairline, reached another way: a medium line has no halving of its
    // own, so here it comes from the object's opacity.
    line.opacity = 0.5f;
    EXPECT_EQ(lineColorArgb(&line, &port), 0x7F0A141Eu);

    // Highlighting swaps in the port's emphasis colour at full alpha, ignoring the opacity of 0.5,
    // moves the width from 3 to 5 and drops the dashes.
    setGObjDrawFlags(&line, kDrawHighlighted);
    EXPECT_EQ(lineColorArgb(&line, &port), 0xFFFA0505u);
    EXPECT_FLOAT_EQ(effectiveLineWidth(&line), 5.0f);
    EXPECT_EQ(effectiveLineStyle(&line), kSolidLine);
    EXPECT_EQ(effectiveHighlightOffset(&line), 4);
    const QPen pen = makeObjectPen(&port, &line);
    EXPECT_EQ(pen.style(), Qt::SolidLine);
    EXPECT_DOUBLE_EQ(pen.widthF(), 5.0);

    std::uint32_t argb = 0;
    EXPECT_TRUE(objectColorArgbFor(&line, &port, false, &argb));
    EXPECT_EQ(argb, 0xFFFA0505u);
    setGObjDrawFlags(&line, 0);
    // A marker value: when the function returns false it must leave the output untouched.
    argb = 7;
    EXPECT_FALSE(objectColorArgbFor(&line, &port, false, &argb));
    EXPECT_EQ(argb, 7u);
}

TEST_F(GObjDrawScopeTest, HighlightedPointStylesMapDownFromTheLargest) {
    TestCanvas canvas;
    DrawPort port;
    openPortOnDC(&port, canvas.dc.get());
    // Indexed by the object's own style. Each style moves up one when highlighted, except the
    // last, 3, which has nothing above it and falls back to 2.
    const int expected[] = {1, 2, 3, 2};
    for (int style = 0; style < 4; ++style) {
        GObj point = styledObject(genus::Point, kDrawHighlighted);
        point.pointSize = style;
        GObjDrawing drawing(&port, &point);
        EXPECT_EQ(drawing.scope()->pointStyle, expected[style]);
    }
    closePortGraphics(&port);
}

TEST_F(GObjDrawScopeTest, TraceOfAnInteriorCopiesWithoutSmoothingAndRestores) {
    TestCanvas canvas;
    DrawPort port;
    openPortOnDC(&port, canvas.dc.get());
    ASSERT_EQ(port.mode, kPortModeGdi);
    Graphics* graphics = port.graphics->graphics.get();
    // Three cases part the two settings: a traced interior loses smoothing and copies its source,
    // a traced segment only loses smoothing, and the picture image loses smoothing even without a
    // flag.
    for (GenusId genus : {genus::Polygon, genus::Segment, genus::CustomTransformedPictureImage}) {
        const std::uint8_t flags = genus == genus::CustomTransformedPictureImage ? 0 : kDrawTrace;
        GObj obj = styledObject(genus, flags);
        {
            // The end of this block destroys the drawing, which is what puts the mode, smoothing
            // and blending back.
            GObjDrawing drawing(&port, &obj);
            EXPECT_EQ(port.mode, kPortModeGdiplus);
            EXPECT_FALSE(graphics->smoothing());
            EXPECT_EQ(graphics->sourceCopy(), genus == genus::Polygon);
        }
        EXPECT_EQ(port.mode, kPortModeGdi);
        EXPECT_TRUE(graphics->smoothing());
        EXPECT_FALSE(graphics->sourceCopy());
    }
    closePortGraphics(&port);
}

TEST_F(GObjDrawScopeTest, HatchOriginOfAFarOrUndefinedReferencePoint) {
    // The centre of a nearly straight arc lies far beyond any whole number of
    // pixels, and an undefined one is not a number: the hatch still anchors.
    TestCanvas canvas;
    DrawPort port;
    openPortOnDC(&port, canvas.dc.get());
    // Unequal signs show that the origin is subtracted on each axis.
    port.origin = {7, -7};
    Graphics* graphics = port.graphics->graphics.get();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, y;
        QPoint expected;
    };
    const int far = 1 << 30;
    // Coordinates are cut towards zero before the origin is taken off: 12.9 gives 12 - 7 = 5 and
    // -3.9 gives -3 + 7 = 4, where flooring would give 3. Far values are held at 2^30 either way,
    // which leaves room in an int for the subtraction, and NaN counts as 0.
    for (const Case& c : {Case{12.9, -3.9, {5, 4}}, Case{1e12, -1e12, {far - 7, -far + 7}},
                          Case{nan, nan, {-7, 7}}}) {
        GObj obj = styledObject(genus::CircleInt);
        GObjDrawing drawing(&port, &obj);
        setHatchOriginAt(drawing.scope(), c.x, c.y);
        EXPECT_EQ(graphics->renderingOrigin(), c.expected) << c.x << ", " << c.y;
    }
    closePortGraphics(&port);
}

TEST_F(GObjDrawScopeTest, SamplerThrottleDrawsEveryThirdCall) {
    DrawPort port;
    GObj sampler = styledObject(genus::PointLocus);
    // styledObject makes a point, so the kind has to be set for the throttle to apply; the plain
    // point below leaves the period at 0.
    sampler.kind = kind::Sampler;
    armPortDrawThrottle(&port, &sampler, 40);
    EXPECT_EQ(port.drawThrottle.period, 2);
    std::vector<int> drawn;
    for (int call = 1; call <= 9; ++call) {
        if (stepPortDrawThrottle(&port)) {
            drawn.push_back(call);
        }
    }
    // A period of 2 means two calls skipped after each one drawn, starting with a drawn one.
    EXPECT_EQ(drawn, (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(port.drawThrottle.counter, 4);
    clearPortDrawThrottle(&port);
    EXPECT_EQ(port.drawThrottle.period, 0);
    EXPECT_EQ(port.drawThrottle.counter, 0);

    GObj point = styledObject(genus::Point);
    armPortDrawThrottle(&port, &point, 40);
    EXPECT_EQ(port.drawThrottle.period, 0);
}

TEST_F(GObjDrawScopeTest, ScalingKeepsTheUnscaledFields) {
    scaleStyleMetrics(1.25);
    EXPECT_FLOAT_EQ(lineStyleMetric(kMediumLine).width, 3.75f);
    // The offset is a whole number, so 2 x 1.25 is rounded up to 3, while the widths and radii
    // stay fractional.
    EXPECT_EQ(lineStyleMetric(kHairline).haloOffset, 3);  // 2.5 rounded
    EXPECT_FLOAT_EQ(lineStyleMetric(kMediumLine).baseWidth, 3.0f);
    EXPECT_EQ(lineStyleMetric(kMediumLine).highlightedWeight, 3);
    EXPECT_FLOAT_EQ(pointStyleMetric(kLargePoint).radius, 7.5f);
    EXPECT_EQ(pointStyleMetric(kLargePoint).highlightedStyle, 2);
    // Scaling starts from the base width, not from the current one, so 1.0 brings back 3.0; a
    // factor applied on top of the last would leave 3.75.
    scaleStyleMetrics(1.0);
    EXPECT_FLOAT_EQ(lineStyleMetric(kMediumLine).width, 3.0f);
    // An index past the end reads the last entry, whose width is 5.
    EXPECT_FLOAT_EQ(lineStyleMetric(7).width, 5.0f);  // held to the table
}

}  // namespace
}  // namespace trellion
