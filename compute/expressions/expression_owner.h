// What the expression code needs of the object that owns a piece of code: its
// parents, reached by their index in its parent list. The object model fills
// it in; tests use a small fake. The current sketch's units come from
// displayUnits().
#pragma once

#include <cstdint>

#include "compute/expressions/expression_tokens.h"

namespace trellion {

struct ExprProgram;

struct UnitPowers {
    std::int32_t anglePower = 0;
    std::int32_t distancePower = 0;
    std::int32_t conflict = 0;
};

// A function defined from data (a picture function): its values come from the
// plot cache, not from code.
class DataFunction {
  public:
    virtual ~DataFunction() = default;
    // The value at x; false where the data gives none.
    virtual bool valueAt(double x, double* value) const = 0;
};

class ExpressionOwner;

// Parent i seen as a function that a call token applies.
struct ParentFunction {
    enum Kind { kNotAFunction, kDefinedByTokens, kDefinedByData };
    Kind kind = kNotAFunction;
    // kDefinedByTokens: the function's code (its unit fields are written by the
    // unit analysis of a caller) and the function object itself.
    CalcCode* code = nullptr;
    ExpressionOwner* owner = nullptr;
    // kDefinedByData.
    const DataFunction* data = nullptr;
};

class ExpressionOwner {
  public:
    virtual ~ExpressionOwner() = default;

    virtual int parentCount() const = 0;
    // The value of parent i; false when it is not defined.
    virtual bool parentValue(int i, double* value) const = 0;
    // The unit dimension parent i supplies to the unit analysis.
    virtual UnitPowers parentUnits(int i) const = 0;
    virtual ParentFunction parentFunction(int i) const = 0;
    // The batch program of function parent i with one reference for the
    // caller, or null; *undefined tells whether it is undefined.
    virtual ExprProgram* parentProgram(int i, bool* undefined) = 0;
    // The object behind parent i, as the object model names it: the same
    // object seen from two owners gives the same pointer.
    virtual const void* parentObject(int i) const = 0;
};

}  // namespace trellion
