/*
 * Builds a small postfix template that calls the function as reference 0, rewrites it when an
 * exact derivative is wanted, and turns the code into tokens. DerivativeWork carries the opcodes,
 * constants, references and status that the rewriter and the rule matcher share. Status values are
 * ordered by gravity: from kDerivTooManyRewrites up, every loop and recursion stops and the status
 * becomes the result code. A non-exact request skips rewriting and goes straight from template to
 * tokens. The caller's structures are written only after the last step that can fail.
 */
#include "compute/derivatives/differentiate.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "compute/compute_services.h"
#include "compute/derivatives/derivative_code.h"
#include "compute/derivatives/derivative_rules.h"
#include "compute/derivatives/derivative_writer.h"
#include "core/memory/memory_reserve.h"

namespace trellion {

namespace {

// The central difference of the approximate template: 0.005 on each side.
constexpr double kApproximateStep = 0.005;

// One instance serves all passes of a differentiation, so its counters add up over the passes.
class Rewriter {
  public:
    Rewriter(DerivativeWork& work, BusyProgress* progress) : w_(work), progress_(progress) {}

    // One pass at the node ending at p; returns where the node ends after it.
    int rewritePostfixNode(int p, int depth);
    int rewrites = 0;
    int peakOps = 0;

  private:
    int applyRules(int p, unsigned mode);
    // Keeps the graver of two statuses, so a later mild one cannot hide a failure.
    void raise(int status) { w_.status = std::max(w_.status, status); }

    DerivativeWork& w_;
    BusyProgress* progress_;
    WorkArray<ExprToken> replacement_;
};

// Rewrites the node ending at p until no rule of the given mode matches or the status becomes a
// failure, and returns the node's new end. Progress is stepped once per call, not once per
// rewrite.
int Rewriter::applyRules(int p, unsigned mode) {
    if (!stepBusyProgress(progress_)) {
        raise(kDerivInterrupted);
        return p;
    }
    int count = 0;
    while (w_.status < kDerivTooManyRewrites) {
        int begin = 0;
        // The matcher can raise a failing status even while it reports a match, so the status is
        // tested again before the replacement is used.
        if (!matchRewriteRules(w_, w_.sub(p), mode, &replacement_, &begin) ||
            w_.status >= kDerivTooManyRewrites) {
            break;
        }
        // The 301st match on one node fails before it is applied, which ends rules that keep
        // feeding each other.
        if (++count > kMaxRewritesPerNode) {
            raise(kDerivTooManyRewrites);
            break;
        }
        if (!w_.replace(begin, p, replacement_)) {
            raise(kDerivOutOfMemory);
            break;
        }
        ++rewrites;
        peakOps = std::max(peakOps, w_.ops.count);
        w_.status = kDerivChanged;
        // The replacement now fills the place from begin on: with begin 4 and 3 tokens the node
        // ends at 6.
        p = begin + replacement_.count - 1;
        // Tested after the replacement is in, so the code, and with it peakOps, can pass the limit
        // by one rewrite's growth.
        if (w_.ops.count > kMaxDerivativeOps) {
            raise(kDerivTooManyRewrites);
        }
    }
    return p;
}

// Tries the node first, then its right operand, its left operand, and the node again. Right goes
// before left because in postfix the right operand ends just before the operator, and rewriting it
// leaves all positions to its left valid.
int Rewriter::rewritePostfixNode(int p, int depth) {
    if (depth > kMaxDerivativeDepth) {
        raise(kDerivTooManyRewrites);
        return p;
    }
    if (opArity(w_.ops.data[p]) == 0) {
        return applyRules(p, kModeBase);
    }
    p = applyRules(p, kModeBase | kModeBefore);
    // The rules may have put another operator or a leaf here, so the arity is read again.
    const int arity = opArity(w_.ops.data[p]);
    if (w_.status >= kDerivTooManyRewrites || arity == 0) {
        return p;
    }
    const int rightEnd = p - 1;
    // The operator follows its right operand: if that operand's end moves from 5 to 3, the
    // operator moves from 6 to 4.
    p = rewritePostfixNode(rightEnd, depth + 1) + 1;
    if (w_.status >= kDerivTooManyRewrites) {
        return p;
    }
    if (arity == 2) {
        const int leftEnd = w_.sub(p - 1).begin - 1;
        // A left operand whose end moves from 2 to 4 shifts the operator by the same 2 places.
        p += rewritePostfixNode(leftEnd, depth + 1) - leftEnd;
        if (w_.status >= kDerivTooManyRewrites) {
            return p;
        }
    }
    return applyRules(p, kModeBase | kModeAfter);
}

// Rewrites the work's code to its fixed point: 0, or 134, 136 or 100.
VqdErrTag differentiateByRules(DerivativeWork& work, BusyProgress* progress,
                               DifferentiationStats* stats) {
    Rewriter rewriter(work, progress);
    int passes = 0;
    do {
        // Cleared for each pass; a pass that leaves it unchanged proves that no rule applies any
        // more.
        work.status = kDerivUnchanged;
        if (++passes > kMaxRewritePasses) {
            work.status = kDerivTooManyRewrites;
            break;
        }
        rewriter.rewritePostfixNode(work.ops.count - 1, 0);
    } while (work.status == kDerivChanged);
    // Filled in on failure too, so the counts show how far the rewriting got.
    if (stats != nullptr) {
        stats->passes = passes;
        stats->rewrites = rewriter.rewrites;
        stats->peakOps = rewriter.peakOps;
    }
    switch (work.status) {
        case kDerivUnchanged:
            work.dropUnusedConstants(nullptr);
            return kResultSuccess;
        case kDerivInterrupted:
            return kResultDerivativeInterrupted;
        case kDerivOutOfMemory:
            return kResultOutOfMemory;
        default:
            return kResultDerivativeTooComplex;
    }
}

bool pushAll(WorkArray<ExprToken>* ops, std::initializer_list<ExprToken> list) {
    for (const ExprToken op : list) {
        if (!ops->push(op)) {
            return false;
        }
    }
    return true;
}

// D(f(x)), or (f(x + 0.005) − f(x − 0.005)) ÷ 0.01 laid out for the writer.
bool loadTemplate(DerivativeWork& work, bool exact) {
    const ExprToken x = kClassConstant;
    const ExprToken f = callToken(0);
    if (!work.constants.push(0.0)) {  // slot 0: the variable
        return false;
    }
    if (exact) {
        return pushAll(&work.ops, {x, f, kOpDerivative});
    }
    if (!work.constants.push(kApproximateStep) || !work.constants.push(2 * kApproximateStep)) {
        return false;
    }
    // Slot numbers follow the order of the pushes above: 0 for the variable, 1 for 0.005, 2 for
    // 0.01.
    const ExprToken h = kClassConstant + 1;
    const ExprToken twoH = kClassConstant + 2;
    return pushAll(&work.ops,
                   {h, x, kOpSubtract, f, h, x, kOpAdd, f, kOpSubtract, twoH, kOpDivide});
}

}  // namespace

bool stepBusyProgress(BusyProgress* progress) {
    // Without a progress the work always goes on; after a cancel the answer stays false and the
    // shell is not asked again.
    if (progress == nullptr || progress->cancelled) {
        return progress == nullptr;
    }
    if (computeServices().stepBusyProgress != nullptr &&
        computeServices().stepBusyProgress() == 0) {
        progress->cancelled = true;
    }
    return !progress->cancelled;
}

void endBusyProgress(BusyProgress* progress) {
    if (progress != nullptr && computeServices().endBusyProgress != nullptr) {
        computeServices().endBusyProgress();
    }
}

void freeDerivativeParents(DerivativeParents* parents) {
    freeWithReserve(parents->objects);
    parents->objects = nullptr;
    parents->count = 0;
}

VqdErrTag differentiateExpression(BusyProgress* progress, const DerivativeSource& function,
                                  CalcTokens* result, DerivativeParents* parents, bool exact,
                                  DifferentiationStats* stats) {
    DerivativeWork work;
    // The function must be pushed first, because the template's call token names reference 0.
    if (!loadTemplate(work, exact) || !work.references.push({function.object, function.function})) {
        return kResultOutOfMemory;
    }
    if (exact) {
        if (const VqdErrTag code = differentiateByRules(work, progress, stats); code != 0) {
            return code;
        }
    }
    WorkArray<ExprToken> tokens;
    if (!codeToTokens(work, &tokens)) {
        return work.status == kDerivOutOfMemory ? kResultOutOfMemory : kResultDerivativeTooComplex;
    }
    auto* row = static_cast<ExprToken*>(allocWithReserve(sizeof(ExprToken) * tokens.count, 0));
    auto* objects =
        static_cast<const void**>(allocWithReserve(sizeof(const void*) * work.references.count, 0));
    if (row == nullptr || objects == nullptr) {
        freeWithReserve(row);
        freeWithReserve(objects);
        return kResultOutOfMemory;
    }
    std::memcpy(row, tokens.data, sizeof(ExprToken) * tokens.count);
    for (int r = 0; r < work.references.count; ++r) {
        objects[r] = work.references.data[r].object;
    }
    // Earlier arrays in result and parents are overwritten, not freed, so the caller passes empty
    // ones and owns the new ones.
    result->form = function.form;
    result->count = tokens.count;
    result->tokens = row;
    parents->objects = objects;
    parents->count = work.references.count;
    return kResultSuccess;
}

}  // namespace trellion
