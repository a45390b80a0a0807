// Reference sheets of sampled curves and path markers: y = 1/x and tan with
// their breaks, a point locus with square and arrow ends, dots and
// per-sample colours, each normal, highlighted and with its halo; and path
// markers of every shape with one to four ticks, plain and with halos.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draw/shapes/gobj_draw_scope.h"
#include "draw/shapes/geometric_kinds/object_shapes.h"
#include "draw/regions/sampled_curve_drawing.h"
#include "../draw_test_support.h"
#include "model/constraints/genus.h"
#include "model/objects/object_kind.h"
#include "../reference_image.h"

namespace trellion::testing {
namespace {

// Both sheets are made the same way: preparePort opens a port on an off-screen canvas, the cell
// loops draw through that one port, and finish closes it and returns the picture that a test
// compares with a named reference image. Samples are built directly in canvas pixels, so a cell's
// position is part of its data. A curve carries a walker function and an untyped pointer to its
// samples, which must therefore outlive the draw calls of its cell. Changing a cell's size, place
// or drawing order changes the picture being compared.
constexpr int kCell = 90;

// The cast is unchecked: data must point to the vector that curve.data was set to. The visitor
// ends the walk early by returning false, and context goes through to it untouched.
void walkSamples(const void* data, CurveSampleVisit visit, void* context) {
    for (const CurveSample& s : *static_cast<const std::vector<CurveSample>*>(data)) {
        if (!visit(s, context)) {
            return;
        }
    }
}

// Samples of y = f(x) across a cell; where f jumps by more than the cell's
// height the curve breaks, as a sampler marks a discontinuity.
std::vector<CurveSample> graphOf(double (*f)(double), double from, double to, double scale, int left,
                                 int top) {
    std::vector<CurveSample> samples;
    constexpr int kSamples = 120;
    double previous = NAN;
    for (int i = 0; i <= kSamples; ++i) {
        // Both ends are included, so 121 samples are made. From -4 to 4 sample 60 falls exactly on
        // x = 0, where 1/x is infinite and the finite test below rejects it.
        const double x = from + (to - from) * i / kSamples;
        const double y = f(x);
        CurveSample s;
        s.x = left + 5 + (kCell - 10) * double(i) / kSamples;
        s.y = top + kCell / 2.0 - y * scale;
        // The limit is 90 / 2 - 4 = 41 pixels from the middle: at scale 10 a value of 3.75 is kept
        // and one of 5 is not, which keeps the curve inside its cell.
        const bool defined = std::isfinite(y) && std::abs(y * scale) < kCell / 2.0 - 4;
        // NaN compares false with everything, so a missing predecessor needs its own test.
        const bool broken = std::isnan(previous) || std::abs(y - previous) * scale > kCell / 2.0;
        s.state = !defined ? 0 : broken ? 1 : 2;
        // Forgetting the value after an undefined sample makes the next defined one start a new
        // piece. For 1/x samples 57 to 63 are undefined, and sample 64 gets state 1.
        previous = defined ? y : NAN;
        samples.push_back(s);
    }
    return samples;
}

std::vector<CurveSample> spiral(int left, int top, bool coloured) {
    std::vector<CurveSample> samples;
    for (int i = 0; i < 40; ++i) {
        const double t = i * 0.3;
        CurveSample s;
        // The radius grows to 2.6 * 11.7, about 30 pixels at the last sample, inside the cell's
        // half width of 45.
        s.x = left + kCell / 2.0 + 2.6 * t * std::cos(t);
        s.y = top + kCell / 2.0 + 2.6 * t * std::sin(t);
        s.state = i == 0 ? 1 : 2;
        // The last sample, i = 39, gets (234, 5, 235). From i = 41 on green would be negative, so
        // a longer spiral needs other steps.
        s.colour = coloured ? makeColorRef(6 * i, 200 - 5 * i, 40 + 5 * i) : 0;
        samples.push_back(s);
    }
    return samples;
}

// The values double as row numbers in the curve sheet, so their order fixes the layout.
enum Look { kNormal, kHighlighted, kHaloed };

GObj samplerObject(Look look) {
    GObj obj{};
    obj.genus = genus::PointLocus;
    obj.kind = kind::Sampler;
    obj.opacity = 1.0f;
    obj.lineWidth = kThinLine;
    obj.linePattern = kSolidLine;
    obj.pointSize = kSmallPoint;
    obj.color = makeColorRef(20, 60, 160);
    // kHaloed gets the same flags as kNormal, because the halo is a separate call made by the
    // sheet.
    setGObjDrawFlags(&obj, look == kHighlighted ? kDrawHighlighted : 0);
    return obj;
}

void preparePort(DrawPort* port, TestCanvas& canvas) {
    openPortOnDC(port, canvas.dc.get());
    port->pageRect = {0, 0, canvas.image.width(), canvas.image.height()};
    port->frameRect = port->pageRect;
    port->backgroundColor = makeColorRef(255, 255, 255);
    port->emphasisColor = makeColorRef(250, 5, 5);
    port->selectionOutlineColor = makeColorRef(255, 0, 255);
    port->selectionFillColor = makeColorRef(255, 255, 255);
}

// The port is closed before the surface is finished, and the image is read only after both. The
// conversion gives the comparison one fixed pixel format.
QImage finish(DrawPort* port, TestCanvas& canvas) {
    closePortGraphics(port);
    canvas.surface->finish();
    return canvas.image.convertToFormat(QImage::Format_ARGB32);
}

QImage renderCurveSheet() {
    constexpr int kColumns = 5;
    TestCanvas canvas(kColumns * kCell, 3 * kCell);
    DrawPort port;
    preparePort(&port, canvas);
    for (Look look : {kNormal, kHighlighted, kHaloed}) {
        const int top = look * kCell;
        for (int column = 0; column < kColumns; ++column) {
            const int left = column * kCell;
            std::vector<CurveSample> samples;
            SampledCurve curve;
            switch (column) {
                case 0:
                    samples = graphOf([](double x) { return 1 / x; }, -4, 4, 10, left, top);
                    break;
                case 1:
                    samples = graphOf([](double x) { return std::tan(x); }, -4, 4, 10, left, top);
                    break;
                case 2:
                    samples = spiral(left, top, false);
                    curve.endDecorations = true;
                    curve.startStyle = kSquareEnd;
                    curve.endStyle = kArrowEnd;
                    break;
                case 3:
                    samples = spiral(left, top, false);
                    curve.pointsOnly = true;
                    break;
                default:
                    samples = spiral(left, top, true);
                    curve.perSampleColours = true;
                    break;
            }
            curve.walk = walkSamples;
            // Set after the switch, once samples has its final contents; the curve only points at
            // the vector.
            curve.data = &samples;
            curve.count = static_cast<int>(samples.size());
            GObj sampler = samplerObject(look);
            sampler.screenBox = {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                                 static_cast<std::int16_t>(left + kCell),
                                 static_cast<std::int16_t>(top + kCell)};
            drawSampledRegion(&port, &sampler, curve, false);
            if (look == kHaloed) {
                drawPointRegionHalo(&port, &sampler, curve);
            }
        }
    }
    return finish(&port, canvas);
}

QImage renderMarkerSheet() {
    constexpr int kMarkerCell = 40;
    // Columns: shapes 0-3, plain then with halo; rows: 1-4 ticks.
    TestCanvas canvas(8 * kMarkerCell, 4 * kMarkerCell);
    DrawPort port;
    preparePort(&port, canvas);
    for (int halo = 0; halo < 2; ++halo) {
        for (int form = 0; form < 4; ++form) {
            for (int ticks = 1; ticks <= 4; ++ticks) {
                // Halo 1 with shape 2 is column 6, so x is 6 * 40 + 20 = 260.
                const double x = (halo * 4 + form) * kMarkerCell + kMarkerCell / 2.0;
                const double y = (ticks - 1) * kMarkerCell + kMarkerCell / 2.0;
                GObj marker = samplerObject(kNormal);
                marker.genus = genus::PathMarker;
                marker.kind = kind::PathMarker;
                PathMarkerShape shape{ticks, form, {x, y}, {6, 6}, {}};
                const auto at = [](double v) { return static_cast<std::int16_t>(std::lround(v)); };
                // The corners go round in order, each a pixel off the axis, so the outline is a
                // slightly turned square.
                shape.outline[0] = {at(x - 12), at(y + 1)};
                shape.outline[1] = {at(x + 1), at(y - 12)};
                shape.outline[2] = {at(x + 12), at(y - 1)};
                shape.outline[3] = {at(x - 1), at(y + 12)};
                if (halo == 1) {
                    // The halo goes down first so that the marker is painted over it; in the curve
                    // sheet the halo comes after the curve.
                    drawPathMarkerHaloShape(&port, &marker, shape, makeColorRef(255, 0, 255));
                }
                drawPathMarkerShape(&port, &marker, shape);
            }
        }
    }
    return finish(&port, canvas);
}

using LocusSheetsTest = DrawTest;

TEST_F(LocusSheetsTest, SampledCurvesMatchTheReferenceSheet) {
    expectMatchesReference(renderCurveSheet(), "sampled_curve_sheet");
}

TEST_F(LocusSheetsTest, PathMarkersMatchTheReferenceSheet) {
    expectMatchesReference(renderMarkerSheet(), "path_marker_sheet");
}

}  // namespace
}  // namespace trellion::testing
