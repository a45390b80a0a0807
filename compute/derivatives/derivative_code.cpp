/*
 * Edits postfix code in place for the rewrite rules. A rule finds an operand's extent through
 * sub(), compares or classifies it, and splices new code in with replace(), which marks the table
 * of begins stale so that the next sub() rebuilds it. Constant opcodes carry a slot number in the
 * shared pool, so dropping constants means renumbering the code as well. Failures to get a slot or
 * a reference are left in status, while replace() reports its own by the return value alone.
 */
#include "compute/derivatives/derivative_code.h"

#include <algorithm>
#include <cstring>

#include "core/memory/memory_reserve.h"

namespace trellion {

template <typename T>
WorkArray<T>::~WorkArray() {
    freeWithReserve(data);
}

// Grows by about half plus 16, so that repeated pushes seldom reallocate: from empty, a request
// for 1 gives 16, and then one for 17 gives 40. On failure data and capacity keep their old
// values. On success the block may have moved, so pointers into data must be fetched again.
template <typename T>
bool WorkArray<T>::reserve(int needed) {
    if (needed <= capacity) {
        return true;
    }
    const int grown = std::max(needed, capacity + capacity / 2 + 16);
    T* block = data;
    if (reallocWithReserve(1, &block, sizeof(T) * static_cast<std::size_t>(grown)) == 0) {
        return false;
    }
    data = block;
    capacity = grown;
    return true;
}

// The member bodies live in this source file, so another element type used elsewhere needs its own
// line here to link.
template struct WorkArray<ExprToken>;
template struct WorkArray<double>;
template struct WorkArray<DerivativeReference>;
template struct WorkArray<int>;

bool isConstantClass(int opClass) {
    return opClass == kClassConstant || opClass == kClassAngleConstant ||
           opClass == kClassDistanceConstant;
}

int opArity(ExprToken op) {
    switch (tokenClass(op)) {
        case kClassOperator:
            // Relies on the binary operators' tokens coming no later than kOpPower and the unary
            // ones after it.
            return op <= kOpPower ? 2 : 1;
        case kClassFunction:
        case kClassCall:
            return 1;
        default:
            return 0;
    }
}

// Sweeps left to right with a stack of begins. An operator pops one begin per operand, and the
// last one popped, its leftmost operand's, becomes its own. For x c + the begins are 0, 1, 0.
void DerivativeWork::findBegins() {
    if (!begins_.reserve(ops.count)) {
        status = kDerivOutOfMemory;
        return;
    }
    // The begins of finished sub-expressions, innermost last; reused in place
    // as begins_ fills from the left, since a stack never outgrows the code.
    WorkArray<int> stack;
    if (!stack.reserve(ops.count)) {
        status = kDerivOutOfMemory;
        return;
    }
    for (int i = 0; i < ops.count; ++i) {
        int begin = i;
        // The test on stack.count keeps code with too few operands from popping an empty stack.
        for (int k = opArity(ops.data[i]); k > 0 && stack.count > 0; --k) {
            begin = stack.data[--stack.count];
        }
        begins_.data[i] = begin;
        // Needs no growth check: each position pushes one entry, so the depth stays within the
        // ops.count reserved above.
        stack.data[stack.count++] = begin;
    }
    begins_.count = ops.count;
    beginsValid_ = true;
}

Sub DerivativeWork::sub(int end) {
    if (!beginsValid_) {
        findBegins();
    }
    if (beginsValid_) {
        return {begins_.data[end], end};
    }
    // Without memory for the table, the begin is found by walking back and counting the operands
    // still owed. For x c + from the end: + makes it 2, c makes it 1, and x at position 0 is what
    // remains.
    int needed = 1;
    for (int i = end; i > 0; --i) {
        needed += opArity(ops.data[i]) - 1;
        if (needed == 0) {
            return {i, end};
        }
    }
    return {0, end};
}

// Compares tokens, not meaning: x + c and c + x are different here.
bool DerivativeWork::same(Sub a, Sub b) const {
    return a.size() == b.size() &&
           std::memcmp(ops.data + a.begin, ops.data + b.begin, sizeof(ExprToken) * a.size()) == 0;
}

bool DerivativeWork::isVariable(Sub s) const {
    return hasVariable && s.size() == 1 && op(s) == kClassConstant;
}

bool DerivativeWork::isConstant(Sub s, bool named) const {
    if (s.size() != 1 || tokenClass(op(s)) != kClassConstant || isVariable(s)) {
        return false;
    }
    const double v = value(s);
    return named || (v != kPi && v != kLiteralE);
}

int DerivativeWork::constantSlot(double v, WorkArray<ExprToken>* alsoUsed) {
    const int first = hasVariable ? 1 : 0;
    for (int k = first; k < constants.count; ++k) {
        // NaN is unequal to itself, so it needs its own test; otherwise each NaN would take a new
        // slot.
        if (constants.data[k] == v || (v != v && constants.data[k] != constants.data[k])) {
            return k;
        }
    }
    if (constants.count >= kMaxDerivativeConstants) {
        // The clean-up renumbers slots, so a slot number held outside ops and alsoUsed is stale
        // after this call.
        dropUnusedConstants(alsoUsed);
        if (constants.count >= kMaxDerivativeConstants) {
            // Taking the maximum keeps a worse status that was set earlier.
            status = std::max(status, static_cast<int>(kDerivTooManyConstants));
            return -1;
        }
    }
    if (!constants.push(v)) {
        status = kDerivOutOfMemory;
        return -1;
    }
    return constants.count - 1;
}

void DerivativeWork::dropUnusedConstants(WorkArray<ExprToken>* alsoUsed) {
    int newSlot[kMaxDerivativeConstants + 1];
    const int count = constants.count;
    // In newSlot, -1 means unused and 0 means used; the loop below then replaces the marks with
    // the final slot numbers.
    std::fill(newSlot, newSlot + count, -1);
    auto mark = [&](const WorkArray<ExprToken>& code) {
        for (int p = 0; p < code.count; ++p) {
            if (isConstantClass(tokenClass(code.data[p]))) {
                newSlot[tokenIndex(code.data[p])] = 0;
            }
        }
    };
    mark(ops);
    if (alsoUsed != nullptr) {
        mark(*alsoUsed);
    }
    int next = 0;
    for (int k = 0; k < count; ++k) {
        // The variable keeps slot 0 even when no opcode mentions it, since isVariable() knows it
        // by that number.
        if (k == 0 && hasVariable) {
            newSlot[0] = next++;
        } else if (newSlot[k] == 0) {
            // Compacting in place works because next never passes k. With a variable and slots 1
            // and 3 in use out of 4, slot 3 moves to 2 and the count becomes 3.
            constants.data[next] = constants.data[k];
            newSlot[k] = next++;
        }
    }
    constants.count = next;
    auto renumber = [&](WorkArray<ExprToken>& code) {
        for (int p = 0; p < code.count; ++p) {
            const int c = tokenClass(code.data[p]);
            if (isConstantClass(c)) {
                code.data[p] = static_cast<ExprToken>(c + newSlot[tokenIndex(code.data[p])]);
            }
        }
    };
    renumber(ops);
    if (alsoUsed != nullptr) {
        renumber(*alsoUsed);
    }
}

// Objects are matched by address; when one is already listed, its stored function stays and the
// argument is ignored.
int DerivativeWork::referenceOf(const void* object, const ParentFunction& function) {
    for (int r = 0; r < references.count; ++r) {
        if (references.data[r].object == object) {
            return r;
        }
    }
    if (references.count >= kMaxDerivativeReferences) {
        status = std::max(status, static_cast<int>(kDerivTooManyRewrites));
        return -1;
    }
    if (!references.push({object, function})) {
        status = kDerivOutOfMemory;
        return -1;
    }
    return references.count - 1;
}

bool DerivativeWork::replace(int begin, int end, const WorkArray<ExprToken>& with) {
    const int removed = end - begin + 1;
    const int newCount = ops.count - removed + with.count;
    if (!ops.reserve(newCount)) {
        return false;
    }
    // The tail moves before the new code is written, which could otherwise overwrite it. Replacing
    // 2..4 of six tokens by one token moves position 5 to 3 and leaves four.
    std::memmove(ops.data + begin + with.count, ops.data + end + 1,
                 sizeof(ExprToken) * (ops.count - end - 1));
    std::memcpy(ops.data + begin, with.data, sizeof(ExprToken) * with.count);
    ops.count = newCount;
    // Any Sub reaching to begin or beyond, taken before this call, no longer describes the code.
    beginsValid_ = false;
    return true;
}

}  // namespace trellion
