// Expression objects' parents as the expression code reaches them: by their
// index in a parent list, either the object's own or a list of candidates
// that a definition is being compiled against.
#pragma once

#include "compute/expressions/expression_owner.h"

namespace trellion {

struct GObj;

class GObjParentsOwner : public ExpressionOwner {
  public:
    bool parentValue(int i, double* value) const override;
    UnitPowers parentUnits(int i) const override;
    ParentFunction parentFunction(int i) const override;
    ExprProgram* parentProgram(int i, bool* undefined) override;
    const void* parentObject(int i) const override { return parent(i); }

    virtual GObj* parent(int i) const = 0;
};

// The parents of an object's own parent list, read when asked, so the owner
// stays right when the list changes.
class ObjectParentsOwner final : public GObjParentsOwner {
  public:
    explicit ObjectParentsOwner(GObj* obj) : obj_(obj) {}
    int parentCount() const override;
    GObj* parent(int i) const override;

  private:
    GObj* obj_;
};

// A fixed array of candidate parents.
class ParentArrayOwner final : public GObjParentsOwner {
  public:
    ParentArrayOwner(GObj* const* parents, int count) : parents_(parents), count_(count) {}
    int parentCount() const override { return count_; }
    GObj* parent(int i) const override { return parents_[i]; }

  private:
    GObj* const* parents_;
    int count_;
};

// The batch program of an Expression object that is a function, with one
// reference for the caller; null for any other object.
ExprProgram* functionProgramOf(GObj* obj, bool* undefined);
// Whether the object is a function: tokens of a function form, or data.
bool isFunctionObject(const GObj* obj);
// The value of a function object at an argument: a function defined from data
// looks it up in its samples, any other runs its code with its parents'
// values. 1 with *value written, 0 when undefined there or not a function.
int evaluateFunctionAt(GObj* function, double* value, double argument);

}  // namespace trellion
