// Sampled curves through a recording stroke sink: how samples become
// polylines, where stretches beyond the view are dropped, per-sample colours,
// end decorations and the halo dots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/shapes/gobj_draw_scope.h"
#include "draw/regions/sampled_curve_drawing.h"
#include "../draw_test_support.h"
#include "model/constraints/genus.h"
#include "model/objects/object_kind.h"

namespace trellion {
namespace {

struct RecordedStrokes final : CurveStrokes {
    struct Line {
        std::vector<QPointF> points;
        QColor colour;
        double width;
    };
    std::vector<Line> lines;
    std::vector<QPointF> discs;
    std::vector<std::vector<QPointF>> fills;
    void polyline(const QPointF* points, int count, const QPen& pen) override {
        lines.push_back({std::vector<QPointF>(points, points + count), pen.color(), pen.widthF()});
    }
    void fillDisc(QPointF centre, double, const QColor&) override { discs.push_back(centre); }
    void fillPolygon(const QPointF* points, int count, const QColor&) override {
        fills.emplace_back(points, points + count);
    }
};

void walkSamples(const void* data, CurveSampleVisit visit, void* context) {
    for (const CurveSample& s : *static_cast<const std::vector<CurveSample>*>(data)) {
        if (!visit(s, context)) {
            return;
        }
    }
}

class SampledCurveTest : public testing::PortOnCanvasTest {
  protected:
    SampledCurveTest() : PortOnCanvasTest(200) {}
    void SetUp() override {
        PortOnCanvasTest::SetUp();
        port.frameRect = {0, 0, 200, 200};
        sampler.genus = genus::PointLocus;
        sampler.kind = kind::Sampler;
        sampler.opacity = 1.0f;
        sampler.lineWidth = kThinLine;
        sampler.linePattern = kSolidLine;
        sampler.color = makeColorRef(0, 0, 200);
        sampler.screenBox = {0, 0, 200, 200};
    }
    SampledCurve curveOf(const std::vector<CurveSample>& samples) const {
        SampledCurve curve;
        curve.walk = walkSamples;
        curve.data = &samples;
        curve.count = static_cast<int>(samples.size());
        return curve;
    }
    static std::vector<CurveSample> joined(const std::vector<QPointF>& points) {
        std::vector<CurveSample> samples;
        for (const QPointF& p : points) {
            samples.push_back({p.x(), p.y(), samples.empty() ? 1 : 2, 0});
        }
        return samples;
    }

    GObj sampler{};
    RecordedStrokes strokes;
};

TEST_F(SampledCurveTest, AThousandSamplesDrawAsRunsOfFourHundredFourHundredAndTwoHundredTwo) {
    std::vector<QPointF> points;
    for (int i = 0; i < 1000; ++i) {
        points.emplace_back(10 + i * 0.18, 100 + 50 * std::sin(i / 100.0));
    }
    const std::vector<CurveSample> samples = joined(points);
    drawSampledRegion(&port, &sampler, curveOf(samples), false, &strokes);
    ASSERT_EQ(strokes.lines.size(), 3u);
    EXPECT_EQ(strokes.lines[0].points.size(), 400u);
    EXPECT_EQ(strokes.lines[1].points.size(), 400u);
    EXPECT_EQ(strokes.lines[2].points.size(), 202u);
    EXPECT_EQ(strokes.lines[1].points.front(), strokes.lines[0].points.back());
    EXPECT_EQ(strokes.lines[2].points.front(), strokes.lines[1].points.back());
}

// Beyond the right edge nothing is drawn; each walk starts with no
// remembered outcode, so a walk that begins outside starts cleanly.
TEST_F(SampledCurveTest, OutToTheRightAndBackGivesTwoPolylines) {
    const std::vector<CurveSample> samples =
        joined({{150, 50}, {190, 50}, {300, 50}, {400, 60}, {500, 70}, {190, 80}, {150, 80}});
    drawSampledRegion(&port, &sampler, curveOf(samples), false, &strokes);
    ASSERT_EQ(strokes.lines.size(), 2u);
    EXPECT_EQ(strokes.lines[0].points, (std::vector<QPointF>{{150, 50}, {190, 50}, {300, 50}}));
    EXPECT_EQ(strokes.lines[1].points,
              (std::vector<QPointF>{{500, 70}, {190, 80}, {150, 80}}));

    // After a walk that ended beyond the right edge, the next walk starts
    // with no remembered outcode.
    strokes.lines.clear();
    const std::vector<CurveSample> out = joined({{150, 50}, {300, 50}, {400, 50}});
    drawSampledRegion(&port, &sampler, curveOf(out), false, &strokes);
    strokes.lines.clear();
    const std::vector<CurveSample> again = joined({{400, 50}, {100, 50}, {50, 50}});
    drawSampledRegion(&port, &sampler, curveOf(again), false, &strokes);
    ASSERT_EQ(strokes.lines.size(), 1u);
    EXPECT_EQ(strokes.lines[0].points, (std::vector<QPointF>{{400, 50}, {100, 50}, {50, 50}}));
}

// A band of a pass strokes only the stretches near its own rows: a curve
// down the whole view is not stroked whole in every band. A dashed curve is
// stroked whole, its dashes keeping their phase.
TEST_F(SampledCurveTest, ABandStrokesOnlyTheStretchesNearItsRows) {
    std::vector<QPointF> points;
    for (int y = 0; y <= 200; y += 10) {
        points.emplace_back(100 + (y % 20), y);
    }
    const std::vector<CurveSample> samples = joined(points);
    port.bandRows = {0, 80, 200, 120};
    drawSampledRegion(&port, &sampler, curveOf(samples), false, &strokes);
    ASSERT_EQ(strokes.lines.size(), 1u);
    EXPECT_EQ(strokes.lines[0].points.front().y(), 60) << "from the last sample before the rows' margin";
    EXPECT_EQ(strokes.lines[0].points.back().y(), 140) << "to the first sample past it";

    strokes.lines.clear();
    sampler.linePattern = kDashedLine;
    drawSampledRegion(&port, &sampler, curveOf(samples), false, &strokes);
    ASSERT_EQ(strokes.lines.size(), 1u);
    EXPECT_EQ(strokes.lines[0].points.size(), points.size());
}

TEST_F(SampledCurveTest, WithPerSampleColoursEachSegmentTakesTheLaterSamplesColour) {
    std::vector<CurveSample> samples = joined({{10, 10}, {20, 10}, {30, 10}});
    samples[0].colour = makeColorRef(255, 0, 0);
    samples[1].colour = makeColorRef(0, 255, 0);
    samples[2].colour = makeColorRef(0, 0, 255);
    SampledCurve curve = curveOf(samples);
    curve.perSampleColours = true;
    drawSampledRegion(&port, &sampler, curve, false, &strokes);
    ASSERT_EQ(strokes.lines.size(), 2u);
    EXPECT_EQ(strokes.lines[0].colour, QColor(0, 255, 0));
    EXPECT_EQ(strokes.lines[1].colour, QColor(0, 0, 255));
}

// A closed curve is drawn across the wrap of its parameter: from the last
// sample to the first, and on to the first one drawn when the first ones are
// redundant (their steps in line); one that breaks at the wrap stays open.
TEST_F(SampledCurveTest, AClosedCurveIsDrawnAcrossTheWrap) {
    struct Case {
        const char* name;
        std::vector<int> states;  // of the samples on a square's outline
        std::vector<QPointF> closing;  // the end of the last polyline
    };
    const Case cases[] = {
        {"first joined", {2, 2, 2, 2, 2, 2}, {{100, 100}, {60, 100}, {50, 50}}},
        {"first two redundant", {3, 3, 2, 2, 2, 2}, {{60, 100}, {50, 50}, {50, 30}}},
        {"first redundant, per-sample colours", {3, 2, 2, 2, 2, 2}, {{100, 100}, {60, 100}, {50, 50}}},
        {"broken at the wrap", {1, 2, 2, 2, 2, 2}, {{100, 100}, {60, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Up the left side from (50, 50), across, down and back.
        const std::vector<QPointF> points = {{50, 50}, {50, 40}, {50, 30}, {100, 30}, {100, 100}, {60, 100}};
        std::vector<CurveSample> samples = joined(points);
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i].state = c.states[i];
        SampledCurve curve = curveOf(samples);
        curve.closed = true;
        curve.perSampleColours = std::string(c.name).find("colours") != std::string::npos;
        strokes.lines.clear();
        drawSampledRegion(&port, &sampler, curve, false, &strokes);
        std::vector<QPointF> drawn;
        for (const RecordedStrokes::Line& line : strokes.lines) {
            for (const QPointF& p : line.points) {
                if (drawn.empty() || drawn.back() != p) drawn.push_back(p);
            }
        }
        ASSERT_GE(drawn.size(), c.closing.size());
        EXPECT_EQ(std::vector<QPointF>(drawn.end() - static_cast<std::ptrdiff_t>(c.closing.size()), drawn.end()),
                  c.closing);
    }
}

TEST_F(SampledCurveTest, GapsSplitTheCurveAndEndsAreDecoratedOnlyWhenDefined) {
    std::vector<CurveSample> samples = joined({{10, 10}, {20, 10}, {30, 10}, {40, 10}});
    samples[2].state = 0;
    SampledCurve curve = curveOf(samples);
    curve.endDecorations = true;
    curve.startStyle = kSquareEnd;
    curve.endStyle = kArrowEnd;
    drawSampledRegion(&port, &sampler, curve, false, &strokes);
    EXPECT_EQ(strokes.lines.size(), 1u);
    EXPECT_EQ(strokes.fills.size(), 2u);

    samples.back().state = 0;
    curve = curveOf(samples);
    curve.endDecorations = true;
    curve.startStyle = kSquareEnd;
    curve.endStyle = kArrowEnd;
    strokes = {};
    drawSampledRegion(&port, &sampler, curve, false, &strokes);
    EXPECT_EQ(strokes.fills.size(), 1u);
}

TEST_F(SampledCurveTest, TheHaloOfAHundredDotsMarksEveryTenthSample) {
    std::vector<CurveSample> samples;
    for (int i = 0; i < 100; ++i) {
        samples.push_back({double(i), 50, 1, 0});
    }
    SampledCurve curve = curveOf(samples);
    curve.pointsOnly = true;
    drawPointRegionHalo(&port, &sampler, curve, &strokes);
    std::vector<double> at;
    for (const QPointF& p : strokes.discs) {
        at.push_back(p.x());
    }
    EXPECT_EQ(at, (std::vector<double>{0, 9, 19, 29, 39, 49, 59, 69, 79, 89, 99}));

    // A connected curve's halo: each run twice, outline then background.
    strokes = {};
    const std::vector<CurveSample> line = joined({{10, 10}, {50, 10}});
    drawPointRegionHalo(&port, &sampler, curveOf(line), &strokes);
    ASSERT_EQ(strokes.lines.size(), 2u);
    EXPECT_EQ(strokes.lines[0].colour, QColor(255, 0, 255));
    EXPECT_EQ(strokes.lines[1].colour, QColor(255, 255, 255));
    EXPECT_GT(strokes.lines[0].width, strokes.lines[1].width);
}

// A point iterated a hundred thousand times along a short way leaves
// hundreds of copies to a pixel: each eighth of a pixel that copies fall in
// one after another is drawn once, and a band draws no copy beyond its rows.
// Its selection halo the same.
TEST_F(SampledCurveTest, CopiesOfAPointInOneEighthOfAPixelAreDrawnOnceAndOnlyNearTheRows) {
    std::vector<CurveSample> samples;
    // 8,000 copies across 10 pixels of row 100, then 8,000 of row 190.
    for (int row : {100, 190}) {
        for (int i = 0; i < 8000; ++i) {
            samples.push_back({50 + i / 800.0, double(row), 1, 0});
        }
    }
    SampledCurve curve = curveOf(samples);
    curve.pointImages = true;
    const auto countNear = [&](double row) {
        return std::count_if(strokes.discs.begin(), strokes.discs.end(),
                             [row](QPointF p) { return p.y() == row; });
    };
    struct Case {
        const char* name;
        bool halo;
    };
    for (const Case c : {Case{"dots", false}, Case{"halo", true}}) {
        SCOPED_TRACE(c.name);
        port.bandRows = {};
        strokes = {};
        c.halo ? drawPointRegionHalo(&port, &sampler, curve, &strokes)
               : drawSampledRegion(&port, &sampler, curve, false, &strokes);
        EXPECT_EQ(countNear(100), 80) << "one a cell of the ten pixels";
        EXPECT_EQ(countNear(190), 80);
        EXPECT_EQ(strokes.discs.front(), QPointF(50, 100));

        port.bandRows = {0, 80, 200, 120};
        strokes = {};
        c.halo ? drawPointRegionHalo(&port, &sampler, curve, &strokes)
               : drawSampledRegion(&port, &sampler, curve, false, &strokes);
        EXPECT_EQ(countNear(100), 80);
        EXPECT_EQ(countNear(190), 0) << "beyond the band's rows";
    }
}

}  // namespace
}  // namespace trellion
