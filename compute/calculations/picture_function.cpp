/*
 * Samples a picture into a table of values and evaluates that table as a function of x.
 * computePictureFunction has the picture sampled in sketch pixels, converts the samples to the
 * coordinate system's units and smooths them in place; plotCacheValueAt then interpolates between
 * them. The parents' compute counts are stored with the samples, so a recompute samples again only
 * after a parent has changed or the counts were reset to -1. The rest stores the smoothing
 * strength in the construction data and switches the function notation, with or without an undo
 * record.
 */
#include "compute/calculations/picture_function.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "compute/calculations/expression_object.h"
#include "compute/calculations/function_caption.h"
#include "compute/compute_services.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/undo_records.h"
#include "model/kinds/axes/axis_data.h"
#include "model/objects/gobj.h"
#include "model/order/undo_dispatch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

constexpr std::int32_t kSmoothingMask = 0x7;
// The construction data: three words, the first holding the smoothing strength.
constexpr int kFunctionDataWords = 3;
constexpr std::int32_t kSmoothingDivisor = 56;
// "Change Function Notation".
constexpr std::int32_t kToggleNotationName = 33;
constexpr std::int32_t kNoNoun = -2;

bool isPictureFunction(const GObj* obj) {
    return obj != nullptr && obj->kind == kind::Expression &&
           obj->constraint == constraint::PictureFunction_C;
}

// The samples taken in sketch pixels, in the system's units.
void convertToSystemUnits(PictureFunctionSamples& s, const CoordSysData& system) {
    const double ox = system.origin.x;
    const double oy = system.origin.y;
    s.firstX = (s.firstX - ox) / system.xUnit;
    s.lastX = (s.lastX - ox) / system.xUnit;
    // A distance, so it is scaled but not shifted by the origin.
    s.step = s.step / system.xUnit;
    for (std::int32_t i = 0; i < s.count; ++i) {
        if (s.defined[i] != 0) {
            // The sign flips the direction of y: with the origin at y 200 and a yUnit of 50, a
            // sample at 150 becomes -(150 - 200) / 50 = 1.
            s.values[i] = -(s.values[i] - oy) / system.yUnit;
        }
    }
}

// The construction data's words, made (cleared) when missing.
bool haveFunctionWords(GObj* function) {
    int n = 0;
    // An existing list is kept as it is, even when it has fewer than three words; only the first
    // one is used here.
    if (listCount(function->constructionData, &n) && n >= 1) {
        return true;
    }
    if (newListWithCount(kFunctionDataWords, &function->constructionData, kFunctionDataWords) ==
        0) {
        return false;
    }
    std::fill_n(listItems(function->constructionData, nullptr), kFunctionDataWords, ListItem{0});
    return true;
}

// Messages 2 and 3 share one action because a second toggle cancels the first; message 4 only
// supplies the name of the step.
int toggleNotationUndo(void* data, int message, UndoCallbackName* name) {
    auto* function = static_cast<GObj*>(data);
    switch (message) {
        case 2:
        case 3:
            toggleFunctionNotation(function);
            return 0;
        case 4:
            if (name != nullptr) {
                name->action = kToggleNotationName;
                name->noun = kNoNoun;
            }
            return 0;
        default:
            return 0;
    }
}

}  // namespace

PictureFunctionSamples::~PictureFunctionSamples() {
    release();
}

bool PictureFunctionSamples::allocate(std::int32_t wanted) {
    release();
    if (wanted <= 0) {
        return false;
    }
    const auto n = static_cast<std::size_t>(wanted);
    values = static_cast<double*>(allocWithReserve(n * sizeof(double), 0));
    defined = static_cast<std::int32_t*>(allocWithReserve(n * sizeof(std::int32_t), 0));
    if (values == nullptr || defined == nullptr) {
        release();
        return false;
    }
    // Samples start as undefined; the values stay uninitialized, so a value may be read only where
    // its defined entry is nonzero.
    std::memset(defined, 0, n * sizeof(std::int32_t));
    capacity = wanted;
    return true;
}

// Capacity is left alone, so a later compute can allocate the same size again.
void PictureFunctionSamples::release() {
    freeWithReserve(values);
    freeWithReserve(defined);
    values = nullptr;
    defined = nullptr;
    count = 0;
}

bool PictureFunctionSamples::valueAt(double x, double* value) const {
    return plotCacheValueAt(*this, x, value);
}

bool plotCacheValueAt(const PictureFunctionSamples& s, double x, double* value) {
    if (s.values == nullptr || s.defined == nullptr || s.count <= 0) {
        return false;
    }
    if (s.step == 0) {
        // A single sample has no cells to place x in: it is the value.
        if (s.defined[0] == 0) {
            return false;
        }
        *value = s.values[0];
        return true;
    }
    // Position counted in cells, with sample i at i + 0.5. Positions up to one step outside either
    // end are still accepted and give the end sample.
    const double b = (x - s.firstX) / s.step;
    if (!std::isfinite(b) || b <= -1 || b >= s.count + 1.0) {
        return false;
    }
    // The integer part, towards 0.
    auto i = static_cast<std::int32_t>(b);
    if (i == s.count) {
        --i;
    }
    if (i < 0 || i >= s.count || s.defined[i] == 0) {
        return false;
    }
    // f is the place within the cell. With firstX 0, step 1 and samples 10 and 20, x = 1.25 gives
    // i = 1 and f = 0.25, so the result is 10 + 10 * 0.75 = 17.5. Where the neighbour on that side
    // is absent or undefined, the sample's own value is used.
    const double f = b - i;
    const double v = s.values[i];
    if (f < 0.5 && i > 0 && s.defined[i - 1] != 0) {
        *value = s.values[i - 1] + (v - s.values[i - 1]) * (f + 0.5);
    } else if (f >= 0.5 && i + 1 < s.count && s.defined[i + 1] != 0) {
        *value = v + (s.values[i + 1] - v) * (f - 0.5);
    } else {
        *value = v;
    }
    return true;
}

// Integer division, so few samples may get no pass at all: strength 7 over 512 samples gives 64
// passes, strength 1 gives 9, and strength 1 over 55 samples gives 0.
std::int32_t smoothingPasses(std::int32_t strength, std::int32_t count) {
    if (strength < 1 || strength > kMaxPlotSmoothing) {
        return 0;
    }
    return strength * count / kSmoothingDivisor;
}

void smoothSampledValues(PictureFunctionSamples& s, std::int32_t passes) {
    if (s.count < 3 || passes <= 0) {
        return;
    }
    std::vector<double> before(static_cast<std::size_t>(s.count));
    for (std::int32_t pass = 0; pass < passes; ++pass) {
        // Each pass reads from a copy, as otherwise a sample would mix in its left neighbour's
        // already smoothed value.
        std::copy(s.values, s.values + s.count, before.begin());
        for (std::int32_t i = 1; i + 1 < s.count; ++i) {
            if (s.defined[i - 1] != 0 && s.defined[i] != 0 && s.defined[i + 1] != 0) {
                const auto k = static_cast<std::size_t>(i);
                // The weights add up to 1.5, so dividing by it keeps a constant run unchanged; 0,
                // 3, 0 becomes 0, 2, 0. The ends of each defined run are never altered.
                s.values[i] = (0.25 * before[k - 1] + before[k] + 0.25 * before[k + 1]) / 1.5;
            }
        }
    }
}

// The new samples are also entered as the function's data, a second pointer to the same object;
// pictureSamples is the one that owns it. Null also when memory runs out.
PictureFunctionSamples* pictureFunctionSamples(GObj* function) {
    if (!isPictureFunction(function)) {
        return nullptr;
    }
    ExpressionData& data = expressionData(function);
    if (data.pictureSamples == nullptr) {
        data.pictureSamples = new (std::nothrow) PictureFunctionSamples;
        data.data = data.pictureSamples;
    }
    return data.pictureSamples;
}

void freePictureFunctionSamples(GObj* function) {
    ExpressionData& data = expressionData(function);
    if (data.pictureSamples != nullptr) {
        // Data that came from elsewhere is not touched; only the pointer to the samples about to
        // be deleted is cleared.
        if (data.data == data.pictureSamples) {
            data.data = nullptr;
        }
        delete data.pictureSamples;
        data.pictureSamples = nullptr;
    }
}

// Empties the samples but keeps the object, so the function's data pointer stays valid. With
// capacity 0 the next compute goes back to kPictureFunctionCapacity.
void clearPictureFunctionSamples(GObj* function) {
    ExpressionData& data = expressionData(function);
    if (data.pictureSamples != nullptr) {
        data.pictureSamples->release();
        data.pictureSamples->capacity = 0;
        data.pictureSamples->pictureCount = -1;
        data.pictureSamples->systemCount = -1;
    }
}

GObj* newPictureFunction(GObj* picture, GObj* system, std::int16_t* status) {
    ListRef parents = 0;
    // The order matters: computePictureFunction expects the picture as parent 0 and the system as
    // parent 1.
    if (listAppendPointer(&parents, picture) == 0 || listAppendPointer(&parents, system) == 0) {
        freeList(&parents);
        return nullptr;
    }
    StagedExpression staged;
    staged.tokens.form = kFormYOfX;
    GObj* function = createExpressionObject(constraint::PictureFunction_C, genus::DataFunction,
                                            &staged, parents, status);
    if (function != nullptr) {
        haveFunctionWords(function);
    }
    return function;
}

void computePictureFunction(GObj* function, GObj* const* parents) {
    const ExpressionData& data = expressionData(function);
    if (data.data != nullptr && data.data != data.pictureSamples) {
        // Given its data when it was made: nothing to sample.
        return;
    }
    // Done before the checks on the samples, so the caption is renewed even when the samples are
    // still current.
    refreshFunctionCaption(function, parents);
    int count = 0;
    listCount(function->parents, &count);
    PictureFunctionSamples* s = pictureFunctionSamples(function);
    GObj* picture = count >= 2 ? listPointer<GObj>(function->parents, 0) : nullptr;
    GObj* system = count >= 2 ? listPointer<GObj>(function->parents, 1) : nullptr;
    if (s == nullptr || picture == nullptr || system == nullptr ||
        system->kind != kind::CoordSys) {
        function->defined = 0;
        return;
    }
    if (s->values == nullptr) {
        if (!s->allocate(s->capacity != 0 ? s->capacity : kPictureFunctionCapacity)) {
            function->defined = 0;
            return;
        }
        s->pictureCount = -1;
    } else if (s->pictureCount == picture->computeCount &&
               s->systemCount == system->computeCount) {
        return;
    }
    const auto sample = computeServices().samplePictureValues;
    PictureValueSampling out{s->values, s->defined, s->capacity};
    const bool sampled = sample != nullptr && system->defined && sample(picture, &out);
    s->count = sampled ? out.count : 0;
    s->step = out.step;
    s->firstX = out.firstX;
    // Must come before the conversion, which shifts and scales lastX together with firstX. For
    // firstX 100, step 2 and 51 samples it is 200.
    s->lastX = s->firstX + (s->count - 1) * s->step;
    if (sampled) {
        convertToSystemUnits(*s, coordSysData(system));
        std::int32_t strength = 0;
        getPlotSmoothing(function, &strength);
        smoothSampledValues(*s, smoothingPasses(strength, s->count));
    }
    // Stored after a failed sampling too, so it is not tried again until a parent's count changes
    // or the counts are reset.
    s->pictureCount = picture->computeCount;
    s->systemCount = system->computeCount;
    function->defined = sampled ? 1 : 0;
}

bool getPlotSmoothing(const GObj* function, std::int32_t* strength) {
    if (!isPictureFunction(function)) {
        return false;
    }
    *strength = static_cast<std::int32_t>(listItem(function->constructionData, 0)) &
                kSmoothingMask;
    return true;
}

bool setPlotSmoothing(std::int32_t strength, GObj* function) {
    std::int32_t current = 0;
    if (!getPlotSmoothing(function, &current)) {
        return false;
    }
    // Only the low three bits count: 9 is taken as 1.
    strength &= kSmoothingMask;
    if (strength == current) {
        return true;
    }
    if (!haveFunctionWords(function)) {
        return false;
    }
    ListItem* words = listItems(function->constructionData, nullptr);
    // The other bits of the word are preserved.
    words[0] = (words[0] & ~static_cast<ListItem>(kSmoothingMask)) |
               static_cast<ListItem>(strength);
    // Smoothing overwrote the sampled values, so another strength needs a fresh sampling. It
    // happens at the next compute, which the caller has to bring about.
    if (PictureFunctionSamples* s = pictureFunctionSamples(function)) {
        s->pictureCount = -1;
        s->systemCount = -1;
    }
    return true;
}

void toggleFunctionNotation(GObj* function) {
    if (function == nullptr || function->kind != kind::Expression) {
        return;
    }
    ExpressionData& data = expressionData(function);
    data.notation = data.notation != 0 ? 0 : 1;
    refreshFunctionCaption(function, nullptr);
    invalidateGObj(function);
    recomputeGObj(function, nullptr, false);
    invalidateGObj(function);
    // The derivatives are gathered first, so the walk over the children is finished before any of
    // them is toggled and recomputed.
    std::vector<GObj*> derivatives;
    for (GObj* child : listPointers<GObj>(function->children)) {
        // Being a child is not enough: the function must be parent 0, the one the derivative is
        // taken of.
        if (child->constraint == constraint::Derivative_C &&
            listPointer<GObj>(child->parents, 0) == function) {
            derivatives.push_back(child);
        }
    }
    for (GObj* derivative : derivatives) {
        toggleFunctionNotation(derivative);
    }
}

int togglePlotFlagUndoable(GObj* function) {
    const UndoCallbackProc procedure = toggleNotationUndo;
    void* data = function;
    // The body is the object pointer followed by the callback, without the header word: 16 bytes
    // where pointers take 8, and 20 for the whole record.
    const std::size_t body = sizeof data + sizeof procedure;
    std::byte bytes[sizeof(std::uint32_t) + sizeof(void*) + sizeof(UndoCallbackProc)];
    const std::uint32_t word =
        undoSubrecordWord(undo_type::Callback, static_cast<std::uint32_t>(body));
    std::memcpy(bytes, &word, sizeof word);
    std::memcpy(bytes + sizeof word, &data, sizeof data);
    std::memcpy(bytes + sizeof word + sizeof data, &procedure, sizeof procedure);
    RecordReservation reservation;
    // Space is reserved before the toggle, so a failure returns with the function unchanged.
    if (!reserveUndoRecord({kToggleNotationName, kNoNoun}, bytes, sizeof bytes, reservation)) {
        return 100;
    }
    toggleFunctionNotation(function);
    finishUndoRecord(reservation, bytes);
    return 0;
}

}  // namespace trellion
