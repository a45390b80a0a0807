// The data of a `Sampler` (loci, function plots, parametric curves and
// custom-transformed paths): its sample settings, which documents keep, and
// the sample array that sampling overwrites in place at every recompute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "model/objects/gobj.h"

namespace trellion {

// Plot forms: which coordinate the function gives.
enum PlotForm : std::int32_t {
    kPlotYOfX = 0,
    kPlotXOfY = 1,
    kPlotROfTheta = 2,
    kPlotThetaOfR = 3,
    kPlotNotAFunction = 4,
};

// How the sampled curve ends.
enum SamplerEndKind : std::int32_t {
    kSamplerClosed = 0,
    kSamplerBothEndsFixed = 1,
    kSamplerEndFree = 2,
    kSamplerBothEndsFree = 3,
};

// States of a curve sample.
enum SampleState : std::int32_t {
    kSampleUndefined = 0,
    kSampleStartsPiece = 1,
    kSampleJoined = 2,
    kSampleRedundant = 3,  // the pixel step in equals the step out: drawing may skip it
};

// States of a curve end.
enum SamplerEndState : std::int32_t {
    kNoEnd = 0,
    kPlainEnd = 1,
    kHandleEnd = 2,
};

// The sample of a curve (a traced point, and every plot), in sketch pixels.
// The state doubles as the defined flag of the point-sample records.
struct SampleRec {
    double x;
    double y;
    double t;
    std::int32_t state;
};
inline constexpr std::int16_t kCurveSampleStride = 32;
static_assert(sizeof(SampleRec) == kCurveSampleStride);

// The settings a copy takes over and a document keeps.
struct SamplerSettings {
    double domainMin = 0;
    double domainMax = 1;
    std::int32_t plotForm = kPlotNotAFunction;
    std::int32_t sampleCount = 0;
    std::int32_t endKind = kSamplerBothEndsFree;
    std::int32_t drawAsPoints = 0;
    std::int32_t endsDraggable = 1;
    std::int32_t angleDriver = 0;
    std::int32_t distanceDriver = 0;
    friend bool operator==(const SamplerSettings&, const SamplerSettings&) = default;
};

// What the begin step of the shape operations keeps for its writer.
struct SamplerShapeState {
    GObj* traced = nullptr;
    std::int32_t genus = 0;
    std::int32_t count = 0;
    std::size_t byteSize = 0;
};

struct SamplerData {
    SamplerSettings settings;
    // sampleCount records at sampleStride intervals, owned by the object.
    std::byte* samples;
    double startAngle;
    double endAngle;
    std::int32_t startState;
    std::int32_t endState;
    std::int32_t samplerLayer;
    std::int16_t sampleStride;
    std::int32_t tracedKind;
    std::int32_t shapeClass;
    std::int32_t hasColorSuffix;
    SamplerShapeState shapeState;
    // Records from this index on are zero (0: not known). A sampling that
    // takes fewer samples than the array holds clears only what an earlier
    // one left there, so a coarse sampling costs its own count.
    std::int32_t zeroFrom;
    // Custom-transformed pictures: the grid of the last mesh, and the sample
    // count and picture version its cell colours were taken at.
    std::int32_t meshCols;
    std::int32_t meshRows;
    std::int32_t colouredCount;
    std::uint32_t colouredVersion;
};

inline SamplerData& samplerData(GObj* obj) {
    return *gobjKindData<SamplerData>(obj);
}
inline const SamplerData& samplerData(const GObj* obj) {
    return *gobjKindData<SamplerData>(obj);
}

inline SampleRec* sampleAt(SamplerData& data, std::int32_t index) {
    return reinterpret_cast<SampleRec*>(data.samples +
                                        static_cast<std::ptrdiff_t>(index) * data.sampleStride);
}
inline const SampleRec* sampleAt(const SamplerData& data, std::int32_t index) {
    return reinterpret_cast<const SampleRec*>(
        data.samples + static_cast<std::ptrdiff_t>(index) * data.sampleStride);
}

bool isSampler(const GObj* obj);
// FunctionPlot and the two parametric curve plots: samplers without a driver.
bool isPlotConstruction(std::int32_t construction);
// A sampler whose traced object is a point: its samples make a curve.
bool isCurveSampler(const GObj* obj);

// A domain of finite ends that is more than one value; a curve on any
// other domain is undefined.
bool hasSampleDomain(const SamplerSettings& settings);
// (t - domainMin) / (domainMax - domainMin); nothing on an empty domain.
std::optional<double> normalizeDomainValue(const GObj* sampler, double t);

}  // namespace trellion
