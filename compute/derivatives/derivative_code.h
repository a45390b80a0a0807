// The working state of one differentiation: postfix code with its constant
// pool, the objects the result refers to, and the views of sub-expressions
// that the rewrite rules match against.
#pragma once

#include <cstdint>

#include "compute/expressions/expression_owner.h"
#include "compute/expressions/expression_tokens.h"

namespace trellion {

// The differentiator's opcode for a derivative still to be taken.
inline constexpr ExprToken kOpDerivative = static_cast<ExprToken>(kClassFunction + kFnDerivativeMarker);

// The pool never holds more constants than this.
inline constexpr int kMaxDerivativeConstants = 4095;

// Reference numbers are the low twelve bits of an opcode.
inline constexpr int kMaxDerivativeReferences = 4095;

// Outcome of rewriting, worst last.
enum DerivativeStatus : int {
    kDerivUnchanged = 0,
    kDerivChanged = 1,
    kDerivTooManyRewrites = 2,
    kDerivTooManyConstants = 5,
    kDerivInterrupted = 6,
    kDerivOutOfMemory = 7,
};

// A growable array from the engine allocator; false when memory runs out.
template <typename T>
struct WorkArray {
    T* data = nullptr;
    int count = 0;
    int capacity = 0;

    WorkArray() = default;
    WorkArray(const WorkArray&) = delete;
    WorkArray& operator=(const WorkArray&) = delete;
    ~WorkArray();
    bool reserve(int needed);
    bool push(T value) {
        if (!reserve(count + 1)) {
            return false;
        }
        data[count++] = value;
        return true;
    }
};

// The objects the result refers to, in reference order; entry 0 is the
// function being differentiated. What each is as a function goes along, so
// that calls can be inlined.
struct DerivativeReference {
    const void* object;
    ParentFunction function;
};

// A sub-expression: the code positions begin..end, its operator at end.
struct Sub {
    int begin;
    int end;
    int size() const { return end - begin + 1; }
};

// 2 for + − × ÷ ^, 1 for negation, the parentheses marker, functions, the
// derivative marker and calls, 0 for leaves.
int opArity(ExprToken op);

class DerivativeWork {
  public:
    WorkArray<ExprToken> ops;
    WorkArray<double> constants;
    WorkArray<DerivativeReference> references;
    // Slot 0 of the pool stands for the variable.
    bool hasVariable = true;
    int status = kDerivUnchanged;

    // The sub-expression that ends at `end`.
    Sub sub(int end);
    Sub operand(Sub node) { return sub(node.end - 1); }  // right or only operand
    Sub leftOperand(Sub node) { return sub(sub(node.end - 1).begin - 1); }
    ExprToken op(Sub s) const { return ops.data[s.end]; }
    bool same(Sub a, Sub b) const;

    bool isVariable(Sub s) const;
    // A plain constant of the pool (not the variable); with named false, π and e excluded.
    bool isConstant(Sub s, bool named) const;
    double value(Sub s) const { return constants.data[tokenIndex(op(s))]; }
    bool isConstantValue(Sub s, double v) const { return isConstant(s, true) && value(s) == v; }

    // The slot of `v` (an equal constant is reused); -1 with the status set
    // when the pool is full or memory runs out. `alsoUsed` is code not yet
    // in ops whose slots must survive a clean-up of the pool.
    int constantSlot(double v, WorkArray<ExprToken>* alsoUsed);
    // Drops the constants no opcode uses and renumbers the rest.
    void dropUnusedConstants(WorkArray<ExprToken>* alsoUsed);

    // The reference number of `object` (added once); -1 with the status set
    // when there are too many or memory runs out.
    int referenceOf(const void* object, const ParentFunction& function);

    // Replaces code positions begin..end by `with`; false when memory runs out.
    bool replace(int begin, int end, const WorkArray<ExprToken>& with);

  private:
    // Where the sub-expression ending at each position begins; rebuilt in
    // one sweep after the code changes.
    WorkArray<int> begins_;
    bool beginsValid_ = false;
    void findBegins();
};

bool isConstantClass(int opClass);

}  // namespace trellion
