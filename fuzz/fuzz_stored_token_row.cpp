// Feeds arbitrary bytes to the stored token row reader, then hands every row
// it accepts to the compiler, the evaluator and the batch programs: a row from
// a document must compile or be refused, and compiled code must run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "compute/expressions/expression_compiler.h"
#include "compute/expressions/expression_evaluator.h"
#include "compute/expressions/expression_program.h"
#include "compute/expressions/stored_token_row.h"
#include "core/memory/memory_reserve.h"
#include "fuzz_engine.h"

using namespace trellion;

namespace {

// Parents with plain values; none of them is a function.
class FuzzOwner : public ExpressionOwner {
  public:
    explicit FuzzOwner(int parents) : parents_(parents) {}
    int parentCount() const override { return parents_; }
    bool parentValue(int i, double* value) const override {
        if (i == 2) {
            return false;  // an undefined parent
        }
        *value = i == 1 ? -0.0 : 1.5 * i;
        return true;
    }
    UnitPowers parentUnits(int i) const override { return UnitPowers{i % 3 == 1 ? 1 : 0, 0, 0}; }
    ParentFunction parentFunction(int) const override { return {}; }
    ExprProgram* parentProgram(int, bool* undefined) override {
        *undefined = true;
        return nullptr;
    }
    const void* parentObject(int i) const override { return &markers_[i]; }

  private:
    int parents_;
    char markers_[5] = {};  // one distinct address per parent
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    FuzzInput input(data, size);
    const int form = input.take() % 5;
    const int parents = input.take() % 5;
    const int count = input.take() | (input.take() << 8);
    const std::vector<std::uint8_t> bytes = input.rest();

    CalcTokens row;
    row.form = form;
    if (readStoredTokenRow(bytes.data(), bytes.size(), count, parents, &row) != 0) {
        return 0;
    }
    FuzzOwner owner(parents);
    CalcCode code;
    ReferenceList references;
    if (compileExpression(-1, &row, &owner, &code, &references, nullptr) == kCompiled) {
        for (const double x : {0.0, -1.0, 2.5}) {
            double result = 0;
            evaluateExpression(code, owner, isFunctionForm(form) ? &x : nullptr, &result);
        }
        bool undefined = false;
        if (ExprProgram* program = buildExprProgram(code, form, owner, &undefined)) {
            constexpr int kArguments = 4;
            const double samples[kArguments] = {0.0, -1.0, 2.5, 1e300};
            std::vector<double> xs;
            for (int k = 0; k < std::max(1, program->argCount); ++k) {
                xs.insert(xs.end(), samples, samples + kArguments);
            }
            double values[kArguments];
            std::uint8_t defined[kArguments];
            evaluateExpressionBatch(*program, kArguments, xs.data(), false, values, defined);
            releaseExpressionProgram(program);
        }
        freeExpressionCode(&code);
        freeReferenceList(&references);
    }
    freeWithReserve(row.tokens);
    return 0;
}
