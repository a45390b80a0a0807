#include "compute/sampling/sample_runs/sample_budget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "compute/compute_services.h"
#include "compute/sampling/sampler_data.h"
#include "core/alerts/status_prompt.h"
#include "core/text/string_groups.h"
#include "core/text/wide_text.h"
#include "model/sketch/current_sketch.h"

namespace trellion {

namespace {

constexpr int kCoarsenedPrompt = 8;

struct WorkState {
    // The product of the counts of the sample loops running now.
    double enclosing = 1;
    int loops = 0;
    std::int64_t evaluations = 0;
    std::int64_t nextStep = kEvaluationsPerProgressStep;
    bool coarsened = false;
    // The sketch computed when a sampler was coarsened: what the notice tells of.
    const Sketch* coarsenedSketch = nullptr;
    bool stopped = false;
    bool progressOpen = false;
    // While the busy progress runs events, the work cannot end.
    bool stepping = false;
};

WorkState work;

void coarsenedPrompt(char16_t** text, const StatusPromptProvider*) {
    const std::u16string item(groupStringView(kProgressTextGroup, kCoarsenedPrompt));
    *text = wideDuplicate(item.c_str());
}

const StatusPromptProvider coarsenedProvider{coarsenedPrompt, nullptr};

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
        work.stopped = true;
    }
}

}  // namespace

SampleLoopScope::SampleLoopScope(std::int32_t count) : enclosing_(work.enclosing) {
    work.enclosing *= std::max<std::int32_t>(count, 1);
    ++work.loops;
}

SampleLoopScope::~SampleLoopScope() {
    work.enclosing = enclosing_;
    --work.loops;
}

std::int32_t budgetedSampleCount(std::int32_t wanted) {
    if (work.loops == 0 || wanted <= kLeastBudgetedSamples) {
        return wanted;
    }
    const double share = std::floor(static_cast<double>(kSampleEvaluationBudget) / work.enclosing);
    if (share >= wanted) {
        return wanted;
    }
    work.coarsened = true;
    work.coarsenedSketch = currentSketch();
    return std::max(kLeastBudgetedSamples, static_cast<std::int32_t>(share));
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

bool samplingWorkStopped() {
    return work.stopped;
}

void stopSamplingWork() {
    work.stopped = true;
}

SamplingWork samplingWorkSoFar() {
    return SamplingWork{work.evaluations, work.coarsened, work.stopped};
}

SamplingWork endSamplingWork() {
    const SamplingWork done = samplingWorkSoFar();
    if (work.loops > 0 || work.stepping) {
        return done;
    }
    if (work.progressOpen && computeServices().endSamplingProgress != nullptr) {
        computeServices().endSamplingProgress();
    }
    if (done.coarsened) {
        setStatusPrompt(&coarsenedProvider, 0);
        setStatusPromptSubject(work.coarsenedSketch);
    }
    work = WorkState{};
    return done;
}

void resetSamplingWork() {
    work = WorkState{};
}

}  // namespace trellion
