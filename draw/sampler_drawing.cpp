/*
 * Lets samplers be drawn by the shared sampled-curve code. sampledCurveOf describes a sampler by
 * its settings, its angles and a callback that walks its samples, and the draw and halo functions
 * installed for the kind pass that description on at once. The description points into the
 * sampler's data, so it must not outlive the sampler.
 */
#include "draw/sampler_drawing.h"

#include <cstring>

#include "compute/sampling/sampler_data.h"
#include "draw/sampled_curve_drawing.h"
#include "model/objects/kind_class.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

namespace {

// The per-sample colour word follows the record, 8-aligned.
constexpr std::size_t kColourSuffixBytes = 8;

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
            // The colour starts 8 bytes before the record's end and fills the first 4 of them:
            // with a stride of 40 it is read from bytes 32 to 35.
            std::memcpy(&colour,
                        reinterpret_cast<const std::byte*>(record) + sampler.sampleStride -
                            kColourSuffixBytes,
                        sizeof colour);
            sample.colour = colour;
        }
        if (!visit(sample, context)) {
            return;
        }
    }
}

}  // namespace

// Returns false for other kinds and leaves `curve` untouched; otherwise every earlier setting in
// it is reset first.
bool sampledCurveOf(const GObj* sampler, SampledCurve& curve) {
    if (!isCurveSampler(sampler)) {
        return false;
    }
    const SamplerData& data = samplerData(sampler);
    curve = SampledCurve{};
    curve.walk = walkSamplerSamples;
    curve.data = &data;
    curve.count = data.settings.sampleCount;
    curve.closed = data.settings.endKind == kSamplerClosed;
    curve.pointsOnly = data.settings.drawAsPoints != 0;
    curve.perSampleColours = data.hasColorSuffix != 0;
    curve.startAngle = data.startAngle;
    curve.endAngle = data.endAngle;
    return true;
}

void drawSamplerGObj(DrawContext* context, GObj* obj) {
    SampledCurve curve;
    if (sampledCurveOf(obj, curve)) {
        drawSampledRegion(context->port, obj, curve, false);
    }
}

void drawSamplerHalo(DrawContext* context, GObj* obj) {
    SampledCurve curve;
    if (sampledCurveOf(obj, curve)) {
        drawPointRegionHalo(context->port, obj, curve);
    }
}

void installSamplerDrawing() {
    KindClass& c = kindClassForSetup(kind::Sampler);
    c.draw = drawSamplerGObj;
    c.drawSelection = drawSamplerHalo;
}

}  // namespace trellion
