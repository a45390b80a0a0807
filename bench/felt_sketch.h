// The sketch of the felt drag: points in clusters of ten, as figures are
// drawn, and segments, midpoints, circles, circle interiors, triangles, arcs,
// rays and lines on neighbouring points, and a hub with 100 dependents. Built
// from a fixed seed of the engine's random generator, so that it is the same
// sketch whatever ran before it in the process: the drawing benchmarks and
// the documents of the hand check (felt_documents.cpp) draw the very same.
#pragma once

#include <cstddef>
#include <vector>

#include "model/constraints/constraint.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/paths/random_generator.h"
#include "support/sketch_building.h"

namespace trellion::bench {

// The view the sketch is spread over.
inline constexpr int kFeltWidth = 1920;
inline constexpr int kFeltHeight = 1080;

// The point that the drag benchmarks drag: one of a cluster that no ray or
// line passes through (in a sketch of 10,000 objects; as far along the
// points in one of another size).
inline constexpr std::size_t kFeltHub = 1555;

inline std::size_t feltHubAt(int tenths) {
    return kFeltHub * static_cast<std::size_t>(tenths) / 10;
}

// 96 objects built on the hub and points of its neighbourhood, which with
// the hub's own two segments and midpoints make 100 dependents: segments,
// midpoints, circles about the hub, circle interiors, triangles and arcs.
inline void buildOnFeltHub(const std::vector<GObj*>& points, std::size_t at) {
    GObj* hub = points[at];
    // Points of the neighbouring clusters, past the hub's segment neighbours.
    auto near = [&](int i) {
        const int offset = -15 + i % 27;
        return points[at + static_cast<std::size_t>(offset < -1 ? offset : offset + 3)];
    };
    for (int i = 0; i < 24; ++i) {
        testing::buildInSketch(constraint::Midpoint,
                               {testing::buildInSketch(constraint::Segment, {hub, near(i)})});
    }
    for (int i = 0; i < 16; ++i) {
        GObj* circle = testing::buildInSketch(constraint::CircleFromTwoPoints, {hub, near(i + 16)});
        if (i < 8) {
            testing::buildInSketch(constraint::CircleInterior, {circle});
        }
    }
    for (int i = 0; i < 16; ++i) {
        testing::buildInSketch(constraint::PolygonFromPoints, {hub, near(i), near(i + 7)});
    }
    for (int i = 0; i < 8; ++i) {
        testing::buildInSketch(constraint::Arc3Points, {hub, near(i + 3), near(i + 11)});
    }
}

// The sketch in the current sketch: 10,000 objects, or `tenths` tenths as
// many but for the hub's dependents. Returns its free points in order.
inline std::vector<GObj*> buildFeltSketch(int tenths) {
    // The generator's first seed: the sketch a benchmark run alone always drew.
    setRandomSeed(kInitialRandomSeed);
    const auto randomIn = [](int range) { return static_cast<double>(nextRandom() % range); };
    const auto scaled = [tenths](int count) { return count * tenths / 10; };
    std::vector<GObj*> points;
    double cx = 0;
    double cy = 0;
    for (int i = 0; i < scaled(2000); ++i) {
        if (i % 10 == 0) {
            cx = 80 + randomIn(kFeltWidth - 160);
            cy = 80 + randomIn(kFeltHeight - 160);
        }
        GObj* point = testing::buildInSketch(constraint::Free, {});
        setPointLocation(nullptr, point, true, cx - 60 + randomIn(120), cy - 60 + randomIn(120));
        points.push_back(point);
    }
    auto at = [&](int i) { return points[static_cast<std::size_t>(i) % points.size()]; };
    for (int i = 0; i < scaled(2000); ++i) {
        GObj* segment = testing::buildInSketch(constraint::Segment, {at(i), at(i + 1)});
        if (i < scaled(1600)) {
            testing::buildInSketch(constraint::Midpoint, {segment});
        }
    }
    for (int i = 0; i < scaled(1200); ++i) {
        GObj* circle = testing::buildInSketch(constraint::CircleFromTwoPoints, {at(i), at(i + 1)});
        if (i < scaled(500)) {
            testing::buildInSketch(constraint::CircleInterior, {circle});
        }
    }
    for (int i = 0; i < scaled(1200); ++i) {
        testing::buildInSketch(constraint::PolygonFromPoints, {at(i), at(i + 1), at(i + 2)});
    }
    for (int i = 0; i < scaled(1000); ++i) {
        testing::buildInSketch(constraint::Arc3Points, {at(i), at(i + 1), at(i + 3)});
    }
    for (int i = 0; i < scaled(300); ++i) {
        testing::buildInSketch(constraint::Ray, {at(i), at(i + 2)});
    }
    for (int i = 0; i < scaled(104); ++i) {
        testing::buildInSketch(constraint::Line, {at(i), at(i + 3)});
    }
    buildOnFeltHub(points, feltHubAt(tenths));
    return points;
}

}  // namespace trellion::bench
