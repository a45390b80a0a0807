// Documents of any size for the benchmarks that show building, opening and
// saving to be linear, built as a command builds them.
//
// Chain and fan: each group of six objects is a free point F, the segment
// from the group's start point to F, its midpoint M, the circle about M
// through F, the line through M and a point P, and the intersection X of that
// line with the group's reference line. In the chain the start point, P and
// the reference line are the previous group's X, F and line, so every group
// hangs on the one before; in the fan every group starts at the page's first
// point, takes one fixed P and meets one fixed line, which so gain a child
// for every group.
//
// Mixed: a fifth of the objects are points in clusters of ten, as figures
// are drawn; on neighbouring points stand segments, midpoints, circles,
// circle interiors, triangles, arcs, rays and lines, in the shares of the
// drawing benchmark's sketch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory/memory_reserve.h"
#include "core/streams/stream.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "model/constraints/constraint.h"
#include "model/kinds/geometric_kinds.h"
#include "model/paths/random_generator.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/sketch_building.h"

namespace trellion::bench {

enum class DocumentShape { chain, fan, mixed };

inline const char* shapeName(DocumentShape shape) {
    switch (shape) {
        case DocumentShape::chain:
            return "chain";
        case DocumentShape::fan:
            return "fan";
        default:
            return "mixed";
    }
}

inline void buildChainOrFan(int objects, bool chain) {
    using testing::buildInSketch;
    using testing::freePointInSketch;
    constexpr int kGroup = 6;
    GObj* first = freePointInSketch(0, 0);
    GObj* start = first;
    GObj* reference = buildInSketch(constraint::Line, {first, freePointInSketch(400, 7)});
    GObj* through = freePointInSketch(-50, 300);
    int made = 4;
    for (int i = 0; made + kGroup <= objects; ++i, made += kGroup) {
        GObj* f = freePointInSketch(20 + (i % 37) * 9.5, 300 - (i % 23) * 11.25);
        GObj* segment = buildInSketch(constraint::Segment, {start, f});
        GObj* midpoint = buildInSketch(constraint::Midpoint, {segment});
        buildInSketch(constraint::CircleFromTwoPoints, {midpoint, f});
        GObj* line = buildInSketch(constraint::Line, {midpoint, through});
        GObj* meet = buildInSketch(constraint::Intersection, {line, reference});
        if (chain) {
            start = meet;
            reference = line;
            through = f;
        }
    }
}

inline void buildMixed(int objects) {
    using testing::buildInSketch;
    setRandomSeed(7);
    const auto share = [objects](int perTenThousand) {
        return static_cast<int>(static_cast<std::int64_t>(objects) * perTenThousand / 10000);
    };
    const auto randomIn = [](int range) { return static_cast<double>(nextRandom() % range); };
    std::vector<GObj*> points;
    double cx = 0;
    double cy = 0;
    for (int i = 0; i < share(2000); ++i) {
        if (i % 10 == 0) {
            cx = 80 + randomIn(1920 - 160);
            cy = 80 + randomIn(1080 - 160);
        }
        points.push_back(
            testing::freePointInSketch(cx - 60 + randomIn(120), cy - 60 + randomIn(120)));
    }
    const auto at = [&](int i) { return points[static_cast<std::size_t>(i) % points.size()]; };
    for (int i = 0; i < share(2000); ++i) {
        GObj* segment = buildInSketch(constraint::Segment, {at(i), at(i + 1)});
        if (i < share(1600)) {
            buildInSketch(constraint::Midpoint, {segment});
        }
    }
    for (int i = 0; i < share(1200); ++i) {
        GObj* circle = buildInSketch(constraint::CircleFromTwoPoints, {at(i), at(i + 1)});
        if (i < share(500)) {
            buildInSketch(constraint::CircleInterior, {circle});
        }
    }
    for (int i = 0; i < share(1200); ++i) {
        buildInSketch(constraint::PolygonFromPoints, {at(i), at(i + 1), at(i + 2)});
    }
    for (int i = 0; i < share(1000); ++i) {
        buildInSketch(constraint::Arc3Points, {at(i), at(i + 1), at(i + 3)});
    }
    for (int i = 0; i < share(300); ++i) {
        buildInSketch(constraint::Ray, {at(i), at(i + 2)});
    }
    for (int i = 0; i < share(200); ++i) {
        buildInSketch(constraint::Line, {at(i), at(i + 3)});
    }
}

// A new document of one page holding about `objects` objects of the shape.
inline DocumentRecord* buildScaleDocument(DocumentShape shape, int objects) {
    DocumentRecord* document = nullptr;
    newDocument(&document, nullptr);
    document->window = {800, 600};
    Sketch* page = nullptr;
    addNewPage(document, &page, nullptr, false);
    CurrentSketchScope scope(page);
    if (shape == DocumentShape::mixed) {
        buildMixed(objects);
    } else {
        buildChainOrFan(objects, shape == DocumentShape::chain);
    }
    return document;
}

inline int objectCount(const DocumentRecord* document) {
    int count = 0;
    for (const GObj* object = document->pages[0]->firstObject; object != nullptr;
         object = object->next) {
        ++count;
    }
    return count;
}

// The bytes File > Save writes for the document.
inline std::string savedBytes(DocumentRecord* document) {
    StreamRef ref = 0;
    newMemoryStream(0, &ref, 1);
    writeDocument(document, ref, kSaveFormatCurrent);
    std::uint32_t length = 0;
    void* data = streamTakeContents(ref, &length);
    std::string bytes(static_cast<const char*>(data), length);
    freeWithReserve(data);
    return bytes;
}

// The document File > Open reads from those bytes (null when it fails).
inline DocumentRecord* openedFromBytes(const std::string& bytes) {
    StreamRef ref = 0;
    newMemoryStreamCopy(&ref, static_cast<std::uint32_t>(bytes.size()), bytes.data(), 1);
    std::u16string message;
    DocumentRecord* document = nullptr;
    bool asCopy = false;
    openDocumentFromStream(&message, &document, ref, &asCopy, nullptr, false);
    freeStream(ref);
    return document;
}

}  // namespace trellion::bench
