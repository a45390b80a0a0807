/*
 * Runs compiled expression programs over many arguments in batches of at most kBatchSize, so that
 * an operation works on a whole row of numbers. evaluateExpressionBatchSlice provides the rows and
 * the stack, BatchRun interprets the opcodes, and a call to another function re-enters the
 * evaluator with a row as its arguments. Inside a batch an undefined value travels as NaN and
 * becomes a 0 in `defined` only at the end. Programs are shared by reference count:
 * getExpressionProgram hands out the cached one, and releaseExpressionProgram gives a reference
 * back.
 */
#include "compute/expressions/expression_program.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "compute/expressions/expression_math.h"
#include "compute/expressions/expression_trig.h"
#include "core/memory/memory_reserve.h"
#include "model/geometry/numbers.h"

namespace trellion {

namespace {

// A row of the stack: its own buffer, a row it reads (an argument or a
// temporary), or one constant standing for a filled row.
struct StackRow {
    // Null when the row is a single constant. The pointer is borrowed: it may lead to the row of
    // another slot, so nothing may be written through it.
    const double* values;
    double constant;
};

// The fixed stack of a single-argument run.
constexpr int kSmallStackRows = 50;

// No value of a run is a negative zero, as none of the single-value
// evaluator's is. Arguments and folded constants never are, and sums,
// differences and most functions of such values cannot be, so only the
// operations that can make one (products, quotients, negation, powers, trunc)
// go through withoutNegativeZero.
template <typename Op>
void combineRows(const StackRow& a, const StackRow& b, int m, double* out, Op op) {
    // The result is always a filled row, even from two constants, where op runs once and its value
    // is copied. Reading and writing go element by element at the same index, so `out` may be the
    // row of either operand.
    if (a.values != nullptr && b.values != nullptr) {
        for (int j = 0; j < m; ++j) {
            out[j] = op(a.values[j], b.values[j]);
        }
    } else if (a.values != nullptr) {
        const double c = b.constant;
        for (int j = 0; j < m; ++j) {
            out[j] = op(a.values[j], c);
        }
    } else if (b.values != nullptr) {
        const double c = a.constant;
        for (int j = 0; j < m; ++j) {
            out[j] = op(c, b.values[j]);
        }
    } else {
        const double v = op(a.constant, b.constant);
        std::fill(out, out + m, v);
    }
}

template <typename Op>
void mapRow(const StackRow& a, int m, double* out, Op op) {
    if (a.values != nullptr) {
        for (int j = 0; j < m; ++j) {
            out[j] = op(a.values[j]);
        }
    } else {
        std::fill(out, out + m, op(a.constant));
    }
}

// Turns a power that evaluatePower rejects into NaN, the form in which a row carries an undefined
// element.
double batchPower(double x, double y) {
    double r;
    return evaluatePower(x, y, &r) ? withoutNegativeZero(r) : NAN;
}

double cubeWithoutNegativeZero(double x) {
    return withoutNegativeZero(cubeOf(x));
}

// A row to a constant power, the commonest case in plots: whether the
// exponent is an integer is decided once for the row.
void powerRowToConstant(const double* xs, double y, int m, double* out) {
    // Must come before the general cases: the library's pow(1, NaN) is 1, which would make an
    // undefined exponent look defined.
    if (std::isnan(y)) {
        std::fill(out, out + m, y);
        return;
    }
    if (y == 2.0) {
        mapRow(StackRow{xs, 0.0}, m, out, squareOf);
        return;
    }
    if (y == 3.0) {
        mapRow(StackRow{xs, 0.0}, m, out, cubeWithoutNegativeZero);
        return;
    }
    if (y == 0.0) {  // the library's NaN^0 is 1; an undefined base stays undefined
        mapRow(StackRow{xs, 0.0}, m, out, [](double x) { return std::isnan(x) ? x : 1.0; });
        return;
    }
    // Reached only for integers other than 0, 2 and 3. An integer power of a negative base is
    // real, so pow serves every sign: (-2)^-3 gives -0.125.
    if (y == std::floor(y)) {
        for (int j = 0; j < m; ++j) {
            out[j] = withoutNegativeZero(std::pow(xs[j], y));
        }
        return;
    }
    // With a fractional exponent only negative bases need evaluatePower's rules. For y = 0.5, x =
    // 9 goes straight to pow and gives 3, while x = -4 goes through batchPower. A NaN base fails
    // the comparison and stays NaN in pow.
    for (int j = 0; j < m; ++j) {
        out[j] = withoutNegativeZero(xs[j] < 0.0 ? batchPower(xs[j], y) : std::pow(xs[j], y));
    }
}

// A trigonometric function of a row, on as many lanes at once as the
// processor takes.
void trigRow(const StackRow& a, int m, double* out, void (*row)(const double*, int, double*),
             double (*one)(double)) {
    if (a.values != nullptr) {
        row(a.values, m, out);
    } else {
        std::fill(out, out + m, one(a.constant));
    }
}

// Element-wise built-in functions of a run: the evaluator's own.
bool mapFunction(int f, const StackRow& a, int m, double* out) {
    // No domain checks are made here: asin(2), sqrt(-1) and ln(-1) give NaN, which runBatch
    // reports as undefined. A function without a case returns false, and that makes the whole
    // slice undefined, so a new built-in needs its case here.
    switch (f) {
        case kFnSin:
            trigRow(a, m, out, trigSinRow, trigSin);
            return true;
        case kFnCos:
            trigRow(a, m, out, trigCosRow, trigCos);
            return true;
        case kFnTan:
            trigRow(a, m, out, trigTanRow, trigTan);
            return true;
        case kFnArcsin:
            mapRow(a, m, out, [](double x) { return std::asin(x); });
            return true;
        case kFnArccos:
            mapRow(a, m, out, [](double x) { return std::acos(x); });
            return true;
        case kFnArctan:
            mapRow(a, m, out, [](double x) { return std::atan(x); });
            return true;
        case kFnAbs:
            mapRow(a, m, out, [](double x) { return std::fabs(x); });
            return true;
        case kFnSqrt:
            mapRow(a, m, out, [](double x) { return std::sqrt(x); });
            return true;
        case kFnLn:
            mapRow(a, m, out, [](double x) { return std::log(x); });
            return true;
        case kFnLog:
            mapRow(a, m, out, [](double x) { return std::log10(x); });
            return true;
        case kFnSgn:
            mapRow(a, m, out, signOf);
            return true;
        case kFnRound:  // the program added the 0.5 already
            mapRow(a, m, out, [](double x) { return std::floor(x); });
            return true;
        case kFnTrunc:
            mapRow(a, m, out, [](double x) { return withoutNegativeZero(std::trunc(x)); });
            return true;
        default:
            return false;
    }
}

void combineOperator(ExprToken op, const StackRow& a, const StackRow& b, int m, double* out) {
    switch (op) {
        case kOpAdd:
            combineRows(a, b, m, out, [](double x, double y) { return x + y; });
            break;
        case kOpSubtract:
            combineRows(a, b, m, out, [](double x, double y) { return x - y; });
            break;
        case kOpMultiply:
            combineRows(a, b, m, out,
                        [](double x, double y) { return withoutNegativeZero(x * y); });
            break;
        case kOpDivide:
            combineRows(a, b, m, out,
                        [](double x, double y) { return withoutNegativeZero(x / y); });
            break;
        default:
            // Only a row raised to a single constant can take the shortcuts. A constant base, or
            // an exponent that is itself a row, is worked out element by element.
            if (a.values != nullptr && b.values == nullptr) {
                powerRowToConstant(a.values, b.constant, m, out);
            } else {
                combineRows(a, b, m, out, batchPower);
            }
            break;
    }
}

// The argument rows of one batch starting at argument `first`.
void fillRangeRow(double start, double step, int first, int m, double* row) {
    // Each batch starts from a product and only then adds steps, so rounding errors do not build
    // up from one batch to the next. With start 1, step 0.5 and first 4 the row is 3, 3.5, 4 and
    // so on. The last bits therefore depend on where batches begin: a slice beginning at a
    // multiple of kBatchSize gets the same arguments as a full run. m must be at least 1, as
    // row[0] is written unconditionally.
    double v = start + step * first;
    row[0] = withoutNegativeZero(v);
    for (int j = 1; j < m; ++j) {
        v += step;
        row[j] = withoutNegativeZero(v);
    }
}

// Given arguments as the evaluator takes its variable: a negative zero is 0.
void copyArgumentRow(const double* arguments, int m, double* row) {
    for (int j = 0; j < m; ++j) {
        row[j] = withoutNegativeZero(arguments[j]);
    }
}

// The unchanging inputs of one slice. Everything a batch writes comes in as parameters of
// runBatch, so the run holds no state between batches.
class BatchRun {
  public:
    BatchRun(const ExprProgram& program, int n, const double* arguments, bool range)
        : program_(program), n_(n), arguments_(arguments), range_(range) {}

    // Runs one batch of m arguments from `first`; false on an opcode it cannot run.
    bool runBatch(int first, int m, double* rows, StackRow* stack, double* values,
                  std::uint8_t* defined) const;

  private:
    const ExprProgram& program_;
    int n_;
    // For a range, element 0 is the start and element 1 the step, the latter read only when n_ is
    // above 1. Otherwise there is one argument for each of the n_ values.
    const double* arguments_;
    bool range_;
};

// Interprets the postfix code once for all m arguments. For x * 2 + 1, with constants {2, 1}, slot
// 0 takes the argument row and slot 1 the constant 2; the product goes to row 0 and leaves sp at
// 1; then 1 is pushed and the sum overwrites row 0. The buffers must have room for maxDepth slots,
// because sp is not compared with it here.
bool BatchRun::runBatch(int first, int m, double* rows, StackRow* stack, double* values,
                        std::uint8_t* defined) const {
    const int argCount = program_.argCount;
    const int depthRows = program_.maxDepth;
    // A program has at most one variable; its row sits after the stack rows.
    const double* argumentRow = nullptr;
    if (argCount == 1) {
        double* row = rows + static_cast<std::size_t>(depthRows) * m;
        if (range_) {
            fillRangeRow(arguments_[0], n_ > 1 ? arguments_[1] : 0.0, first, m, row);
        } else {
            copyArgumentRow(arguments_ + first, m, row);
        }
        argumentRow = row;
    }
    // Slot s owns the m doubles from s * m on. Results go to the slot's own row, never to the row
    // it reads, which keeps the arguments and temporaries intact for later use.
    auto ownRow = [&](int slot) { return rows + static_cast<std::size_t>(slot) * m; };
    int sp = 0;
    for (int p = 0; p < program_.opCount; ++p) {
        const ExprToken op = program_.ops[p];
        const int index = tokenIndex(op);
        // A temporary is a lower stack slot, named by its position from the bottom. Only the
        // reference is copied: with sp at 2, temporary 0 makes slot 2 read row 0, and a negation
        // after that writes row 2 and leaves row 0 as it was.
        if (op >= kClassTemporary) {
            stack[sp++] = stack[op - kClassTemporary];
            continue;
        }
        switch (tokenClass(op)) {
            case kClassConstant:
                // The variable comes first in the numbering of constants. With argCount 1, index 0
                // is the argument row and index 3 is constants[2]; with argCount 0, index 3 is
                // constants[3].
                stack[sp++] = index < argCount
                                  ? StackRow{argumentRow, 0.0}
                                  : StackRow{nullptr, program_.constants[index - argCount]};
                break;
            case kClassOperator:
                if (op == kOpNegate) {
                    double* out = ownRow(sp - 1);
                    mapRow(stack[sp - 1], m, out, [](double x) { return withoutNegativeZero(-x); });
                    stack[sp - 1] = {out, 0.0};
                } else if (op <= kOpPower) {
                    double* out = ownRow(sp - 2);
                    combineOperator(op, stack[sp - 2], stack[sp - 1], m, out);
                    stack[sp - 2] = {out, 0.0};
                    --sp;
                }
                break;
            case kClassFunction: {
                double* out = ownRow(sp - 1);
                if (!mapFunction(index, stack[sp - 1], m, out)) {
                    return false;
                }
                stack[sp - 1] = {out, 0.0};
                break;
            }
            case kClassCall: {
                const ExprProgram& sub = *program_.subPrograms[index];
                double* out = ownRow(sp - 1);
                const StackRow argument = stack[sp - 1];
                // The called program needs an array of m arguments, so a constant is spread over
                // the output row first.
                if (argument.values == nullptr) {
                    std::fill(out, out + m, argument.constant);
                }
                std::uint8_t subDefined[kBatchSize];
                // `out` may be both input and output. m is at most kBatchSize, so the call is a
                // single batch: a compiled program copies its arguments before it writes values,
                // and a data function reads each argument before storing its result.
                evaluateExpressionBatch(sub, m, argument.values != nullptr ? argument.values : out,
                                        false, out, subDefined);
                // The call may leave values unwritten where it is undefined, so NaN is put there
                // to carry the state on through the caller's operations.
                for (int j = 0; j < m; ++j) {
                    if (subDefined[j] == 0) {
                        out[j] = NAN;
                    }
                }
                stack[sp - 1] = {out, 0.0};
                break;
            }
            default:
                return false;
        }
    }
    if (sp == 0) {
        return false;  // code that leaves nothing, e.g. of a row that failed to compile
    }
    const StackRow& top = stack[sp - 1];
    for (int j = 0; j < m; ++j) {
        const double v = withoutNegativeZero(top.values != nullptr ? top.values[j] : top.constant);
        values[first + j] = v;
        // NaN is the only mark of an undefined result: in sqrt(x) + 2 at x = -1 the root is NaN,
        // the sum stays NaN, and defined becomes 0.
        defined[first + j] = std::isnan(v) ? 0 : 1;
    }
    return true;
}

void evaluateDataFunction(const ExprProgram& program, int n, const double* arguments, bool range,
                          int begin, int end, double* values, std::uint8_t* defined) {
    double row[kBatchSize];
    // The arguments of a range are made in a local row, so this path needs no allocation. Here
    // `defined` comes from valueAt's answer and not from a NaN test.
    for (int first = begin; first < end; first += kBatchSize) {
        const int m = std::min(kBatchSize, end - first);
        const double* xs = arguments + first;
        if (range) {
            fillRangeRow(arguments[0], n > 1 ? arguments[1] : 0.0, first, m, row);
            xs = row;
        }
        for (int j = 0; j < m; ++j) {
            double y = 0.0;
            const bool ok = program.dataFunction->valueAt(withoutNegativeZero(xs[j]), &y);
            values[first + j] = withoutNegativeZero(y);
            defined[first + j] = ok ? 1 : 0;
        }
    }
}

}  // namespace

void evaluateExpressionBatch(const ExprProgram& program, int n, const double* arguments, bool range,
                             double* values, std::uint8_t* defined) {
    evaluateExpressionBatchSlice(program, n, arguments, range, 0, n, values, defined);
}

// `arguments`, `values` and `defined` are indexed over the whole run of n, and only elements from
// begin up to end are written. Slices that do not overlap can thus share the arrays. Where the
// program is undefined or memory runs out, only `defined` is set and `values` keeps its old
// contents.
void evaluateExpressionBatchSlice(const ExprProgram& program, int n, const double* arguments,
                                  bool range, int begin, int end, double* values,
                                  std::uint8_t* defined) {
    if (end <= begin) {
        return;
    }
    if (!program.defined) {
        std::fill(defined + begin, defined + end, 0);
        return;
    }
    if (program.dataFunction != nullptr) {
        evaluateDataFunction(program, n, arguments, range, begin, end, values, defined);
        return;
    }
    const int width = std::min(n, kBatchSize);
    const int rowCount = program.maxDepth + program.argCount;
    // One row more than the stack has, for the argument row that sits after the stack rows. These
    // arrays serve only n = 1, where a row is one double.
    double smallRows[kSmallStackRows + 1];
    StackRow smallStack[kSmallStackRows];
    double* rows = smallRows;
    StackRow* stack = smallStack;
    void* block = nullptr;
    if (program.maxDepth > kSmallStackRows || n > 1) {
        // Rows come first and the stack after them in one block. For n = 10, depth 3 and one
        // argument that is 4 rows of 10 doubles, with the stack right behind. A shorter last batch
        // packs its rows closer and still fits.
        const std::size_t rowBytes = sizeof(double) * static_cast<std::size_t>(rowCount) * width;
        // Runs may be on worker threads, which must leave the reserve alone.
        block = allocWithReserve(rowBytes + sizeof(StackRow) * program.maxDepth, kAllocNoReserve);
        if (block == nullptr) {
            std::fill(defined + begin, defined + end, 0);
            return;
        }
        rows = static_cast<double*>(block);
        stack = reinterpret_cast<StackRow*>(static_cast<char*>(block) + rowBytes);
    }
    const BatchRun run(program, n, arguments, range);
    for (int first = begin; first < end; first += kBatchSize) {
        const int m = std::min(kBatchSize, end - first);
        // An opcode that cannot run fails in every batch alike, so the whole slice is marked
        // undefined, earlier batches included.
        if (!run.runBatch(first, m, rows, stack, values, defined)) {
            std::fill(defined + begin, defined + end, 0);
            break;
        }
    }
    freeWithReserve(block);
}

ExprProgram* makeDataFunctionProgram(const DataFunction* data) {
    auto* program = static_cast<ExprProgram*>(allocWithReserve(sizeof(ExprProgram), 0));
    if (program == nullptr) {
        return nullptr;
    }
    // The memory is raw, so the object is constructed in place, and releaseExpressionProgram calls
    // the destructor by hand to match. The program only points at the data and does not free it.
    new (program) ExprProgram;
    program->dataFunction = data;
    program->argCount = 1;
    return program;
}

void releaseExpressionProgram(ExprProgram* program) {
    // fetch_sub returns the count before the subtraction: of two holders the first sees 2 and
    // leaves, the second sees 1 and frees.
    if (program == nullptr || program->refCount.fetch_sub(1) != 1) {
        return;
    }
    if (program->subPrograms != nullptr) {
        // The list ends with a null pointer. Each entry is a reference held by this program, given
        // up here, so a function still used elsewhere survives.
        for (ExprProgram** sub = program->subPrograms; *sub != nullptr; ++sub) {
            releaseExpressionProgram(*sub);
        }
    }
    freeWithReserve(program->subPrograms);
    freeWithReserve(program->ops);
    freeWithReserve(program->constants);
    program->~ExprProgram();
    freeWithReserve(program);
}

ExprProgram* getExpressionProgram(ExprProgramCache* cache, const ExpressionProgramSource& source,
                                  bool* undefined) {
    // A changed computeCount means the object was computed again, so the cached program is stale
    // and is built anew.
    if (cache->program == nullptr || cache->computeCount != source.computeCount) {
        bool builtUndefined = false;
        ExprProgram* built = nullptr;
        if (source.code != nullptr && source.owner != nullptr) {
            built = buildExprProgram(*source.code, source.form, *source.owner, &builtUndefined);
        } else {
            built = makeDataFunctionProgram(source.data);
        }
        // The old program is released only after a successful build. On failure the cache keeps
        // its old count, so the next request tries again, and *undefined is not written.
        if (built == nullptr) {
            return nullptr;
        }
        releaseExpressionProgram(cache->program);
        cache->program = built;
        cache->computeCount = source.computeCount;
        cache->undefined = builtUndefined;
    }
    // The cache keeps its own reference and the caller gets another, to be returned with
    // releaseExpressionProgram. A program in use thus outlives its replacement in the cache.
    cache->program->refCount.fetch_add(1);
    *undefined = cache->undefined;
    return cache->program;
}

void clearExpressionProgramCache(ExprProgramCache* cache) {
    // Drops only the cache's reference; callers still holding the program can go on using it. The
    // reset then makes the next request build a new one.
    releaseExpressionProgram(cache->program);
    *cache = ExprProgramCache{};
}

}  // namespace trellion
