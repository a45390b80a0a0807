// Plot Function (handler 50): one plot per selected function on a coordinate
// system chosen or made to suit them all. A function that uses trigonometry
// in a sketch measuring angles in degrees first offers radians (the question
// the sound buttons ask too, so one refusal covers both); the axes are asked
// to be trigonometric where every function's variable or value is an angle.
#include <algorithm>

#include "commands/constructions/construction_programs.h"
#include "commands/handlers/command_handler_list.h"
#include "compute/calculations/expression_object.h"
#include "compute/derivatives/radians_question.h"
#include "compute/expressions/expression_tokens.h"
#include "core/memory/list_arena.h"
#include "model/constraints/genus.h"
#include "model/geometry/display_units.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

constexpr std::int32_t kPlotFunctionsProgram = 118;
constexpr std::int32_t kPolarForm = 0;
constexpr std::int32_t kRectangularForm = 1;

struct TrigUse {
    bool trig = false;
    bool inverse = false;
};

TrigUse trigUseOf(const CalcTokens& tokens) {
    TrigUse use;
    for (std::int32_t i = 0; i < tokens.count; ++i) {
        for (int f = 0; f < 3; ++f) {
            use.trig = use.trig || tokens.tokens[i] == functionToken(f);
            use.inverse = use.inverse || tokens.tokens[i] == functionToken(f + 3);
        }
    }
    return use;
}

}  // namespace

std::int32_t plotFunctionCommand(std::int32_t) {
    ListRef list = 0;
    int count = 0;
    if (selectionToList(0, &count, true, nullptr, &list) == 0) return 0;
    std::int32_t form = -1;
    bool firstAxis = true;
    bool secondAxis = true;
    for (GObj* obj : listPointers<GObj>(list)) {
        if (!genusIsA(obj->genus, genus::Function)) continue;
        const ExpressionData& data = expressionData(obj);
        TrigUse use;
        if (data.tokens.tokens != nullptr && data.tokens.count > 0) {
            use = trigUseOf(data.tokens);
            // Declined (now or before): neither kind counts.
            if ((use.trig || use.inverse) && displayUnits().angleUnit != 0 &&
                offerRadiansForTrigFunctions(data.tokens) == 0) {
                use = {};
            }
        }
        const std::int32_t expressionForm = data.tokens.form;
        bool first = use.trig;
        bool second = use.inverse;
        switch (expressionForm) {
            case kFormXOfY:
                first = use.inverse;
                second = use.trig;
                break;
            case kFormROfTheta:
                first = use.inverse;
                second = use.inverse;
                break;
            case kFormThetaOfR:
                first = use.trig;
                second = use.trig;
                break;
            default:
                break;
        }
        firstAxis = firstAxis && first;
        secondAxis = secondAxis && second;
        const bool polar = expressionForm == kFormROfTheta || expressionForm == kFormThetaOfR;
        form = std::max(form, polar ? kPolarForm : kRectangularForm);
    }
    freeList(&list);
    if (form < 0) return 0;
    const std::int32_t values[3] = {form, firstAxis ? 1 : 0, secondAxis ? 1 : 0};
    runConstructionProgram(values, kPlotFunctionsProgram);
    return 0;
}

}  // namespace trellion
