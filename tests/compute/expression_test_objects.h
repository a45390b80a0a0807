// Small stand-ins for measurements, calculations and functions, so the
// expression code can be tested without the object model.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "compute/expressions/expression_compiler.h"
#include "compute/expressions/expression_owner.h"
#include "compute/expressions/expression_program.h"
#include "compute/expressions/expression_tokens.h"
#include "support/token_rows.h"

namespace trellion::testing {


class TestObject : public ExpressionOwner {
  public:
    TestObject() = default;
    TestObject(const TestObject&) = delete;
    TestObject& operator=(const TestObject&) = delete;
    ~TestObject() override;

    // Compiles `text` in `form` against `candidates` (reference i names
    // candidates[i]); on success the parents become the compiled reference list.
    int define(std::int32_t form, std::string_view text, std::vector<TestObject*> candidates,
               int* errorPosition = nullptr);
    // Evaluates the object's own code.
    int evaluate(const double* variable, double* result) const;
    // This object's batch program, with one reference for the caller.
    ExprProgram* program(bool* undefined);

    // As a measurement or parameter.
    double value = 0.0;
    bool valueDefined = true;
    UnitPowers units;
    // As a function defined from data.
    const DataFunction* data = nullptr;
    // Stands for the object's compute count: programs are rebuilt when it changes.
    std::int32_t computeCount = 0;

    CalcTokens row;
    CalcCode code;
    std::vector<TestObject*> parents;

    int parentCount() const override { return static_cast<int>(parents.size()); }
    bool parentValue(int i, double* v) const override;
    UnitPowers parentUnits(int i) const override;
    ParentFunction parentFunction(int i) const override;
    ExprProgram* parentProgram(int i, bool* undefined) override;
    const void* parentObject(int i) const override { return parents[i]; }

  private:
    ExprProgramCache cache_;
};

}  // namespace trellion::testing
