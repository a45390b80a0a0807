/*
 * Samples a function as playback would and turns the samples into a pass or one warning.
 * analyseSoundFunction gathers the extremes of magnitude and the number of direction changes,
 * checkSoundFunction holds them against the limits below, and confirmTrigAngleUnits brings the
 * outcome to the user. The radians offer comes before the sampling, so that an accepted offer can
 * still count in the check.
 */
#include "actions/sound/sound_check.h"

#include <algorithm>
#include <cmath>

#include "actions/sound/sound_format.h"
#include "compute/calculations/expression_object.h"
#include "compute/derivatives/radians_question.h"
#include "compute/expressions/expression_parents.h"
#include "compute/expressions/expression_program.h"
#include "core/alerts/alerts.h"
#include "core/memory/memory_reserve.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

constexpr int kAnalysisBlocks = 200;
constexpr int kAnalysisBlockFrames = 2205;
constexpr double kQuietBelow = 0.05;
constexpr int kFewestOscillations = 3;
// Compared with five times the most changes in a block: 5 changes give 25 and pass, 4 give 20 and
// are too slow. Five changes in 0.1 s are 2.5 oscillations, so the limit lies near 25 a second.
constexpr int kSlowestPerBlockTimesFive = 25;

// One counter runs through all the blocks, so a turn at a block border is neither lost nor counted
// twice.
struct DirectionCount {
    double previous = 0;
    int lastSign = 0;

    // Whether the value turns the way the values go.
    bool turns(double value) {
        // The first value is compared with 0 and no sign is set yet, so the first movement counts
        // as a turn: 0, 1, 2, 1 gives two.
        const double difference = value - previous;
        previous = value;
        // A flat stretch keeps the last sign, so rising, resting and rising again is no turn.
        if (difference == 0) {
            return false;
        }
        const int sign = difference > 0 ? 1 : -1;
        const bool turned = sign != lastSign;
        lastSign = sign;
        return turned;
    }
};

}  // namespace

bool analyseSoundFunction(GObj* function, SoundAnalysis* analysis) {
    *analysis = SoundAnalysis{};
    bool undefined = false;
    ExprProgram* program =
        function != nullptr && function->defined ? functionProgramOf(function, &undefined) : nullptr;
    auto* values = static_cast<double*>(allocWithReserve(sizeof(double) * kAnalysisBlockFrames, 0));
    auto* defined = static_cast<std::uint8_t*>(allocWithReserve(kAnalysisBlockFrames, 0));
    bool anyDefined = false;
    if (program != nullptr && !undefined && values != nullptr && defined != nullptr) {
        DirectionCount direction;
        int total = 0;
        for (int b = 0; b < kAnalysisBlocks; ++b) {
            // Start and step of the batch: block 3 starts at 3 * 2205 / 22050 = 0.3 s. Working
            // from b keeps rounding errors from adding up over the blocks.
            const double range[] = {b * kAnalysisBlockFrames * kSoundStep, kSoundStep};
            evaluateExpressionBatch(*program, kAnalysisBlockFrames, range, true, values, defined);
            int changes = 0;
            for (int i = 0; i < kAnalysisBlockFrames; ++i) {
                // A NaN has to be kept out of the extremes: taken as the first magnitude it would
                // stay there, because every comparison with it is false.
                const bool known = defined[i] != 0 && !std::isnan(values[i]);
                const double value = known ? values[i] : 0;
                if (known) {
                    const double magnitude = std::fabs(value);
                    // The first defined value sets both extremes; a smallest magnitude starting at
                    // 0 could never rise.
                    if (!anyDefined) {
                        analysis->largestMagnitude = analysis->smallestMagnitude = magnitude;
                        anyDefined = true;
                    }
                    analysis->largestMagnitude = std::max(analysis->largestMagnitude, magnitude);
                    analysis->smallestMagnitude = std::min(analysis->smallestMagnitude, magnitude);
                }
                changes += direction.turns(value) ? 1 : 0;
            }
            total += changes;
            analysis->largestPerBlock = std::max(analysis->largestPerBlock, changes);
        }
        // Two direction changes make one oscillation; this is the only halving.
        analysis->oscillations = total / 2;
    }
    if (!anyDefined) {
        *analysis = SoundAnalysis{};
    }
    freeWithReserve(values);
    freeWithReserve(defined);
    if (program != nullptr) {
        releaseExpressionProgram(program);
    }
    return anyDefined;
}

VqdErrTag checkSoundFunction(GObj* function) {
    SoundAnalysis analysis;
    analyseSoundFunction(function, &analysis);
    // An analysis that found no defined value is all zero and ends here as too quiet.
    if (analysis.largestMagnitude < kQuietBelow) {
        return kResultSoundTooQuiet;
    }
    if (analysis.oscillations < kFewestOscillations) {
        return kResultSoundNotOscillating;
    }
    if (5 * analysis.largestPerBlock < kSlowestPerBlockTimesFive) {
        return kResultSoundTooSlow;
    }
    // Every defined value lies outside [-1, 1] here, so 3 + sin(x) would play as a constant 1.
    // Values that only switch between 2 and -2 have equal extremes and pass, since they still
    // alternate after clipping.
    if (analysis.smallestMagnitude > 1 && analysis.smallestMagnitude < analysis.largestMagnitude) {
        return kResultSoundAlwaysClipped;
    }
    return kResultSuccess;
}

int confirmTrigAngleUnits(std::span<GObj* const> functions) {
    if (functions.empty() || functions[0] == nullptr) {
        return 1;
    }
    GObj* first = functions[0];
    if (isFunctionObject(first)) {
        offerRadiansForTrigFunctions(expressionData(first).tokens);
    }
    const VqdErrTag warning = checkSoundFunction(first);
    switch (warning) {
        case kResultSuccess:
            return 1;
        case kResultSoundNotOscillating:
        case kResultSoundTooSlow:
        case kResultSoundTooQuiet:
            return confirmError(1, warning, 0);
        // Always clipped is only reported; the user gets no choice and the caller goes on.
        default:
            alertError(warning, 0);
            return 1;
    }
}

}  // namespace trellion
