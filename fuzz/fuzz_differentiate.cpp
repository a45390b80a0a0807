// Differentiates functions whose rows come from arbitrary bytes (as rows
// read from documents may be anything the compiler accepts): rewriting must
// end, and the result must be written and compiled or refused, never crash.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "compute/derivatives/rederive_derivatives.h"
#include "compute/expressions/expression_compiler.h"
#include "core/memory/memory_reserve.h"
#include "fuzz_engine.h"

using namespace trellion;

namespace {

// One byte picks one token of this vocabulary.
// clang-format off
const ExprToken kVocabulary[] = {
    0, 1, 2, 3, 5, 7, 9, kTokenDecimalPoint, kTokenOpenParen, kTokenCloseParen, kTokenCloseParen,
    kTokenPi, kTokenE, kTokenVariable, kTokenVariable, kTokenVariable, kOpAdd, kOpSubtract,
    kOpMultiply, kOpDivide, kOpPower, kOpNegate, functionToken(kFnSin), functionToken(kFnCos),
    functionToken(kFnTan), functionToken(kFnArcsin), functionToken(kFnArccos),
    functionToken(kFnArctan), functionToken(kFnAbs), functionToken(kFnSqrt), functionToken(kFnLn),
    functionToken(kFnLog), functionToken(kFnSgn), functionToken(kFnRound), functionToken(kFnTrunc),
    kTokenDegrees, kTokenCentimetres, referenceToken(0), referenceToken(1), callToken(0),
    callToken(1), callToken(2)};
// clang-format on

class Data : public DataFunction {
  public:
    bool valueAt(double x, double* value) const override {
        *value = x * x;
        return true;
    }
};

// A measurement, a data function or a function defined by tokens.
class FuzzObject : public ExpressionOwner {
  public:
    // A failed compile in define leaves row reset, so the tokens it freed there are not freed
    // again here.
    ~FuzzObject() override {
        freeExpressionCode(&code);
        freeWithReserve(row.tokens);
    }
    // Turns each byte into a token and compiles the row with this object as its owner. On success,
    // parents holds just the candidates the row refers to, in the order of the compiler's
    // reference list.
    bool define(const std::uint8_t* bytes, std::size_t size, std::vector<FuzzObject*> candidates) {
        row.form = kFormYOfX;
        row.count = static_cast<std::int32_t>(size);
        // One token more than needed keeps the request above zero bytes for an empty row, which
        // the caller passes when split is 1.
        row.tokens = static_cast<ExprToken*>(allocWithReserve(sizeof(ExprToken) * (size + 1), 0));
        if (row.tokens == nullptr) {
            return false;
        }
        for (std::size_t i = 0; i < size; ++i) {
            // The remainder keeps the index inside the 42 entries: byte 50 gives index 8, the open
            // parenthesis. Tokens listed more than once come up more often.
            row.tokens[i] = kVocabulary[bytes[i] % (sizeof kVocabulary / sizeof kVocabulary[0])];
        }
        // Must come before compiling, since the compiler is handed this object and its parent
        // methods answer from this list.
        parents = std::move(candidates);
        ReferenceList references;
        if (compileExpression(-1, &row, this, &code, &references, nullptr) != kCompiled) {
            freeWithReserve(row.tokens);
            row = {};
            return false;
        }
        std::vector<FuzzObject*> listed;
        for (int k = 0; k < references.count; ++k) {
            // Reference numbers index the candidates: references 2, 0 make the third candidate
            // parent 0 and the first one parent 1.
            listed.push_back(parents[references.parents[k]]);
        }
        freeReferenceList(&references);
        parents = std::move(listed);
        return true;
    }
    int parentCount() const override { return static_cast<int>(parents.size()); }
    bool parentValue(int, double* v) const override {
        *v = 2.0;
        return true;
    }
    UnitPowers parentUnits(int) const override { return {}; }
    // Data is tested before tokens. A parent with neither, such as the measurement, gets the
    // default ParentFunction. The result points into the parent, which must outlive its use.
    ParentFunction parentFunction(int i) const override {
        ParentFunction f;
        if (parents[i]->data != nullptr) {
            f.kind = ParentFunction::kDefinedByData;
            f.data = parents[i]->data;
        } else if (parents[i]->row.count > 0) {
            f.kind = ParentFunction::kDefinedByTokens;
            f.code = &parents[i]->code;
            f.owner = parents[i];
        }
        return f;
    }
    // Reports every parent's program as undefined.
    ExprProgram* parentProgram(int, bool* undefined) override {
        *undefined = true;
        return nullptr;
    }
    const void* parentObject(int i) const override { return parents[i]; }

    CalcTokens row;
    CalcCode code;
    std::vector<FuzzObject*> parents;
    // Borrowed, not freed by the destructor; null except on the object that stands for a data
    // function.
    const DataFunction* data = nullptr;
};

}  // namespace

// Builds a function from the input, with a measurement, a data function and perhaps a second token
// function as its candidates, then differentiates it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    // Two bytes are the least that keep the divisor size - 1 below from being zero.
    if (size < 2 || size > 512) {
        return 0;
    }
    // The first byte splits the rest between the function and one it calls.
    const std::size_t split = 1 + bytes[0] % (size - 1);
    // Locals are destroyed in reverse order, so function goes before the objects its parents point
    // to, and table goes last.
    Data table;
    FuzzObject measurement;
    FuzzObject data;
    data.data = &table;
    data.row.form = kFormYOfX;
    FuzzObject called;
    // With size 10 and first byte 25, split is 1 + 25 % 9 = 8: this row takes bytes 8 and 9, and
    // function takes bytes 1 to 7.
    const bool calledDefined = called.define(bytes + split, size - split, {&measurement, &data});
    FuzzObject function;
    // The data function fills the third place too, so there are three candidates even when called
    // did not compile.
    std::vector<FuzzObject*> candidates = {&measurement, &data, &data};
    if (calledDefined) {
        candidates[2] = &called;
    }
    if (!function.define(bytes + 1, split - 1, candidates)) {
        return 0;
    }
    DerivativeSource source;
    source.object = &function;
    source.form = function.row.form;
    source.function.kind = ParentFunction::kDefinedByTokens;
    source.function.code = &function.code;
    source.function.owner = &function;
    // Both settings of exact run on the same source, and a definition is freed only when it was
    // made.
    for (const bool exact : {true, false}) {
        DerivativeDefinition definition;
        if (defineDerivative(nullptr, source, exact, &definition) == kResultSuccess) {
            freeDerivativeDefinition(&definition);
        }
    }
    return 0;
}
