// A sketch in which calculations, functions and parameters are made through
// the real creation routines, beside stand-in measurements whose values a
// test sets, and an undo list that can replay its records.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "compute/calculations/expression_object.h"
#include "compute/measurements/measurement.h"
#include "expression_test_objects.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/geometry/display_units.h"
#include "model/order/order_test_support.h"
#include "model/update/propagation.h"

namespace trellion::testing {

class CalculationSketchTest : public SketchTest {
  protected:
    // A measurement whose value the test sets: a length (distance power 1),
    // an angle or a plain number, by its construction.
    GObj* measurement(double value, ConstraintId construction = constraint::MeasurementLength) {
        GObj* m = make(kind::Measure, construction, genus::DistanceMeasure);
        measureData(m).value = value;
        measureData(m).valueDefined = 1;
        return m;
    }
    GObj* angleMeasurement(double value) {
        return measurement(value, constraint::MeasurementAngle);
    }

    // An Expression object of the construction from tokens in the notation of
    // tokensOf, with the parents in the order its references name them.
    GObj* expression(ConstraintId construction, std::int32_t form, std::string_view text,
                     std::initializer_list<GObj*> parents, std::uint16_t flags = 0) {
        std::vector<ExprToken> tokens = tokensOf(text);
        StagedExpression staged;
        staged.tokens = {form, static_cast<std::int32_t>(tokens.size()), tokens.data()};
        staged.flags = flags;
        ListRef list = 0;
        for (GObj* parent : parents) {
            listAppendPointer(&list, parent);
        }
        const GenusId startGenus =
            construction == constraint::Function ? genus::Function : genus::UniMeasure;
        GObj* obj = createExpressionObject(construction, startGenus, &staged, list);
        if (obj != nullptr) {
            recomputeGObj(obj, nullptr, false);
        }
        return obj;
    }
    // A function defined from data, computed once as its creation does.
    GObj* dataFunction(const DataFunction* data) {
        StagedExpression staged;
        staged.tokens.form = kFormYOfX;
        staged.data = data;
        GObj* obj =
            createExpressionObject(constraint::PictureFunction_C, genus::DataFunction, &staged, 0);
        if (obj != nullptr) {
            recomputeGObj(obj, nullptr, false);
        }
        return obj;
    }
    // Degrees and centimetres, the units most tests read their values in.
    void useDegreesAndCentimetres() {
        sketchPrefs()->angleUnit = 1;
        sketchPrefs()->lengthUnit = 1;
        refreshDisplayUnits();
    }
    GObj* calculation(std::string_view text, std::initializer_list<GObj*> parents = {}) {
        return expression(constraint::Calculation, kFormPlainCalculation, text, parents);
    }
    GObj* function(std::string_view text, std::initializer_list<GObj*> parents = {}) {
        return expression(constraint::Function, kFormYOfX, text, parents);
    }

    static double value(const GObj* obj) { return measureData(obj).value; }
    // A formatted text as UTF-8 plain text.
    static std::string plainTextOf(const MfsNode* tree) {
        if (tree == nullptr) {
            return "(none)";
        }
        std::string text(writeMfsPlainText(tree, nullptr, nullptr), '\0');
        writeMfsPlainText(tree, text.data(), nullptr);
        return text;
    }
    static bool valueDefined(const GObj* obj) { return measureData(obj).valueDefined != 0; }
    static std::vector<ExprToken> tokens(const GObj* obj) {
        const CalcTokens& row = expressionData(obj).tokens;
        return {row.tokens, row.tokens + row.count};
    }
    static std::vector<GObj*> parentsOf(const GObj* obj) {
        std::vector<GObj*> out;
        for (GObj* p : listPointers<GObj>(obj->parents)) {
            out.push_back(p);
        }
        return out;
    }
    // The object's place in the sketch's chain.
    int chainIndex(const GObj* obj) const {
        int i = 0;
        for (GObj* at = sketch->firstObject; at != nullptr; at = at->next, ++i) {
            if (at == obj) {
                return i;
            }
        }
        return -1;
    }
};

// y = 2x, as data.
class Doubling : public DataFunction {
  public:
    bool valueAt(double x, double* value) const override {
        *value = 2 * x;
        return true;
    }
};

}  // namespace trellion::testing
