// Functions read from pictures: a function object of construction 101 keeps
// samples of a picture's top edge, taken along its width and converted to a
// coordinate system's units, optionally smoothed; its value at x interpolates
// between them. Expressions, plots and the batch evaluator reach the samples
// through the function's DataFunction.
#pragma once

#include <cstdint>

#include "compute/expressions/expression_owner.h"

namespace trellion {

struct GObj;

// Samples asked for when a function has no capacity yet.
inline constexpr std::int32_t kPictureFunctionCapacity = 512;
// The largest smoothing strength.
inline constexpr std::int32_t kMaxPlotSmoothing = 7;

class PictureFunctionSamples final : public DataFunction {
  public:
    PictureFunctionSamples() = default;
    ~PictureFunctionSamples() override;
    PictureFunctionSamples(const PictureFunctionSamples&) = delete;
    PictureFunctionSamples& operator=(const PictureFunctionSamples&) = delete;

    bool valueAt(double x, double* value) const override;

    // Capacity entries each, or null.
    bool allocate(std::int32_t capacity);
    void release();

    double firstX = 0;
    double lastX = 0;
    std::int32_t capacity = 0;
    std::int32_t count = 0;
    double step = 0;
    double* values = nullptr;
    std::int32_t* defined = nullptr;
    // The parents' compute counts when the samples were taken; -1 forces a
    // new sampling.
    std::int32_t pictureCount = -1;
    std::int32_t systemCount = -1;
};

// A new function of the picture in the system's units, inserted without
// undo and not yet computed (see `status`); null when it cannot be made.
GObj* newPictureFunction(GObj* picture, GObj* system, std::int16_t* status);

// The compute of construction 101; parents: the picture, the coordinate
// system.
void computePictureFunction(GObj* function, GObj* const* parents);

// The value at x when x falls on a defined sample. Sample i stands at the
// middle of its cell and is interpolated towards a defined neighbour; with a
// single sample (step 0) that sample is the value.
bool plotCacheValueAt(const PictureFunctionSamples& samples, double x, double* value);

// Passes over runs of defined samples: each inner sample becomes
// (0.25 previous + itself + 0.25 next) / 1.5 of the values before the pass.
void smoothSampledValues(PictureFunctionSamples& samples, std::int32_t passes);
// The passes a strength asks for: strength × count / 56.
std::int32_t smoothingPasses(std::int32_t strength, std::int32_t count);

// The strength (0 to 7) of a construction-101 function; false for others.
bool getPlotSmoothing(const GObj* function, std::int32_t* strength);
// Stores a different strength and forces a new sampling; false for others.
bool setPlotSmoothing(std::int32_t strength, GObj* function);

// The samples a function of construction 101 owns (made on first use), or null.
PictureFunctionSamples* pictureFunctionSamples(GObj* function);
void freePictureFunctionSamples(GObj* function);
void clearPictureFunctionSamples(GObj* function);

// f(x) = … against y = …, on the function and, recursively, the derivatives
// taken of it.
void toggleFunctionNotation(GObj* function);
// The same as one undo step. 0, or 100 when the record cannot be made.
int togglePlotFlagUndoable(GObj* function);

}  // namespace trellion
