// What the texts about objects need of the computed kinds above this folder:
// expressions, function forms and plots, axes and the value objects' own
// names. The computed kinds fill the entries at start-up; an empty entry
// answers "not such an object", which the templates treat as a syntax error.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct GObj;

inline constexpr std::int32_t kNoForm = -1;
inline constexpr std::int32_t kPlainCalculationForm = 4;

struct ObjectTextServices {
    // The value expression of a calculation or function as formatted text
    // (the variable printed as `variable` when given). 0 with *tree set, 2 out
    // of memory, 3 when the object keeps no expression.
    int (*expressionMfs)(const GObj* obj, const char16_t* variable, MfsNode** tree) = nullptr;
    // The form of a calculation or function (0 to 4), kNoForm for others.
    std::int32_t (*expressionForm)(const GObj* obj) = nullptr;
    // Whether a function has a name of its own.
    bool (*hasOwnName)(const GObj* obj) = nullptr;
    // Derivative steps up a function's chain of sources.
    std::int32_t (*derivativeSteps)(const GObj* obj) = nullptr;
    // A function plot's form, kNoForm for other objects.
    std::int32_t (*plotForm)(const GObj* obj) = nullptr;
    // 1 horizontal, 0 vertical, -1 not an axis.
    std::int32_t (*axisHorizontal)(const GObj* obj) = nullptr;
    // A value object's name mode (0 to 3) and the name the value kinds build
    // for it ("<%N>"), appended to the parent; 0, 2 or 3 as the reader.
    std::int32_t (*valueNameMode)(const GObj* obj) = nullptr;
    int (*measurementNameMfs)(const GObj* obj, MfsNode* parent) = nullptr;
    // An iteration's number of pre-images (its map size), 0 for other objects.
    std::int32_t (*iterationMapSize)(const GObj* obj) = nullptr;
    // Parameters: whether the object is a parameter with an edit box in the
    // sketch, its value and display precision (false when it has none), and
    // giving it a typed value with the count of decimals it was typed with,
    // so that it shows as typed (0, or the result code of its refusal).
    bool (*hasValueEditBox)(const GObj* obj) = nullptr;
    bool (*parameterValue)(const GObj* parameter, double* value, std::int32_t* precision) = nullptr;
    int (*setParameterValue)(GObj* parameter, double value, int typedDecimals) = nullptr;
    // A number typed into an edit box: 1 with *value set, 0 when it is none.
    int (*parseNumberEntry)(const char16_t* text, std::size_t length, int* typedDecimals,
                            double* value) = nullptr;
    // Why a point plotted on a path is undefined (an item of string group 12).
    std::int32_t (*plottedPointReason)(const GObj* obj) = nullptr;
    // An action button's type and whether it fades, which choose what its
    // description says.
    std::int32_t (*buttonType)(const GObj* button) = nullptr;
    bool (*buttonFades)(const GObj* button) = nullptr;
};

void setObjectTextServices(const ObjectTextServices& services);
const ObjectTextServices& objectTextServices();

}  // namespace trellion
