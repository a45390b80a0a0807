#include "compute/sampling/sample_runs/sample_budget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "compute/compute_services.h"
#include "compute/iteration/iteration_map.h"
#include "compute/sampling/sampler_data.h"
#include "core/alerts/status_prompt.h"
#include "core/text/string_groups.h"
#include "core/text/wide_text.h"
#include "model/sketch/current_sketch.h"

namespace trellion {

namespace {

constexpr int kCoarsenedPrompt = 8;
constexpr int kOuterCoarsenedPrompt = 9;
constexpr int kStoredSamplesPrompt = 10;
constexpr int kCoarsenedInIterationPrompt = 11;
constexpr int kStoppedPrompt = 12;
constexpr int kTakenBackPrompt = 13;

struct WorkState {
    // What each run of the running chain may spend on the samplings nested
    // in it, per evaluation of their least work.
    double share = 0;
    int loops = 0;
    // The running chain is an iteration's.
    bool inIteration = false;
    // A sampler run by an iteration's chain took fewer samples.
    bool coarsenedInIteration = false;
    NestedWork nested;
    // The samplers and iterations of the sketch holding others, among which
    // the budget is shared (counted once an operation, -1 before).
    std::int32_t holders = -1;
    std::int64_t evaluations = 0;
    std::int64_t nextStep = kEvaluationsPerProgressStep;
    bool coarsened = false;
    bool outerCoarsened = false;
    // A document's sample counts were brought down to fit its stored samples.
    bool storedCut = false;
    const Sketch* storedCutSketch = nullptr;
    // The sketch computed when a sampler was coarsened: what the notice tells of.
    const Sketch* coarsenedSketch = nullptr;
    bool stopped = false;
    // The sketch computed when the work was stopped: what the notice tells of.
    const Sketch* stoppedSketch = nullptr;
    // The change that started the stopped work was taken back.
    bool takenBack = false;
    bool progressOpen = false;
    // While the busy progress runs events, the work cannot end.
    bool stepping = false;
};

WorkState work;

template <int Item>
void promptOf(char16_t** text, const StatusPromptProvider*) {
    const std::u16string item(groupStringView(kProgressTextGroup, Item));
    *text = wideDuplicate(item.c_str());
}

const StatusPromptProvider coarsenedProvider{promptOf<kCoarsenedPrompt>, nullptr};
const StatusPromptProvider outerCoarsenedProvider{promptOf<kOuterCoarsenedPrompt>, nullptr};
const StatusPromptProvider storedSamplesProvider{promptOf<kStoredSamplesPrompt>, nullptr};
const StatusPromptProvider coarsenedInIterationProvider{promptOf<kCoarsenedInIterationPrompt>,
                                                        nullptr};
const StatusPromptProvider stoppedProvider{promptOf<kStoppedPrompt>, nullptr};
const StatusPromptProvider takenBackProvider{promptOf<kTakenBackPrompt>, nullptr};

void noteStopped() {
    if (!work.stopped) {
        work.stopped = true;
        work.stoppedSketch = currentSketch();
    }
}

void stepProgress() {
    const auto step = computeServices().stepSamplingProgress;
    if (step == nullptr) {
        return;
    }
    work.progressOpen = true;
    work.stepping = true;
    const int goOn = step();
    work.stepping = false;
    if (goOn == 0) {
        noteStopped();
    }
}

}  // namespace

SampleLoopScope::SampleLoopScope(const GObj* unit, std::int32_t wanted, bool fixed)
    : enclosingShare_(work.share),
      count_(wanted),
      top_(work.loops == 0),
      enclosingInIteration_(work.inIteration) {
    ++work.loops;
    work.inIteration = isIterationMap(unit);
    const double chain = work.nested.chainCost(unit);
    if (top_ && chain <= 0) {
        // Nothing nested: the count the user asked for, as it is.
        work.share = 0;
        return;
    }
    double allowance = 0;
    if (top_) {
        if (work.holders < 0) {
            work.holders = std::max(1, work.nested.holdersIn(currentSketch()));
        }
        allowance = static_cast<double>(kSampleEvaluationBudget) / work.holders;
    } else {
        allowance = work.share * work.nested.leastCost(unit);
    }
    const double restores = restoresItsChain(unit) ? 1 : 0;
    if (!fixed && wanted > kLeastBudgetedSamples) {
        const double affordable = std::floor(allowance / (1 + chain) - restores);
        if (affordable < wanted) {
            count_ = std::max(kLeastBudgetedSamples,
                              static_cast<std::int32_t>(std::max(affordable, 0.0)));
            work.coarsened = true;
            work.outerCoarsened = work.outerCoarsened || top_;
            work.coarsenedInIteration = work.coarsenedInIteration || enclosingInIteration_;
            work.coarsenedSketch = currentSketch();
        }
    }
    work.share = chain > 0 ? std::max(0.0, allowance / (count_ + restores) - 1) / chain : 0;
}

SampleLoopScope::~SampleLoopScope() {
    work.share = enclosingShare_;
    work.inIteration = enclosingInIteration_;
    if (--work.loops == 0) {
        work.nested.forget();
    }
}

void clearSamplesFrom(SamplerData& data, std::int32_t written) {
    const std::int32_t count = data.settings.sampleCount;
    const std::int32_t dirtyEnd = data.zeroFrom > 0 ? std::min(data.zeroFrom, count) : count;
    if (data.samples != nullptr && written < dirtyEnd) {
        std::memset(data.samples + static_cast<std::ptrdiff_t>(written) * data.sampleStride, 0,
                    static_cast<std::size_t>(dirtyEnd - written) * static_cast<std::size_t>(data.sampleStride));
    }
    data.zeroFrom = std::max(written, 1);
}

bool countSampleEvaluations(std::int64_t count) {
    if (work.stopped) {
        return false;
    }
    work.evaluations += count;
    if (work.evaluations >= work.nextStep) {
        work.nextStep = work.evaluations + kEvaluationsPerProgressStep;
        stepProgress();
    }
    return !work.stopped;
}

bool samplingInsideLoop() {
    return work.loops > 0;
}

bool samplingWorkStopped() {
    return work.stopped;
}

void stopSamplingWork() {
    noteStopped();
}

bool samplingWorkStoppedAtLastLook() {
    const auto look = computeServices().lastLookForStop;
    if (!work.stopped && work.progressOpen && work.loops == 0 && !work.stepping &&
        look != nullptr) {
        work.stepping = true;
        const int goOn = look();
        work.stepping = false;
        if (goOn == 0) {
            noteStopped();
        }
    }
    return work.stopped;
}

StoppedChangeTakeBack::StoppedChangeTakeBack() {
    work.stopped = false;
    if (const auto goOn = computeServices().setSamplingGoOn) {
        goOn(1);
    }
}

StoppedChangeTakeBack::~StoppedChangeTakeBack() {
    noteStopped();
    work.takenBack = true;
    if (const auto goOn = computeServices().setSamplingGoOn) {
        goOn(0);
    }
}

void countChainRestore() {
    if (!work.stopped) {
        ++work.evaluations;
    }
}

void noteStoredSamplesCut(const Sketch* sketch) {
    work.storedCut = true;
    work.storedCutSketch = sketch;
}

SamplingWork samplingWorkSoFar() {
    return SamplingWork{work.evaluations, work.coarsened, work.outerCoarsened, work.stopped};
}

SamplingWork endSamplingWork() {
    const SamplingWork done = samplingWorkSoFar();
    if (work.loops > 0 || work.stepping) {
        return done;
    }
    if (work.progressOpen && computeServices().endSamplingProgress != nullptr) {
        computeServices().endSamplingProgress();
    }
    // A stop tells more than any cut: what it left is not drawn at all. The
    // counts kept in the document tell more than one computation's cut.
    if (done.stopped) {
        setStatusPrompt(work.takenBack ? &takenBackProvider : &stoppedProvider, 0);
        setStatusPromptSubject(work.stoppedSketch);
    } else if (work.storedCut) {
        setStatusPrompt(&storedSamplesProvider, 0);
        setStatusPromptSubject(work.storedCutSketch);
    } else if (done.coarsened) {
        setStatusPrompt(done.outerCoarsened         ? &outerCoarsenedProvider
                        : work.coarsenedInIteration ? &coarsenedInIterationProvider
                                                    : &coarsenedProvider,
                        0);
        setStatusPromptSubject(work.coarsenedSketch);
    }
    work = WorkState{};
    return done;
}

void resetSamplingWork() {
    work = WorkState{};
}

}  // namespace trellion
