#include "draw/regions/sampler_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "compute/sampling/sample_array_copy.h"
#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sample_runs/plot_sampling.h"
#include "compute/sampling/sampler_data.h"
#include "core/memory/list_arena.h"
#include "draw/regions/pick_region_recording.h"
#include "draw/pictures/mesh/picture_mesh_region.h"
#include "draw/regions/sampled_curve_drawing.h"
#include "draw/regions/shape_region_drawing.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/shape_ops.h"
#include "model/update/draw_port_interface.h"
#include "model/update/output_placement.h"

namespace trellion {

namespace {

void walkSamplerSamples(const void* data, CurveSampleVisit visit, void* context) {
    const auto& sampler = *static_cast<const SamplerData*>(data);
    if (sampler.samples == nullptr) {
        return;
    }
    for (std::int32_t i = 0; i < sampler.settings.sampleCount; ++i) {
        const SampleRec* record = sampleAt(sampler, i);
        CurveSample sample{record->x, record->y, record->state, 0};
        if (sampler.hasColorSuffix != 0) {
            std::uint32_t colour = 0;
            std::memcpy(&colour,
                        reinterpret_cast<const std::byte*>(record) + sampler.sampleStride -
                            kSampleColourBytes,
                        sizeof colour);
            sample.colour = colour;
        }
        if (!visit(sample, context)) {
            return;
        }
    }
}

SampleSpan sampleSpanOf(const GObj* obj, const SamplerData& data) {
    return SampleSpan{data.samples, data.settings.sampleCount, data.sampleStride,
                      data.hasColorSuffix != 0, listPointer<GObj>(obj->parents, 0)};
}

// A family of traced shapes: the samples go through the row of their shape
// class, and what is drawn is recorded for the hit tests.
bool drawShapeFamily(DrawPort* port, GObj* obj, bool halo) {
    const SamplerData& data = samplerData(obj);
    const ShapeOps* row = shapeOpsRow(data.shapeClass);
    if (data.shapeClass == kShapePoint || row == nullptr) {
        return false;
    }
    const SampleSpan samples = sampleSpanOf(obj, data);
    if (data.samples == nullptr) {
        return true;
    }
    if (!halo) {
        recordPickRegion(obj, samples);
    }
    const auto draw = halo ? row->drawHighlight : row->draw;
    if (draw != nullptr) {
        draw(port, obj, samples);
    }
    return true;
}

SampledCurve curveOf(const SamplerData& data) {
    SampledCurve curve;
    curve.walk = walkSamplerSamples;
    curve.data = &data;
    curve.count = data.settings.sampleCount;
    curve.closed = data.settings.endKind == kSamplerClosed;
    curve.pointsOnly = data.settings.drawAsPoints != 0;
    curve.perSampleColours = data.hasColorSuffix != 0;
    curve.startAngle = data.startAngle;
    curve.endAngle = data.endAngle;
    return curve;
}

// A copied array of curve samples moved to where the output pass puts them.
// A sample the screen's pixels made redundant is drawn: the page's pixels
// are finer, and skipping it there flattens the curve between its corners.
void placeCurveSamples(std::vector<std::byte>& records, const SamplerData& data,
                       const OutputPlacement& placement) {
    for (std::int32_t i = 0; i < data.settings.sampleCount; ++i) {
        std::byte* at = records.data() + std::ptrdiff_t{i} * data.sampleStride;
        SampleRec sample;
        std::memcpy(&sample, at, sizeof sample);
        if (sample.state == kSampleUndefined) {
            continue;
        }
        sample.x = (sample.x + placement.offsetX) * placement.scale;
        sample.y = (sample.y + placement.offsetY) * placement.scale;
        if (sample.state == kSampleRedundant) {
            sample.state = kSampleJoined;
        }
        std::memcpy(at, &sample, sizeof sample);
    }
}

// A plot drawn larger than on screen is sampled afresh, as densely more as
// the page is finer, so that its curve stays smooth on paper.
std::int32_t pageSampleCount(const SamplerData& data, const OutputPlacement& placement) {
    const std::int32_t n = data.settings.sampleCount;
    const double factor = std::ceil(placement.scale);
    if (!(factor > 1) || n <= 0) {
        return n;
    }
    const double most = std::max(n, maximumSampleCount());
    return static_cast<std::int32_t>(std::min(double(n) * factor, most));
}

// The print, embedding and export passes: the samples where the pass's
// placement puts them, drawn from a copy so that the locus keeps its own
// (and the hit tests what the screen shows).
void drawSamplerForOutput(DrawContext* context, GObj* obj, void* extra) {
    const OutputPlacement& placement = outputPlacementOf(extra);
    const SamplerData& data = samplerData(obj);
    const ShapeOps* row = shapeOpsRow(data.shapeClass);
    if (data.shapeClass != kShapePoint && row != nullptr) {
        if (data.samples != nullptr && row->drawForPrinting != nullptr) {
            row->drawForPrinting(context->port, obj, sampleSpanOf(obj, data), placement);
        }
        return;
    }
    if (!isCurveSampler(obj)) {
        return;
    }
    std::vector<std::byte> copy;
    SamplerData placed = data;
    const std::int32_t count = pageSampleCount(data, placement);
    if (count != data.settings.sampleCount && isPlotConstruction(obj->constraint) &&
        samplePlotCopy(obj, count, copy)) {
        placed.settings.sampleCount = count;
    } else if (!copySampleArray(obj, copy)) {
        return;
    }
    placeCurveSamples(copy, placed, placement);
    placed.samples = copy.data();
    drawSampledRegion(context->port, obj, curveOf(placed), false);
}

}  // namespace

bool sampledCurveOf(const GObj* sampler, SampledCurve& curve) {
    if (!isCurveSampler(sampler)) {
        return false;
    }
    curve = curveOf(samplerData(sampler));
    return true;
}

void drawSamplerGObj(DrawContext* context, GObj* obj) {
    if (drawShapeFamily(context->port, obj, false)) {
        return;
    }
    SampledCurve curve;
    if (sampledCurveOf(obj, curve)) {
        drawSampledRegion(context->port, obj, curve, false);
    }
}

void drawSamplerHalo(DrawContext* context, GObj* obj) {
    if (drawShapeFamily(context->port, obj, true)) {
        return;
    }
    SampledCurve curve;
    if (sampledCurveOf(obj, curve)) {
        drawPointRegionHalo(context->port, obj, curve);
    }
}

void installSamplerDrawing() {
    KindClass& c = kindClassForSetup(kind::Sampler);
    c.draw = drawSamplerGObj;
    c.drawSelection = drawSamplerHalo;
    c.drawForOutput = drawSamplerForOutput;
    installShapeRegionDrawing();
    installPictureMeshRegion();
    installPickRegionRecording();
}

}  // namespace trellion
