// Batch programs: an Expression object's code with every reference value and
// unit folded into constants, constant sub-expressions folded, trivial
// identities removed and repeated sub-expressions computed once, run over up
// to 256 arguments at a time. Programs are built and released on the
// user-interface thread; once built they are read-only and shared, so worker
// threads may run one program at the same time.
#pragma once

#include <atomic>
#include <cstdint>

#include "compute/expressions/expression_owner.h"
#include "compute/expressions/expression_tokens.h"

namespace trellion {

inline constexpr int kBatchSize = 256;

struct ExprProgram {
    std::atomic<std::int32_t> refCount{1};
    // 0 when something was undefined at build time: every run is undefined.
    std::int32_t defined = 1;
    // A function defined from data: no ops, every argument is looked up.
    const DataFunction* dataFunction = nullptr;
    ExprToken* ops = nullptr;
    double* constants = nullptr;
    // Null-terminated; one per distinct function called.
    ExprProgram** subPrograms = nullptr;
    // 1 for the function forms, 0 for a plain calculation.
    std::int32_t argCount = 0;
    // Stack rows a run needs, temporaries included.
    std::int32_t maxDepth = 0;
    std::int32_t opCount = 0;
};

// Builds the program of `code` in `form` for its owner, with one reference for
// the caller; *undefined tells whether it is undefined. Null when memory runs out.
ExprProgram* buildExprProgram(const CalcCode& code, std::int32_t form, ExpressionOwner& owner,
                              bool* undefined);

// A program that looks every argument up in a function defined from data.
ExprProgram* makeDataFunctionProgram(const DataFunction* data);

// Drops one reference; the last one frees the program and its sub-programs.
void releaseExpressionProgram(ExprProgram* program);

// The program cached on an Expression object, valid while the object's
// compute count is unchanged.
struct ExprProgramCache {
    ExprProgram* program = nullptr;
    std::int32_t computeCount = 0;
    bool undefined = false;
};

// What getExpressionProgram needs of the Expression object.
struct ExpressionProgramSource {
    const CalcCode* code = nullptr;  // null for a function defined from data
    std::int32_t form = kFormPlainCalculation;
    ExpressionOwner* owner = nullptr;
    const DataFunction* data = nullptr;
    std::int32_t computeCount = 0;
};

// The object's program with one reference added for the caller, rebuilt when
// the compute count changed. Null when memory runs out.
ExprProgram* getExpressionProgram(ExprProgramCache* cache, const ExpressionProgramSource& source,
                                  bool* undefined);
// Releases the cached program (when the object is freed).
void clearExpressionProgramCache(ExprProgramCache* cache);

// Runs `program` over n arguments per variable. Without `range` the values of
// variable k are arguments[k*n .. k*n+n); with it they are the sequence
// starting at arguments[k] stepping by arguments[argCount + k]. Writes n
// values and n defined flags (1 defined, 0 undefined).
void evaluateExpressionBatch(const ExprProgram& program, int n, const double* arguments, bool range,
                             double* values, std::uint8_t* defined);

// Arguments begin to end of such a run, writing only their values and flags.
// begin is a multiple of kBatchSize, so slices run on different threads give
// the same bits as one whole run.
void evaluateExpressionBatchSlice(const ExprProgram& program, int n, const double* arguments,
                                  bool range, int begin, int end, double* values,
                                  std::uint8_t* defined);

}  // namespace trellion
