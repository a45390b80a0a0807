/*
 * Draws the images of an iteration by one of two routes, chosen by the shape class of the record.
 * Points become a sampled curve whose walk reads the records one at a time; other shapes are
 * handed as one span of raw records to the drawing functions of their class row. The three public
 * entries differ only in the ImageDrawing they pass, which selects plain drawing, halo or placed
 * output. Installing them puts them in the kind's table.
 */
#include "draw/regions/iterate_image_drawing.h"

#include <cstring>
#include <vector>

#include "compute/iteration/iteration_map.h"
#include "compute/sampling/sampler_data.h"
#include "core/memory/list_arena.h"
#include "draw/regions/sampled_curve_drawing.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/shape_ops.h"
#include "model/update/draw_port_interface.h"
#include "model/update/output_placement.h"

namespace trellion {

namespace {

// Carries a visitor that can stop through a record walk that cannot: going keeps the visitor's
// last answer.
struct PointWalk {
    CurveSampleVisit visit;
    void* context;
    bool going;
    const OutputPlacement* placement;
};

void visitPointRecord(const std::byte* at, void* data) {
    auto& walk = *static_cast<PointWalk*>(data);
    // The record callback returns nothing, so the walk runs on after the visitor has stopped; the
    // records left over are passed by here.
    if (!walk.going) {
        return;
    }
    // Copied out rather than cast, since a byte pointer gives no promise of the alignment
    // SampleRec needs.
    SampleRec record;
    std::memcpy(&record, at, sizeof record);
    double x = record.x;
    double y = record.y;
    if (walk.placement != nullptr) {
        // The offset is in units before scaling: x = 10 with offset 5 and scale 2 lands at 30, not
        // 25.
        x = (x + walk.placement->offsetX) * walk.placement->scale;
        y = (y + walk.placement->offsetY) * walk.placement->scale;
    }
    walk.going = walk.visit(CurveSample{x, y, record.state, 0}, walk.context);
}

// The images of a point where the screen shows them, or, for an output
// pass, where its placement puts them.
struct PlacedImages {
    const GObj* obj;
    const OutputPlacement* placement;
};

// Has the signature SampledCurve asks of a walk. The state starts afresh on the stack at each
// call, so a curve may be walked more than once.
void walkPointImages(const void* data, CurveSampleVisit visit, void* context) {
    const auto& images = *static_cast<const PlacedImages*>(data);
    PointWalk walk{visit, context, true, images.placement};
    forEachIterateRecord(images.obj, visitPointRecord, &walk);
}

// Appends one whole record, colour suffix and all, because the stride in the pair counts every
// byte from one record to the next.
void appendRecord(const std::byte* at, void* data) {
    auto& span = *static_cast<std::pair<std::vector<std::byte>*, std::int16_t>*>(data);
    span.first->insert(span.first->end(), at, at + span.second);
}

// Which of the class row's drawings an image pass uses; the output passes
// bring the placement of their pass.
struct ImageDrawing {
    bool halo = false;
    const OutputPlacement* placement = nullptr;
};

// A row may lack any of these entries, and the shape then draws nothing in that pass. A placement
// takes precedence over halo.
void drawSpan(DrawContext* context, GObj* obj, const ShapeOps& row, const ImageDrawing& how,
              const SampleSpan& span) {
    if (how.placement != nullptr) {
        if (row.drawForPrinting != nullptr) {
            row.drawForPrinting(context->port, obj, span, *how.placement);
        }
        return;
    }
    const auto draw = how.halo ? row.drawHighlight : row.draw;
    if (draw != nullptr) {
        draw(context->port, obj, span);
    }
}

void drawImages(DrawContext* context, GObj* obj, const ImageDrawing& how) {
    const IterateImageRecord& record = iterateImageRecord(obj);
    // Neither route may read the records while they are absent or pending.
    if (record.images == nullptr || record.pending) {
        return;
    }
    if (record.shapeClass == kShapePoint) {
        const PlacedImages images{obj, how.placement};
        SampledCurve curve;
        curve.walk = walkPointImages;
        curve.data = &images;
        curve.count = shownIterateRecordCount(obj);
        curve.pointImages = true;
        curve.pointsOnly = true;
        if (how.halo) {
            drawPointRegionHalo(context->port, obj, curve);
        } else {
            drawSampledRegion(context->port, obj, curve, false);
        }
        return;
    }
    const ShapeOps* row = record.shapeOps;
    if (row == nullptr) {
        return;
    }
    GObj* traced = listPointer<GObj>(obj->parents, 0);
    const std::int32_t shown = shownIterateRecordCount(obj);
    // When every written record is shown they already lie in one run, and the span can point
    // straight at them without a copy.
    if (shown == record.written) {
        drawSpan(context, obj, *row, how,
                 SampleSpan{record.images, record.written, record.stride, record.colourSuffix != 0, traced});
        return;
    }
    // Final-only records are spread over the tree: drawn from one copy.
    std::vector<std::byte> copy;
    // With 14 records written in levels of 2, 4 and 8 and only the last shown, 8 strides of bytes
    // are gathered.
    copy.reserve(static_cast<std::size_t>(shown) * static_cast<std::size_t>(record.stride));
    std::pair<std::vector<std::byte>*, std::int16_t> target{&copy, record.stride};
    forEachIterateRecord(obj, appendRecord, &target);
    // The data pointer is taken only after the walk, as appending may move the bytes; copy must
    // live until the draw returns.
    drawSpan(context, obj, *row, how,
             SampleSpan{copy.data(), shown, record.stride, record.colourSuffix != 0, traced});
}

}  // namespace

void drawIterateImage(DrawContext* context, GObj* obj) {
    drawImages(context, obj, ImageDrawing{});
}

void drawIterateImageHalo(DrawContext* context, GObj* obj) {
    drawImages(context, obj, ImageDrawing{.halo = true});
}

void drawIterateImageForOutput(DrawContext* context, GObj* obj, void* extra) {
    drawImages(context, obj, ImageDrawing{.placement = &outputPlacementOf(extra)});
}

void installIterateImageDrawing() {
    KindClass& c = kindClassForSetup(kind::IterateImage);
    c.draw = drawIterateImage;
    c.drawSelection = drawIterateImageHalo;
    c.drawForOutput = drawIterateImageForOutput;
}

}  // namespace trellion
