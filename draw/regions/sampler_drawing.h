// The Sampler kind's draw and selection-halo entries: a traced point's
// samples as a curve or dots.
#pragma once

namespace trellion {

struct DrawContext;
struct GObj;
struct SampledCurve;

void drawSamplerGObj(DrawContext* context, GObj* obj);
void drawSamplerHalo(DrawContext* context, GObj* obj);
// What the curve drawer reads of a sampler of a traced point; false for
// samplers of other shapes.
bool sampledCurveOf(const GObj* sampler, SampledCurve& curve);

void installSamplerDrawing();

}  // namespace trellion
