/*
 * Turns postfix calculation code into a batch program in one translation pass and a sharing stage.
 * build feeds each opcode to translate, whose append methods grow an instruction list and fold as
 * they go; extractRepeatedSubexpression then rewrites that list until it finds nothing more to
 * share, and the finished arrays move into the program. Folding and sharing both rely on the span
 * of each instruction and the depth counters staying in step with the list. An undefined
 * reference, call or fold does not stop translation, but yields a program without ops. A false
 * from translate or an append method means memory ran out.
 */
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "compute/expressions/expression_math.h"
#include "compute/expressions/expression_program.h"
#include "core/memory/memory_reserve.h"
#include "model/geometry/display_units.h"
#include "model/geometry/numbers.h"

namespace trellion {

namespace {

// Size of the fixed array of copies found in one pass; further copies stay in the list for a later
// pass.
constexpr int kMaxEarlierCopies = 29;

// A list on the engine allocator that grows to 1.5 × size + 1.
template <typename T>
class GrowList {
  public:
    GrowList() = default;
    GrowList(const GrowList&) = delete;
    GrowList& operator=(const GrowList&) = delete;
    ~GrowList() { freeWithReserve(items_); }

    // Growth moves the items as raw bytes and no destructors run, so T must be trivially copyable.
    // On failure pointer, size and capacity keep their old values.
    bool reserve(int capacity) {
        if (capacity <= capacity_) {
            return true;
        }
        T* grown = items_;
        if (!reallocWithReserve(1, &grown, sizeof(T) * capacity)) {
            return false;
        }
        items_ = grown;
        capacity_ = capacity;
        return true;
    }
    bool push(const T& item) {
        // The + 1 lets an empty list grow: without a reservation the capacities run 1, 2, 4, 7.
        if (size_ == capacity_ && !reserve(capacity_ + capacity_ / 2 + 1)) {
            return false;
        }
        items_[size_++] = item;
        return true;
    }
    void erase(int index) {
        std::copy(items_ + index + 1, items_ + size_, items_ + index);
        --size_;
    }
    void pop() { --size_; }
    void swap(GrowList& other) {
        std::swap(items_, other.items_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }
    int size() const { return size_; }
    T& operator[](int i) { return items_[i]; }
    const T& operator[](int i) const { return items_[i]; }
    T& back() { return items_[size_ - 1]; }
    // Hands the array over (null when empty).
    T* release() {
        T* items = items_;
        items_ = nullptr;
        size_ = capacity_ = 0;
        return items;
    }

  private:
    T* items_ = nullptr;
    int size_ = 0;
    int capacity_ = 0;
};

// One postfix op with the length of the sub-expression it completes. For sin(x * 2), stored as x 2
// * sin, the spans are 1, 1, 3, 4.
struct Instruction {
    ExprToken op;
    // Instructions of the sub-expression that ends here.
    std::int32_t span;
};

bool isTemporary(ExprToken op) {
    return op >= kClassTemporary;
}

class ProgramBuilder {
  public:
    ProgramBuilder(const CalcCode& code, std::int32_t form, ExpressionOwner& owner)
        : code_(code), owner_(owner), argCount_(isFunctionForm(form) ? 1 : 0) {}
    // Drops the references still held here. After a successful build the list is empty, because
    // release() has handed them to the program.
    ~ProgramBuilder() {
        for (int k = 0; k < subPrograms_.size(); ++k) {
            releaseExpressionProgram(subPrograms_[k]);
        }
    }

    ExprProgram* build(bool* undefined);

  private:
    bool translate(ExprToken op);
    bool pushInstruction(ExprToken op, int span, int depthChange);
    bool appendConstant(double value);
    bool appendOperator(ExprToken op);
    bool appendFunction(int f);
    bool appendCall(int parent);
    void markUndefined() { defined_ = false; }
    bool isConstantAt(int i, double* value) const;
    // Start of the sub-expression that ends at instruction `end`.
    int startOf(int end) const { return end - list_[end].span + 1; }
    bool extractRepeatedSubexpression();
    void recomputeSpans();

    const CalcCode& code_;
    ExpressionOwner& owner_;
    int argCount_;
    bool defined_ = true;
    // Values on the evaluation stack after the instructions so far. maxDepth_ is the peak and is
    // not lowered when folding removes instructions, so it can exceed what the final list needs.
    int depth_ = 0;
    int maxDepth_ = 0;
    GrowList<double> constants_;
    GrowList<ExprProgram*> subPrograms_;
    GrowList<Instruction> list_;
};

bool ProgramBuilder::pushInstruction(ExprToken op, int span, int depthChange) {
    if (!list_.push({op, span})) {
        return false;
    }
    depth_ += depthChange;
    maxDepth_ = std::max(maxDepth_, depth_);
    return true;
}

// Every folded value goes through here: like the evaluator's, it is never a
// negative zero, so sharing the slot of an equal constant keeps its bits.
bool ProgramBuilder::appendConstant(double value) {
    value = withoutNegativeZero(value);
    int slot = 0;
    while (slot < constants_.size() && !(constants_[slot] == value)) {
        ++slot;
    }
    if (slot == constants_.size() && !constants_.push(value)) {
        return false;
    }
    // In a function form index 0 is the variable, so slot 2 becomes 0x3003; in a plain calculation
    // it becomes 0x3002.
    return pushInstruction(static_cast<ExprToken>(kClassConstant + argCount_ + slot), 1, 1);
}

bool ProgramBuilder::isConstantAt(int i, double* value) const {
    const ExprToken op = list_[i].op;
    // The variable shares the constant class, so an index below argCount_ must be refused or it
    // would be folded as a number.
    if (tokenClass(op) != kClassConstant || tokenIndex(op) < argCount_) {
        return false;
    }
    *value = constants_[tokenIndex(op) - argCount_];
    return true;
}

bool ProgramBuilder::appendOperator(ExprToken op) {
    if (op == kOpNegate) {
        double c;
        if (isConstantAt(list_.size() - 1, &c)) {
            list_.pop();
            --depth_;
            return appendConstant(-c);
        }
        return pushInstruction(op, list_.back().span + 1, 0);
    }
    if (op > kOpPower) {
        return true;  // the parentheses marker
    }
    // The left operand ends just before the right one starts. With x x sin in the list, right is 2
    // with span 2, so it starts at 1 and left is 0.
    const int right = list_.size() - 1;
    const int left = startOf(right) - 1;
    double a = 0.0;
    double b = 0.0;
    const bool leftConstant = isConstantAt(left, &a);
    const bool rightConstant = isConstantAt(right, &b);
    if (leftConstant && rightConstant) {
        double folded;
        if (!applyBinaryOperator(op, a, b, &folded) || std::isnan(folded)) {
            // The 0 only keeps the list and depth consistent for the operators that follow; build
            // discards the list once defined_ is false.
            markUndefined();
            folded = 0.0;
        }
        // Both operands are single instructions, so two pops remove them. Their slots stay in
        // constants_, where later equal constants can still use them.
        list_.pop();
        list_.pop();
        depth_ -= 2;
        return appendConstant(folded);
    }
    // Subtraction and division are neutral only on the right: x - 0 and x / 1 reduce to x, while 0
    // - x and 1 / x must stay.
    const bool rightNeutral =
        (rightConstant && b == 1.0 && (op == kOpMultiply || op == kOpDivide)) ||
        (rightConstant && b == 0.0 && (op == kOpAdd || op == kOpSubtract));
    const bool leftNeutral = (leftConstant && a == 1.0 && op == kOpMultiply) ||
                             (leftConstant && a == 0.0 && op == kOpAdd);
    if (rightNeutral || leftNeutral) {
        // Spans are lengths, not positions, so those of a right operand that moves down one place
        // remain valid.
        list_.erase(rightNeutral ? right : left);
        --depth_;
        return true;
    }
    return pushInstruction(op, list_[right].span + list_[left].span + 1, -1);
}

bool ProgramBuilder::appendFunction(int f) {
    double c;
    // A folded call receives c as it stands, without the unit factor or the 0.5 that the code
    // below adds for arguments that vary.
    if (f < kBuiltinFunctionCount && isConstantAt(list_.size() - 1, &c)) {
        double folded;
        if (!applyBuiltinFunction(f, c, &folded) || std::isnan(folded)) {
            markUndefined();
            folded = 0.0;
        }
        list_.pop();
        --depth_;
        return appendConstant(folded);
    }
    // The factor is applied to the argument before the function. With degrees as the unit, sin(x)
    // becomes x, π/180, *, sin with spans 1, 1, 3, 4; with radians nothing is added.
    if (f == kFnSin || f == kFnCos || f == kFnTan) {
        const double toRadians = angleUnitToRadians(1.0);
        if (toRadians != 1.0) {
            const int span = list_.back().span;
            if (!appendConstant(toRadians) || !pushInstruction(kOpMultiply, span + 2, -1)) {
                return false;
            }
        }
    } else if (f == kFnRound) {
        // The shift is a separate addition in front of the function, so for an argument of 2.5 the
        // round op receives 3.
        const int span = list_.back().span;
        if (!appendConstant(0.5) || !pushInstruction(kOpAdd, span + 2, -1)) {
            return false;
        }
    }
    if (!pushInstruction(functionToken(f), list_.back().span + 1, 0)) {
        return false;
    }
    // Inverse functions are scaled after the function instead, so the multiplication spans the
    // whole call, the factor and itself.
    if (f == kFnArcsin || f == kFnArccos || f == kFnArctan) {
        const double fromRadians = radiansToAngleUnit(1.0);
        if (fromRadians != 1.0) {
            const int span = list_.back().span;
            return appendConstant(fromRadians) && pushInstruction(kOpMultiply, span + 2, -1);
        }
    }
    return true;
}

bool ProgramBuilder::appendCall(int parent) {
    bool undefined = false;
    ExprProgram* program = owner_.parentProgram(parent, &undefined);
    // Only one-argument programs can stand in for the call.
    if (program == nullptr || undefined || program->argCount != 1) {
        // No instruction is added: the argument stays on the stack in place of the result, which
        // keeps the depth balanced. True is returned so that translation goes on.
        markUndefined();
        if (program != nullptr) {
            releaseExpressionProgram(program);
        }
        return true;
    }
    int slot = 0;
    while (slot < subPrograms_.size() && subPrograms_[slot] != program) {
        ++slot;
    }
    if (slot == subPrograms_.size()) {
        if (!subPrograms_.push(program)) {
            releaseExpressionProgram(program);
            return false;
        }
        // The list takes its own reference and the release below drops the one parentProgram gave.
        // A repeated call only drops its extra one, leaving one reference per distinct program.
        program->refCount.fetch_add(1);
    }
    releaseExpressionProgram(program);
    return pushInstruction(static_cast<ExprToken>(kClassCall + slot), list_.back().span + 1, 0);
}

bool ProgramBuilder::translate(ExprToken op) {
    const int index = tokenIndex(op);
    switch (tokenClass(op)) {
        case kClassConstant:
            // The variable keeps its token, and its slot in code_.constants is not read.
            if (index < argCount_) {
                return pushInstruction(op, 1, 1);
            }
            return appendConstant(code_.constants[index]);
        case kClassAngleConstant:
            return appendConstant(radiansToAngleUnit(code_.constants[index]));
        case kClassDistanceConstant:
            return appendConstant(lengthToDisplayUnit(code_.constants[index]));
        case kClassReference: {
            double value = 0.0;
            if (!owner_.parentValue(index, &value)) {
                markUndefined();
                value = 0.0;
            }
            return appendConstant(value);
        }
        case kClassCall:
            return appendCall(index);
        case kClassFunction:
            return appendFunction(index);
        case kClassOperator:
            return appendOperator(op);
        default:
            markUndefined();
            return true;
    }
}

// Shares one repeated sub-expression per call. For sin(x) * sin(x), x sin x sin * becomes x sin T0
// T0 *, where T0 is temporary 0. False means that nothing repeats or that the new list could not
// be allocated; the old list then stays valid, only less shared.
bool ProgramBuilder::extractRepeatedSubexpression() {
    const int count = list_.size();
    // An outer sub-expression ends after its parts, so going backwards shares it before them. The
    // last instruction is left out because it completes the whole expression.
    for (int p = count - 2; p >= 1; --p) {
        const int s = list_[p].span;
        if (s <= 1) {
            continue;
        }
        const int start = p - s + 1;
        // A sub-expression that uses a temporary cannot move in front of it.
        bool usesTemporary = false;
        for (int i = start; i <= p; ++i) {
            usesTemporary = usesTemporary || isTemporary(list_[i].op);
        }
        if (usesTemporary) {
            continue;
        }
        int copies[kMaxEarlierCopies];
        int copyCount = 0;
        // A longer sub-expression may hold a copy, so the walk steps inside it; one of equal or
        // shorter length is skipped whole, which also keeps the copies from overlapping.
        for (int q = start - 1; q >= 0 && copyCount < kMaxEarlierCopies;) {
            const int span = list_[q].span;
            if (span > s) {
                --q;
                continue;
            }
            if (span == s) {
                bool same = true;
                for (int k = 0; k < s && same; ++k) {
                    const Instruction& x = list_[q - s + 1 + k];
                    const Instruction& y = list_[start + k];
                    same = x.op == y.op && x.span == y.span;
                }
                if (same) {
                    copies[copyCount++] = q;
                }
            }
            q -= span;
        }
        if (copyCount == 0) {
            continue;
        }
        // New list: the sub-expression in front, then the old list with every
        // occurrence replaced by temporary 0 and older temporaries renumbered.
        GrowList<Instruction> rebuilt;
        // With at least two occurrences of two or more instructions the new list is never longer
        // than the old, so the pushes below cannot fail.
        if (!rebuilt.reserve(count)) {
            return false;
        }
        for (int i = start; i <= p; ++i) {
            rebuilt.push(list_[i]);
        }
        // Copies were collected from right to left, so the last entry is the leftmost.
        int nextCopy = copyCount - 1;
        for (int i = 0; i < count; ++i) {
            const bool atCopy = nextCopy >= 0 && i == copies[nextCopy] - s + 1;
            if (atCopy || i == start) {
                rebuilt.push({static_cast<ExprToken>(kClassTemporary), 1});
                i += s - 1;
                if (atCopy) {
                    --nextCopy;
                }
                continue;
            }
            Instruction in = list_[i];
            if (isTemporary(in.op)) {
                in.op = static_cast<ExprToken>(in.op + 1);
            }
            rebuilt.push(in);
        }
        list_.swap(rebuilt);
        // The shared value is computed first and stays in the bottom row for the whole run, which
        // puts every other value one row higher.
        ++maxDepth_;
        recomputeSpans();
        return true;
    }
    return false;
}

// Replays the list with lengths in place of values. A temporary counts as one instruction, so x
// sin T0 T0 * gets 1, 2, 1, 1, 3.
void ProgramBuilder::recomputeSpans() {
    // Spans of the sub-expressions on an evaluation stack, as the list runs.
    GrowList<int> stack;
    stack.reserve(maxDepth_ + 1);
    for (int i = 0; i < list_.size(); ++i) {
        Instruction& in = list_[i];
        const int c = tokenClass(in.op);
        int operands = 0;
        if (c == kClassOperator) {
            operands = in.op == kOpNegate ? 1 : 2;
        } else if (c == kClassFunction) {
            operands = 1;
        } else if (c == kClassCall) {
            operands = subPrograms_[tokenIndex(in.op)]->argCount;
        }
        int span = 1;
        for (int k = 0; k < operands; ++k) {
            span += stack.back();
            stack.pop();
        }
        in.span = span;
        stack.push(span);
    }
}

ExprProgram* ProgramBuilder::build(bool* undefined) {
    *undefined = true;
    if (!constants_.reserve(code_.opCount + 1) || !subPrograms_.reserve(code_.opCount + 1) ||
        !list_.reserve(code_.opCount + code_.opCount / 2 + 1)) {
        return nullptr;
    }
    for (int p = 0; p < code_.opCount; ++p) {
        if (!translate(code_.ops[p])) {
            return nullptr;
        }
    }
    auto* program = static_cast<ExprProgram*>(allocWithReserve(sizeof(ExprProgram), 0));
    if (program == nullptr) {
        return nullptr;
    }
    // The defaults give one reference and null arrays, so the failure paths below can release the
    // program before it is filled.
    new (program) ExprProgram;
    program->argCount = argCount_;
    *undefined = !defined_;
    // Constants and sub-programs collected so far stay with the builder, whose destructor frees
    // them.
    if (!defined_) {
        program->defined = 0;
        return program;
    }
    // Each pass leaves fewer operators, functions and calls in the list, so the loop ends.
    while (extractRepeatedSubexpression()) {
    }
    if (!subPrograms_.push(nullptr)) {
        releaseExpressionProgram(program);
        return nullptr;
    }
    program->opCount = list_.size();
    program->ops = static_cast<ExprToken*>(allocWithReserve(sizeof(ExprToken) * list_.size(), 0));
    if (program->ops == nullptr) {
        // Removes the terminator so that the destructor, which releases each entry, does not meet
        // the null.
        subPrograms_.pop();
        releaseExpressionProgram(program);
        return nullptr;
    }
    // Only the ops are copied, since spans serve the build alone.
    for (int i = 0; i < list_.size(); ++i) {
        program->ops[i] = list_[i].op;
    }
    program->maxDepth = maxDepth_;
    program->constants = constants_.release();
    program->subPrograms = subPrograms_.release();
    return program;
}

}  // namespace

ExprProgram* buildExprProgram(const CalcCode& code, std::int32_t form, ExpressionOwner& owner,
                              bool* undefined) {
    ProgramBuilder builder(code, form, owner);
    return builder.build(undefined);
}

}  // namespace trellion
